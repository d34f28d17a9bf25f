#include "DisplayConnection.h"

// Windows takes a window's requests through its message queue, whose sender
// never overruns it, and sets a caption before SetWindowText returns: there
// is nothing to wait for.
void WaitForDisplayServer() {}
