#!/usr/bin/env bash
# Sets everything up and starts the game: mahjong, or nonograms when given the word "nonograms".
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="${1:-mahjong}"

"$root/tools/setup.sh" build -DCMAKE_BUILD_TYPE=Release -DZEL_BUILD_TESTS=OFF -DZEL_BUILD_BENCHMARKS=OFF

case "$game" in
mahjong)
    exec "$root/build/bin/game"
    ;;
nonograms)
    # A folder of its own: the same binary, and a resource directory beside it that names the nonograms
    # edition and links every other committed file, so the committed tree stays as it is.
    folder="$root/build/nonograms"
    rm -rf "$folder"
    mkdir -p "$folder/Resources"
    ln -f "$root/build/bin/game" "$folder/game" 2>/dev/null || cp "$root/build/bin/game" "$folder/game"
    for entry in "$root/Resources/"*; do
        name="$(basename "$entry")"
        [ "$name" = "edition.xml" ] || ln -s "$entry" "$folder/Resources/$name"
    done
    sed 's/value="desktop_paid"/value="nonograms"/' "$root/Resources/edition.xml" >"$folder/Resources/edition.xml"
    exec "$folder/game"
    ;;
*)
    echo "usage: $0 [mahjong|nonograms]" >&2
    exit 2
    ;;
esac
