#pragma once
// Reading the window's framebuffer, and the size of the window region the game draws to.
#include <cstdint>

namespace Graphics {
// Flushes pending drawing and returns a new memory-manager block of w x h RGBA pixels read from the window at
// (x, y), rows top to bottom (the caller frees it); *width and *height receive the size. Null (and 0 x 0)
// before the window's GL state exists. The first two arguments are accepted and not used.
uint8_t* GrabScreenRect(int, int, int x, int y, int* width, int* height);
}  // namespace Graphics

// The window region the game draws to: the drawable size.
int GR_Window_Get_Region_Width();
int GR_Window_Get_Region_Height();
