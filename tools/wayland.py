#!/usr/bin/env python3
"""A headless Wayland compositor (sway) for the end-to-end tests.

    wayland.py [--scale N] COMMAND [ARGS...]

runs COMMAND under a fresh headless sway (one 1024 x 768 output at scale N,
default 1; no X server, no bar, no wallpaper) and returns its exit code;
sway is stopped on every path. The end-to-end scripts import Sway from here.

sway refuses to run as root. Run as root, the compositor and the programs
under test run as an unprivileged user made for the purpose (panelkit-wl),
with a runtime directory of their own; otherwise as the calling user.
Windows are floating (as a desktop's are) at the size they ask for. The
cursors are invisible (the compositor would draw them into every picture)
unless a client is given env_with_cursors.
"""
import json
import os
import pwd
import shutil
import struct
import subprocess
import sys
import tempfile
import time

USER = 'panelkit-wl'


# The cursor names SDL asks a theme for, and a compositor's own.
CURSOR_NAMES = ('left_ptr', 'default', 'xterm', 'text', 'watch', 'wait', 'tcross', 'crosshair', 'top_left_corner',
                'top_right_corner', 'nwse-resize', 'nesw-resize', 'sb_h_double_arrow', 'ew-resize', 'sb_v_double_arrow',
                'ns-resize', 'fleur', 'move', 'pirate', 'not-allowed', 'hand2', 'pointer', 'left_ptr_watch')
INVISIBLE_THEME = 'panelkit-invisible'


def write_invisible_cursor_theme(root):
    """A cursor theme whose cursors are one transparent pixel, under root.
    The headless compositor draws the cursor into the output, and so into
    every picture, where the X11 runs never see it."""
    folder = os.path.join(root, INVISIBLE_THEME, 'cursors')
    os.makedirs(folder)
    with open(os.path.join(root, INVISIBLE_THEME, 'index.theme'), 'w', encoding='utf-8') as f:
        f.write('[Icon Theme]\nName=Invisible\n')
    image = 0xfffd0002
    nominal = 24
    # Xcursor: file header, one table entry, one 1 x 1 image chunk.
    data = struct.pack('<4sIII', b'Xcur', 16, 0x10000, 1) + struct.pack('<III', image, nominal, 28)
    data += struct.pack('<IIIIIIIII', 36, image, nominal, 1, 1, 1, 0, 0, 0) + struct.pack('<I', 0)
    for name in CURSOR_NAMES:
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


class WaylandError(Exception):
    pass


class Unavailable(WaylandError):
    """The compositor cannot be had here, for a reason outside the program
    under test: a test skips with it."""


def missing_tools():
    return [t for t in ('sway', 'swaymsg') if not shutil.which(t)]


def session_user():
    """The account the compositor runs as: (name, uid, gid), or None for
    the calling user."""
    if os.geteuid() != 0:
        return None
    try:
        entry = pwd.getpwnam(USER)
    except KeyError:
        made = subprocess.run(['useradd', '--system', '--user-group', '--no-create-home', '--home-dir', '/nonexistent',
                               '--shell', '/usr/sbin/nologin', USER], capture_output=True, text=True)
        # Another run may have made it in the meantime.
        try:
            entry = pwd.getpwnam(USER)
        except KeyError:
            raise Unavailable(f'cannot create the user {USER} that sway runs as: {made.stderr.strip()}') from None
    return entry.pw_name, entry.pw_uid, entry.pw_gid


def _config(outputs, rules):
    lines = []
    left = 0
    # Side by side, from the left, each placed in the layout's logical pixels.
    for i, (width, height, scale) in enumerate(outputs):
        lines.append(f'output HEADLESS-{i + 1} resolution {width}x{height} position {left} 0 scale {scale}')
        left += int(width / scale)
    lines += ['default_border none', 'default_floating_border none',
              # The pointer decides nothing about focus: the tests click.
              'focus_follows_mouse no', 'mouse_warping none',
              'for_window [title=".*"] floating enable',
              'xwayland disable']
    lines += rules
    return '\n'.join(lines) + '\n'


