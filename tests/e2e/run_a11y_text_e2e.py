#!/usr/bin/env python3
"""Reads text and check states through AT-SPI from a stored form.

    run_a11y_text_e2e.py PATH/TO/load_form

Shows tests/e2e/a11y_text.form through the load_form example, on the same
bus set-up as run_a11y_e2e.py, and checks through the AT-SPI client
library: a label's text through the text interface (characters, words,
lines, its extents) and no editable text on it; the check boxes' checkable
and checked states, and the checked state and its event after Space on
the focused box; a radio button's action checking it and unchecking the
other. Each edit (entry or password text) in the form has its text read
back, its caret moved, and text inserted and deleted through the editable
text interface, with the change events; without an edit that part is
skipped with a note. Exits 77 (skip) when a tool or the client library is
missing.
"""
import os
import sys

from run_a11y_e2e import a11y_session, close_and_expect_success, missing_tools
from run_window_e2e import check, main_for, xdotool

FORM = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'a11y_text.form')
TITLE = 'Text Probe'


class TextEvents:
    """The text and check events, as (type, source, source name, detail1,
    data). An edit is known by its object, since its name may be its text."""

    def __init__(self, client):
        self.got = []
        self.listener = client.Atspi.EventListener.new(self._heard)
        for kind in ('object:state-changed:checked', 'object:text-changed:insert', 'object:text-changed:delete',
                     'object:text-caret-moved'):
            self.listener.register(kind)

    def _heard(self, ev):
        try:
            name = ev.source.get_name()
        except Exception:  # the source may be gone already
            name = None
        data = ev.any_data if isinstance(ev.any_data, str) else None
        self.got.append((ev.type, ev.source, name, ev.detail1, data))

    def heard(self, kind, source, detail1=None, data=None):
        """Whether the event came from `source`: a name, or the object."""
        return any(t == kind and (n == source if isinstance(source, str) else o == source)
                   and (detail1 is None or d1 == detail1) and (data is None or x == data)
                   for t, o, n, d1, x in self.got)


def check_label(client, frame):
    A = client.Atspi
    label = client.find(frame, 'label', 'Speed & more')
    check('Text' in label.get_interfaces(), f'the label offers {label.get_interfaces()}, no text')
    check('EditableText' not in label.get_interfaces(), 'the label offers to edit its text')
    text = A.Text.get_text(label, 0, -1)
    check(text == 'Speed & more', f'the label reads {text!r} through the text interface')
    check(A.Text.get_character_count(label) == len(text), 'the character count is not the text\'s')
    check(A.Text.get_character_at_offset(label, 6) == ord('&'), 'the seventh character is not the ampersand')
    word = A.Text.get_string_at_offset(label, 9, A.TextGranularity.WORD)
    check((word.content, word.start_offset, word.end_offset) == ('more', 8, 12),
          f'the word at 9 is {word.content!r} {word.start_offset}-{word.end_offset}')
    word = A.Text.get_string_at_offset(label, 2, A.TextGranularity.WORD)
    check(word.content == 'Speed & ', f'the word at 2 is {word.content!r}')
    line = A.Text.get_string_at_offset(label, 3, A.TextGranularity.LINE)
    check((line.content, line.start_offset, line.end_offset) == (text, 0, len(text)),
          f'the line is {line.content!r}, not the whole text')
    # A first version: every character has the label's box.
    box = label.get_extents(A.CoordType.SCREEN)
    char = A.Text.get_character_extents(label, 1, A.CoordType.SCREEN)
    check((char.x, char.y, char.width, char.height) == (box.x, box.y, box.width, box.height),
          f'the character extents {char.x},{char.y} {char.width}x{char.height} are not the label\'s box')
    check(A.Text.get_caret_offset(label) == -1, 'the label has a caret')


