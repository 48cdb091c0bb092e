#!/usr/bin/env python3
"""A page's body as a browser reads it, in one line: html5lib builds the
tree, the line shows each element as "<name a="v">" ... "</name>" (attributes
sorted), each comment as "<!--...-->" (the module's tags are comments), and
the text with its white space folded as a browser folds it: runs to one
space, none next to a block's edge (where the editor's beautifier puts line
breaks and indents). A space beside a picture or a module tag stays: the
page shows it. A no-break space shows as "&nbsp;".

  page_text.py FILE...   one line per page
"""
import re
import sys

import html5lib

BLOCKS = {
    "address", "blockquote", "body", "br", "caption", "center", "dd", "div", "dl", "dt", "h1", "h2", "h3",
    "h4", "h5", "h6", "hr", "html", "li", "ol", "p", "pre", "table", "tbody", "td", "tfoot", "th",
    "thead", "tr", "ul",
}


def tokens(node, out):
    for child in node.childNodes:
        if child.nodeType == child.TEXT_NODE:
            out.append(("text", child.data))
        elif child.nodeType == child.COMMENT_NODE:
            out.append(("inline", "<!--" + child.data + "-->"))
        elif child.nodeType == child.ELEMENT_NODE:
            name = child.tagName.lower()
            kind = "block" if name in BLOCKS else "inline"
            attrs = sorted((a.name, a.value) for a in child.attributes.values())
            out.append((kind, "<" + name + "".join(' %s="%s"' % a for a in attrs) + ">"))
            tokens(child, out)
            if name not in ("br", "hr", "img"):
                out.append((kind, "</" + name + ">"))


def body_line(path):
    with open(path, "rb") as f:
        document = html5lib.parse(f, treebuilder="dom")
    body = document.getElementsByTagName("body")[0]
    items = []
    tokens(body, items)
    line = ""
    at_block_edge = True
    for kind, text in items:
        if kind == "text":
            text = re.sub(r"[ \t\r\n\f]+", " ", text)
            if at_block_edge or line.endswith(" "):
                text = text.lstrip(" ")
            line += text
            at_block_edge = at_block_edge and not text
        elif kind == "block":
            line = line.rstrip(" ") + text
            at_block_edge = True
        else:
            line += text
            at_block_edge = False
    return line.rstrip(" ").replace("\u00a0", "&nbsp;")


if __name__ == "__main__":
    for page in sys.argv[1:]:
        print(body_line(page))
