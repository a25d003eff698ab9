#!/usr/bin/env bash
# Regenerates the shipped sounds (Resources/sounds/) from the synthesiser's fixed recipes.
# The same seed and qualities give the same files, so a rerun changes nothing unless a recipe did.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-soundgen"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZEL_BUILD_TESTS=OFF -DZEL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target soundgen -j "$(nproc 2>/dev/null || echo 2)"

# A recipe that was renamed or removed must not leave its old file behind.
rm -f "$root/Resources/sounds/sfx/"*.ogg "$root/Resources/sounds/music/"*.ogg
"$build/bin/soundgen" --seed 1 --effects-quality 0.3 --music-quality 0.2 "$root/Resources/sounds"