def check_checks(client, events, env, frame):
    wrap = client.find(frame, 'check box', 'Wrap lines')
    bold = client.find(frame, 'check box', 'Bold')
    for box in (wrap, bold):
        check('checkable' in client.states(box), f'{box.get_name()} is {client.states(box)}, not checkable')
    check('checked' in client.states(bold), 'Bold does not start checked')
    check('checked' not in client.states(wrap), 'Wrap lines starts checked')
    check('focused' in client.states(wrap), 'Wrap lines, the first tab stop, does not have the focus')

    # Space toggles the focused box, as a user's key would.
    xdotool(env, 'search', '--sync', '--onlyvisible', '--name', f'^{TITLE}$')
    xdotool(env, 'key', 'space')
    client.wait(lambda: events.heard('object:state-changed:checked', 'Wrap lines', 1),
                'no checked event after Space on Wrap lines')
    check('checked' in client.states(wrap), f'after Space Wrap lines is {client.states(wrap)}')
    xdotool(env, 'key', 'space')
    client.wait(lambda: events.heard('object:state-changed:checked', 'Wrap lines', 0),
                'no unchecked event after a second Space')
    check('checked' not in client.states(wrap), 'a second Space did not uncheck Wrap lines')

    # A radio button's action checks it; the other one is told it is not.
    left = client.find(frame, 'radio button', 'Left')
    right = client.find(frame, 'radio button', 'Right')
    check('checked' in client.states(left) and 'checked' not in client.states(right), 'Left does not start checked')
    check(right.do_action(0), 'the Right action was refused')
    client.wait(lambda: events.heard('object:state-changed:checked', 'Right', 1)
                and events.heard('object:state-changed:checked', 'Left', 0),
                'no checked events for both radio buttons after the Right action')
    check('checked' in client.states(right) and 'checked' not in client.states(left),
          'after the action Right is not the one checked')


def check_edit(client, events, edit):
    """Text and editable text of one edit, whatever text it starts with."""
    A = client.Atspi
    name, role = edit.get_name(), edit.get_role_name()
    masked = role == 'password text'
    check({'Text', 'EditableText'} <= set(edit.get_interfaces()), f'the {role} {name!r} offers {edit.get_interfaces()}')
    states = client.states(edit)
    check('single-line' in states, f'the {role} {name!r} is {states}, not single-line')
    text = A.Text.get_text(edit, 0, -1)
    count = A.Text.get_character_count(edit)
    check(len(text) == count, f'{name!r}: {count} characters counted, {len(text)} read')
    check(0 <= A.Text.get_caret_offset(edit) <= count, f'{name!r}: the caret is at {A.Text.get_caret_offset(edit)}')
    check(A.Text.set_caret_offset(edit, 0) and A.Text.get_caret_offset(edit) == 0,
          f'{name!r}: the caret did not move to the start')
    if 'read-only' in states or 'editable' not in states:
        print(f'note: the {role} {name!r} is read-only ({states}); not edited')
        return
    events.got.clear()
    check(A.EditableText.insert_text(edit, 0, 'Zq', 2), f'{name!r}: the insert was refused')
    # The change runs from the program's loop, right after the call.
    client.wait(lambda: A.Text.get_character_count(edit) == count + 2, f'{name!r}: the insert did not arrive')
    got = A.Text.get_text(edit, 0, -1)
    # A password edit reads as its mask characters, whatever went in.
    check(got[2:] == text and (masked or got[:2] == 'Zq'), f'{name!r} reads {got!r} after inserting "Zq"')
    client.wait(lambda: events.heard('object:text-changed:insert', edit, 0, None if masked else 'Zq'),
                f'{name!r}: no text-changed:insert event')
    check(A.EditableText.delete_text(edit, 0, 2), f'{name!r}: the delete was refused')
    client.wait(lambda: A.Text.get_text(edit, 0, -1) == text, f'{name!r}: the delete did not restore the text')
    client.wait(lambda: events.heard('object:text-changed:delete', edit, 0, None if masked else 'Zq'),
                f'{name!r}: no text-changed:delete event')


def run(exe):
    with a11y_session([exe, FORM]) as (env, client, proc):
        events = TextEvents(client)
        app, frame = client.wait(lambda: client.app_frame(TITLE), 'the form never showed up on the accessibility bus')
        check_label(client, frame)
        check_checks(client, events, env, frame)
        edits = [n for _, n in client.walk(frame) if n.get_role_name() in ('entry', 'password text')]
        if not edits:
            print('note: the form holds no edit; the editable text checks are skipped')
        for edit in edits:
            check_edit(client, events, edit)
        close_and_expect_success(env, proc)
        return 0


if __name__ == '__main__':
    sys.exit(main_for(run, __doc__, missing_tools=missing_tools))
