# Listens on the accessibility bus as a screen reader does, to every object,
# window and focus event, and reads each event's source (role and name) as a
# reader would. On SIGTERM prints the events by kind and the CPU time spent.
# Usage: READY=FILE python3 a11y-listener.py   (FILE is created once listening)
import collections
import os
import resource
import signal

import pyatspi
from gi.repository import GLib

events = collections.Counter()


def on_event(event):
    events[event.type] += 1
    try:
        event.source.getRoleName()
        event.source.name
    except GLib.GError:
        pass  # the source is gone by the time the event is read


pyatspi.Registry.registerEventListener(on_event, "object", "window", "focus")
GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGTERM, pyatspi.Registry.stop)
open(os.environ["READY"], "w").close()
pyatspi.Registry.start()
usage = resource.getrusage(resource.RUSAGE_SELF)
names = events["object:property-change:accessible-name"]
print(f"listener: {sum(events.values())} events, {names} of them name changes, {usage.ru_utime + usage.ru_stime:.2f} s CPU")
for kind, count in events.most_common():
    print(f"  {count:7d} {kind}")
