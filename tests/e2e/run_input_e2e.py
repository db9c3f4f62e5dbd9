#!/usr/bin/env python3
"""Types into the tool window example in a real window, as a user would.

    run_input_e2e.py PATH/TO/load_form PATH/TO/tool_window.form

Under Xvfb, with a private D-Bus session and the accessibility bus, the
load_form example opens the tool window description. With real X input
(xdotool) the test types UTF-8 text into the name edit, selects and copies
it, moves to the title edit with its label's Alt+letter and pastes it there,
toggles a check box with its mnemonic and with Space, and completes a kind
in the editable combo box from its list. Each step is checked twice: in the
pixels the window shows and in what a screen reader reads over AT-SPI.
Exits 77 (skip) when Xvfb, xdotool, ImageMagick's import, dbus-daemon, the
bus launcher or the client library is missing.
"""
import shutil
import sys

from run_a11y_e2e import a11y_session, close_and_expect_success, missing_tools as missing_a11y_tools
from run_window_e2e import check, main_for, screenshot, xdotool

TITLE = 'Tool Window'
CLIENT = (200, 100)  # the form's Left and Top plus its frame
# Fields in client coordinates (left, top, width, height), as the
# description places them.
NAME_EDIT = (80, 12, 230, 21)
TITLE_EDIT = (80, 44, 230, 21)
BOLD_GLYPH = (80, 114, 13, 13)  # the check box's square, vertically centred in its 17 pixels
TYPED = 'Grüße 日本'


def missing_tools():
    missing = missing_a11y_tools()
    if not shutil.which('import'):
        missing.append('import (imagemagick)')
    return missing


def ink(shot, rect, background=(255, 255, 255)):
    """The columns inside rect (inset past its sunken frame) where something
    other than the field's background is drawn: (count of such pixels, first
    column, last column), in client coordinates."""
    w, _, rgb = shot
    l, t, fw, fh = rect
    count, first, last = 0, None, None
    for y in range(t + 3, t + fh - 3):
        for x in range(l + 3, l + fw - 3):
            i = ((CLIENT[1] + y) * w + CLIENT[0] + x) * 3
            if tuple(rgb[i:i + 3]) != background:
                count += 1
                first = x if first is None else min(first, x)
                last = x if last is None else max(last, x)
    return count, first, last


def dark_pixels(shot, rect):
    w, _, rgb = shot
    l, t, rw, rh = rect
    n = 0
    for y in range(t + 2, t + rh - 2):
        for x in range(l + 2, l + rw - 2):
            i = ((CLIENT[1] + y) * w + CLIENT[0] + x) * 3
            if max(rgb[i:i + 3]) < 64:
                n += 1
    return n


