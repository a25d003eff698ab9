#!/usr/bin/env bash
# Start-up to the first presented frame, headless: the median wall time of repeated runs of the
# start-up probe (the game, quitting after its first frame), Release build.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-21}"

"$root/tools/setup.sh" build-release -DCMAKE_BUILD_TYPE=Release -DZEL_BUILD_TESTS=OFF -DZEL_BUILD_BENCHMARKS=ON >/dev/null

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/run"

times=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$root/build-release/bin/startup_probe" >/dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
printf 'start-up to first frame: median %d.%03d ms over %d runs\n' $((median / 1000)) $((median % 1000)) "$runs"
