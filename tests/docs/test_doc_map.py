#!/usr/bin/env python3
"""The map of the code names only what exists, and the checker says so when
a citation goes stale."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECKER = os.path.join(ROOT, "scripts", "check-doc-map")


def run(map_file):
    done = subprocess.run([sys.executable, CHECKER, map_file], capture_output=True, text=True)
    return done.returncode, done.stdout


class DocMap(unittest.TestCase):
    def test_every_citation_of_the_map_exists(self):
        code, out = run(os.path.join(ROOT, "docs", "README.md"))
        self.assertEqual(code, 0, out)

    def test_stale_citations_are_named_with_their_line(self):
        cases = [
            # (map text, line the checker must name, or None when it passes)
            ("- `source/ide/MainPages.cpp` `OpenPage`\n", None),
            ("- `source/ide/NoSuchFile.cpp`\n", "1: no such file or folder: source/ide/NoSuchFile.cpp"),
            ("- `source/ide/MainPages.cpp` `NoSuchFunction`\n", "1: NoSuchFunction is not in source/ide/MainPages.cpp"),
            # A name is looked for in the last path of its own bullet only.
            ("- `source/ide/MainPages.cpp`\n- `RunPreview` alone\n", None),
            ("- `source/ide/MainPages.cpp`\n  and `RunPreview` there\n", "2: RunPreview is not in source/ide/MainPages.cpp"),
            ("| `components/griddraw` | `griddraw` |\n", None),
            ("| `components/griddraw` | `gridmodelx` |\n", "1: gridmodelx is not in components/griddraw"),
            ("Commands such as `make test` are not citations.\n", None),
        ]
        with tempfile.TemporaryDirectory() as folder:
            for text, expected in cases:
                with self.subTest(text=text):
                    path = os.path.join(folder, "map.md")
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(text)
                    code, out = run(path)
                    if expected is None:
                        self.assertEqual(code, 0, out)
                    else:
                        self.assertEqual(code, 1, out)
                        self.assertIn(f"{path}:{expected}", out)


if __name__ == "__main__":
    unittest.main()
