#!/usr/bin/env bash
# Regenerates the UI skin: draws the images (tools/ui-art), packs them into Resources/atlases/ui.xml + ui.png
# (tools/pack-atlas), and ships as real files the images the game tests with a file-existence check only.
# Usage: tools/make-ui-art.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
resources="$root/Resources"
staging="$(mktemp -d)"
trap 'rm -rf "$staging"' EXIT

python3 "$root/tools/ui-art/make_ui_art.py" "$staging/ui"

mkdir -p "$resources/atlases"
rm -f "$resources"/atlases/ui.png "$resources"/atlases/ui_[0-9]*.png
python3 "$root/tools/pack-atlas/pack_atlas.py" --padding 2 "$staging/ui" images/ui "$resources/atlases/ui.xml"

# The software cursor is "images/cursor.png", outside the atlas's images/ui folder.
mkdir -p "$resources/images"
cp "$staging/cursor/cursor.png" "$resources/images/cursor.png"

# A check box looks for its disabled.png in the file system only, never in an atlas.
rm -rf "$resources/images/ui/checkboxes"
for file in "$staging"/ui/checkboxes/*/disabled.png; do
    relative="${file#"$staging"/ui/}"
    mkdir -p "$resources/images/ui/$(dirname "$relative")"
    cp "$file" "$resources/images/ui/$relative"
done
