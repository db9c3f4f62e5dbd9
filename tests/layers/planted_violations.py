#!/usr/bin/env python3
"""Plants layering violations in a scratch copy of the tree and checks that
each one is caught: the includes by tools/check-includes.py, a call up the
layers with no include at all by the build (each layer is linked on its own
against the layers below it, with no undefined symbol allowed).

    planted_violations.py SOURCE-DIR SCRATCH-DIR [C++-COMPILER]
"""
import pathlib
import shutil
import subprocess
import sys

# (what, file under src/panelkit, text added at its end, what the check must name)
INCLUDE_CASES = [
    ("an include up the layers", "core/Component.cpp",
     "#include <panelkit/runtime/Timer.h>\n", "core includes runtime"),
    ("a relative include up the layers", "graphics/Canvas.cpp",
     '#include "../controls/Form.h"\n', "graphics includes controls"),
    ("an include of a neighbour that is up the layers", "runtime/Timer.cpp",
     '#include "../streaming/internal/Lexer.h"\n', "runtime includes streaming"),
    ("an include up the layers from a header", "core/Types.h",
     "#include <panelkit/graphics/Color.h>\n", "core includes graphics"),
    ("the umbrella header inside the library", "components/SPanel.cpp",
     "#include <panelkit/PanelKit.h>\n", "umbrella header"),
    ("an include through a macro", "controls/Label.cpp",
     "#define PLANTED_HEADER <panelkit/streaming/Reader.h>\n#include PLANTED_HEADER\n", "through a macro"),
    ("the run-time module inside the library", "runtime/Application.cpp",
     '#include "../../modules/atspi/AtspiBridge.cpp"\n', "run-time module"),
    ("a system library outside its home", "controls/Button.cpp",
     "#include <SDL.h>\n", "<SDL.h> is kept to"),
]

# A call from core into runtime, declared by hand so that no include shows it.
UPWARD_CALL = ("core/Component.cpp",
               "namespace panelkit {\nvoid PlantedRuntimeHook();\n"
               "int PlantedCaller() { PlantedRuntimeHook(); return 0; }\n}\n",
               "runtime/Timer.cpp",
               "namespace panelkit {\nvoid PlantedRuntimeHook() {}\n}\n")


def copy_tree(source: pathlib.Path, scratch: pathlib.Path) -> pathlib.Path:
    root = scratch / "tree"
    if root.exists():
        shutil.rmtree(root)
    root.mkdir(parents=True)
    for name in ("src", "cmake", "tools"):
        shutil.copytree(source / name, root / name)
    shutil.copy2(source / "CMakeLists.txt", root / "CMakeLists.txt")
    return root


def run_check(root: pathlib.Path):
    r = subprocess.run([sys.executable, str(root / "tools" / "check-includes.py"), str(root)],
                       capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def main() -> int:
    source, scratch = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2]).resolve()
    compiler = sys.argv[3] if len(sys.argv) > 3 else None
    root = copy_tree(source, scratch)
    lib = root / "src" / "panelkit"
    failures = []

    code, out = run_check(root)
    if code != 0:
        failures.append(f"the clean tree fails the include check:\n{out}")

    for what, rel, text, expect in INCLUDE_CASES:
        f = lib / rel
        kept = f.read_text()
        f.write_text(kept + text)
        code, out = run_check(root)
        f.write_text(kept)
        if code == 0 or expect not in out or rel not in out:
            failures.append(f"{what} ({rel}) was not caught:\n{out}")
        else:
            print(f"caught: {what}")

    build = scratch / "build"
    configure = ["cmake", "-S", str(root), "-B", str(build), "-DCMAKE_BUILD_TYPE=",
                 "-DPANELKIT_CHECK_LAYERS=ON", "-DPANELKIT_BUILD_TESTS=OFF", "-DPANELKIT_BUILD_DEMO=OFF",
                 "-DPANELKIT_BUILD_EXAMPLES=OFF", "-DPANELKIT_WITH_SDL=OFF", "-DPANELKIT_WITH_ATSPI=OFF",
                 "-DPANELKIT_INSTALL=OFF"]
    if compiler:
        configure.append(f"-DCMAKE_CXX_COMPILER={compiler}")
    subprocess.run(configure, check=True, stdout=subprocess.DEVNULL)
    link = ["cmake", "--build", str(build), "--target", "panelkit_core_linked"]

    r = subprocess.run(link, capture_output=True, text=True)
    if r.returncode != 0:
        failures.append(f"the clean core layer does not link on its own:\n{r.stdout[-3000:]}{r.stderr[-3000:]}")
    else:
        caller, call, callee, body = UPWARD_CALL
        (lib / caller).write_text((lib / caller).read_text() + call)
        (lib / callee).write_text((lib / callee).read_text() + body)
        code, out = run_check(root)
        if code != 0:
            failures.append(f"the upward call was meant to pass the include check:\n{out}")
        r = subprocess.run(link, capture_output=True, text=True)
        if r.returncode == 0 or "PlantedRuntimeHook" not in r.stdout + r.stderr:
            failures.append("a call from core into runtime linked:\n" + r.stdout[-3000:] + r.stderr[-3000:])
        else:
            print("caught: a call up the layers with no include")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
