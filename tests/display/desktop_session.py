# What the accessibility tests share: the program on the X display in
# $DISPLAY, under a window manager or none, driven by keyboard alone with
# xdotool, and waits that end as soon as what they wait for is there.
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# How long a window, an event or a log line may take to come, in seconds of
# an idle machine. Generous: it bounds a wait that ends as soon as the thing
# happens. Every wait checks again every 20 ms.
PATIENCE = 30

# On a loaded machine every process, the screen reader's and the program's
# too, gets its turn later: a wait's seconds run slower by the machine's pace
# (see machine_pace), up to this many times, so that a run beside other
# builds still ends, and a lost event still fails with what was seen.
MOST_PACE = 4


class Failure(Exception):
    pass


def machine_pace():
    """How many times slower than alone a process runs now: the tasks ready
    to run (the kernel's count of the moment) per core this process may run
    on, at least 1 and at most MOST_PACE. Summed over a wait's many checks,
    it follows the load as it comes and goes."""
    with open("/proc/loadavg") as loadavg:
        ready = int(loadavg.read().split()[3].split("/")[0])
    return min(MOST_PACE, max(1.0, ready / len(os.sched_getaffinity(0))))


def wait_for(check, what, seconds=PATIENCE, between=None):
    """Returns check()'s first true result; fails, saying `what` (or what
    it returns, if a function), after `seconds` at the machine's pace.
    `between` runs before each try (a main loop's pending work)."""
    started = last = time.monotonic()
    waited = 0.0
    while True:
        if between:
            between()
        result = check()
        if result:
            return result
        now = time.monotonic()
        waited += (now - last) / machine_pace()
        last = now
        if waited > seconds:
            raise Failure(f"{what() if callable(what) else what}: not within {seconds} s at the machine's pace "
                          f"({now - started:.0f} s on the clock)")
        time.sleep(0.02)


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], check=True, capture_output=True, text=True).stdout.strip()


def key(*names):
    xdotool("key", "--clearmodifiers", *names)


def type_text(text):
    xdotool("type", "--delay", "2", text)


def focused_x_window():
    return xdotool("getwindowfocus")


def write_keys(folder):
    """key1.txt, key2.txt and bad.txt, as helpers.sh makes them for the other
    real-input tests, and expected.txt, what keyf.txt then holds."""
    subprocess.run(["sh", "-c", '. "$0"; write_keys "$1"; write_expected_result "$1/expected.txt"',
                    os.path.join(HERE, "helpers.sh"), folder], check=True)


class Desktop:
    """The window manager named by $WINDOW_MANAGER (one that takes
    --startup COMMAND, as openbox does), if any, and the program, in folder
    `work`. stop() ends what it started."""

    def __init__(self, work):
        self.work = work
        self.processes = []
        self.program = None
        self.main = None

    def start_window_manager(self):
        manager = os.environ.get("WINDOW_MANAGER")
        if not manager:
            return
        managing = os.path.join(self.work, "managing")
        # It runs its startup command once it manages windows.
        self.processes.append(subprocess.Popen([manager, "--startup", f"touch {managing}"],
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for(lambda: os.path.exists(managing), f"{manager} managing windows")

    def start_program(self, program, environment=None):
        self.program = subprocess.Popen([program], cwd=self.work, env={**os.environ, **(environment or {})})
        self.processes.append(self.program)

        def main_window():
            if self.program.poll() is not None:
                raise Failure(f"the program ended with status {self.program.returncode}")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.program.pid),
                                    "--name", "^Key Compare$"], capture_output=True, text=True).stdout.split()
            return found[0] if found else None

        self.main = wait_for(main_window, "the window 'Key Compare'")
        # The person gives the window the keyboard, as a click would; a
        # window manager has done it already.
        xdotool("windowfocus", "--sync", self.main)

    def stop_program(self):
        """Ends the program, which start_program may then start again."""
        self.processes.remove(self.program)
        self.program.terminate()
        try:
            self.program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.program.kill()
            self.program.wait()
        self.program = self.main = None

    def stop(self):
        for process in reversed(self.processes):
            process.terminate()
        for process in self.processes:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()


def run(test):
    """Runs test(work) in a fresh folder; prints FAIL and exits 1 on a Failure."""
    with tempfile.TemporaryDirectory() as work:
        try:
            test(work)
        except Failure as failure:
            print(f"FAIL: {failure}")
            sys.exit(1)
