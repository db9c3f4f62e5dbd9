#!/usr/bin/env python3
"""Desktop habits of the real demo under Xvfb, with real X input.

    run_desktop_e2e.py PATH/TO/panel_demo

A click on a combo box after its list was opened from the keyboard (with the
pointer outside the window) and shut with Escape must open the list again.
Exits 77 (skip) when Xvfb or xdotool is not installed.
"""
import sys

from run_demo_e2e import CB_RES, CLIENT, FACE, at, start_demo, wait_for
from run_window_e2e import Failure, display_env, main_for, pixel, start_xvfb, stop, xdotool

# Item "TRUE", the second row of cbRes's list when it opens below the box.
CB_RES_ROW2 = (CB_RES[0] + 20, CB_RES[1] + CB_RES[3] + 1 + 13 + 6)


def list_open(shot):
    return pixel(shot, *at(*CB_RES_ROW2)) != FACE


def lost_click(env, exe):
    """Keyboard-opened list, Escape, then a click on the box must open it."""
    xdotool(env, 'mousemove', '--sync', '900', '700')
    proc, win = start_demo(exe, env)
    try:
        xdotool(env, 'windowfocus', '--sync', win)
        wait_for(env, lambda s: pixel(s, *at(190, 5)) == FACE, 'the demo never painted')
        # Tab from the first stop ("Hide") to cbRes, then open it from the keyboard.
        xdotool(env, 'key', 'Tab', 'Tab', 'alt+Down')
        wait_for(env, list_open, 'Alt+Down did not open the list')
        xdotool(env, 'key', 'Escape')
        wait_for(env, lambda s: not list_open(s), 'Escape did not shut the list')
        x, y = at(CB_RES[0] + 30, CB_RES[1] + 9)
        xdotool(env, 'mousemove', '--sync', str(x), str(y))
        xdotool(env, 'click', '1')
        wait_for(env, list_open, 'the click on the box after the keyboard-opened list was lost', timeout=10)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def run(exe):
    xvfb, display = start_xvfb()
    try:
        env = display_env(display)
        lost_click(env, exe)
        return 0
    finally:
        stop(None, xvfb)


if __name__ == '__main__':
    sys.exit(main_for(run, __doc__))
