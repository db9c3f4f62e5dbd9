#!/usr/bin/env python3
"""Fails when the library's includes break its layering.

The order, bottom up: core, graphics, backend, controls, runtime, streaming,
components. A unit of src/panelkit may include its own layer and those below.
Every include is resolved to the file it names before it is judged, so the
form it is written in does not matter: <panelkit/runtime/X.h>,
"../runtime/X.h" and "X.h" next to the file all count. An include through a
macro cannot be judged without the preprocessor, so the library has none.
Besides the order:
  - the umbrella header <panelkit/PanelKit.h> is for programs only;
  - src/modules (run-time modules) is included by nothing in the library;
  - the system libraries are included only where the tree keeps them;
  - anywhere in the repository, <panelkit/...> names a file under src/, so
    that an include can be followed without a build.

    check-includes.py [SOURCE-DIR]
"""
import fnmatch
import pathlib
import re
import sys

ORDER = ["core", "graphics", "backend", "controls", "runtime", "streaming", "components"]
UMBRELLA = "panelkit/PanelKit.h"
DIRECTIVE = re.compile(r"^[ \t]*#[ \t]*(?:include|include_next|import)\b[ \t]*(.*)$", re.M)

# System headers by prefix, and the only files (relative to src/) that may
# include them.
SYSTEM = [
    (("SDL",), ["panelkit/backend/sdl/*", "panelkit/backend/internal/Sdl*"]),
    (("X11/",), ["panelkit/backend/sdl/*"]),
    (("dbus/",), ["panelkit/backend/sdl/DesktopSettings.cpp", "modules/*"]),
    (("atk", "glib", "gobject", "gio/"), ["modules/*"]),
    (("ft2build.h", "freetype/", "fontconfig/", "hb.h", "hb-", "harfbuzz/", "fribidi"),
     ["panelkit/graphics/FontEngine.cpp", "panelkit/graphics/FontMatchCache.cpp", "panelkit/graphics/Utf8.cpp"]),
    (("png.h", "zlib.h"), ["panelkit/graphics/Png.cpp"]),
    (("unicode/",), ["panelkit/graphics/TextBoundaries.cpp"]),
]


def rank(src: pathlib.Path, path: pathlib.Path):
    """The layer of a file under src/ as (name, position); None outside the layers."""
    rel = path.relative_to(src).parts
    if rel[0] == "panelkit" and len(rel) > 2 and rel[1] in ORDER:
        return rel[1], ORDER.index(rel[1])
    return None


def resolve(src: pathlib.Path, including: pathlib.Path, spelled: str):
    """The file in the tree that an include names, or None for a system header."""
    if spelled.startswith('"') and spelled.endswith('"'):
        name = spelled[1:-1]
        for base in (including.parent, src):
            candidate = (base / name).resolve()
            if candidate.is_file():
                return candidate
        return None
    if spelled.startswith("<") and spelled.endswith(">"):
        candidate = (src / spelled[1:-1]).resolve()
        return candidate if candidate.is_file() else None
    return None


def system_rule(name: str):
    for prefixes, allowed in SYSTEM:
        if name.startswith(prefixes):
            return allowed
    return None


def includes(f: pathlib.Path):
    """Each include directive of a file: its line and what it names, as written."""
    text = f.read_text(encoding="utf-8", errors="replace")
    for m in DIRECTIVE.finditer(text):
        yield text.count("\n", 0, m.start()) + 1, m.group(1).split("//")[0].split("/*")[0].strip()


def sources(folder: pathlib.Path):
    return sorted(p for p in folder.rglob("*") if p.suffix in (".h", ".hpp", ".c", ".cpp") and p.is_file())


def check(root: pathlib.Path):
    src = (root / "src").resolve()
    problems = []
    # Anywhere in the repository, <panelkit/...> names a file under src/.
    for top in ("src", "app", "examples", "tests", "bench", "fuzz", "tools"):
        for f in sources(root / top):
            for line, spelled in includes(f):
                if spelled.startswith("<panelkit/") and spelled.endswith(">") and \
                        not (src / spelled[1:-1]).is_file():
                    problems.append(f"{f.relative_to(root)}:{line}: {spelled} names no file under src/")
    # The library's own layering.
    for f in sources(src):
        rel = f.relative_to(src).as_posix()
        own = rank(src, f)
        in_library = rel.startswith("panelkit/")
        for line, spelled in includes(f):
            where = f"src/{rel}:{line}"
            if not spelled.startswith(('"', "<")):
                problems.append(f"{where}: include through a macro ({spelled}); name the file")
                continue
            target = resolve(src, f, spelled)
            if target is None:
                allowed = system_rule(spelled.strip('<>"'))
                if allowed is not None and not any(fnmatch.fnmatch(rel, a) for a in allowed):
                    problems.append(f"{where}: {spelled} is kept to {', '.join(allowed)}")
                continue
            if not target.is_relative_to(src):
                continue
            trel = target.relative_to(src).as_posix()
            if in_library and trel == UMBRELLA:
                problems.append(f"{where}: the umbrella header {spelled} is for programs; include what is used")
            elif in_library and trel.startswith("modules/"):
                problems.append(f"{where}: the library includes the run-time module src/{trel}")
            elif own is not None:
                theirs = rank(src, target)
                if theirs is not None and theirs[1] > own[1]:
                    problems.append(f"{where}: {own[0]} includes {theirs[0]} (src/{trel})")
    return problems


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) to mend", file=sys.stderr)
        return 1
    print("every include names its file and points down the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
