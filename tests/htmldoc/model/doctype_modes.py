#!/usr/bin/python3
"""The layout mode an HTML5 parser (Debian's python3-html5lib) puts a page
in by the doctype it begins with.

  doctype_modes.py DOCTYPE [DOCTYPE ...]

For each argument one line: "no quirks", "limited quirks" or "quirks", for
a page that is the argument followed by a paragraph (an empty argument is
a page without a doctype)."""
import sys

import html5lib

for doctype in sys.argv[1:]:
    parser = html5lib.HTMLParser()
    parser.parse(doctype + "<p>x</p>")
    print(parser.compatMode)
