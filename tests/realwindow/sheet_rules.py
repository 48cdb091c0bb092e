#!/usr/bin/python3
"""Prints the style rules a browser takes from a sheet, read by tinycss2
(Debian's python3-tinycss2), an independent reader of CSS:

  sheet_rules.py --css TEXT     the sheet as given
  sheet_rules.py --page PAGE    the sheets of a saved page's <style>
                                elements (read by python3-html5lib)
  sheet_rules.py --comments PAGE  the comments of those sheets, one a
                                line, as tinycss2 finds them
  sheet_rules.py --places PAGE  the comments and rules of those sheets in
                                their order: a comment between rules as
                                itself, a rule as "RULE SELECTOR", a
                                comment inside a rule as "IN SELECTOR
                                /* ... */", an at-rule as "@NAME"

One line per rule, "SELECTOR { name: value; ... }": a declaration without
a value is dropped as a browser drops it, the last declaration of a
property wins unless an earlier one is "!important", and the properties
are listed by name. Values are serialised token by token, lower-cased,
with their white space folded, so "Big" and "big " agree."""
import re
import sys

import html5lib
import tinycss2


def value_text(tokens):
    return re.sub(r"\s+", " ", tinycss2.serialize(tokens)).strip().lower()


def rules(css):
    out = []
    for rule in tinycss2.parse_stylesheet(css, skip_comments=True, skip_whitespace=True):
        if rule.type != "qualified-rule":
            continue
        selector = value_text(rule.prelude)
        values, important = {}, set()
        for d in tinycss2.parse_declaration_list(rule.content, skip_comments=True, skip_whitespace=True):
            if d.type != "declaration":
                continue
            text = value_text(d.value)
            if not text:
                continue
            if d.lower_name in important and not d.important:
                continue
            values[d.lower_name] = text
            if d.important:
                important.add(d.lower_name)
        out.append("%s { %s }" % (selector, " ".join("%s: %s;" % kv for kv in sorted(values.items()))))
    return out


def comments(css):
    return ["/*%s*/" % token.value for token in tinycss2.parse_stylesheet(css, skip_comments=False)
            if token.type == "comment"]


def places(css):
    out = []
    for item in tinycss2.parse_stylesheet(css, skip_comments=False, skip_whitespace=True):
        if item.type == "comment":
            out.append("/*%s*/" % item.value)
        elif item.type == "at-rule":
            out.append("@" + item.lower_at_keyword)
        elif item.type == "qualified-rule":
            selector = value_text(item.prelude)
            out.append("RULE " + selector)
            for inner in tinycss2.parse_declaration_list(item.content, skip_comments=False, skip_whitespace=True):
                if inner.type == "comment":
                    out.append("IN %s /*%s*/" % (selector, inner.value))
    return out


def main(argv):
    if len(argv) != 3 or argv[1] not in ("--css", "--page", "--comments", "--places"):
        print(__doc__, file=sys.stderr)
        return 2
    if argv[1] == "--css":
        css = argv[2]
    else:
        with open(argv[2], "rb") as f:
            document = html5lib.parse(f.read(), namespaceHTMLElements=False)
        css = "\n".join(style.text or "" for style in document.iter("style"))
    report = {"--comments": comments, "--places": places}.get(argv[1], rules)
    print("\n".join(report(css)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
