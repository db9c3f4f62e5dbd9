#!/usr/bin/env python3
"""An installed tree stays accessible after it is moved.

    run_relocated_a11y.py BUILD-DIR

Installs the build into a scratch prefix, moves the prefix elsewhere, checks
that the tools came along (the moved snapshot tool renders a form), starts
the moved panel_demo with PANELKIT_A11Y=1 under Xvfb with a private session
bus and the AT-SPI bus launcher, and reads the demo's tree over AT-SPI. The
bridge module the demo mapped must be the moved one: neither the build
tree's nor the first prefix's, which is gone. Exits 77 (skip) when a tool is
missing or the build has no demo or no bridge module.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'e2e'))
from run_a11y_e2e import a11y_session, close_and_expect_success, missing_tools  # noqa: E402
from run_window_e2e import Failure, check, main_for  # noqa: E402

MODULE = 'panelkit-atspi.so'


def mapped_modules(pid):
    """The bridge module files the process has mapped."""
    with open(f'/proc/{pid}/maps') as f:
        return {line.split(None, 5)[5].strip() for line in f
                if len(line.split(None, 5)) == 6 and line.rstrip().endswith('/' + MODULE)}


def run_paths(path):
    """The RPATH and RUNPATH entries of an ELF file."""
    out = subprocess.run(['readelf', '-d', path], capture_output=True, text=True, check=True).stdout
    entries = []
    for line in out.splitlines():
        if '(RPATH)' in line or '(RUNPATH)' in line:
            entries += line.split('[', 1)[1].rstrip(']').split(':')
    return [e for e in entries if e]


def run(build):
    with tempfile.TemporaryDirectory() as work:
        first = os.path.join(work, 'first')
        subprocess.run(['cmake', '--install', build, '--prefix', first], check=True, stdout=subprocess.DEVNULL)
        moved = os.path.join(work, 'elsewhere', 'moved')
        os.makedirs(os.path.dirname(moved))
        shutil.move(first, moved)
        demo = os.path.join(moved, 'bin', 'panel_demo')
        for tool in ('panel_demo', 'panel_snapshot', 'panel_preview'):
            check(os.access(os.path.join(moved, 'bin', tool), os.X_OK), f'{tool} is not installed')
        # What the installed files look for at run time is relative to them.
        if shutil.which('readelf'):
            for d, _, files in os.walk(moved):
                for name in files:
                    path = os.path.join(d, name)
                    if os.path.islink(path) or not (d.endswith('/bin') or '.so' in name):
                        continue
                    bad = [e for e in run_paths(path) if not e.startswith('$ORIGIN')]
                    check(not bad, f'{os.path.relpath(path, moved)} looks for libraries at {bad}')
        # The moved tools run: the snapshot tool renders a description headless.
        shot = os.path.join(work, 'shot.png')
        form = os.path.join(work, 'tiny.form')
        with open(form, 'w') as f:
            f.write('object F : TForm {\n  ClientWidth = 40\n  ClientHeight = 30\n}\n')
        subprocess.run([os.path.join(moved, 'bin', 'panel_snapshot'), '--form', form, '--out', shot], check=True,
                       stdout=subprocess.DEVNULL)
        check(os.path.getsize(shot) > 0, 'the moved snapshot tool wrote nothing')
        wanted = os.path.realpath(next(
            os.path.join(d, MODULE) for d, _, files in os.walk(moved) if MODULE in files))

        command = ['env', '-u', 'PANELKIT_A11Y_MODULE', 'PANELKIT_A11Y=1', demo]
        with a11y_session(command) as (env, client, proc):
            app, frame = client.wait(lambda: client.app_frame('Panel Test Form'),
                                     'the moved demo never showed up on the accessibility bus')
            for role, name in [('push button', 'Hide'), ('combo box', 'SlideTo'), ('panel', 'ToolPanel1')]:
                client.find(frame, role, name)
            # env replaces itself with the demo, so the pid is the demo's.
            maps = {os.path.realpath(m) for m in mapped_modules(proc.pid)}
            check(maps == {wanted}, f'the demo mapped {sorted(maps)}, not the moved {wanted}')
            close_and_expect_success(env, proc)
    return 0


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    return main_for(run, __doc__, [os.path.abspath(sys.argv[1])], missing_tools)


if __name__ == '__main__':
    sys.exit(main())
