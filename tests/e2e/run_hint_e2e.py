#!/usr/bin/env python3
"""A hint in a real window under Xvfb, with real X input.

    run_hint_e2e.py PATH/TO/load_form

Shows a stored form whose panel has a Hint and ShowHint on (through the
load_form example), rests the pointer on the panel and expects the hint, in
the system's info colours, below the pointer after the pause; moving the
pointer off the panel must take it away.
Exits 77 (skip) when Xvfb or xdotool is not installed.
"""
import os
import subprocess
import sys
import tempfile

from run_demo_e2e import end, wait_for
from run_window_e2e import display_env, main_for, pixel, spawn, start_xvfb, stop, xdotool

CLIENT = (200, 100)             # the form's Left and Top plus its frame
PANEL = (20, 20, 150, 80)       # the hinted panel, in client coordinates
INFO_BK = (255, 255, 225)       # clInfoBk
FORM = """object HintForm : TForm {
  Left = 196
  Top = 77
  Width = 328
  Height = 227
  Caption = "Hint Probe"
  Color = clBtnFace
  PixelsPerInch = 96
  TextHeight = 13
  object HintPanel : TPanel {
    Left = 20
    Top = 20
    Width = 150
    Height = 80
    Hint = "Slides the panel out"
    ShowHint = True
  }
}
"""


def hint_shows_and_goes(env, exe):
    """The hint below the pointer after the pause, gone off the panel."""
    proc = None
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, 'hint.form')
        with open(path, 'w', encoding='utf-8') as f:
            f.write(FORM)
        # Where a Wayland desktop's user can read it.
        if hasattr(env, 'stage'):
            path, = env.stage([path])
        try:
            xdotool(env, 'mousemove', '--sync', '900', '700')
            proc = spawn([exe, path], env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            xdotool(env, 'search', '--sync', '--onlyvisible', '--name', '^Hint Probe$')
            face = (212, 208, 200)
            wait_for(env, lambda s: pixel(s, CLIENT[0] + 250, CLIENT[1] + 150) == face, 'the form never painted')
            # Rest on the panel: the hint comes below the pointer, in the
            # info background with the text on it.
            px, py = CLIENT[0] + PANEL[0] + 40, CLIENT[1] + PANEL[1] + 40
            xdotool(env, 'mousemove', '--sync', str(px), str(py))
            probe = (px + 12, py + 20 + 1)  # inside the frame, above the text
            wait_for(env, lambda s: pixel(s, *probe) == INFO_BK, 'no hint below the pointer after the pause',
                     timeout=10)
            # Off the panel, onto the bare form: the hint goes.
            xdotool(env, 'mousemove', '--sync', str(CLIENT[0] + 250), str(CLIENT[1] + 40))
            wait_for(env, lambda s: pixel(s, *probe) != INFO_BK, 'the hint stayed after the pointer left the panel',
                     timeout=10)
        finally:
            end(proc)


def run(exe):
    xvfb, display = start_xvfb()
    try:
        hint_shows_and_goes(display_env(display), exe)
        return 0
    finally:
        stop(None, xvfb)


if __name__ == '__main__':
    sys.exit(main_for(run, __doc__))
