#!/usr/bin/python3
"""Prints a saved page as an HTML5 parser reads it (python3-html5lib), one
line per node, for the real-window tests to compare with what was typed:

  E DEPTH TAG NAME=VALUE ...   an element, its attributes sorted
  T DEPTH TEXT                 a text, its runs of white space folded

Usage: html5tree.py PAGE. The head comes first, then the body."""
import re
import sys

import html5lib


def walk(node, depth, out):
    for child in node:
        attributes = " ".join("%s=%s" % (k, v) for k, v in sorted(child.attrib.items()))
        if isinstance(child.tag, str):
            out.append(("E %d %s %s" % (depth, child.tag, attributes)).rstrip())
            if child.text and child.text.strip():
                out.append("T %d %s" % (depth + 1, fold(child.tag, child.text)))
            walk(child, depth + 1, out)
        if child.tail and child.tail.strip():
            out.append("T %d %s" % (depth, fold(node.tag, child.tail)))


def fold(tag, text):
    return text.replace("\n", "\\n") if tag == "pre" else re.sub(r"\s+", " ", text).strip()


def main():
    with open(sys.argv[1], "rb") as f:
        document = html5lib.parse(f.read(), namespaceHTMLElements=False)
    out = []
    walk(document, 0, out)
    print("\n".join(out))


if __name__ == "__main__":
    main()
