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
# Then, with another X client (xmessage) given the focus while the
# file-open dialog, and then the error box, is open, it closes each as a
# task bar would, without the keyboard, and checks that the focus stays
# with the other client and the main window is not activated.
# Usage (through scripts/displays/with-xvfb.sh dbus-run-session --):
#   [WINDOW_MANAGER=openbox] python3 dialog-activation.py PROGRAM [ROUNDS]
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no cache of desktop_session in the source tree
import pyatspi
from gi.repository import GLib

from desktop_session import Desktop, Failure, key, focused_x_window, run, type_text, wait_for, write_keys, xdotool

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
        # Read once, while the program is idle, so that the checks after each
        # close ask it nothing while it is closing a dialog: on a loaded
        # machine such a question may go unanswered in time, and the name
        # read then matches nothing.
        title = wait_for(lambda: window.name, "the window's name on the accessibility bus", between=dispatch)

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
                    check_window_back(title, active, desktop.main, since)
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
        where = f" (under {os.environ['WINDOW_MANAGER']})" if os.environ.get("WINDOW_MANAGER") else " (no window manager)"
        print(f"PASS: {closes} dialog closes ({rounds} of each way), each left the main window active, "
              f"announced and focused, the X focus on it and the next keys heard" + where)
        check_focus_left_elsewhere(active, desktop, work)
        print("PASS: the file-open dialog and the error box, closed while another program had the focus, "
              "left the focus there" + where)
    finally:
        desktop.stop()


def give_focus(x_window):
    """The focus to `x_window`, as a click on it would give it: through the
    window manager where there is one."""
    xdotool("windowactivate" if os.environ.get("WINDOW_MANAGER") else "windowfocus", "--sync", x_window)


def check_focus_left_elsewhere(active, desktop, work):
    """The file-open dialog, then the error box, each open while another X
    client takes the focus, closed by a key sent to it alone (as a task bar
    closes a window, without the keyboard): the focus stays with the other
    client, and the main window is not activated."""
    # xmessage names no process on its window; its instance name tells it.
    desktop.processes.append(subprocess.Popen(["xmessage", "-name", "keycompare-other", "another program"],
                                              stderr=subprocess.DEVNULL))
    other_window = wait_for(lambda: xdotool_windows("--classname", "^keycompare-other$"), "the other program's window")[0]
    # A window manager gives a new window the focus.
    give_focus(desktop.main)
    wait_for(active, "the main window active again after the other program started", between=dispatch)
    ways = (("the file-open dialog", pyatspi.ROLE_DIALOG, [], "Escape"),
            ("the error box", pyatspi.ROLE_ALERT, [os.path.join(work, "bad.txt"), "Return"], "Return"))
    for what, role, answer, closing in ways:
        since = len(events)
        key("space")
        wait_heard(since, "the file-open dialog activated", "window:activate", pyatspi.ROLE_DIALOG)
        if answer:
            since = len(events)
            type_text(answer[0])
            key(answer[1])
            wait_heard(since, "the error box activated", "window:activate", pyatspi.ROLE_ALERT)
        shown = [w for w in xdotool_windows("--pid", str(desktop.program.pid)) if w != desktop.main]
        if len(shown) != 1:
            raise Failure(f"{what}: the program shows the windows {shown} beside the main one")
        since = len(events)
        give_focus(other_window)
        wait_heard(since, f"{what} not deactivated when the other program took the focus", "window:deactivate", role)
        since = len(events)
        # The press alone: the window is gone before its release could come.
        xdotool("keydown", "--window", shown[0], closing)
        wait_for(lambda: shown[0] not in xdotool_windows("--pid", str(desktop.program.pid)), f"{what} still there after {closing}")
        # What the program then asks of the window system has come by the
        # time a round trip to the X server has gone (xdotool's own), and
        # the window manager has acted on it well within a second.
        settle(1)
        if focused_x_window() != other_window:
            raise Failure(f"{what}, closed while another program had the focus, took it: the X focus is on "
                          f"{focused_x_window()}, not the other program's {other_window}")
        if heard(since, "window:activate", pyatspi.ROLE_FRAME) or active():
            raise Failure(f"{what}, closed while another program had the focus, activated the main window")
        since = len(events)
        give_focus(desktop.main)
        wait_heard(since, "the main window activated again by the person", "window:activate", pyatspi.ROLE_FRAME)


def settle(seconds):
    """Dispatches the bus's events for `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        dispatch()
        time.sleep(0.02)


def xdotool_windows(*search):
    """The visible windows that xdotool's `search` finds."""
    return subprocess.run(["xdotool", "search", "--onlyvisible", *search],
                          capture_output=True, text=True).stdout.split()


def check_window_back(title, active, main, since):
    """The activation of the window named `title` and the focus event, its
    ACTIVE state, the X focus, and the next key presses heard; fails saying
    what is missing."""
    wait_heard(since, "no window:activate of the main window", "window:activate", pyatspi.ROLE_FRAME, title)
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
