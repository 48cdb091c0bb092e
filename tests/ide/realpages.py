#!/usr/bin/python3
"""A real page and its copy saved by the editor, read by an independent
HTML5 tree builder (html5-parser, Debian's python3-html5-parser) and
compared as a browser would see them.

  realpages.py ORIGINAL SAVED [ORIGINAL SAVED ...]

For each pair one line per aspect, tab-separated:
  ASPECT <tab> COUNT <tab> "same" | "differs" <tab> detail
where COUNT is how many items the original has:
  doctype    the DOCTYPE declaration as written
  elements   the body's elements, each as its depth and name
  ids        every id value (and every link's name) in document order
  alts       each picture's source and alternative text ("-" for none)
  pres       the text of each pre, byte for byte
  text       the body's visible text, white space collapsed
  styles     the selectors and at-rules of the page's style elements, read
             by tinycss2 (Debian's python3-tinycss2): the editor's own
             style sheet must not grow into a saved page
The editor's documented canonical forms are no difference: the module's
comment tags (comments are not compared), the content-type meta and the
way the style element's rules are written (the body alone is compared for
structure).
"""
import re
import sys

import tinycss2
from html5_parser import parse

HIDDEN = {"script", "style", "template"}
# Boxes of their own: the white space between them shows nothing, so the
# text is compared as words, a box's edge ending a word.
BOXES = {
    "address", "article", "aside", "blockquote", "body", "br", "button", "caption", "center", "dd", "div", "dl",
    "dt", "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header",
    "hr", "img", "input", "li", "main", "nav", "ol", "option", "p", "pre", "section", "select", "table", "tbody",
    "td", "textarea", "tfoot", "th", "thead", "tr", "ul",
}


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    return data


def doctype(data):
    m = re.search(rb"<!doctype[^>]*>", data, re.I)
    return m.group(0).decode("utf-8", "replace") if m else ""


def tree(data):
    return parse(data, treebuilder="lxml", namespace_elements=False, sanitize_names=False)


def local(tag):
    return tag.split("}")[-1] if isinstance(tag, str) else None


def body_of(root):
    for e in root.iter():
        if local(e.tag) == "body":
            return e
    return root


def elements(body):
    out = []

    def walk(e, depth):
        for child in e:
            name = local(child.tag)
            if name is None:
                continue
            out.append("%d %s" % (depth, name))
            walk(child, depth + 1)

    walk(body, 0)
    return out


def ids(root):
    out = []
    for e in root.iter():
        name = local(e.tag)
        if name is None:
            continue
        if e.get("id") is not None:
            out.append("id=" + e.get("id"))
        if name == "a" and e.get("name") is not None:
            out.append("name=" + e.get("name"))
    return out


def alts(root):
    out = []
    for e in root.iter():
        if local(e.tag) == "img":
            alt = e.get("alt")
            out.append("%s alt=%s" % (e.get("src", ""), "-" if alt is None else repr(alt)))
    return out


def text_of(e, boxes=False):
    parts = []

    def walk(node):
        name = local(node.tag)
        if name in HIDDEN:
            return
        edge = boxes and name in BOXES
        if edge:
            parts.append(" ")
        if name is not None and node.text:
            parts.append(node.text)
        for child in node:
            walk(child)
            if child.tail:
                parts.append(child.tail)
        if edge:
            parts.append(" ")

    walk(e)
    return "".join(parts)


def pres(root):
    return [text_of(e).replace("\r\n", "\n") for e in root.iter() if local(e.tag) == "pre"]


def visible_text(body):
    return text_of(body, True).replace("\xa0", " ").split()


def styles(root):
    out = set()
    for e in root.iter():
        if local(e.tag) != "style":
            continue
        for rule in tinycss2.parse_stylesheet(e.text or "", skip_comments=True, skip_whitespace=True):
            if rule.type == "qualified-rule":
                for selector in tinycss2.serialize(rule.prelude).split(","):
                    out.add(" ".join(selector.split()).lower())
            elif rule.type == "at-rule":
                out.add("@%s %s" % (rule.lower_at_keyword, " ".join(tinycss2.serialize(rule.prelude).split())))
    return sorted(out)


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return "item %d: %r / %r" % (i, x[:120], y[:120])
    if len(a) != len(b):
        return "%d items / %d items" % (len(a), len(b))
    return ""


def aspects(data):
    root = tree(data)
    body = body_of(root)
    return [
        ("doctype", [doctype(data)]),
        ("elements", elements(body)),
        ("ids", ids(root)),
        ("alts", alts(root)),
        ("pres", pres(root)),
        ("text", visible_text(body)),
        ("styles", styles(root)),
    ]


def main(argv):
    paths = argv[1:]
    for original, saved in zip(paths[0::2], paths[1::2]):
        print("P\t" + original)
        for (name, a), (_, b) in zip(aspects(read(original)), aspects(read(saved))):
            count = len([x for x in a if x])
            same = a == b
            print("%s\t%d\t%s\t%s" % (name, count, "same" if same else "differs",
                                      "" if same else first_difference(a, b)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
