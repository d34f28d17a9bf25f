# After every modal dialog of the program closes, the main window is active
# again for assistive technology as for the window system. Listens on the
# accessibility bus as a screen reader does (bench/a11y-listener.py) and,
# by keyboard alone, opens the file-open dialog and closes it ROUNDS times
# each way: cancelled with Escape, confirmed with a key file's path typed
# (the completion list then showing) and Return, and confirmed with a bad
# key file, whose error box Return then closes. After each close it waits
# for the main window's window:activate and the focus event of "Load Key 1",
# then checks that the window's state holds ACTIVE, that the X focus is on
# it, and that the next key presses (Tab, Shift+Tab) move the focus, heard
# as focus events. It goes on after a failure, and stops at the third.
# Usage (through scripts/displays/with-xvfb.sh dbus-run-session --):
#   [WINDOW_MANAGER=openbox] python3 dialog-activation.py PROGRAM [ROUNDS]
import os
import sys

sys.dont_write_bytecode = True  # no cache of desktop_session in the source tree
import pyatspi
from gi.repository import GLib

from desktop_session import Desktop, Failure, key, focused_x_window, run, type_text, wait_for, write_keys

program = os.path.abspath(sys.argv[1])
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 10

events = []


def on_event(event):
    try:
        events.append((event.type, event.source.getRole(), event.source.name, event.detail1))
    except GLib.GError:
        events.append((event.type, None, None, event.detail1))  # the source is gone already


context = GLib.MainContext.default()


def dispatch():
    while context.pending():
        context.iteration(False)


def heard(since, kind, role=None, name=None, detail=None):
    """Whether an event of `kind` from `role` named `name` came after events[since].
    Roles are compared as roles, not by their names, which the bus's client
    library has renamed: Debian 12's names a push button "push button",
    Debian 13's "button"."""
    return any(e[0] == kind and (role is None or e[1] == role) and (name is None or e[2] == name)
               and (detail is None or e[3] == detail) for e in events[since:])


def wait_heard(since, what, *event):
    wait_for(lambda: heard(since, *event), what, between=dispatch)


def focus_heard(since, name):
    return heard(since, "object:state-changed:focused", pyatspi.ROLE_PUSH_BUTTON, name, 1)


def test(work):
    write_keys(work)
    pyatspi.Registry.registerEventListener(on_event, "window:activate", "window:deactivate",
                                           "object:state-changed:focused")
    desktop = Desktop(work)
    try:
        desktop.start_window_manager()
        # Qt's bridge starts when a screen reader says it is there; the
        # listener does not, so the program is told.
        desktop.start_program(program, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})

        def frame():
            for application in pyatspi.Registry.getDesktop(0):
                try:
                    if application is not None and application.get_process_id() == desktop.program.pid:
                        return next((w for w in application if w is not None and w.getRole() == pyatspi.ROLE_FRAME), None)
                except GLib.GError:
                    pass
            return None

        window = wait_for(frame, "the window on the accessibility bus", between=dispatch)

        def active():
            return window.getState().contains(pyatspi.STATE_ACTIVE)

        wait_for(active, "the window active at start", between=dispatch)
        since = len(events)
        key("Tab")
        wait_for(lambda: focus_heard(since, "Load Key 1"), "the focus on Load Key 1", between=dispatch)

        failures = []
        closes = 0
        ways = {"cancelled": ["Escape"], "confirmed": [os.path.join(work, "key1.txt"), "Return"],
                "bad key file": [os.path.join(work, "bad.txt"), "Return"]}
        for number in range(rounds):
            for way, answer in ways.items():
                since = len(events)
                key("space")
                wait_heard(since, f"round {number}, {way}: the file-open dialog activated", "window:activate", pyatspi.ROLE_DIALOG)
                # What comes after the answer; the window's own activation
                # as the dialog opens does not count.
                since = len(events)
                for step in answer:
                    key(step) if step in ("Escape", "Return") else type_text(step)
                closes += 1
                if way == "bad key file":
                    wait_heard(since, f"round {number}: the error box activated", "window:activate", pyatspi.ROLE_ALERT)
                    since = len(events)
                    key("Return")
                    closes += 1
                try:
                    check_window_back(window, active, desktop.main, since)
                except Failure as failure:
                    failures.append(f"round {number}, {way}: {failure}")
                    print(f"after the close ({way}, round {number}): {failure}; "
                          f"heard: {[(t, str(r), n, d) for t, r, n, d in events[since:]]}")
                    if len(failures) == 3:
                        # Each took the full wait; three tell enough.
                        raise Failure(f"3 of the first {number * 3 + list(ways).index(way) + 1} returns to the "
                                      f"main window left it short; the first: {failures[0]}")
        if failures:
            raise Failure(f"{len(failures)} of the {3 * rounds} returns to the main window, after {closes} dialog closes, "
                          f"left it short; the first: {failures[0]}")
        print(f"PASS: {closes} dialog closes ({rounds} of each way), each left the main window active, "
              f"announced and focused, the X focus on it and the next keys heard"
              + (f" (under {os.environ['WINDOW_MANAGER']})" if os.environ.get("WINDOW_MANAGER") else " (no window manager)"))
    finally:
        desktop.stop()


def check_window_back(window, active, main, since):
    """The window's activation and the focus event, its ACTIVE state, the
    X focus, and the next key presses heard; fails saying what is missing."""
    wait_heard(since, "no window:activate of the main window", "window:activate", pyatspi.ROLE_FRAME, window.name)
    wait_for(lambda: focus_heard(since, "Load Key 1"), "no focus event of Load Key 1", seconds=5, between=dispatch)
    if not active():
        raise Failure("the main window's state lacks ACTIVE")
    if focused_x_window() != main:
        raise Failure(f"the X focus is on window {focused_x_window()}, not the main window {main}")
    for step, name in (("Tab", "Load Key 2"), ("shift+Tab", "Load Key 1")):
        since = len(events)
        key(step)
        wait_for(lambda: focus_heard(since, name), f"no focus event of {name} after {step}", between=dispatch)
    if not active():
        raise Failure("the main window's state lost ACTIVE after the next keys")


run(test)
