#pragma once

// Waits until the display server has taken every request the program has
// written to it so far. On Wayland with libwayland-client before 1.22 the
// client keeps its requests in a fixed buffer, and a request made while that
// buffer is full and the socket refuses more ends the program with a fatal
// connection error; waiting here at a dispatch point turns a compositor that
// reads slowly into back-pressure instead (DisplayConnection_wayland.cpp).
// Elsewhere (X11 blocks the writer by itself, the offscreen platform has no
// server, Windows has no such connection: DisplayConnection_win.cpp) it
// returns at once.
void WaitForDisplayServer();

// Whether the windows are on a Wayland compositor, which alone places them.
bool OnWaylandDisplay();
