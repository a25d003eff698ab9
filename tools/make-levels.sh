#!/usr/bin/env bash
# Regenerates the shipped mahjong levels (Resources/xml/levels/<pack>/<level>.xml) from the layouts in
# tools/levelgen/layouts/. The generator deals every layout as the game does and refuses one that would need
# the random last resort. Extra arguments go to the generator (e.g. --check to write nothing, --seeds 1000).
# After writing, it draws every shipped level into docs/levels-contact-sheet.png (needs fonts-dejavu-core).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZEL_LEVELGEN_BUILD:-$root/build-levelgen}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZEL_SANITIZE=OFF -DZEL_BUILD_TESTS=OFF \
    -DZEL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target levelgen levelsheet -j "$(nproc 2>/dev/null || echo 2)"

"$build/bin/levelgen" "$@" "$root/tools/levelgen/layouts" "$root/Resources"
case " $* " in
*" --check "*) ;;
*) "$build/bin/levelsheet" --resources "$root/Resources" --layouts "$root/tools/levelgen/layouts" \
    --out "$root/docs/levels-contact-sheet.png" ;;
esac
