#!/usr/bin/env python3
"""Drives the real demo application under Xvfb with real X input.

    run_demo_e2e.py PATH/TO/panel_demo

Chooses a combo box item with the mouse, clicks "Hide" and checks in a
screenshot that the tool panel is rolled up to its caption bar, clicks
"Show" and checks that it is back at 100 pixels, then closes the window with
Alt+F4 and expects exit code 0; SIGTERM and SIGINT must end it with 0 too.
On a desktop set to 144 dpi (Xft.dpi), the form must come up scaled.
Last, the shown demo, whose text needs no line breaking and no emoji, must
not have mapped ICU or a colour emoji face.
Exits 77 (skip) when Xvfb or xdotool is not
installed.
"""
import signal
import subprocess
import sys
import time

from run_window_e2e import Failure, check, display_env, main_for, pixel, screenshot, spawn, start_xvfb, stop, xdotool

CLIENT = (204, 122)           # the form's designed position plus its frame
BORDER = (89, 125, 251)       # the tool panel's Color_Border
FACE = (212, 208, 200)        # clBtnFace
PANEL = (10, 10)              # the tool panel's client position
CB_RES = (201, 24, 105, 19)   # in the form's client area (side panel at 185, 0)
HIDE = (215 + 37, 156 + 12)
SHOW = (215 + 37, 187 + 12)


def at(x, y):
    return CLIENT[0] + x, CLIENT[1] + y


def wait_for(env, cond, what, timeout=30):
    deadline = time.monotonic() + timeout
    while True:
        shot = screenshot(env)
        if cond(shot):
            return shot
        if time.monotonic() > deadline:
            raise Failure(what)
        time.sleep(0.2)


def click(env, pt):
    x, y = at(*pt)
    xdotool(env, 'mousemove', '--sync', str(x), str(y))
    xdotool(env, 'click', '1')


def start_demo(exe, env):
    """Starts the demo; returns the process and its window once it is shown."""
    proc = spawn([exe], env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    win = xdotool(env, 'search', '--sync', '--onlyvisible', '--name', '^Panel Test Form$').split()[0]
    return proc, win


def roll_up_and_back(env, exe):
    """A combo box choice with the mouse, "Hide" and "Show", then Alt+F4."""
    proc, _ = start_demo(exe, env)
    try:
        def panel_px(shot, x, y):
            return pixel(shot, *at(PANEL[0] + x, PANEL[1] + y))

        wait_for(env, lambda s: panel_px(s, 0, 0) == BORDER and panel_px(s, 50, 99) == BORDER,
                 'the tool panel was never painted at 10, 10 with its 100-pixel height')

        # Open cbRes with a click and choose "TRUE" (the second row, 13 px each).
        l, t, w, h = CB_RES
        click(env, (l + w // 2, t + h // 2))
        item = (l + 20, t + h + 1 + 13 + 6)
        wait_for(env, lambda s: pixel(s, *at(*item)) != FACE, 'the combo box list did not open below the box')
        click(env, item)
        wait_for(env, lambda s: pixel(s, *at(*item)) == FACE, 'the list did not close after the choice')

        click(env, HIDE)
        shot = wait_for(env, lambda s: panel_px(s, 50, 99) == FACE and panel_px(s, 50, 22) == BORDER,
                        'after "Hide" the panel is not rolled up to its caption bar')
        check(panel_px(shot, 50, 23) == FACE, 'the rolled-up panel is taller than 23 pixels')
        check(panel_px(shot, 0, 0) == BORDER, 'the caption bar is gone')

        click(env, SHOW)
        wait_for(env, lambda s: panel_px(s, 50, 99) == BORDER and panel_px(s, 50, 100) == FACE,
                 'after "Show" the panel is not back at 100 pixels')

        xdotool(env, 'key', 'alt+F4')
        try:
            rc = proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure('the demo did not end after Alt+F4')
        errors = proc.stderr.read().strip()
        check(rc == 0, f'exit code {rc}: {errors}')
        if errors:
            print(f'demo stderr: {errors}')
    finally:
        end(proc)


def signals_end_it(env, exe):
    """An idle demo told to stop by a signal (kill, Ctrl+C in a terminal)
    ends as it would from its close box, however the signal falls."""
    for sig in (signal.SIGTERM, signal.SIGINT):
        for _ in range(3):
            proc, _ = start_demo(exe, env)
            try:
                proc.send_signal(sig)
                try:
                    rc = proc.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    raise Failure(f'the idle demo did not end on {sig.name}')
                check(rc == 0, f'exit code {rc} after {sig.name}: {proc.stderr.read().strip()}')
            finally:
                end(proc)


def scaled_x_desktop(env, exe):
    """A desktop scaled to 144 pixels per inch (Xft.dpi) gets the form
    half as large again: 315 x 224 becomes 473 x 336."""
    out = subprocess.run(['xprop', '-root', '-f', 'RESOURCE_MANAGER', '8s', '-set', 'RESOURCE_MANAGER',
                          'Xft.dpi:\t144'], env=env, capture_output=True, text=True, timeout=30)
    check(out.returncode == 0, f'xprop failed: {out.stderr.strip()}')
    proc, win = start_demo(exe, env)
    try:
        geometry = xdotool(env, 'getwindowgeometry', '--shell', win)
        size = dict(line.split('=', 1) for line in geometry.splitlines())
        check((size.get('WIDTH'), size.get('HEIGHT')) == ('473', '336'),
              f'at 144 dpi the client area is {size.get("WIDTH")} x {size.get("HEIGHT")}, not 473 x 336')
        proc.send_signal(signal.SIGTERM)
        check(proc.wait(timeout=10) == 0, 'the scaled demo did not end on SIGTERM')
    finally:
        end(proc)


# What only some text needs: ICU's boundary rules and its data, and the
# colour emoji face.
LAZY = ('libicuuc', 'libicudata', 'ColorEmoji')


def nothing_loaded_early(env, exe):
    """Text the form does not show costs its start-up nothing."""
    proc, _ = start_demo(exe, env)
    try:
        with open(f'/proc/{proc.pid}/maps') as f:
            maps = f.read()
        mapped = [name for name in LAZY if name in maps]
        check(not mapped, f'the shown demo has mapped {", ".join(mapped)}')
    finally:
        end(proc)


def end(proc):
    """Kills a program under test that is still running."""
    if proc is not None and proc.poll() is None:
        proc.kill()
        proc.wait()


def run(exe):
    xvfb, display = start_xvfb()
    try:
        env = display_env(display)
        roll_up_and_back(env, exe)
        signals_end_it(env, exe)
        scaled_x_desktop(env, exe)
        nothing_loaded_early(env, exe)
        return 0
    finally:
        stop(None, xvfb)


if __name__ == '__main__':
    sys.exit(main_for(run, __doc__))
