#!/usr/bin/env python3
"""The real demo on a headless Wayland compositor (sway), with no X server.

    run_wayland_e2e.py demo   PATH/TO/e2e_vinput PATH/TO/panel_demo
    run_wayland_e2e.py scale2 PATH/TO/e2e_vinput PATH/TO/panel_demo
    run_wayland_e2e.py accessibility PATH/TO/e2e_vinput PATH/TO/panel_demo PATH/TO/panelkit-atspi.so
    run_wayland_e2e.py hints  PATH/TO/e2e_vinput PATH/TO/load_form

demo (an output at scale 1): the window is listed by the compositor within
a second of the start, with its title and size; then the X11 suite's cases
run unchanged through a Wayland desktop (wayland/desktop.py): a combo box
choice, "Hide" rolls the tool panel up and "Show" down again, Alt+F4 and
the signals end the demo with 0, the click after a keyboard-opened list, the
wheel in an open list. Besides: lists stay inside the form (SDL 2.26's popup
surfaces cannot serve, docs/architecture.md) and leave no grab behind, the
keyboard works after a list, the panel's edges show resize cursors, a drag
moves the panel, a compositor's resize moves the anchored buttons, the
compositor's close ends the demo with 0, and a Wayland display that is not
there is named in the demo's error.

scale2 (an output at scale 2, a second one at scale 1 beside it): the form
is laid out at 192 dpi and drawn into a buffer of twice the window's size:
frames and the caption glyph are doubled whole pixels, text is drawn at the
full resolution, clicks land where they should; moved to the scale-1
output, the window is drawn at 96 dpi again.

hints: run_hint_e2e.py's case, the hint drawn inside the form.

accessibility: run_a11y_e2e.py's checks (roles, names, Tab and its focus
events, actions, selection, Alt+F4; not the frame's activation as the
keyboard leaves, which a test cannot bring about here) through AT-SPI, as
the compositor's user (the session bus is that user's); screen extents are
the window's own; SIGTERM still ends the demo while it sleeps on the bus.

Exits 77 (skip) when sway or grim is missing or sway cannot start here
(or, for accessibility, the AT-SPI tools), saying why.
"""
import os
import shutil
import signal
import subprocess
import sys
import time

from run_demo_e2e import BORDER, CB_RES, CLIENT, FACE, HIDE, PANEL, SHOW, at, click, end, roll_up_and_back, \
    signals_end_it, start_demo, wait_for
from run_desktop_e2e import CB_ST, WHITE, FORM_HEIGHT, lost_click, wheel_scrolls_list
from run_hint_e2e import CLIENT as HINT_CLIENT, hint_shows_and_goes
from run_window_e2e import SKIP, Failure, check, pixel, screenshot, xdotool

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), 'wayland'))
from desktop import Sway, Unavailable, WaylandDesktop, WaylandError, missing_tools  # noqa: E402

TITLE = '^Panel Test Form$'
# Windows go where the X11 runs find them (no window manager there: the
# form's own Left and Top plus its frame), so that the cases share their
# coordinates.
PLACE = [f'for_window [title="{TITLE}"] move position {CLIENT[0]} {CLIENT[1]}',
         f'for_window [title="^Hint Probe$"] move position {HINT_CLIENT[0]} {HINT_CLIENT[1]}']
FORM = (315, 224)             # the client size at 96 dpi
CB_DR = (201, 72, 105, 19)


def row(combo, n):
    """A point in the n-th row (from 0) of a combo box's list below it."""
    l, t, w, h = combo
    return l + 20, t + h + 1 + 13 * n + 6


def choose(env, combo, n):
    click(env, (combo[0] + 30, combo[1] + 9))
    wait_for(env, lambda s: pixel(s, *at(*row(combo, n))) != FACE, 'the list did not open below its box')
    click(env, row(combo, n))
    wait_for(env, lambda s: pixel(s, *at(*row(combo, n))) == FACE, 'the list did not close after the choice')


