#!/usr/bin/env python3
"""Reads and drives the real demo through AT-SPI, as a screen reader would.

    run_a11y_e2e.py PATH/TO/panel_demo [--dump FILE]

Under Xvfb, with a private D-Bus session and the AT-SPI bus launcher, and
with assistive technology switched on the way a desktop does it
(org.a11y.Status IsEnabled), it checks through the AT-SPI client library:
the roles and names of the demo's tree, the frame active only while its
window has the keyboard (window activate and deactivate events, the focus
told again on activation), a label's text through the text
interface; that Tab moves the focused state
(and its events) through Hide, Show, the three combo boxes and the tool
panel's caption bar; that the
"Hide" button's action rolls the tool panel up (collapsed) and its caption
bar's action rolls it down (expanded), the slide's moves told as bounds
changes no more than once a step; and that choosing a combo item
through the selection interface changes the tool panel's setting. With
--dump it writes the tree as the client library sees it to FILE.
Exits 77 (skip) when Xvfb, xdotool, dbus-daemon, the bus launcher or the
client library is missing.
"""
import contextlib
import os
import shutil
import subprocess
import sys
import time
import warnings

from run_window_e2e import Failure, check, display_env, main_for, start_xvfb, stop, xdotool

LAUNCHER = '/usr/libexec/at-spi-bus-launcher'


def missing_tools():
    missing = [t for t in ('Xvfb', 'xdotool', 'dbus-daemon') if not shutil.which(t)]
    if not os.access(LAUNCHER, os.X_OK):
        missing.append('at-spi-bus-launcher (at-spi2-core)')
    try:
        import gi
        gi.require_version('Atspi', '2.0')
        from gi.repository import Atspi  # noqa: F401
    except (ImportError, ValueError):
        missing.append('the AT-SPI client library (gir1.2-atspi-2.0, python3-gi)')
    return missing


