#!/usr/bin/env python3
"""Desktop habits of the real demo under Xvfb, with real X input.

    run_desktop_e2e.py PATH/TO/panel_demo

A click on a combo box after its list was opened from the keyboard (with the
pointer outside the window) and shut with Escape must open the list again.
The wheel scrolls an open list. The SlideTo list is a window of its own that
reaches past the bottom edge of the form (the screen has room below it), and
a click outside it shuts it.
Exits 77 (skip) when Xvfb or xdotool is not installed.
"""
import sys

from run_demo_e2e import CB_RES, FACE, at, click, end, start_demo, wait_for
from run_window_e2e import check, display_env, main_for, pixel, screenshot, start_xvfb, stop, xdotool

CB_ST = (201, 128, 105, 19)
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
        end(proc)


def crop(shot, rect):
    """The pixels of a screen rectangle (left, top, width, height)."""
    l, t, w, h = rect
    return [pixel(shot, x, y) for y in range(t, t + h) for x in range(l, l + w)]


def wheel_scrolls_list(env, exe):
    """cbST's nine items in eight rows: a notch down shows the last one."""
    proc, win = start_demo(exe, env)
    try:
        wait_for(env, lambda s: pixel(s, *at(190, 5)) == FACE, 'the demo never painted')
        box = (CB_ST[0] + 30, CB_ST[1] + 9)
        click(env, box)
        # The list opens above the box (no room below in the form) or below
        # it: its first row's text is what the wheel must change.
        shot = wait_for(env, lambda s: pixel(s, *at(CB_ST[0] + 2, CB_ST[1] - 3)) != FACE or
                        pixel(s, *at(CB_ST[0] + 2, CB_ST[1] + CB_ST[3] + 3)) != FACE, 'cbST did not open')
        above = pixel(shot, *at(CB_ST[0] + 2, CB_ST[1] - 3)) != FACE
        first_row_top = CB_ST[1] - (8 * 13 + 2) + 1 if above else CB_ST[1] + CB_ST[3] + 1
        sx, sy = at(CB_ST[0] + 1, first_row_top)
        rows = (sx, sy, CB_ST[2] - 20, 8 * 13)
        # Away from the hot row, so the highlight stays put.
        xdotool(env, 'mousemove', '--sync', *map(str, at(CB_ST[0] + CB_ST[2] + 5, CB_ST[1] + 9)))
        before = crop(screenshot(env), rows)
        xdotool(env, 'click', '5')
        wait_for(env, lambda s: crop(s, rows) != before, 'the wheel did not scroll the open list', timeout=10)
    finally:
        end(proc)


WHITE = (255, 255, 255)       # clWindow, the list's background
FORM_HEIGHT = 224             # the form's client height


def popup_list_past_form(env, exe):
    """cbST's eight rows (106 pixels) open below the box, 147 + 106 > 224."""
    proc, win = start_demo(exe, env)
    try:
        wait_for(env, lambda s: pixel(s, *at(190, 5)) == FACE, 'the demo never painted')
        shot = screenshot(env)
        # Right of the text, left of the scroll bar, in the list's last row:
        # below the form's bottom edge.
        x = CB_ST[0] + CB_ST[2] - 1 - 16 - 4
        last_row = (x, CB_ST[1] + CB_ST[3] + 1 + 7 * 13 + 6)
        outside = (x, FORM_HEIGHT + 12)
        check(last_row[1] > FORM_HEIGHT + 4 + 4, 'the probe point is not below the form')
        before = pixel(shot, *at(*outside))
        check(before != WHITE, 'the screen below the form is already white')
        click(env, (CB_ST[0] + 30, CB_ST[1] + 9))
        wait_for(env, lambda s: pixel(s, *at(*last_row)) == WHITE,
                 'cbST\'s list did not open below the form\'s bottom edge')
        # A click on the form away from the list shuts it, and the screen
        # below the form shows what it showed before.
        click(env, (100, 180))
        wait_for(env, lambda s: pixel(s, *at(*outside)) == before, 'the list did not shut after a click outside it')
    finally:
        end(proc)


def run(exe):
    xvfb, display = start_xvfb()
    try:
        env = display_env(display)
        lost_click(env, exe)
        wheel_scrolls_list(env, exe)
        popup_list_past_form(env, exe)
        return 0
    finally:
        stop(None, xvfb)


if __name__ == '__main__':
    sys.exit(main_for(run, __doc__))
