#!/usr/bin/env bash
# Regenerates the comics pages (Resources/images/comics/start_1.jpg, final_1.jpg and the nonograms edition's
# nonograms_start_1.jpg, nonograms_final_1.jpg). No font or network needed.
# Usage: tools/make-comics-art.sh [build folder, default build-comicsart]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/${1:-build-comicsart}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZEL_BUILD_TESTS=OFF -DZEL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target comicsart -j 4 >/dev/null
"$build/bin/comicsart" --resources "$root/Resources"
