#!/usr/bin/env python3
"""Installs a build into a scratch prefix and checks its headers.

The installed headers are exactly the public ones, every header under
src/panelkit outside an internal/ folder (the SDL window's only with the SDL
library), and each of them includes only installed headers, so a program
never meets an include it cannot resolve.

    check_installed_headers.py BUILD-DIR SOURCE-DIR
"""
import pathlib
import re
import subprocess
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](panelkit/[^>"]+)[>"]', re.M)


def cache_flag(build: pathlib.Path, name: str) -> bool:
    m = re.search(rf"^{name}:BOOL=(\w+)$", (build / "CMakeCache.txt").read_text(), re.M)
    return bool(m) and m.group(1).upper() in ("ON", "TRUE", "1", "YES")


def main() -> int:
    build, source = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    lib = source / "src" / "panelkit"
    public = {p.relative_to(lib).as_posix() for p in lib.rglob("*.h") if "internal" not in p.relative_to(lib).parts}
    if not cache_flag(build, "PANELKIT_WITH_SDL"):
        public.discard("backend/SdlWindow.h")
    problems = []
    with tempfile.TemporaryDirectory() as prefix:
        subprocess.run(["cmake", "--install", str(build), "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
        root = pathlib.Path(prefix) / "include" / "panelkit"
        installed = {p.relative_to(root).as_posix() for p in root.rglob("*") if p.is_file()}
        for name in sorted(installed - public):
            problems.append(f"installed but not public: {name}")
        for name in sorted(public - installed):
            problems.append(f"public but not installed: {name}")
        for name in sorted(installed):
            text = (root / name).read_text(encoding="utf-8", errors="replace")
            for m in INCLUDE.finditer(text):
                target = m.group(1)[len("panelkit/"):]
                if target not in installed:
                    problems.append(f"{name} includes {m.group(1)}, which is not installed")
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f"{len(installed)} headers installed, exactly the public ones, each complete")
    return 0


if __name__ == "__main__":
    sys.exit(main())
