#!/usr/bin/env python3
"""Drives the window probe (WindowProbe.cpp) under Xvfb with real X input.

    run_window_e2e.py PATH/TO/e2e_window

Starts Xvfb on a free display, runs the probe, checks the painted colours in
a screenshot, clicks and double-clicks the recorder panel, types into it
(plain keys type text, Ctrl+C, Alt+G and Ctrl+1 do not), drags from it to
far outside the window (the panel must keep getting moves: mouse capture),
checks the window icon, closes the window with Alt+F4 and expects exit code 0. Exits 77 (skip)
when Xvfb or xdotool is not installed; Xvfb is stopped on every path.
"""
import os
import queue
import re
import shutil
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
from xvfb import XvfbError, stop_xvfb  # noqa: E402  (the one Xvfb starter, shared with the benchmarks)
import xvfb as _xvfb  # noqa: E402

SKIP = 77
# Where the probe puts things, in client coordinates of its form.
CLIENT = (100, 80)             # screen position of the client area
RED_PANEL = (10, 10, 100, 80)  # left, top, width, height
BLUE_PANEL = (120, 10, 100, 80)
RECORDER = (10, 110, 280, 80)
FORM_FACE = (300, 200)         # client size


class Failure(Exception):
    pass


def start_xvfb():
    try:
        return _xvfb.start_xvfb()
    except XvfbError as e:
        raise Failure(str(e)) from e


def display_env(display):
    """The environment for a program under test: the given X display only."""
    env = dict(os.environ, DISPLAY=display)
    env.pop('WAYLAND_DISPLAY', None)
    env.pop('SDL_VIDEODRIVER', None)
    return env


