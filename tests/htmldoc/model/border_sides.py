#!/usr/bin/python3
"""Declaration lists read as a browser's cascade reads them, by tinycss2
(Debian's python3-tinycss2), an independent reader of CSS.

  border_sides.py DECLARATIONS [DECLARATIONS ...]

For each argument one line: the four sides (top, right, bottom, left),
each as width/style/colour, then the text colour, separated by " | ".
Shorthands ("border", "border-left", "border-style" with one to four
values, ...) are expanded into the sides they set; among the declarations
of one property an "!important" one wins over the others, and otherwise
the last one does. A property no declaration sets is "-"; colours are
written as rgba() of their computed parts, so "#eee" and "#eeeeee" agree.
A part a border shorthand leaves out is set to its initial value ("medium",
"none", "currentcolor"), as a browser sets it.
"""
import sys

import tinycss2
import tinycss2.color3

SIDES = ("top", "right", "bottom", "left")
STYLES = {"none", "hidden", "dotted", "dashed", "solid", "double", "groove", "ridge", "inset", "outset"}
WIDTHS = {"thin", "medium", "thick"}


def words(tokens):
    return [t for t in tokens if t.type not in ("whitespace", "comment")]


def text(token):
    return tinycss2.serialize([token]).strip().lower()


def color(token):
    parsed = tinycss2.color3.parse_color(token)
    if parsed is None or isinstance(parsed, str):
        return text(token)
    return "rgba(%d,%d,%d,%g)" % (round(parsed.red * 255), round(parsed.green * 255), round(parsed.blue * 255),
                                  parsed.alpha)


def kind(token):
    if token.type == "ident" and token.lower_value in STYLES:
        return "style"
    if token.type == "dimension" or (token.type == "number" and token.value == 0):
        return "width"
    if token.type == "ident" and token.lower_value in WIDTHS:
        return "width"
    return "color"


def value_of(part, token):
    return color(token) if part == "color" else text(token)


def box(values):
    """CSS's one to four values: top, right, bottom, left."""
    n = len(values)
    if n == 1:
        return values * 4
    if n == 2:
        return [values[0], values[1], values[0], values[1]]
    if n == 3:
        return [values[0], values[1], values[2], values[1]]
    return values[:4]


def longhands(name, tokens):
    """The longhand properties a declaration sets, with their values."""
    out = {}
    if not tokens:
        # A declaration without a value sets nothing; it is dropped.
        return out
    if name == "border" or name in ("border-" + s for s in SIDES):
        sides = SIDES if name == "border" else (name[len("border-"):],)
        # What the shorthand leaves out takes its initial value.
        for side in sides:
            out.update({"border-%s-width" % side: "medium", "border-%s-style" % side: "none",
                        "border-%s-color" % side: "currentcolor"})
        for token in tokens:
            part = kind(token)
            for side in sides:
                out["border-%s-%s" % (side, part)] = value_of(part, token)
        return out
    for part in ("width", "style", "color"):
        if name == "border-" + part:
            for side, token in zip(SIDES, box(tokens)):
                out["border-%s-%s" % (side, part)] = value_of(part, token)
            return out
    if (name == "color" or name.endswith("-color")) and len(tokens) == 1:
        return {name: color(tokens[0])}
    if tokens:
        return {name: " ".join(text(t) for t in tokens)}
    return out


def cascade(declarations):
    values = {}
    important = set()
    for d in tinycss2.parse_declaration_list(declarations, skip_comments=True, skip_whitespace=True):
        if d.type != "declaration":
            continue
        for name, value in longhands(d.lower_name, words(d.value)).items():
            if name in important and not d.important:
                continue
            values[name] = value
            if d.important:
                important.add(name)
    sides = ["%s/%s/%s" % tuple(values.get("border-%s-%s" % (side, part), "-") for part in ("width", "style", "color"))
             for side in SIDES]
    return " | ".join(sides + [values.get("color", "-")])


def main(argv):
    for declarations in argv[1:]:
        print(cascade(declarations))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
