#!/usr/bin/env bash
# Checks the nonogram puzzles in tools/nonograms/puzzles/ and regenerates the shipped files from them:
# Resources/xml/levels_nonograms/ (levels, balance, palette) and the level names in Resources/xml/strings.xml.
# Every puzzle must have exactly one picture that its clues allow; an ambiguous one is refused and printed with
# a second picture. Then it draws docs/nonograms-contact-sheet.png (needs fonts-dejavu-core).
#
#   tools/make-nonograms.sh                   every pack file
#   tools/make-nonograms.sh --check [FILE...] checks only (all pack files, or the ones given); writes nothing
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZEL_NONOGRAMS_BUILD:-$root/build-nono}"

check=0
files=()
for argument in "$@"; do
    if [ "$argument" = "--check" ]; then
        check=1
    else
        files+=("$argument")
    fi
done
if [ "${#files[@]}" -eq 0 ]; then
    files=("$root"/tools/nonograms/puzzles/pack*.txt)
fi

targets=(nonogen)
if [ "$check" -eq 0 ]; then
    targets+=(nonosheet)
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZEL_SANITIZE=OFF -DZEL_BUILD_TESTS=OFF \
    -DZEL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" -j 6 >/dev/null

if [ "$check" -eq 1 ]; then
    exec "$build/bin/nonogen" --check "${files[@]}"
fi
"$build/bin/nonogen" --resources "$root/Resources" "${files[@]}"
# The nonograms edition's own strings file carries the level names too.
"$root/tools/make-edition-strings.sh"
"$build/bin/nonosheet" --out "$root/docs/nonograms-contact-sheet.png" "${files[@]}"
