#pragma once
// Another process's top-level window on the test's X server, found by the process id its client sets on it
// (_NET_WM_PID): closed as a window manager closes a window, or read back.
#include <sys/types.h>

#include "support/rgba_image.h"

// True when process `pid` has a top-level window on the server, shown or not.
bool X11_HasWindowOf(pid_t pid);
// Sends the window of process `pid` the window manager's delete request (WM_DELETE_WINDOW); false when the
// process has no window.
bool X11_CloseWindowOf(pid_t pid);
// Clicks at (x, y) of the shown window of process `pid` as a quick click does: the pointer moved there, then a
// press and its release of the left button that reach the program together. False when it has no window
// shown.
bool X11_ClickWindowOf(pid_t pid, int x, int y);
// The window of process `pid` as shown, opaque; false when the process has no window shown.
bool X11_CaptureWindowOf(pid_t pid, RgbaImage* image);