class Probe:
    """The program under test, its stdout read line by line on a thread."""

    def __init__(self, exe, env):
        self.proc = spawn([exe], env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        self.seen = []
        threading.Thread(target=self._pump, daemon=True).start()

    def _pump(self):
        for line in self.proc.stdout:
            self.lines.put(line.strip())

    def expect(self, pattern, timeout=20):
        """Waits for a line matching pattern; returns its match."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure(f'no line matching {pattern!r}; got {self.seen[-20:]}')
            try:
                line = self.lines.get(timeout=min(left, 0.5))
            except queue.Empty:
                if self.proc.poll() is not None and self.lines.empty():
                    raise Failure(f'the program ended ({self.proc.returncode}) waiting for {pattern!r}; '
                                  f'got {self.seen[-20:]}, stderr: {self.proc.stderr.read().strip()}')
                continue
            self.seen.append(line)
            m = re.fullmatch(pattern, line)
            if m:
                return m

    def drain(self, settle=0.5):
        """Every line that arrives until the program is quiet for `settle` s."""
        got = []
        while True:
            try:
                line = self.lines.get(timeout=settle)
            except queue.Empty:
                self.seen.extend(got)
                return got
            got.append(line)


def spawn(args, env, **kwargs):
    """Starts a program under test on the display env stands for (a
    Wayland desktop starts it as its compositor's user)."""
    if hasattr(env, 'popen'):
        return env.popen(args, **kwargs)
    return subprocess.Popen(args, env=env, **kwargs)


def xdotool(env, *args):
    # A Wayland desktop answers the same commands its own way.
    if hasattr(env, 'xdotool'):
        return env.xdotool(*args)
    out = subprocess.run(['xdotool', *args], env=env, capture_output=True, text=True, timeout=30)
    if out.returncode != 0:
        raise Failure(f'xdotool {" ".join(args)} failed: {out.stderr.strip()}')
    return out.stdout.strip()


def screenshot(env):
    """The whole screen as (width, height, rgb bytes) from a binary PPM."""
    if hasattr(env, 'screenshot'):
        return env.screenshot()
    data = subprocess.run(['import', '-window', 'root', '-depth', '8', 'ppm:-'], env=env, capture_output=True, timeout=60,
                          check=True).stdout
    m = re.match(rb'P6\s+(\d+)\s+(\d+)\s+(\d+)\s', data)
    if not m or m.group(3) != b'255':
        raise Failure('screenshot is not an 8-bit PPM')
    w, h = int(m.group(1)), int(m.group(2))
    return w, h, data[m.end():]


def pixel(shot, x, y):
    w, _, rgb = shot
    i = (y * w + x) * 3
    return tuple(rgb[i:i + 3])


def centre(rect):
    l, t, w, h = rect
    return l + w // 2, t + h // 2


def check(cond, what):
    if not cond:
        raise Failure(what)


def run(exe):
    xvfb, display = start_xvfb()
    probe = None
    try:
        env = display_env(display)
        probe = Probe(exe, env)
        m = probe.expect(r'ready (-?\d+) (-?\d+)')
        origin = (int(m.group(1)), int(m.group(2)))
        check(origin == CLIENT, f'client area at {origin}, expected {CLIENT}')
        wid = xdotool(env, 'search', '--sync', '--onlyvisible', '--name', '^E2E Form$').split()[0]

        def screen(pt):
            return CLIENT[0] + pt[0], CLIENT[1] + pt[1]

        # Painted colours, wherever they should be on the screen, once the
        # first paint has reached it (a sanitizer build takes its time).
        deadline = time.monotonic() + 20
        while True:
            shot = screenshot(env)
            if pixel(shot, *screen(centre(RECORDER))) == (0, 255, 0) or time.monotonic() > deadline:
                break
            time.sleep(0.2)

        for name, rect, rgb in (('red panel', RED_PANEL, (255, 0, 0)), ('blue panel', BLUE_PANEL, (0, 0, 255)),
                                ('recorder', RECORDER, (0, 255, 0))):
            l, t, w, h = rect
            for pt in (centre(rect), (l, t), (l + w - 1, t + h - 1)):
                got = pixel(shot, *screen(pt))
                check(got == rgb, f'{name} at client {pt}: {got}, expected {rgb}')
        face = pixel(shot, *screen((FORM_FACE[0] - 1, FORM_FACE[1] - 1)))
        check(face not in ((255, 0, 0), (0, 0, 255), (0, 255, 0)), f'form corner painted {face}')
        check(pixel(shot, *screen((RED_PANEL[0] - 1, RED_PANEL[1]))) == face, 'red panel spills left')
        check(pixel(shot, CLIENT[0] + FORM_FACE[0] + 5, CLIENT[1] + 5) != face, 'form paints outside its window')

        # A click on the recorder arrives once, at the right client point.
        cx, cy = centre(RECORDER)
        xdotool(env, 'mousemove', '--sync', str(CLIENT[0] + cx), str(CLIENT[1] + cy))
        probe.drain()
        xdotool(env, 'click', '1')
        local = (cx - RECORDER[0], cy - RECORDER[1])
        probe.expect(rf'down 0 {local[0]} {local[1]}')
        probe.expect(rf'up 0 {local[0]} {local[1]}')

        # Two clicks in quick succession make a double click.
        xdotool(env, 'click', '--repeat', '2', '--delay', '60', '1')
        probe.expect(r'double')

        # The press gave the recorder text input: typed characters arrive as
        # text, once each, while a shortcut's key (Ctrl+C, Alt+G) types
        # nothing.
        probe.drain()
        xdotool(env, 'type', '--delay', '30', 'ab')
        probe.expect(r'char 61')
        probe.expect(r'char 62')
        xdotool(env, 'key', '--delay', '30', 'ctrl+c', 'alt+g', 'ctrl+1', 'z')
        probe.expect(r'char 7a')
        chars = [l for l in probe.seen if l.startswith('char')]
        check(chars == ['char 61', 'char 62', 'char 7a'], f'typed characters: {chars}')

        # A drag from the recorder to far outside the window: the moves keep
        # coming (in the recorder's coordinates), and so does the release.
        probe.drain()
        xdotool(env, 'mousedown', '1')
        probe.expect(r'down 0 .*')
        outside = (CLIENT[0] + FORM_FACE[0] + 200, CLIENT[1] + FORM_FACE[1] + 150)
        for step in range(1, 6):
            x = CLIENT[0] + cx + (outside[0] - CLIENT[0] - cx) * step // 5
            y = CLIENT[1] + cy + (outside[1] - CLIENT[1] - cy) * step // 5
            xdotool(env, 'mousemove', '--sync', str(x), str(y))
        want = (outside[0] - CLIENT[0] - RECORDER[0], outside[1] - CLIENT[1] - RECORDER[1])
        probe.expect(rf'move {want[0]} {want[1]}')
        xdotool(env, 'mouseup', '1')
        probe.expect(rf'up 0 {want[0]} {want[1]}')
        # Released: moves outside the window reach nobody any more.
        xdotool(env, 'mousemove', '--sync', str(outside[0] + 10), str(outside[1] + 10))
        late = [l for l in probe.drain() if l.startswith('move')]
        check(not late, f'moves after the release: {late}')

        # The window carries the 32 x 32 application icon.
        if shutil.which('xprop'):
            icon = subprocess.run(['xprop', '-id', wid, '_NET_WM_ICON'], env=env, capture_output=True, text=True,
                                  timeout=30).stdout
            check(re.search(r'=\s*32,\s*32,|Icon \(32 x 32\)', icon), f'window icon: {icon[:80]!r}')

        # Alt+F4 closes the form, which ends the program with exit code 0.
        xdotool(env, 'key', 'alt+F4')
        try:
            rc = probe.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure('the program did not end after Alt+F4')
        probe.drain(0.2)
        errors = probe.proc.stderr.read().strip()
        check(rc == 0, f'exit code {rc}: {errors}')
        if errors:
            print(f'program stderr: {errors}')
        check('closed' in probe.seen, 'the loop did not end normally')
        return 0
    finally:
        stop(probe.proc if probe else None, xvfb)


def stop(proc, server):
    """Ends the program under test (if still running) and Xvfb."""
    if proc and proc.poll() is None:
        proc.kill()
        proc.wait()
    stop_xvfb(server)


def missing_x_tools():
    return [tool for tool in ('Xvfb', 'xdotool') if not shutil.which(tool)]


def main_for(run_test, doc, args=None, missing_tools=missing_x_tools):
    """Command-line wrapper: skip (77) when a tool is missing, PASS/FAIL.
    `args` are run_test's arguments (default: the one program path given)."""
    if args is None:
        if len(sys.argv) != 2:
            print(doc, file=sys.stderr)
            return 2
        args = sys.argv[1:]
    missing = missing_tools()
    if missing:
        print(f'SKIP: {", ".join(missing)} not installed')
        return SKIP
    try:
        rc = run_test(*args)
    except (Failure, subprocess.SubprocessError, OSError) as e:
        print(f'FAIL: {e}', file=sys.stderr)
        return 1
    print('PASS')
    return rc


if __name__ == '__main__':
    sys.exit(main_for(run, __doc__))
