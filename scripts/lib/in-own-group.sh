#!/bin/sh
# Runs a command in a process group of its own, whose id is the process id
# of this script, which the command replaces: a stop then reaches the
# command and all it starts as one (kill -TERM -PID), even what it starts
# while it stops. Not in a session of its own: sudo keeps the password it
# asked for by the terminal's session.
# Usage: in-own-group.sh COMMAND [ARGUMENT...]
set -eu
exec perl -e 'setpgrp(0, 0) or die "setpgrp: $!\n"; exec { $ARGV[0] } @ARGV or die "$ARGV[0]: $!\n"' "$@"
