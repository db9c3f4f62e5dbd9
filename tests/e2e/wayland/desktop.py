"""The end-to-end scripts' desktop, on a headless Wayland compositor.

The X11 scripts drive Xvfb with xdotool and take pictures with ImageMagick.
A WaylandDesktop stands in for their environment: it is the environment of
the program under test (a mapping), starts programs as the compositor's
user, answers the few xdotool commands the scripts use, and takes pictures
with grim:

  search --sync --onlyvisible --name RE   swaymsg -t get_tree, until it shows
  windowfocus --sync WIN                  swaymsg [con_id=WIN] focus
  getwindowgeometry --shell WIN           the window's rectangle
  mousemove --sync X Y                    the virtual pointer (VirtualInput.cpp)
  mousedown B, mouseup B, click B         its buttons; 4 and 5 are the wheel
  key K...                                its keyboard (one key or modifier+key each)

Coordinates are the layout's logical pixels, as the compositor places
windows; pictures are the output's pixels (twice as many at scale 2).
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools'))
from wayland import Sway, Unavailable, WaylandError  # noqa: E402,F401  (re-exported for the scripts)


def missing_tools():
    return [t for t in ('sway', 'swaymsg', 'grim') if not shutil.which(t)]


def windows(tree):
    """Every window of a get_tree answer, tiled or floating."""
    stack = [tree]
    while stack:
        node = stack.pop()
        if node.get('type') in ('con', 'floating_con') and node.get('pid'):
            yield node
        stack.extend(node.get('nodes', []))
        stack.extend(node.get('floating_nodes', []))


def keep_gl_loaded(env):
    """What keeps Mesa's EGL and software driver loaded to the end of a
    program, for a sanitizer's leak check. SDL draws through them on
    Wayland, they keep some memory to the end, and unloaded at exit they
    leave the leak checker no module name that a suppression could match.
    A program built without the sanitizer loads them all the same."""
    libs = [found[0] for found in (sorted(glob.glob(pattern)) for pattern in
                                   ('/usr/lib/*/libEGL_mesa.so.0', '/usr/lib/*/dri/swrast_dri.so')) if found]
    if not libs:
        return {}
    # Preloaded, they come before the sanitizer's runtime in the list.
    options = env.get('ASAN_OPTIONS')
    return {'LD_PRELOAD': ' '.join(libs),
            'ASAN_OPTIONS': (options + ':' if options else '') + 'verify_asan_link_order=0'}


class WaylandDesktop(dict):
    """The environment of programs under test on a running Sway, with the
    virtual input devices of input_exe (e2e_vinput) for its lifetime."""

    def __init__(self, sway, input_exe):
        super().__init__(sway.env)
        self['SDL_VIDEODRIVER'] = 'wayland'
        self.sway = sway
        self.scale = sway.scale
        input_exe, = sway.stage([input_exe])
        w, h = sway.logical_size
        self.devices = sway.popen([input_exe, str(w), str(h)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True)
        if self.devices.stdout.readline().strip() != 'ready':
            self.devices.wait(timeout=10)
            raise Unavailable(f'the virtual input devices did not start: {self.devices.stderr.read().strip()}')

    def close(self):
        if self.devices and self.devices.poll() is None:
            self.devices.stdin.close()
            try:
                self.devices.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.devices.kill()
                self.devices.wait()
        self.devices = None

    # Programs under test run as the compositor's user, with this
    # environment unless told otherwise.
    def popen(self, args, env=None, **kwargs):
        env = dict(self if env is None else env)
        env.update(keep_gl_loaded(env))
        return self.sway.popen(args, env=env, **kwargs)

    def stage(self, paths):
        return self.sway.stage(paths)

    def _input(self, command):
        self.devices.stdin.write(command + '\n')
        self.devices.stdin.flush()
        answer = self.devices.stdout.readline().strip()
        if answer != 'ok':
            raise WaylandError(f'virtual pointer: {command}: {answer or "no answer"}')

    def tree(self):
        return self.sway.swaymsg('-t', 'get_tree')

    def window(self, con_id):
        for w in windows(self.tree()):
            if w['id'] == int(con_id):
                return w
        raise WaylandError(f'no window {con_id}')

    def client_rect(self, con_id):
        """(left, top, width, height) of a window's client area, logical."""
        w = self.window(con_id)
        r, inner = w['rect'], w['window_rect']
        return r['x'] + inner['x'], r['y'] + inner['y'], inner['width'], inner['height']

    def find(self, pattern, timeout=20):
        """The id of the first visible window whose title matches, once there is one."""
        deadline = time.monotonic() + timeout
        while True:
            found = [str(w['id']) for w in windows(self.tree())
                     if w.get('visible') and re.search(pattern, w.get('name') or '')]
            if found:
                return found
            if time.monotonic() > deadline:
                raise WaylandError(f'no window named {pattern!r} within {timeout} s')
            time.sleep(0.02)

    def xdotool(self, *args):
        verb, rest = args[0], [a for a in args[1:] if a not in ('--sync', '--onlyvisible', '--shell')]
        if verb == 'search':
            return '\n'.join(self.find(rest[-1]))
        if verb == 'windowfocus':
            self.sway.swaymsg(f'[con_id={rest[0]}] focus')
            return ''
        if verb == 'getwindowgeometry':
            x, y, w, h = self.client_rect(rest[0])
            return f'WINDOW={rest[0]}\nX={x}\nY={y}\nWIDTH={w}\nHEIGHT={h}'
        if verb == 'mousemove':
            self._input(f'move {int(rest[0])} {int(rest[1])}')
            return ''
        if verb in ('mousedown', 'mouseup', 'click'):
            b = int(rest[0])
            if b in (4, 5):
                if verb == 'click':
                    self._input(f'wheel {1 if b == 5 else -1}')
                return ''
            if verb != 'mouseup':
                self._input(f'down {b}')
            if verb != 'mousedown':
                self._input(f'up {b}')
            return ''
        if verb == 'key':
            for combo in rest:
                self._input(f'key {combo}')
            return ''
        raise WaylandError(f'xdotool {verb} has no Wayland counterpart here')

    def screenshot(self, output=None):
        """The whole layout at the largest output scale, or one output at its own."""
        out = self.sway.run(['grim', '-t', 'ppm', *(['-o', output] if output else []), '-'], timeout=60)
        if out.returncode != 0:
            raise WaylandError(f'grim failed: {out.stderr.decode(errors="replace").strip()}')
        m = re.match(rb'P6\s+(\d+)\s+(\d+)\s+(\d+)\s', out.stdout)
        if not m or m.group(3) != b'255':
            raise WaylandError('the grim picture is not an 8-bit PPM')
        return int(m.group(1)), int(m.group(2)), out.stdout[m.end():]
