#!/usr/bin/env bash
# Bakes the game's bitmap fonts into Resources/fonts/ from DejaVu (Debian fonts-dejavu-core).
# The arguments are fixed, so the same FreeType and DejaVu give the same files.
# Usage: tools/bake-fonts.sh [build folder, default build-fontbaker]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/${1:-build-fontbaker}"
dejavu=/usr/share/fonts/truetype/dejavu
out="$root/Resources/fonts"

cmake -S "$root" -B "$build" -DZEL_BUILD_TESTS=OFF -DZEL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target fontbaker -j 4 >/dev/null
baker="$build/bin/fontbaker"

echo "FreeType $(pkg-config --modversion freetype2), fonts-dejavu-core $(dpkg-query -W -f='${Version}' fonts-dejavu-core)"

ascii="32-126"
# Player names may hold Russian and Ukrainian letters.
names="$ascii,0x400-0x45F,0x490-0x491"

mkdir -p "$out"
bake() {
    "$baker" --font "$dejavu/$1" --size "$2" --chars "$3" --out "$out/$4" --padding 1 --max-page 1024x512
}
bake DejaVuSans.ttf 16 "$names" text
bake DejaVuSans.ttf 22 "$names" main
bake DejaVuSans-Bold.ttf 34 "$ascii" title
bake DejaVuSans-Bold.ttf 24 "$ascii" numbers
# The nonogram clues: digits ringed in dark ink, so a clue of any colour reads on the strips; the gap after
# each number keeps the numbers of a row apart while the digits of one number stay together.
"$baker" --font "$dejavu/DejaVuSans-Bold.ttf" --size 26 --chars "32,48-57" --out "$out/clues" --padding 1 \
    --max-page 1024x512 --outline 2 --letter-spacing 8 --kern-within 48-57:-8

cp /usr/share/doc/fonts-dejavu-core/copyright "$out/LICENSE-DejaVu.txt"
