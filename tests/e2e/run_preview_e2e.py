#!/usr/bin/env python3
"""The live preview in a real window, under Xvfb.

    run_preview_e2e.py PATH/TO/panel_preview

Starts panel_preview on a scratch description and judges the window from
screenshots: the described colour is shown; a syntax error saved by rename
(as many editors save) leaves the form on screen with the error strip along
its bottom and the error's line on the preview's output; a fix saved in
place, with another colour and caption, is shown within a second. Alt+F4
ends the program with exit code 0. Started again with --dpi 192 --dark, it
shows the form at twice its size in the dark scheme. Exits 77 (skip) when Xvfb, xdotool or
ImageMagick's import is missing.
"""
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from run_window_e2e import (Failure, check, display_env, main_for, pixel, screenshot, start_xvfb, stop,
                            xdotool)

STRIP = (0xB4, 0x00, 0x00)   # TPreview::kStripColor
LIME, BLUE = (0x00, 0xFF, 0x00), (0x00, 0x00, 0xFF)


def description(caption, colour, syntax_error=False):
    colour_line = '  Color = \n' if syntax_error else f'  Color = {colour}\n'
    return (f'object F : TForm {{\n  Left = 40\n  Top = 30\n  ClientWidth = 240\n  ClientHeight = 160\n'
            f'  Caption = "{caption}"\n{colour_line}}}\n')


class Preview:
    """The program under test, its output read line by line on a thread."""

    def __init__(self, exe, path, env, options=()):
        self.proc = subprocess.Popen([exe, *options, path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._pump, daemon=True).start()

    def _pump(self):
        for line in self.proc.stdout:
            self.lines.put(line.strip())

    def expect(self, prefix, timeout):
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure(f'no line starting {prefix!r} within {timeout} s')
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            if line.startswith(prefix):
                return line


def client_centre(env, caption):
    wid = xdotool(env, 'search', '--sync', '--onlyvisible', '--name', f'^{caption}$').split()[0]
    geo = dict(line.split('=', 1) for line in xdotool(env, 'getwindowgeometry', '--shell', wid).splitlines())
    x, y, w, h = (int(geo[k]) for k in ('X', 'Y', 'WIDTH', 'HEIGHT'))
    return x, y, w, h


def wait_for_pixel(env, at, colour, what, timeout=5):
    deadline = time.monotonic() + timeout
    while True:
        got = pixel(screenshot(env), *at)
        if got == colour:
            return
        if time.monotonic() > deadline:
            raise Failure(f'{what}: {got} at {at}, not {colour}')
        time.sleep(0.05)


def run(exe):
    xvfb, display = start_xvfb()
    preview = None
    work = tempfile.mkdtemp()
    try:
        env = display_env(display)
        path = os.path.join(work, 'panel.form')
        with open(path, 'w') as f:
            f.write(description('Preview One', 'clLime'))
        preview = Preview(exe, path, env)
        preview.expect('shown', 20)
        x, y, w, h = client_centre(env, 'Preview One')
        centre = (x + w // 2, y + h // 3)
        wait_for_pixel(env, centre, LIME, 'the first description')

        # A syntax error, saved by writing a new file and renaming it over.
        scratch = os.path.join(work, '.panel.form.new')
        with open(scratch, 'w') as f:
            f.write(description('Preview One', 'clLime', syntax_error=True))
        os.replace(scratch, path)
        error = preview.expect('error:', 5)
        check('line 8' in error, f'the error does not name line 8: {error}')
        wait_for_pixel(env, (x + w - 4, y + h - 6), STRIP, 'the error strip', timeout=1)
        check(pixel(screenshot(env), *centre) == LIME, 'the last good form is gone')

        # Fixed in place, with another colour and caption: shown within a second.
        started = time.monotonic()
        with open(path, 'w') as f:
            f.write(description('Preview Two', 'clBlue'))
        preview.expect('shown', 5)
        x, y, w, h = client_centre(env, 'Preview Two')
        wait_for_pixel(env, (x + w // 2, y + h // 3), BLUE, 'the fixed description', timeout=1)
        took = time.monotonic() - started
        check(took < 1.0, f'the edit took {took:.2f} s to show')
        wait_for_pixel(env, (x + w - 4, y + h - 6), BLUE, 'the error strip after the fix', timeout=1)

        xdotool(env, 'key', 'alt+F4')
        rc = preview.proc.wait(timeout=30)
        check(rc == 0, f'exit code {rc}: {preview.proc.stderr.read().strip()}')

        # --dpi and --dark: twice the size, and the face colour of the dark scheme.
        with open(path, 'w') as f:
            f.write(description('Preview Dark', 'clBtnFace'))
        preview = Preview(exe, path, env, ['--dpi', '192', '--dark'])
        preview.expect('shown', 20)
        x, y, w, h = client_centre(env, 'Preview Dark')
        check((w, h) == (480, 320), f'at 192 dpi the client area is {w} x {h}, not 480 x 320')
        deadline = time.monotonic() + 5
        while max(pixel(screenshot(env), x + w // 2, y + h // 2)) >= 0x80:
            check(time.monotonic() < deadline, f'--dark: the face is {pixel(screenshot(env), x + w // 2, y + h // 2)}')
            time.sleep(0.05)
        xdotool(env, 'key', 'alt+F4')
        rc = preview.proc.wait(timeout=30)
        check(rc == 0, f'exit code {rc}: {preview.proc.stderr.read().strip()}')
        return 0
    finally:
        stop(preview.proc if preview else None, xvfb)
        shutil.rmtree(work, ignore_errors=True)


def missing_tools():
    return [t for t in ('Xvfb', 'xdotool', 'import') if not shutil.which(t)]


if __name__ == '__main__':
    sys.exit(main_for(run, __doc__, missing_tools=missing_tools))
