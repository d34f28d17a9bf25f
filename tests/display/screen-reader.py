# A whole session with the real screen reader, by keyboard alone: Orca on
# the private accessibility bus, the program started after it, under the
# window manager named by $WINDOW_MANAGER or none. Loads both keys through
# the file-open dialog, compares, saves, loads a bad key file and closes its
# error box, then opens and closes the dialog until CLOSES closes are done
# in all, cancelled and confirmed by turns. At each step it waits for what
# Orca must say, read from its debug log: each control by name and role,
# the dialog, the box's title and text, and, after every close, the window
# and the next key press. Orca has no speech server to reach here and logs
# what it would say. The spoken lines go to TRANSCRIPT, and on a failure all
# that Orca logged to TRANSCRIPT.debug.log.
# Usage (through scripts/displays/with-xvfb.sh dbus-run-session --):
#   [WINDOW_MANAGER=openbox] python3 screen-reader.py PROGRAM TRANSCRIPT [CLOSES]
import os
import re
import shutil
import subprocess
import sys
import threading
import time
import tty

sys.dont_write_bytecode = True  # no cache of desktop_session in the source tree
import pyatspi
from gi.repository import GLib
from orca import orca_platform

from desktop_session import PATIENCE, Desktop, Failure, key, run, type_text, wait_for, write_keys

program = os.path.abspath(sys.argv[1])
transcript_path = os.path.abspath(sys.argv[2])
closes_wanted = int(sys.argv[3]) if len(sys.argv) > 3 else 10

ORCA_MAJOR = int(orca_platform.version.split(".")[0])

SPOKEN = re.compile(r"^\S+ - SPEECH OUTPUT: '(.*?)' ?(?:\{.*\})?$")


class OrcaLog:
    """Orca's debug log, read as Orca writes it. Orca writes the file
    through a buffer of its own, which a file on disk would hold back until
    it fills; a terminal it writes line by line, so the log is given the
    terminal end of a pseudo-terminal, and this reads the other end."""

    def __init__(self, copy_path):
        self.spoken = []
        self.lock = threading.Lock()
        master, self.terminal = os.openpty()
        tty.setraw(self.terminal)  # lines as written, without a CR added
        self.copy = open(copy_path, "w", buffering=1)
        self.reader = threading.Thread(target=self._read, args=(master,), daemon=True)
        self.reader.start()

    @property
    def terminal_path(self):
        return os.ttyname(self.terminal)

    def _read(self, master):
        pending = b""
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                return  # every writer has closed the terminal
            if not chunk:
                return
            pending += chunk
            *complete, pending = pending.split(b"\n")
            with self.lock:
                for raw in complete:
                    line = raw.decode("utf-8", "replace")
                    self.copy.write(line + "\n")
                    match = SPOKEN.match(line)
                    if match:
                        self.spoken.append(match.group(1))

    def mark(self):
        with self.lock:
            return len(self.spoken)

    def said(self, since, text):
        """Index of the first spoken line from `since` on that is `text`
        (a string) or matches it (a pattern). A string's closing period
        may be missing: Debian 13's Orca leaves it off some utterances
        ("Key Compare frame"), and it is punctuation, not a word heard."""
        with self.lock:
            for index in range(since, len(self.spoken)):
                line = self.spoken[index]
                if (text.fullmatch(line) if isinstance(text, re.Pattern)
                        else line in (text, text.removesuffix("."))):
                    return index + 1
        return None

    def expect(self, since, *texts):
        """Waits until Orca has said `texts` in that order from `since` on;
        returns the mark after the last."""
        for text in texts:
            shown = text.pattern if isinstance(text, re.Pattern) else text
            since = wait_for(lambda: self.said(since, text),
                             lambda: f"Orca did not say {shown!r}; it said: {self.spoken_since(since)}")
        return since

    def spoken_since(self, since):
        with self.lock:
            return self.spoken[since:][-12:]

    def write_transcript(self, path):
        with self.lock, open(path, "w") as out:
            out.writelines(line + "\n" for line in self.spoken)


def start_orca(work, log):
    """Starts Orca with preferences of its own in `work` and waits until it
    is on. Orca refuses to start while another Orca of the same user runs
    anywhere on the machine; it is then started again once that one has
    gone."""
    preferences = os.path.join(work, "orca-preferences")
    os.makedirs(preferences, exist_ok=True)

    messages = os.path.join(work, "orca-messages")

    def started():
        with open(messages, "w") as out:
            orca = subprocess.Popen(["orca", "--user-prefs", preferences, "--debug-file", log.terminal_path],
                                    stdout=out, stderr=subprocess.STDOUT)
        wait_for(lambda: orca.poll() is not None or log.said(0, "Screen reader on."), "Orca on or ended")
        if orca.poll() is None:
            return orca
        with open(messages) as out:
            output = out.read()
        if "already running" not in output:
            raise Failure(f"Orca ended at once: {output.strip()}")
        time.sleep(1)
        return None

    return wait_for(started, "Orca starting, while another of this user's Orcas ran", seconds=10 * PATIENCE)


def role_word(pid, name):
    """The word for the role of the program's control `name`, as the
    program's accessibility bridge gives it to Orca, which speaks it after
    the name: Qt 6.4's says "push button" for a button, Qt 6.8's "button"."""
    def asked():
        for application in pyatspi.Registry.getDesktop(0):
            try:
                if application is not None and application.get_process_id() == pid:
                    control = pyatspi.findDescendant(application, lambda o: o is not None and o.name == name)
                    return control.getLocalizedRoleName() if control else None
            except GLib.GError:
                pass  # an application gone meanwhile
        return None

    return wait_for(asked, f"the control {name!r} on the accessibility bus")


