#pragma once
// The window operations the window layer forwards to the application host: moving, sizing and centring the
// window, retitling it, the system cursor, warping the pointer, the window's position and client size, and the
// screens' rectangles. The host installs its own on start-up; until then (headless runs, tools, tests) the
// table is a quiet default: changes do nothing, the position is (0, 0), the client size is the drawable size and
// there are no screens.
struct WindowHostOps {
  void (*setPosition)(int x, int y);
  // Only called with both sizes above 0.
  void (*setSize)(int width, int height);
  void (*center)();
  // The caption as the game set it (the host strips surrounding double quotes).
  void (*setCaption)(const char* text);
  void (*hideCursor)();
  void (*showCursor)();
  // A window-relative position.
  void (*setMousePosition)(int x, int y);
  int (*getX)();
  int (*getY)();
  int (*clientWidth)();
  int (*clientHeight)();
  // The number of screens n and a new block of 8 x n doubles the caller frees with delete[] (null when n is 0):
  // per screen the part of the rectangle on it and the screen's own rectangle, left, top, right, bottom.
  int (*visibleRects)(int x1, int y1, int x2, int y2, double** out);
};

extern WindowHostOps g_WindowHost;
// The quiet default table.
WindowHostOps WindowHost_Defaults();
