#!/usr/bin/env bash
# Regenerates the window's icons (Resources/images/icon/large.png and small.png) from the committed tile art;
# run it after tools/make-tile-art.sh. Standard-library Python only.
# Usage: tools/make-icon.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
python3 "$root/tools/icon/make_icon.py" "$root/Resources"
