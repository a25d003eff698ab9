#!/usr/bin/env bash
# Regenerates the mahjong tile sets 1 and 2 (Resources/atlases/tiles_<set>.xml + png), the backgrounds of packs
# 1 to 6 (Resources/images/game/backgrounds/<pack>.jpg), the title screen's background
# (Resources/images/title/background.jpg), the cover (Resources/images/game/cover.png), the studio's splash
# picture (Resources/Branch/1.png), the level editor's board background and pickers
# (Resources/images/mahjong/editor/*.png) and the contact sheet docs/tiles-contact-sheet.png.
#
# Needs, at generation time only: the Debian package fonts-droid-fallback (the CJK characters on the faces) and
# fonts-dejavu-core (digits and labels). The committed images need no font at run time. No network is used.
# Usage: tools/make-tile-art.sh [build folder, default build-tileart]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/${1:-build-tileart}"
cjk=/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf
dejavu=/usr/share/fonts/truetype/dejavu
resources="$root/Resources"

if [ ! -f "$cjk" ]; then
    echo "missing $cjk: install the Debian package fonts-droid-fallback (apt-get install fonts-droid-fallback)" >&2
    exit 1
fi
if [ ! -f "$dejavu/DejaVuSans-Bold.ttf" ] || [ ! -f "$dejavu/DejaVuSerif-Bold.ttf" ]; then
    echo "missing DejaVu fonts: install the Debian package fonts-dejavu-core" >&2
    exit 1
fi

cmake -S "$root" -B "$build" -DZEL_BUILD_TESTS=OFF -DZEL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target tileart -j 4 >/dev/null

staging="$(mktemp -d)"
trap 'rm -rf "$staging"' EXIT

"$build/bin/tileart" --staging "$staging/tiles" --resources "$resources" \
    --sheet "$root/docs/tiles-contact-sheet.png" \
    --cjk "$cjk" --digits "$dejavu/DejaVuSans-Bold.ttf" --labels "$dejavu/DejaVuSans.ttf"

mkdir -p "$resources/atlases"
for set in 1 2; do
    rm -f "$resources/atlases/tiles_$set.png" "$resources"/atlases/tiles_"$set"_[0-9]*.png
    python3 "$root/tools/pack-atlas/pack_atlas.py" --padding 2 --max-size 2048 \
        "$staging/tiles/$set" "images/game/tiles/$set" "$resources/atlases/tiles_$set.xml"
done