def start_heard(desktop, log, caption):
    """Starts the program and waits until Orca has told of its window and
    the focused control. Qt's bridge sends an event only once it has learnt
    from the bus that a screen reader listens for it; on a loaded machine the
    window can be shown and focused before that, and Orca then hears nothing
    of the program at all (its debug log shows the program joining the bus
    and no event from it). That first start is then tried once more; a
    program that is never heard still fails."""
    for start in (1, 2):
        since = log.mark()
        desktop.start_program(program)
        try:
            log.expect(since, f"{caption} frame.", "Key 1 text.")
            return
        except Failure:
            if start == 2 or log.spoken_since(since):
                raise
        print("Orca heard nothing of the program's window: the program is started again")
        desktop.stop_program()


def session(work):
    os.makedirs(os.path.dirname(transcript_path), exist_ok=True)
    write_keys(work)
    log = OrcaLog(os.path.join(work, "orca-debug.log"))
    desktop = Desktop(work)
    closes = 0
    caption = "Key Compare"
    passed = False
    try:
        desktop.start_window_manager()
        desktop.processes.append(start_orca(work, log))
        # Qt's bridge starts as the screen reader is announced on the bus.
        start_heard(desktop, log, caption)
        word = role_word(desktop.program.pid, "Load Key 1")

        def button(name):
            return f"{name} {word}."

        def press(keys, *texts):
            since = log.mark()
            key(keys)
            log.expect(since, *texts)

        def open_dialog():
            """Space on the focused load button: the dialog and its name field heard."""
            press("space", re.compile(r"Open dialog.*"), "File name: text.")

        def close(*typed, answer):
            """Types `typed` and presses `answer`, which closes the dialog or
            the box; returns the mark from which Orca's answer is heard."""
            nonlocal closes
            for text in typed:
                # As a person types, hearing each key before the next, so
                # that Orca has caught up before the dialog closes, lest it
                # be still busy with the keys when the window changes; keys
                # typed at once would flood a slow Orca, which then drops
                # events. Orca echoes the key, or, when the file name
                # completer's popup has taken the focus and given it back,
                # speaks the dialog and the field again instead.
                for character in text:
                    since = log.mark()
                    type_text(character)
                    wait_for(lambda: log.mark() > since, f"Orca answering the key {character!r} of {text}")
            since = log.mark()
            key(answer)
            closes += 1
            return since

        def back(since):
            """After a close, Orca tells of the window again, by its caption:
            Orca 43 with the window's role ("Key Compare frame."), Orca 48
            mostly by the caption alone, and with the role when the window
            is deactivated and activated again as the dialog goes, as seen
            on a loaded machine."""
            log.expect(since, f"{caption} frame." if ORCA_MAJOR < 48
                       else re.compile(rf"{re.escape(caption)}( frame)?"))

        def load(path):
            open_dialog()
            back(close(path, answer="Return"))

        # After every close the next key press is heard too: here the Tab
        # to the next button, below the Shift+Tab and Tab.
        press("Tab", button("Load Key 1"))
        load(os.path.join(work, "key1.txt"))
        press("Tab", button("Load Key 2"))
        load(os.path.join(work, "key2.txt"))
        press("Tab", button("Compare/Found Best common permutation"))
        # Disabling the button takes the focus to the form, which Orca names
        # by its caption, the compare's last.
        caption = "Key compare"
        press("space", f"{caption} frame.")
        # Orca reads the result list's 260 new lines first, which takes it
        # a few seconds; each key press waits for what it is to hear.
        for control in ("Key 1 text.", button("Load Key 1"), button("Load Key 2"),
                        button("Compare/Found Best common permutation"), button("Save Result Key")):
            press("Tab", control)
        key("space")
        saved = os.path.join(work, "keyf.txt")
        with open(os.path.join(work, "expected.txt"), "rb") as expected_file:
            expected = expected_file.read()

        def result_saved():
            if os.path.exists(saved):
                with open(saved, "rb") as result:
                    return result.read() == expected
            return False

        wait_for(result_saved, "keyf.txt holding the compare's result")
        for control in (button("Compare/Found Best common permutation"), button("Load Key 2"),
                        button("Load Key 1")):
            press("shift+Tab", control)
        open_dialog()
        # The box is heard in full: its title and role, its text, its button.
        log.expect(close(os.path.join(work, "bad.txt"), answer="Return"),
                   "alert Keycompare.", "'oops' is not a valid integer value.", button("OK"))
        back(close(answer="Return"))
        press("Tab", button("Load Key 2"))
        while closes < closes_wanted:
            open_dialog()
            cancel = closes % 2 == 0
            back(close(answer="Escape") if cancel else close(os.path.join(work, "key2.txt"), answer="Return"))
            press("shift+Tab", button("Load Key 1"))
            press("Tab", button("Load Key 2"))
        passed = True
        manager = os.environ.get("WINDOW_MANAGER")
        print(f"PASS: a whole session by keyboard with Orca {'under ' + manager if manager else 'and no window manager'}: "
              f"each control, the dialog and the error box heard, and after each of {closes} dialog closes the window "
              f"and the next key press; keyf.txt holds the result")
    finally:
        desktop.stop()
        log.write_transcript(transcript_path)
        if not passed:
            # All that Orca logged, for the person who looks into it.
            shutil.copy(os.path.join(work, "orca-debug.log"), transcript_path + ".debug.log")


run(session)
