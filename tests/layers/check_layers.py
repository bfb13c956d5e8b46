#!/usr/bin/env python3
"""Fails when an include runs upward between the layers of the tree.

The order, lowest first; a file may include only files of its own layer or of lower ones:
  platform < common < resources < orsel < shell < symbols < tools < dravik, tessin, folvir
Tests, benchmarks, fuzz harnesses and examples stand above all of them.
"""
import os
import re
import sys

LAYERS = [("platform",), ("common",), ("resources",), ("orsel",), ("shell",), ("symbols",), ("tools",),
          ("dravik", "tessin", "folvir")]
RANK = {folder: rank for rank, group in enumerate(LAYERS) for folder in group}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".c")


def layer_of(root, path):
    top = os.path.relpath(path, root).split(os.sep)[0]
    return RANK.get(top)


def main(root):
    root = os.path.abspath(root)
    files = []
    for folder in RANK:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            files += [os.path.join(dirpath, n) for n in names if n.endswith(SOURCES)]
    # Headers by every path a quoted include may name them by (the part after include/, or from the root).
    by_name = {}
    for f in files:
        rel = os.path.relpath(f, root)
        parts = rel.split(os.sep)
        for i in range(len(parts)):
            by_name.setdefault("/".join(parts[i:]), set()).add(f)
    wrong = []
    for f in files:
        own = layer_of(root, f)
        with open(f, encoding="utf-8", errors="replace") as text:
            for name in INCLUDE.findall(text.read()):
                local = os.path.normpath(os.path.join(os.path.dirname(f), name))
                targets = {local} if os.path.exists(local) else by_name.get(name, set())
                ranks = {layer_of(root, t) for t in targets} - {None}
                # A name several layers hold resolves to the lowest (the include paths of the build).
                if ranks and min(ranks) > own:
                    wrong.append("%s includes %s (%s above %s)" % (
                        os.path.relpath(f, root), name,
                        "/".join(LAYERS[min(ranks)]), "/".join(LAYERS[own])))
    for w in wrong:
        print(w)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
