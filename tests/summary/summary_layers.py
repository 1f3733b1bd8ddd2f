#!/usr/bin/env python3
"""ZKRSum's sources stand in the folders of their layers, and each includes
only its own layer's headers and those of the layers below it:

    summary_layers.py SUMMARY-FOLDER

A source outside the layers' folders, an include without its folder, or one
that runs up (the store including the site, say) fails, named.
"""
import os
import re
import sys
import unittest

# Lowest first: each layer may use those before it.
LAYERS = ["core", "report", "files", "store", "reading", "site", "run"]
ROOT = None


def sources():
    for layer in LAYERS:
        folder = os.path.join(ROOT, layer)
        for name in sorted(os.listdir(folder)):
            if name.endswith((".cpp", ".h")):
                yield layer, os.path.join(folder, name)


class Layers(unittest.TestCase):
    def test_every_source_is_in_a_layer(self):
        loose = [n for n in os.listdir(ROOT) if n.endswith((".cpp", ".h")) and n != "main.cpp"]
        self.assertEqual([], loose, "sources outside the layers' folders")
        folders = sorted(n for n in os.listdir(ROOT) if os.path.isdir(os.path.join(ROOT, n)) and n != "res")
        self.assertEqual(sorted(LAYERS), folders)

    def test_includes_run_down(self):
        wrong = []
        for layer, path in sources():
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = re.match(r'\s*#include "([^"]+)"', line)
                    if not m:
                        continue
                    target = m.group(1)
                    where = target.split("/")[0] if "/" in target else None
                    here = "%s:%d %s" % (os.path.relpath(path, ROOT), number, target)
                    if where not in LAYERS:
                        wrong.append(here + " (no layer's folder)")
                    elif LAYERS.index(where) > LAYERS.index(layer):
                        wrong.append(here + " (%s above %s)" % (where, layer))
                    elif not os.path.exists(os.path.join(ROOT, target)):
                        wrong.append(here + " (no such header)")
        self.assertEqual([], wrong)


if __name__ == "__main__":
    ROOT = os.path.abspath(sys.argv.pop(1))
    unittest.main()
