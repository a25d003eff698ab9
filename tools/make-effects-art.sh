#!/usr/bin/env bash
# Regenerates the particle textures (real files, never packed into an atlas: every particle shows the whole
# texture). Usage: tools/make-effects-art.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
python3 "$root/tools/effects-art/make_effects_art.py" "$root/Resources/images/effects"