def start_session_bus():
    """A private session bus; returns the process and its address."""
    proc = subprocess.Popen(['dbus-daemon', '--session', '--nofork', '--nopidfile', '--print-address=1'],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = proc.stdout.readline().strip()
    if not address:
        proc.kill()
        raise Failure('dbus-daemon did not print its address')
    return proc, address


class Client:
    """The screen reader's side: the AT-SPI client library, its events
    recorded as (type, source name, detail1)."""

    def __init__(self):
        import gi
        gi.require_version('Atspi', '2.0')
        from gi.repository import Atspi, GLib
        # The action names' getter is the one the library marks old, and the
        # only one it has.
        warnings.simplefilter('ignore', DeprecationWarning)
        self.Atspi = Atspi
        self.context = GLib.MainContext.default()
        Atspi.init()
        self.events = []
        self.listener = Atspi.EventListener.new(self._heard)
        for kind in ('object:state-changed:focused', 'object:state-changed:collapsed',
                     'object:state-changed:expanded', 'window:activate', 'window:deactivate',
                     'object:bounds-changed'):
            self.listener.register(kind)

    def _heard(self, ev):
        try:
            name = ev.source.get_name()
        except Exception:  # the source may be gone already
            name = None
        self.events.append((ev.type, name, ev.detail1))

    def wait(self, cond, what, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            while self.context.iteration(False):
                pass
            got = cond()
            if got:
                return got
            if time.monotonic() > deadline:
                raise Failure(what)
            time.sleep(0.05)

    def app_frame(self, title):
        desktop = self.Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is None:
                continue
            for j in range(app.get_child_count()):
                frame = app.get_child_at_index(j)
                if frame is not None and frame.get_name() == title:
                    return app, frame
        return None

    def walk(self, node, depth=0):
        yield depth, node
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                yield from self.walk(child, depth + 1)

    def find(self, root, role, name):
        for _, n in self.walk(root):
            if n.get_role_name() == role and n.get_name() == name:
                return n
        raise Failure(f'no {role} named {name!r} in the tree')

    def states(self, node):
        S = self.Atspi.StateType
        have = node.get_state_set()
        return {s.value_nick for s in S.__enum_values__.values() if have.contains(s)}

    def dump(self, root):
        lines = ['# The demo as a screen reader reads it: [role] name (description) @x,y width x height',
                 '# in window coordinates, actions, {states}. Written by tests/e2e/run_a11y_e2e.py --dump.']
        for depth, n in self.walk(root):
            ext = n.get_extents(self.Atspi.CoordType.WINDOW)
            states = ' '.join(sorted(self.states(n) & {
                'enabled', 'focusable', 'focused', 'selectable', 'selected', 'expandable', 'expanded',
                'collapsed', 'showing', 'visible', 'active'}))
            actions = ''
            if 'Action' in n.get_interfaces():
                names = [self.Atspi.Action.get_action_name(n, i) for i in range(self.Atspi.Action.get_n_actions(n))]
                actions = f' actions=[{", ".join(names)}]'
            desc = n.get_description()
            lines.append(f'{"  " * depth}[{n.get_role_name()}] {n.get_name()!r}'
                         f'{" (" + desc + ")" if desc else ""} @{ext.x},{ext.y} {ext.width}x{ext.height}'
                         f'{actions} {{{states}}}')
        return '\n'.join(lines) + '\n'


def set_desktop_accessibility(on):
    """Sets org.a11y.Status IsEnabled, as a desktop's settings do."""
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync('org.a11y.Bus', '/org/a11y/bus', 'org.freedesktop.DBus.Properties', 'Set',
                  GLib.Variant('(ssv)', ('org.a11y.Status', 'IsEnabled', GLib.Variant('b', on))),
                  None, Gio.DBusCallFlags.NONE, 5000, None)


@contextlib.contextmanager
def a11y_bus(env, enabled=True, with_client=True):
    """A private session bus and the AT-SPI bus launcher, with assistive
    technology switched on (or off), for programs started with env (which
    gets the bus's address); yields a client (unless with_client is false).
    Both are stopped on the way out. The client library and GLib's bus
    connection serve one session a process."""
    bus = launcher = None
    try:
        bus, address = start_session_bus()
        env['DBUS_SESSION_BUS_ADDRESS'] = address
        env.pop('PANELKIT_A11Y', None)
        env.pop('NO_AT_BRIDGE', None)
        # The client library reads its bus from our own environment.
        os.environ['DBUS_SESSION_BUS_ADDRESS'] = address
        launcher = subprocess.Popen([LAUNCHER, '--launch-immediately'], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        set_desktop_accessibility(enabled)
        yield Client() if with_client else None
    finally:
        for p in (launcher, bus):
            if p and p.poll() is None:
                p.terminate()
                p.wait(timeout=10)


@contextlib.contextmanager
def a11y_session(command, enabled=True, extra_env=None, with_client=True):
    """Xvfb, a11y_bus, and the program started on them (with extra_env);
    yields (env, client, proc). Everything is stopped on the way out."""
    xvfb, display = start_xvfb()
    proc = None
    try:
        env = display_env(display)
        os.environ['DISPLAY'] = display
        with a11y_bus(env, enabled, with_client) as client:
            proc = subprocess.Popen(command, env=dict(env, **(extra_env or {})), stdout=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE, text=True)
            try:
                yield env, client, proc
            finally:
                if proc.poll() is None:
                    proc.kill()
                    proc.wait()
    finally:
        stop(proc, xvfb)


def close_and_expect_success(env, proc):
    """Alt+F4, as a user closes the window; the program must exit cleanly."""
    xdotool(env, 'key', 'alt+F4')
    rc = proc.wait(timeout=30)
    errors = proc.stderr.read().strip()
    check(rc == 0, f'exit code {rc}: {errors}')


# What assistive technology brings into a process: the bridge module, ATK and
# its AT-SPI bridge, GLib's object system. (GLib itself comes with the text
# shaper.)
A11Y_LIBRARIES = ('panelkit-atspi', 'libatk-1.0', 'libatk-bridge-2.0', 'libatspi', 'libgobject-2.0')


def loaded(proc):
    with open(f'/proc/{proc.pid}/maps') as f:
        maps = f.read()
    return [lib for lib in A11Y_LIBRARIES if lib in maps]


UNWANTED = {'desktop': (False, {}, 'the desktop says no'),
            'env': (True, {'PANELKIT_A11Y': '0'}, 'PANELKIT_A11Y=0')}


def run_unwanted(exe, case):
    """With the desktop saying no, or PANELKIT_A11Y=0, the demo runs with
    none of the accessibility libraries mapped."""
    enabled, extra, why = UNWANTED[case]
    with a11y_session([exe], enabled, extra, with_client=False) as (env, _, proc):
        xdotool(env, 'search', '--sync', '--onlyvisible', '--name', '^Panel Test Form$')
        # The loop decides once its first frame is out; give it the time.
        time.sleep(1)
        check(proc.poll() is None, f'{why}: the demo ended')
        check(not loaded(proc), f'{why}: the demo loaded {loaded(proc)}')
        close_and_expect_success(env, proc)
    return 0


def run(exe, dump_path=None):
    # Each in a process of its own (see a11y_session).
    for case in UNWANTED:
        out = subprocess.run([sys.executable, __file__, exe, '--unwanted', case], capture_output=True, text=True,
                             timeout=120)
        check(out.returncode == 0, f'{UNWANTED[case][2]}: {out.stdout.strip()} {out.stderr.strip()}')
    with a11y_session([exe]) as (env, client, proc):
        return read_and_drive_demo(env, client, proc, dump_path)


def read_and_drive_demo(env, client, proc, dump_path=None, activation=True):
    """The checks, on whatever display env stands for. Without activation,
    the frame's activation as the keyboard leaves and comes back is not
    checked (a Wayland client cannot take the keyboard away from itself)."""
    app, frame = client.wait(lambda: client.app_frame('Panel Test Form'),
                             'the demo never showed up on the accessibility bus')
    check(loaded(proc), 'the demo is on the bus without the bridge module mapped')

    # The tree: roles and names.
    check(app.get_role_name() == 'application', f'the root is a {app.get_role_name()}')
    check(app.get_toolkit_name() == 'PanelKit', f'toolkit {app.get_toolkit_name()!r}')
    check(frame.get_role_name() == 'frame', f'the form is a {frame.get_role_name()}')
    expected = [
        ('panel', ''), ('label', 'Can Resize'), ('label', 'Can Drag'), ('label', 'SlideTo'),
        ('combo box', 'Can Resize'), ('combo box', 'Can Drag'), ('combo box', 'SlideTo'),
        ('push button', 'Show'), ('push button', 'Hide'),
        ('panel', 'ToolPanel1'), ('toggle button', 'ToolPanel1 caption bar'),
    ]
    for role, name in expected:
        client.find(frame, role, name)
    slide_to = client.find(frame, 'combo box', 'SlideTo')
    items = [n.get_name() for _, n in client.walk(slide_to) if n.get_role_name() == 'list item']
    check(items == ['NONE', 'TOP', 'BOTTOM', 'LEFT', 'RIGHT', 'TOP-LEFT', 'TOP-RIGHT', 'BOTTOM-LEFT',
                    'BOTTOM-RIGHT'], f'the SlideTo items are {items}')
    label = client.find(frame, 'label', 'SlideTo')
    rel = [r for r in slide_to.get_relation_set()
           if r.get_relation_type() == client.Atspi.RelationType.LABELLED_BY]
    check(rel and rel[0].get_target(0).get_name() == label.get_name(), 'the SlideTo box is not labelled by its label')
    label_text = client.Atspi.Text.get_text(label, 0, -1) if 'Text' in label.get_interfaces() else None
    check(label_text == 'SlideTo', f'the SlideTo label reads {label_text!r} through the text interface')
    if dump_path:
        with open(dump_path, 'w') as f:
            f.write(client.dump(app))

    # Tab moves the focus, and the bus hears of it.
    hide = client.find(frame, 'push button', 'Hide')
    check('focused' in client.states(hide), 'Hide does not start with the focus')
    window = xdotool(env, 'search', '--sync', '--onlyvisible', '--name', '^Panel Test Form$').split()[0]
    # The frame is active while its window has the keyboard; coming back,
    # it tells its focus again.
    if activation:
        xdotool(env, 'windowfocus', '--sync', window)
        client.wait(lambda: 'active' in client.states(frame), 'the focused window is not active')
        client.events.clear()
        xdotool(env, 'windowfocus', '--sync', '0')
        client.wait(lambda: ('window:deactivate', 'Panel Test Form', 0) in client.events,
                    'no deactivate event when the keyboard left')
        check('active' not in client.states(frame), f'without the keyboard the frame is {client.states(frame)}')
        client.events.clear()
        xdotool(env, 'windowfocus', '--sync', window)
        client.wait(lambda: ('object:state-changed:focused', 'Hide', 1) in client.events,
                    'the focus was not told again on activation')
        activated = ('window:activate', 'Panel Test Form', 0)
        check(activated in client.events and client.events.index(activated)
              < client.events.index(('object:state-changed:focused', 'Hide', 1)),
              f'the window and its focus came out of order: {client.events}')
    client.events.clear()
    for name in ('Show', 'Can Resize', 'Can Drag', 'SlideTo', 'ToolPanel1 caption bar', 'Hide'):
        xdotool(env, 'key', 'Tab')
        client.wait(lambda: ('object:state-changed:focused', name, 1) in client.events,
                    f'no focus event for {name!r} after Tab')
        focused = [n.get_name() for _, n in client.walk(frame) if 'focused' in client.states(n)]
        check(focused == [name], f'after Tab the focused controls are {focused}, not [{name!r}]')
        client.events.clear()

    # "Hide" rolls the tool panel up; its caption bar rolls it down.
    panel = client.find(frame, 'panel', 'ToolPanel1')
    bar = client.find(panel, 'toggle button', 'ToolPanel1 caption bar')
    check('expanded' in client.states(panel), f'the tool panel starts {client.states(panel)}')
    check(hide.do_action(0), 'the Hide action was refused')
    client.wait(lambda: ('object:state-changed:collapsed', 'ToolPanel1', 1) in client.events,
                'no collapsed event after the Hide action')
    check({'collapsed', 'showing'} <= client.states(panel) and 'expanded' not in client.states(panel),
          f'after Hide the tool panel is {client.states(panel)}')
    check('collapsed' in client.states(bar), f'after Hide the caption bar is {client.states(bar)}')
    height = panel.get_extents(client.Atspi.CoordType.WINDOW).height
    check(height == 23, f'the rolled-up panel is {height} pixels high, not 23')
    # The slide's moves are told, once a step at most (15 steps).
    moves = client.events.count(('object:bounds-changed', 'ToolPanel1', 0))
    check(1 <= moves <= 15, f'the roll-up told {moves} bounds changes')
    client.events.clear()
    check(client.Atspi.Action.get_action_name(bar, 0) == 'click' and bar.do_action(0), 'the caption bar has no click action')
    client.wait(lambda: ('object:state-changed:expanded', 'ToolPanel1', 1) in client.events,
                'no expanded event after the caption bar action')
    check(panel.get_extents(client.Atspi.CoordType.WINDOW).height == 100, 'the panel is not back at 100 pixels')

    # Choosing "NONE" through the selection interface is a user's choice:
    # OnChange sets SlideTo, so "Hide" now hides the panel altogether.
    check(slide_to.select_child(0), 'the selection was refused')
    client.wait(lambda: slide_to.get_selected_child(0) is not None
                and slide_to.get_selected_child(0).get_name() == 'NONE', 'NONE did not become selected')
    check(hide.do_action(0), 'the Hide action was refused')
    client.wait(lambda: 'visible' not in client.states(panel), 'with SlideTo NONE, Hide did not hide the panel')

    close_and_expect_success(env, proc)
    return 0


def main():
    args = sys.argv[1:]
    dump = None
    if len(args) == 3 and args[1] == '--unwanted':
        return main_for(run_unwanted, __doc__, [args[0], args[2]], missing_tools)
    if len(args) == 3 and args[1] == '--dump':
        dump = args[2]
        args = args[:1]
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    return main_for(run, __doc__, [args[0], dump], missing_tools)


if __name__ == '__main__':
    sys.exit(main())