def run(exe, form):
    with a11y_session([exe, form]) as (env, client, proc):
        for kind in ('object:text-changed:insert', 'object:text-changed:delete', 'object:text-caret-moved',
                     'object:state-changed:checked'):
            client.listener.register(kind)
        xdotool(env, 'mousemove', '--sync', '900', '700')
        _, frame = client.wait(lambda: client.app_frame(TITLE), 'the tool window never showed up on the bus')
        xdotool(env, 'search', '--sync', '--onlyvisible', '--name', f'^{TITLE}$')
        name = client.find(frame, 'entry', 'Name:')
        title = client.find(frame, 'entry', 'Title:')
        bold = client.find(frame, 'check box', 'Bold')
        for node, what in ((name, 'name'), (title, 'title')):
            check({'Text', 'EditableText'} <= set(node.get_interfaces()), f'the {what} edit offers {node.get_interfaces()}')
            check({'editable', 'single-line'} <= client.states(node), f'the {what} edit is {client.states(node)}')
        client.wait(lambda: 'focused' in client.states(name), 'the name edit does not start with the focus')
        client.wait(lambda: ink(screenshot(env), NAME_EDIT)[0] > 0, 'no caret in the focused name edit')

        def text_of(node):
            return client.Atspi.Text.get_text(node, 0, -1)

        # Typing: the text arrives whole (UTF-8, through the window system's
        # text input), is read back, and is drawn.
        xdotool(env, 'type', '--delay', '30', TYPED)
        client.wait(lambda: text_of(name) == TYPED, f'the name edit reads {text_of(name)!r}, not {TYPED!r}')
        check(client.Atspi.Text.get_caret_offset(name) == len(TYPED),
              f'caret at {client.Atspi.Text.get_caret_offset(name)}, not after the {len(TYPED)} characters')
        check(any(e[0] == 'object:text-changed:insert' for e in client.events), 'no text-changed:insert event')
        typed_ink = client.wait(lambda: (lambda i: i if i[0] > 200 else None)(ink(screenshot(env), NAME_EDIT)),
                                'the typed text is not drawn in the name edit')
        check(typed_ink[2] - typed_ink[1] > 40, f'the typed text spans only columns {typed_ink[1]}..{typed_ink[2]}')

        # Select all, copy, Alt+T to the title edit (its label's mnemonic),
        # paste: the same text there, drawn as wide.
        xdotool(env, 'key', 'ctrl+a', 'ctrl+c')
        client.wait(lambda: client.Atspi.Text.get_n_selections(name) == 1, 'Ctrl+A selected nothing')
        xdotool(env, 'key', 'alt+t')
        client.wait(lambda: 'focused' in client.states(title), 'Alt+T did not move the focus to the title edit')
        xdotool(env, 'key', 'ctrl+v')
        client.wait(lambda: text_of(title) == TYPED, f'the pasted title reads {text_of(title)!r}')
        check(text_of(name) == TYPED, f'copying changed the name to {text_of(name)!r}')
        pasted = client.wait(lambda: (lambda i: i if i[0] > 200 else None)(ink(screenshot(env), TITLE_EDIT)),
                             'the pasted text is not drawn in the title edit')
        # The same text starts at the same place; the caret may stand after it.
        check(pasted[1] == typed_ink[1] and abs(pasted[2] - typed_ink[2]) <= 3,
              f'pasted text drawn over columns {pasted[1]}..{pasted[2]}, typed over {typed_ink[1]}..{typed_ink[2]}')

        # The check box: Alt+B ticks it and takes the focus; Space unticks it.
        shot = screenshot(env)
        check(dark_pixels(shot, BOLD_GLYPH) == 0, 'the Bold box starts ticked')
        xdotool(env, 'key', 'alt+b')
        client.wait(lambda: 'checked' in client.states(bold), 'Alt+B did not tick Bold')
        check('focused' in client.states(bold), 'Alt+B did not move the focus to Bold')
        client.wait(lambda: dark_pixels(screenshot(env), BOLD_GLYPH) > 0, 'no tick drawn after Alt+B')
        xdotool(env, 'key', 'space')
        client.wait(lambda: 'checked' not in client.states(bold), 'Space did not untick Bold')
        client.wait(lambda: dark_pixels(screenshot(env), BOLD_GLYPH) == 0, 'the tick stayed after Space')

        # Alt+N: back to the name edit, whose text is still there; typing
        # replaces nothing that was not selected.
        xdotool(env, 'key', 'alt+n')
        client.wait(lambda: 'focused' in client.states(name), 'Alt+N did not move the focus to the name edit')
        xdotool(env, 'key', 'End', 'BackSpace', 'BackSpace')
        client.wait(lambda: text_of(name) == TYPED[:-2], f'after two Backspaces the name reads {text_of(name)!r}')

        # The editable combo box: Alt+K, then typing completes from the list.
        combo = client.find(frame, 'combo box', 'Kind:')
        xdotool(env, 'key', 'alt+k')
        client.wait(lambda: any('focused' in client.states(n) for _, n in client.walk(combo)),
                    'Alt+K did not move the focus into the kind box')
        xdotool(env, 'type', '--delay', '30', 'Dr')
        entry = next((n for _, n in client.walk(combo) if 'Text' in n.get_interfaces()), None)
        check(entry is not None, 'the editable combo box offers no text')
        client.wait(lambda: text_of(entry) == 'Drawing', f'typing "Dr" completed to {text_of(entry)!r}')

        close_and_expect_success(env, proc)
        return 0


if __name__ == '__main__':
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main_for(run, __doc__, sys.argv[1:], missing_tools))
