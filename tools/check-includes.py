#!/usr/bin/env python3
"""Fails when a library unit includes a header of a layer above its own.

The order, bottom up: core, graphics, backend, controls, runtime, streaming,
components. A unit may include its own layer and those below it.

    check-includes.py [SOURCE-DIR]
"""
import pathlib
import re
import sys

ORDER = ["core", "graphics", "backend", "controls", "runtime", "streaming", "components"]
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]panelkit/([a-z]+)/', re.M)


def layer_of(path: pathlib.Path, root: pathlib.Path):
    rel = path.relative_to(root).parts
    if rel[0] == "platform" and len(rel) > 2:
        return rel[1]
    if rel[0] == "components":
        return "components"
    return None


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    bad = []
    files = sorted(list((root / "platform").rglob("*.[ch]*")) + list((root / "components").glob("*.[ch]*")))
    for f in files:
        own = layer_of(f, root)
        if own not in ORDER:
            continue
        text = f.read_text(encoding="utf-8", errors="replace")
        for m in INCLUDE.finditer(text):
            target = m.group(1)
            if target in ORDER and ORDER.index(target) > ORDER.index(own):
                line = text.count("\n", 0, m.start()) + 1
                bad.append(f"{f.relative_to(root)}:{line}: {own} includes {target}")
    for b in bad:
        print(b)
    if bad:
        print(f"{len(bad)} include(s) point up the layer order", file=sys.stderr)
        return 1
    print("every include points down the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