def appears_at_once(desk, exe):
    """Listed by the compositor, visible, within a second of the start;
    with its title, its application id and its designed client size."""
    started = time.monotonic()
    proc = desk.popen([exe], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        try:
            win, = desk.find(TITLE, timeout=10)
        except WaylandError:
            raise Failure(f'the demo\'s window never appeared (the demo {"runs" if proc.poll() is None else "ended"})')
        took = time.monotonic() - started
        check(took < 1.0, f'the window took {took:.2f} s to appear')
        w = desk.window(win)
        check(w.get('app_id') == 'panel_demo', f'application id {w.get("app_id")!r}')
        _, _, width, height = desk.client_rect(win)
        check((width, height) == FORM, f'the client area is {width} x {height}, not {FORM[0]} x {FORM[1]}')
        print(f'window listed after {took:.2f} s')
    finally:
        end(proc)


def lists_stay_inside(desk, exe):
    """Without popup surfaces, cbST's list (eight rows, 106 pixels) opens
    above its box, inside the form; a click beside it shuts it and leaves
    no grab: the next click reaches its button."""
    proc, _ = start_demo(exe, desk)
    try:
        wait_for(desk, lambda s: pixel(s, *at(190, 5)) == FACE, 'the demo never painted')
        click(desk, (CB_ST[0] + 30, CB_ST[1] + 9))
        # Right of the rows' text, beside the "Can Drag" label: the bare
        # form once the list is gone.
        inside = (CB_ST[0] + 80, 60)
        shot = wait_for(desk, lambda s: pixel(s, *at(*inside)) == WHITE, 'cbST\'s list did not open above its box')
        below = pixel(shot, *at(CB_ST[0] + 30, FORM_HEIGHT + 12))
        check(below != WHITE, 'the list reaches past the form\'s bottom edge')
        click(desk, (100, 180))
        wait_for(desk, lambda s: pixel(s, *at(*inside)) != WHITE, 'a click beside the list did not shut it')
        click(desk, HIDE)
        wait_for(desk, lambda s: pixel(s, *at(PANEL[0] + 50, PANEL[1] + 99)) == FACE,
                 'the click after the list did not reach "Hide" (a grab was left behind)')
    finally:
        end(proc)


def keyboard_after_list(desk, exe):
    """The keyboard stays with the form through a list chosen with the
    mouse: Alt+Down then opens the box that has the focus."""
    proc, _ = start_demo(exe, desk)
    try:
        wait_for(desk, lambda s: pixel(s, *at(190, 5)) == FACE, 'the demo never painted')
        choose(desk, CB_RES, 0)
        xdotool(desk, 'key', 'alt+Down')
        wait_for(desk, lambda s: pixel(s, *at(*row(CB_RES, 1))) != FACE,
                 'Alt+Down after a list chosen with the mouse did not open it')
        xdotool(desk, 'key', 'Escape')
    finally:
        end(proc)


def cursor_shape(desk, x, y):
    """Where the cursor's black and white pixels are in a 32 x 32 square
    from x - 8, y - 8 (the form's colours here are neither)."""
    xdotool(desk, 'mousemove', '--sync', str(x - 1), str(y))
    xdotool(desk, 'mousemove', '--sync', str(x), str(y))
    deadline = time.monotonic() + 5
    while True:
        shot = screenshot(desk)
        shape = frozenset((dx, dy) for dy in range(32) for dx in range(32)
                          if pixel(shot, x - 8 + dx, y - 8 + dy) in ((0, 0, 0), (255, 255, 255)))
        # The new cursor goes out with the client's next frame.
        if shape or time.monotonic() > deadline:
            return shape
        time.sleep(0.1)


def panel_cursors(desk, exe):
    """With CanResize and CanDrag on, the panel's inside, its right edge and
    its bottom edge show three different cursors (the system's theme)."""
    proc = desk.popen([exe], env={**desk.sway.env_with_cursors, 'SDL_VIDEODRIVER': 'wayland'}, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        desk.find(TITLE)
        wait_for(desk, lambda s: pixel(s, *at(190, 5)) == FACE, 'the demo never painted')
        for combo in (CB_RES, CB_DR):
            # The pointer ends on the chosen row: away from it, the row is
            # judged without the cursor over it.
            click(desk, (combo[0] + 30, combo[1] + 9))
            wait_for(desk, lambda s: pixel(s, *at(*row(combo, 1))) != FACE, 'the list did not open')
            click(desk, row(combo, 1))
            xdotool(desk, 'mousemove', '--sync', *map(str, at(150, 200)))
            wait_for(desk, lambda s: pixel(s, *at(*row(combo, 1))) == FACE, 'the list did not close')
        shapes = [cursor_shape(desk, *at(PANEL[0] + px, PANEL[1] + py)) for px, py in ((80, 60), (166 - 2, 60),
                                                                                       (80, 100 - 2))]
        if not any(shapes):
            print('SKIP cursor shapes: no cursor shows (is a cursor theme such as adwaita-icon-theme installed?)')
            return
        check(all(shapes), 'a point of the panel shows no cursor')
        check(len(set(shapes)) == 3, 'the panel\'s inside and its edges do not show three different cursors')
    finally:
        end(proc)


def panel_drag(desk, exe):
    """With CanDrag on, a drag inside the panel moves it."""
    proc, _ = start_demo(exe, desk)
    try:
        wait_for(desk, lambda s: pixel(s, *at(190, 5)) == FACE, 'the demo never painted')
        choose(desk, CB_DR, 1)
        x, y = at(PANEL[0] + 80, PANEL[1] + 60)
        xdotool(desk, 'mousemove', '--sync', str(x - 1), str(y))
        xdotool(desk, 'mousemove', '--sync', str(x), str(y))
        xdotool(desk, 'mousedown', '1')
        for step in range(1, 6):
            xdotool(desk, 'mousemove', '--sync', str(x + 6 * step), str(y + 4 * step))
        xdotool(desk, 'mouseup', '1')
        wait_for(desk, lambda s: pixel(s, *at(PANEL[0] + 30, PANEL[1] + 20 + 50)) == BORDER and
                 pixel(s, *at(PANEL[0], PANEL[1] + 50)) == FACE, 'the drag did not move the panel by 30, 20')
    finally:
        end(proc)


def resize_and_close(desk, exe):
    """A resize by the compositor keeps "Hide" and "Show" at the bottom
    right (their anchors); the compositor's close ends the demo with 0."""
    proc, win = start_demo(exe, desk)
    try:
        wait_for(desk, lambda s: pixel(s, *at(190, 5)) == FACE, 'the demo never painted')
        grow = (100, 76)
        # sway centres a floating window it resizes: it goes back in place.
        want = (*CLIENT, FORM[0] + grow[0], FORM[1] + grow[1])
        desk.sway.swaymsg(f'[con_id={win}] resize set width {want[2]} px height {want[3]} px, '
                          f'move position {CLIENT[0]} {CLIENT[1]}')
        deadline = time.monotonic() + 10
        while desk.client_rect(win) != want:
            if time.monotonic() > deadline:
                raise Failure(f'the window did not take the new size: {desk.client_rect(win)}')
            time.sleep(0.05)
        # The bare form where the buttons were, the buttons further on.
        wait_for(desk, lambda s: pixel(s, *at(HIDE[0] + grow[0], HIDE[1] + grow[1] - 12)) != FACE,
                 'the anchored buttons did not follow the bottom right corner')
        click(desk, (HIDE[0] + grow[0], HIDE[1] + grow[1]))
        wait_for(desk, lambda s: pixel(s, *at(PANEL[0] + 50, PANEL[1] + 99)) == FACE,
                 'the moved "Hide" did not roll the panel up')
        desk.sway.swaymsg(f'[con_id={win}] kill')
        try:
            rc = proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure('the demo did not end when the compositor closed its window')
        check(rc == 0, f'exit code {rc} after the compositor\'s close: {proc.stderr.read().strip()}')
    finally:
        end(proc)


def missing_display_is_named(desk, exe):
    """A WAYLAND_DISPLAY with no compositor behind it, and no X display:
    exit code 1 and an error that says what was tried."""
    env = dict(desk, WAYLAND_DISPLAY='wayland-nowhere')
    env.pop('SDL_VIDEODRIVER')
    proc = desk.popen([exe], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        _, errors = proc.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure('without a display the demo did not end')
    finally:
        end(proc)
    check(proc.returncode == 1, f'without a display the exit code is {proc.returncode}')
    check('no display available' in errors and 'WAYLAND_DISPLAY=wayland-nowhere' in errors,
          f'the error does not say what was tried: {errors.strip()!r}')


def demo(desk, exe):
    for case in (appears_at_once, roll_up_and_back, signals_end_it, lost_click, wheel_scrolls_list,
                 lists_stay_inside, keyboard_after_list, panel_cursors, panel_drag, resize_and_close,
                 missing_display_is_named):
        print(f'case {case.__name__}', flush=True)
        case(desk, exe)


def uniform_blocks(shot, rect):
    """Whether a pixel rectangle is made of 2 x 2 blocks of one colour each,
    on some grid: a doubled picture need not start at an even pixel (the
    blocks of the grid that lie inside the rectangle are judged)."""
    l, t, w, h = rect
    return any(all(len({pixel(shot, x + dx, y + dy) for dx in (0, 1) for dy in (0, 1)}) == 1
                   for y in range(t + oy, t + h - 1, 2) for x in range(l + ox, l + w - 1, 2))
               for ox in (0, 1) for oy in (0, 1))


def run_length(shot, x, y, dx, dy):
    """How many pixels in a row along dx, dy have the colour at x, y."""
    c = pixel(shot, x, y)
    n = 1
    for sign in (1, -1):
        k = 1
        while pixel(shot, x + sign * k * dx, y + sign * k * dy) == c:
            k += 1
        n += k - 1
    return n


def colours(shot, rect):
    l, t, w, h = rect
    return {pixel(shot, x, y) for y in range(t, t + h) for x in range(l, l + w)}


def scale2(desk, exe):
    proc, win = start_demo(exe, desk)
    try:
        _, _, width, height = desk.client_rect(win)
        check((width, height) == FORM, f'the window is {width} x {height} logical pixels, not {FORM[0]} x {FORM[1]}')

        def px(x, y):
            """Output pixel of a point given in 96-dpi client coordinates."""
            return 2 * (CLIENT[0] + x), 2 * (CLIENT[1] + y)

        panel = (PANEL[0], PANEL[1], 166, 100)
        shot = wait_for(desk, lambda s: pixel(s, *px(panel[0], panel[1])) == BORDER and
                        pixel(s, *px(panel[0] + 50, panel[1] + 99)) == BORDER,
                        'the tool panel was never painted at 2x (its border at 20, 20 pixels)')
        check(pixel(shot, *px(panel[0] - 1, panel[1] + 50)) == FACE and
              pixel(shot, px(panel[0], 0)[0] - 1, px(0, panel[1] + 50)[1]) == FACE,
              'the panel\'s border is not 2 pixels wide at 20 pixels from the left')
        # The caption bar: CapHeight 20 at 96 dpi, 40 pixels here. Its right
        # end holds the glyph, its middle the caption text.
        bar_l, bar_t = px(panel[0] + 1, panel[1] + 1)
        bar_w, bar_h = 2 * (panel[2] - 2), 40
        glyph_zone = (bar_l + bar_w - 2 * 24, bar_t, 2 * 24, bar_h)
        check(len(colours(shot, glyph_zone)) >= 2, 'no glyph at the right end of the caption bar')
        check(uniform_blocks(shot, glyph_zone), 'the caption glyph is not drawn in doubled whole pixels')
        # One-pixel lines of the frames are two pixels wide (some at odd
        # pixels: the 2x layout places them itself).
        for name, (x, y), (dx, dy) in (
                ('tool panel\'s left border', px(panel[0], 60), (1, 0)),
                ('tool panel\'s bottom border', px(60, panel[1] + panel[3] - 1), (0, 1)),
                ('tool panel\'s right border', px(panel[0] + panel[2] - 1, 60), (1, 0)),
                ('side panel\'s left highlight', px(185, 100), (1, 0)),
                ('side panel\'s top highlight', px(250, 0), (0, 1)),
                ('side panel\'s bottom shadow', px(250, FORM[1] - 1), (0, 1))):
            check(run_length(shot, x, y, dx, dy) == 2, f'the {name} is {run_length(shot, x, y, dx, dy)} pixels wide')
        text_zone = (bar_l + bar_w // 2 - 2 * 30, bar_t + 8, 2 * 60, bar_h - 16)
        check(not uniform_blocks(shot, text_zone),
              'the caption text is made of doubled pixels: the buffer was drawn at 1x and upscaled')

        # Clicks in logical coordinates reach the right control. Rolled up,
        # the panel keeps its caption bar and the borders: 40 + 3 pixels.
        click(desk, HIDE)
        top = px(0, panel[1])[1]
        x = px(panel[0] + 50, 0)[0]
        wait_for(desk, lambda s: pixel(s, *px(panel[0] + 50, panel[1] + 99)) == FACE and
                 pixel(s, x, top + 42) == BORDER and pixel(s, x, top + 43) == FACE,
                 'after "Hide" the panel is not rolled up to its 2x caption bar (43 pixels)')
        click(desk, SHOW)
        wait_for(desk, lambda s: pixel(s, *px(panel[0] + 50, panel[1] + 99)) == BORDER,
                 'after "Show" the panel is not back')

        # On the scale-1 output right of this one, the window is drawn at
        # 96 dpi again: the same 315 x 224 logical pixels, the panel's
        # border one pixel wide in that output's own picture.
        right = desk.sway.size[0] // desk.scale
        desk.sway.swaymsg(f'[con_id={win}] move absolute position {right + CLIENT[0]} {CLIENT[1]}')
        deadline = time.monotonic() + 10
        while desk.client_rect(win) != (right + CLIENT[0], CLIENT[1], *FORM):
            if time.monotonic() > deadline:
                raise Failure(f'on the second output the window is at {desk.client_rect(win)}, not {FORM[0]} x {FORM[1]}')
            time.sleep(0.05)
        border = at(panel[0], 60)
        deadline = time.monotonic() + 10
        while True:
            shot = desk.screenshot('HEADLESS-2')
            if pixel(shot, *border) == BORDER and run_length(shot, *border, 1, 0) == 1 and \
                    pixel(shot, *at(panel[0] + 50, panel[1] + 99)) == BORDER:
                break
            if time.monotonic() > deadline:
                raise Failure('moved to the scale-1 output, the form is not drawn at 96 dpi (the panel\'s border is '
                              f'{run_length(shot, *border, 1, 0)} pixels wide, {pixel(shot, *border)})')
            time.sleep(0.2)
        xdotool(desk, 'key', 'alt+F4')
        rc = proc.wait(timeout=30)
        check(rc == 0, f'exit code {rc} after Alt+F4: {proc.stderr.read().strip()}')
    finally:
        end(proc)


HERE = os.path.dirname(os.path.abspath(__file__))


def accessibility(sway, vinput, exe, module):
    """The accessibility run (run_a11y_e2e.py's checks) as the compositor's
    user: its session bus and the client library must be that user's. The
    scripts and the bridge module go where that user can read them."""
    tree = os.path.join(sway.runtime, 'e2e-scripts')
    for src, dst in ((HERE, os.path.join(tree, 'tests', 'e2e')),
                     (os.path.join(HERE, 'wayland'), os.path.join(tree, 'tests', 'e2e', 'wayland'))):
        os.makedirs(dst, exist_ok=True)
        for name in os.listdir(src):
            if name.endswith('.py'):
                shutil.copy(os.path.join(src, name), dst)
    os.makedirs(os.path.join(tree, 'tools'), exist_ok=True)
    for name in ('wayland.py', 'xvfb.py'):
        shutil.copy(os.path.join(HERE, '..', '..', 'tools', name), os.path.join(tree, 'tools'))
    if sway.user:
        for root, dirs, files in os.walk(tree):
            for name in [root] + [os.path.join(root, n) for n in dirs + files]:
                os.chown(name, sway.user[1], sway.user[2])
    vinput, exe, module = sway.stage([vinput, exe, module])
    env = dict(sway.env, SDL_VIDEODRIVER='wayland', PANELKIT_A11Y_MODULE=module)
    for k in ('ASAN_OPTIONS', 'UBSAN_OPTIONS'):
        if k in os.environ:
            env[k] = os.environ[k]
    script = os.path.join(tree, 'tests', 'e2e', 'run_wayland_e2e.py')
    python = '/usr/bin/python3' if os.access('/usr/bin/python3', os.X_OK) else sys.executable
    proc = sway.popen([python, script, 'accessibility-here', vinput, exe], env=env,
                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    out, _ = proc.communicate(timeout=150)
    if out.strip():
        print(out.strip())
    return proc.returncode


def accessibility_here(vinput, exe):
    """Run as the compositor's user, under it."""
    from run_a11y_e2e import a11y_bus, missing_tools as missing_a11y_tools, read_and_drive_demo
    missing = [t for t in missing_a11y_tools() if t not in ('Xvfb', 'xdotool')]
    if missing:
        print(f'SKIP: {", ".join(missing)} not installed')
        return SKIP
    sway = Sway.attach()
    desk = WaylandDesktop(sway, vinput)
    proc = None
    try:
        env = dict(desk)
        with a11y_bus(env) as client:
            proc = desk.popen([exe], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            desk.find(TITLE)
            _, frame = client.wait(lambda: client.app_frame('Panel Test Form'),
                                   'the demo never showed up on the accessibility bus')
            # Wayland tells no client where its window is: once the window
            # is on an output, SDL places it at that output's origin (0, 0
            # here), so screen extents are the window's own.
            panel = client.find(frame, 'panel', 'ToolPanel1')
            inside = panel.get_extents(client.Atspi.CoordType.WINDOW)
            check((inside.x, inside.y, inside.width, inside.height) == (10, 10, 166, 100),
                  f'the tool panel\'s window extents are {inside.x}, {inside.y}, {inside.width} x {inside.height}')

            def screen():
                e = panel.get_extents(client.Atspi.CoordType.SCREEN)
                return e.x, e.y, e.width, e.height
            client.wait(lambda: screen() == (10, 10, 166, 100), f'the screen extents {screen()} are not the window\'s',
                        timeout=10)
            read_and_drive_demo(desk, client, proc, activation=False)
            # Asleep on the display and the bus together, the demo still
            # ends at once on SIGTERM.
            proc = desk.popen([exe], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            desk.find(TITLE)
            client.wait(lambda: client.app_frame('Panel Test Form'), 'the demo did not come back on the bus')
            time.sleep(0.3)
            proc.send_signal(signal.SIGTERM)
            try:
                rc = proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                raise Failure('with the accessibility bus on, the demo did not end on SIGTERM')
            check(rc == 0, f'exit code {rc} after SIGTERM: {proc.stderr.read().strip()}')
        return 0
    except (Failure, WaylandError) as e:
        print(f'FAIL: {e}')
        return 1
    finally:
        end(proc)
        desk.close()


def main(argv):
    if len(argv) == 3 and argv[0] == 'accessibility-here':
        return accessibility_here(argv[1], argv[2])
    if not ((len(argv) == 3 and argv[0] in ('demo', 'scale2', 'hints')) or
            (len(argv) == 4 and argv[0] == 'accessibility')):
        print(__doc__, file=sys.stderr)
        return 2
    mode, pointer, exe = argv[:3]
    missing = missing_tools()
    if missing:
        print(f'SKIP: {", ".join(missing)} not installed')
        return SKIP
    if mode == 'scale2':
        sway = Sway(scale=2, size=(2048, 1536), rules=PLACE, more_outputs=[(1024, 768, 1)])
    else:
        sway = Sway(rules=PLACE)
    desk = None
    try:
        try:
            sway.start()
            if mode == 'accessibility':
                rc = accessibility(sway, pointer, exe, argv[3])
                if rc == 0:
                    print('PASS')
                return rc
            desk = WaylandDesktop(sway, pointer)
            exe, = sway.stage([exe])
        except Unavailable as e:
            print(f'SKIP: {e}')
            return SKIP
        {'demo': demo, 'scale2': scale2, 'hints': hint_shows_and_goes}[mode](desk, exe)
    except (Failure, WaylandError, subprocess.SubprocessError, OSError) as e:
        print(f'FAIL: {e}', file=sys.stderr)
        return 1
    finally:
        if desk:
            desk.close()
        sway.stop()
    print('PASS')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
