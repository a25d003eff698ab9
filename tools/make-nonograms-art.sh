#!/usr/bin/env bash
# Regenerates the nonograms game's pictures (tools/nonograms-art): packs the cell overlays, the HUD, the
# tutorial arrow, the result stars and the win decorations into Resources/atlases/nonograms.xml + .png, and
# ships as real files the board holder and the two clue strips, which are drawn tiled with wrap addressing.
# Usage: tools/make-nonograms-art.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
resources="$root/Resources"
staging="$(mktemp -d)"
trap 'rm -rf "$staging"' EXIT

python3 "$root/tools/nonograms-art/make_nonograms_art.py" "$staging/atlas" "$staging/files"

mkdir -p "$resources/atlases"
rm -f "$resources"/atlases/nonograms.png "$resources"/atlases/nonograms_[0-9]*.png
python3 "$root/tools/pack-atlas/pack_atlas.py" --padding 2 "$staging/atlas" images "$resources/atlases/nonograms.xml"

rm -rf "$resources/images/nonograms/game"
mkdir -p "$resources/images/nonograms/game"
cp "$staging"/files/nonograms/game/*.png "$resources/images/nonograms/game/"