class Sway:
    """A headless sway with one output; start() brings it up, stop() takes
    it down and removes its runtime directory."""

    def __init__(self, scale=1, size=(1024, 768), rules=(), more_outputs=()):
        self.scale = scale
        self.size = size  # of the first output, in pixels
        # Further outputs, (width, height, scale) each, right of the first.
        self.outputs = [(size[0], size[1], scale), *more_outputs]
        self.rules = list(rules)
        self.proc = None
        self.runtime = None
        self.user = None
        self.socket = None
        self.ipc = None
        self.log = None
        self.sanitizer = {}
        self.owned = True  # started here, and stopped here

    @property
    def logical_size(self):
        """Of the whole layout, in logical pixels."""
        return (sum(int(w / k) for w, _, k in self.outputs), max(int(h / k) for _, h, k in self.outputs))

    def start(self, timeout=15):
        missing = missing_tools()
        if missing:
            raise Unavailable(f'{", ".join(missing)} not installed')
        self.user = session_user()
        self.runtime = tempfile.mkdtemp(prefix='panelkit-wayland-')
        if self.user:
            os.chown(self.runtime, self.user[1], self.user[2])
        os.chmod(self.runtime, 0o700)
        write_invisible_cursor_theme(os.path.join(self.runtime, 'icons'))
        self.sanitizer = self._sanitizer_options()
        config = os.path.join(self.runtime, 'sway.conf')
        with open(config, 'w', encoding='utf-8') as f:
            f.write(_config(self.outputs, self.rules))
        if self.user:
            os.chown(config, self.user[1], self.user[2])
        env = self._base_env()
        env.update(WLR_BACKENDS='headless', WLR_LIBINPUT_NO_DEVICES='1', WLR_HEADLESS_OUTPUTS=str(len(self.outputs)),
                   # No GPU here: wlroots draws in software.
                   WLR_RENDERER='pixman')
        self.log = tempfile.TemporaryFile(mode='w+')
        self.proc = subprocess.Popen(['sway', '--config', config], env=env, stdout=self.log, stderr=subprocess.STDOUT,
                                     stdin=subprocess.DEVNULL, cwd=self.runtime, start_new_session=True,
                                     **self._as_user())
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise Unavailable(f'sway ended at once ({self.proc.returncode}): {self._log_tail()}')
            names = os.listdir(self.runtime)
            sockets = [n for n in names if n.startswith('wayland-') and not n.endswith('.lock')]
            ipc = [n for n in names if n.startswith('sway-ipc.')]
            if sockets and ipc:
                self.socket = sockets[0]
                self.ipc = os.path.join(self.runtime, ipc[0])
                try:
                    outputs = self.swaymsg('-t', 'get_outputs')
                except WaylandError:
                    outputs = []
                if sum(1 for o in outputs if o.get('active')) == len(self.outputs):
                    return self
            time.sleep(0.05)
        self.stop()
        raise Unavailable(f'sway did not come up within {timeout} s: {self._log_tail()}')

    def _log_tail(self):
        if not self.log:
            return ''
        self.log.seek(0)
        return ' | '.join(self.log.read().strip().splitlines()[-5:])

    @classmethod
    def attach(cls):
        """The compositor this process runs under (its environment names
        it), as started by another; stop() leaves it running."""
        try:
            runtime, socket, ipc = (os.environ[k] for k in ('XDG_RUNTIME_DIR', 'WAYLAND_DISPLAY', 'SWAYSOCK'))
        except KeyError as e:
            raise WaylandError(f'not under a sway session: {e.args[0]} is not set') from None
        sway = cls()
        sway.owned = False
        sway.runtime, sway.socket, sway.ipc = runtime, socket, ipc
        sway.sanitizer = {k: os.environ[k] for k in ('LSAN_OPTIONS',) if k in os.environ}
        outputs = [o for o in sway.swaymsg('-t', 'get_outputs') or [] if o.get('active')]
        if outputs:
            sway.scale = outputs[0].get('scale', 1)
            mode = outputs[0].get('current_mode', {})
            sway.size = (mode.get('width', 1024), mode.get('height', 768))
            sway.outputs = [(o.get('current_mode', {}).get('width', 1024), o.get('current_mode', {}).get('height', 768),
                             o.get('scale', 1)) for o in outputs]
        return sway

    def _sanitizer_options(self):
        """LSAN_OPTIONS with its suppressions file where the compositor's
        user can read it: a sanitizer that cannot read it ends the program."""
        options = os.environ.get('LSAN_OPTIONS')
        if not options:
            return {}
        parts = []
        for part in options.split(':'):
            key, _, path = part.partition('=')
            if key == 'suppressions' and os.path.isfile(path):
                part = 'suppressions=' + self.stage([path])[0]
            parts.append(part)
        return {'LSAN_OPTIONS': ':'.join(parts)}

    def _base_env(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'SWAYSOCK', 'XAUTHORITY', 'DBUS_SESSION_BUS_ADDRESS')
               and not k.startswith('XDG_')}
        env.update(XDG_RUNTIME_DIR=self.runtime, HOME=self.runtime,
                   XCURSOR_PATH=os.path.join(self.runtime, 'icons'), XCURSOR_THEME=INVISIBLE_THEME, **self.sanitizer)
        return env

    def _as_user(self):
        if not self.user:
            return {}
        return {'user': self.user[1], 'group': self.user[2], 'extra_groups': []}

    @property
    def env(self):
        """The environment of a client: this compositor only, no X display,
        and cursors that do not show."""
        env = self._base_env()
        env.update(WAYLAND_DISPLAY=self.socket, SWAYSOCK=self.ipc)
        return env

    @property
    def env_with_cursors(self):
        """A client's environment with the system's cursor theme."""
        env = self.env
        del env['XCURSOR_PATH'], env['XCURSOR_THEME']
        return env

    def popen(self, args, env=None, **kwargs):
        """Starts a client as the compositor's user."""
        kwargs.setdefault('cwd', self.runtime)
        return subprocess.Popen(args, env=self.env if env is None else env, **self._as_user(), **kwargs)

    def run(self, args, timeout=30, **kwargs):
        kwargs.setdefault('cwd', self.runtime)
        # Before the compositor is up there is only the runtime directory.
        env = self.env if self.socket else self._base_env()
        return subprocess.run(args, env=env, capture_output=True, timeout=timeout, **self._as_user(), **kwargs)

    def swaymsg(self, *args):
        out = self.run(['swaymsg', '--raw', *args], text=True)
        if out.returncode != 0:
            raise WaylandError(f'swaymsg {" ".join(args)} failed: {(out.stderr or out.stdout).strip()}')
        return json.loads(out.stdout) if out.stdout.strip() else None

    def reachable(self, path):
        """Whether the compositor's user may run or read the file at path."""
        if not self.user:
            return os.access(path, os.R_OK)
        return self.run(['test', '-r', path]).returncode == 0

    def stage(self, paths):
        """The given files as the compositor's user can reach them: the same
        paths where it can, else copies in its runtime directory (a build
        under a home directory that others may not enter)."""
        staged = []
        for path in paths:
            if self.reachable(path):
                staged.append(path)
                continue
            copy = os.path.join(self.runtime, os.path.basename(path))
            shutil.copy2(path, copy)
            if self.user:
                os.chown(copy, self.user[1], self.user[2])
            if not self.reachable(copy):
                raise Unavailable(f'{path} cannot be made readable by {self.user[0] if self.user else "this user"}')
            staged.append(copy)
        return staged

    def stop(self):
        if not self.owned:
            return
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc = None
        if self.runtime:
            shutil.rmtree(self.runtime, ignore_errors=True)
            self.runtime = None
        if self.log:
            self.log.close()
            self.log = None


def main(argv):
    scale = 1
    if argv[:1] == ['--scale'] and len(argv) >= 2:
        try:
            scale = float(argv[1])
        except ValueError:
            print(__doc__, file=sys.stderr)
            return 2
        argv = argv[2:]
    if not argv:
        print(__doc__, file=sys.stderr)
        return 2
    sway = Sway(scale=int(scale) if scale == int(scale) else scale, size=(int(1024 * scale), int(768 * scale)))
    try:
        sway.start()
    except (WaylandError, OSError) as e:
        print(e, file=sys.stderr)
        return 1
    try:
        env = sway.env
        env['SDL_VIDEODRIVER'] = 'wayland'
        return sway.popen(argv, env=env).wait()
    finally:
        sway.stop()


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
