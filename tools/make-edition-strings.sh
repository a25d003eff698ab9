#!/usr/bin/env bash
# Writes each edition's own strings file from Resources/xml/strings.xml and the edition's texts in
# tools/edition-strings/ (an edition without a file there reads the shared strings). Run it after every change
# of Resources/xml/strings.xml; the resource check fails while an edition's file is behind.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
for texts in "$root"/tools/edition-strings/*.xml; do
    edition="$(basename "$texts" .xml)"
    python3 "$root/tools/edition-strings/make_edition_strings.py" "$root/Resources/xml/strings.xml" "$texts" \
        "$root/Resources/xml/editions/$edition/strings.xml"
done
