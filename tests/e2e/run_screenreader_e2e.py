#!/usr/bin/env python3
"""A blind user's walk through the real demo, with the real screen reader.

    run_screenreader_e2e.py PATH/TO/panel_demo [--log FILE]

Under Xvfb, with a private D-Bus session and the AT-SPI bus launcher, it
starts Orca (its speech going only to its debug log, written line by line
through the orca-customizations.py of a private settings folder), then the
demo, and presses keys with xdotool as a user would, checking at each step
what Orca says: the window and the focused button when the demo starts,
each control on Tab, the tool panel's caption bar and its expanded and
collapsed state on Space, the items of an open list while moving through
it and choosing one, the results of Hide and Show, and that Orca's own keys
(Insert+H for learn mode, Escape to leave it) reach Orca through the demo.
With --log the speech is also written to FILE; PANELKIT_ORCA_RAW_LOG=FILE
keeps Orca's whole debug log.
Exits 77 (skip) when Orca, Xvfb, xdotool, dbus-daemon or the bus launcher
is missing, or when another Orca of this user is running (Orca refuses to
start beside it, and this test never replaces it).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from run_a11y_e2e import LAUNCHER, set_desktop_accessibility, start_session_bus
from run_window_e2e import SKIP, Failure, check, display_env, main_for, start_xvfb, stop, xdotool

# Orca's debug file is written through a buffer; this makes it a line at a
# time, and keeps speech in the log: no speech server is started.
CUSTOMIZATIONS = '''
from orca import debug, settings
if debug.debugFile:
    _name = debug.debugFile.name
    debug.debugFile.flush()
    debug.debugFile.close()
    debug.debugFile = open(_name, "a", buffering=1)
settings.speechServerFactory = None
settings.speechFactoryModules = []
settings.enableBraille = False
'''


def missing_tools():
    missing = [t for t in ('orca', 'Xvfb', 'xdotool', 'dbus-daemon') if not shutil.which(t)]
    if not os.access(LAUNCHER, os.X_OK):
        missing.append('at-spi-bus-launcher (at-spi2-core)')
    return missing


def other_orca_running():
    out = subprocess.run(['pgrep', '-u', str(os.getuid()), '-x', 'orca'], capture_output=True, text=True)
    return out.returncode == 0


class Speech:
    """What Orca said, read from its debug log as it grows."""

    # The utterance, then maybe its voice and its speech settings.
    LINE = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)?\s*(?:\{.*\})?\s*$")

    def __init__(self, path):
        self.path = path
        self.heard = []   # every utterance so far
        self.mark = 0     # where the current step's speech begins
        self._offset = 0

    def _read(self):
        try:
            with open(self.path, encoding='utf-8', errors='replace') as f:
                f.seek(self._offset)
                chunk = f.read()
        except FileNotFoundError:
            return
        # Only whole lines: the last one may still be being written.
        end = chunk.rfind('\n') + 1
        self._offset += len(chunk[:end].encode('utf-8', errors='replace'))
        for line in chunk[:end].splitlines():
            m = self.LINE.search(line)
            if m:
                self.heard.append(m.group(1))

    def step(self):
        """Starts a new step: what follows is judged apart from what came before."""
        self._read()
        self.mark = len(self.heard)

    def since(self):
        self._read()
        return self.heard[self.mark:]

    def expect(self, *parts, what, timeout=15):
        """Waits until Orca said, since the step began, each of `parts` in
        this order (case-insensitive, within one utterance or across several);
        returns what it said."""
        deadline = time.monotonic() + timeout
        while True:
            said = self.since()
            text = ' | '.join(said).lower()
            at = 0
            for part in parts:
                at = text.find(part.lower(), at)
                if at < 0:
                    break
                at += len(part)
            if at >= 0:
                return said
            if time.monotonic() > deadline:
                raise Failure(f'{what}: Orca said {said}, not {list(parts)}')
            time.sleep(0.05)


def press(env, speech, keys):
    speech.step()
    xdotool(env, 'key', '--clearmodifiers', keys)


def run(exe, log_path=None):
    xvfb, display = start_xvfb()
    bus = launcher = orca = proc = None
    home = tempfile.TemporaryDirectory(prefix='panelkit-orca-')
    try:
        bus, address = start_session_bus()
        env = display_env(display)
        env['DBUS_SESSION_BUS_ADDRESS'] = address
        env.pop('PANELKIT_A11Y', None)
        env.pop('NO_AT_BRIDGE', None)
        os.environ.update(DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=address)
        launcher = subprocess.Popen([LAUNCHER, '--launch-immediately'], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Orca is started once the accessibility bus answers.
        deadline = time.monotonic() + 20
        while True:
            try:
                set_desktop_accessibility(True)
                break
            except Exception:
                if time.monotonic() > deadline:
                    raise Failure('the accessibility bus never answered')
                time.sleep(0.1)

        # Orca's settings folder is the test's own.
        config, data = os.path.join(home.name, 'config'), os.path.join(home.name, 'data')
        prefs = os.path.join(data, 'orca')
        os.makedirs(config)
        os.makedirs(prefs)
        with open(os.path.join(prefs, 'orca-customizations.py'), 'w') as f:
            f.write(CUSTOMIZATIONS)
        orca_env = dict(env, XDG_CONFIG_HOME=config, XDG_DATA_HOME=data, HOME=home.name)
        log = os.path.join(home.name, 'orca.log')
        speech = Speech(log)
        orca = subprocess.Popen(['orca', f'--debug-file={log}'], env=orca_env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        speech.expect('Screen reader on', what='Orca did not start', timeout=30)

        # The window and its first control, as the demo opens.
        speech.step()
        proc = subprocess.Popen([exe], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        window = xdotool(env, 'search', '--sync', '--onlyvisible', '--name', '^Panel Test Form$').split()[0]
        xdotool(env, 'windowfocus', '--sync', window)
        speech.expect('Panel Test Form frame', 'Hide push button', what='the window was not announced')

        # Tab through every control: the buttons, the three boxes by their
        # labels, then the tool panel's caption bar.
        for name, role in (('Show', 'push button'), ('Can Resize', 'combo box'), ('Can Drag', 'combo box'),
                           ('SlideTo', 'combo box'), ('ToolPanel1 caption bar', 'toggle button')):
            press(env, speech, 'Tab')
            speech.expect(f'{name} {role}', what=f'Tab to {name}')

        # Space on the caption bar rolls the panel up and down.
        press(env, speech, 'space')
        speech.expect('collapsed', what='Space on the caption bar')
        press(env, speech, 'space')
        speech.expect('expanded', what='Space again on the caption bar')

        # The SlideTo list, opened with Space, read item by item.
        press(env, speech, 'shift+Tab')
        speech.expect('SlideTo combo box', what='Shift+Tab back to SlideTo')
        press(env, speech, 'space')
        speech.expect('expanded', what='Space on the SlideTo box')
        for item in ('BOTTOM', 'LEFT', 'RIGHT'):
            press(env, speech, 'Down')
            speech.expect(item, what=f'Down to {item} in the open list')
        press(env, speech, 'Up')
        speech.expect('LEFT', what='Up to LEFT in the open list')
        press(env, speech, 'Escape')
        speech.expect('SlideTo combo box', 'TOP', what='Escape from the list keeps TOP')
        # Return opens it too; Down and Return choose the next item.
        press(env, speech, 'Return')
        speech.expect('expanded', 'TOP', what='Return on the SlideTo box')
        press(env, speech, 'Down')
        speech.expect('BOTTOM', what='Down to BOTTOM')
        press(env, speech, 'Return')
        speech.expect('collapsed', 'SlideTo combo box', 'BOTTOM', what='BOTTOM chosen')

        # Hide and Show: their result is the caption bar's state.
        press(env, speech, 'Tab')
        speech.expect('ToolPanel1 caption bar', what='Tab to the caption bar')
        press(env, speech, 'Tab')
        speech.expect('Hide push button', what='Tab to Hide')
        press(env, speech, 'space')
        time.sleep(1)
        press(env, speech, 'shift+Tab')
        speech.expect('ToolPanel1 caption bar', 'collapsed', what='after Hide, the caption bar')
        press(env, speech, 'Tab')
        press(env, speech, 'Tab')
        speech.expect('Show push button', what='Tab to Show')
        press(env, speech, 'space')
        time.sleep(1)
        press(env, speech, 'shift+Tab')
        press(env, speech, 'shift+Tab')
        speech.expect('ToolPanel1 caption bar', 'expanded', what='after Show, the caption bar')

        # Orca's own keys reach it through the demo: learn mode.
        press(env, speech, 'Insert+h')
        speech.expect('Entering learn mode', what='Insert+H')
        press(env, speech, 'Escape')
        speech.expect('Exiting learn mode', what='Escape in learn mode')

        xdotool(env, 'key', 'alt+F4')
        rc = proc.wait(timeout=30)
        errors = proc.stderr.read().strip()
        check(rc == 0, f'exit code {rc}: {errors}')
        return 0
    finally:
        if log_path and os.path.exists(os.path.join(home.name, 'orca.log')):
            with open(os.path.join(home.name, 'orca.log'), encoding='utf-8', errors='replace') as f:
                said = [m.group(1) for m in map(Speech.LINE.search, f) if m]
            with open(log_path, 'w') as out:
                out.write('\n'.join(said) + '\n')
        if os.environ.get('PANELKIT_ORCA_RAW_LOG') and os.path.exists(os.path.join(home.name, 'orca.log')):
            shutil.copy(os.path.join(home.name, 'orca.log'), os.environ['PANELKIT_ORCA_RAW_LOG'])
        for p in (proc, orca, launcher, bus):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        stop(None, xvfb)
        home.cleanup()


def main():
    args = sys.argv[1:]
    log = None
    if len(args) == 3 and args[1] == '--log':
        log = args[2]
        args = args[:1]
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    if not missing_tools() and other_orca_running():
        # Orca refuses to start beside another, and this test never replaces it.
        print('SKIP: another Orca of this user is running')
        return SKIP
    return main_for(run, __doc__, [args[0], log], missing_tools)


if __name__ == '__main__':
    sys.exit(main())
