#!/usr/bin/python3
"""A page's doctype and the layout mode it selects, as an HTML5 parser
(python3-html5lib) reads them: one line per page,

  NAME|PUBLIC ID|SYSTEM ID|MODE    or    -|||MODE for a page without one

where MODE is "no quirks", "limited quirks" or "quirks".

  page_doctype.py FILE...
"""
import sys

import html5lib

for path in sys.argv[1:]:
    with open(path, "rb") as f:
        source = f.read()
    parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("dom"))
    document = parser.parse(source)
    d = next((c for c in document.childNodes if c.nodeType == c.DOCUMENT_TYPE_NODE), None)
    name = "|".join((d.name, d.publicId or "", d.systemId or "")) if d else "-||"
    print("%s|%s" % (name, parser.compatMode))
