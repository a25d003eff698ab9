#!/usr/bin/env python3
"""Writes an edition's own strings file: the shared Resources/xml/strings.xml with the edition's texts in place
of the shared ones, line for line, so that every other text stays the shared one.

Usage: make_edition_strings.py <shared strings.xml> <edition texts .xml> <out strings.xml>

The edition texts file holds "s" elements like the strings file's, each replacing the one of its key; a key
the shared file lacks is refused.
"""

import re
import sys
import xml.etree.ElementTree as ElementTree
from xml.sax.saxutils import quoteattr

STRING_LINE = re.compile(r'^(\s*)<s key="([^"]+)"[^>]*/>\s*$')


def main(shared_path, edition_path, out_path):
    edition = {}
    for element in ElementTree.parse(edition_path).getroot().iter("s"):
        edition[element.get("key")] = element
    with open(shared_path, encoding="utf-8") as shared:
        lines = shared.read().split("\n")
    used = set()
    out = []
    for line in lines:
        match = STRING_LINE.match(line)
        if match is not None and match.group(2) in edition:
            key = match.group(2)
            used.add(key)
            attributes = "".join(
                f" {name}={quoteattr(value, {chr(10): '&#10;'})}" for name, value in edition[key].attrib.items())
            line = f"{match.group(1)}<s{attributes}/>"
        out.append(line)
    missing = sorted(set(edition) - used)
    if missing:
        sys.exit(f"{edition_path}: not in {shared_path}: {', '.join(missing)}")
    # After the declaration: where the texts come from.
    out.insert(1, f"<!-- Made by tools/make-edition-strings.sh from xml/strings.xml and "
                  f"tools/edition-strings/{edition_path.rsplit('/', 1)[-1]}: change those, then run it. -->")
    with open(out_path, "w", encoding="utf-8", newline="\n") as result:
        result.write("\n".join(out))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3])
