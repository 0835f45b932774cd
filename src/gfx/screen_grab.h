#pragma once
// Reading the window's framebuffer; the size of the window region the game draws to comes with it.
#include <cstdint>

#include "gfx/render_region.h"

namespace Graphics {
// Flushes pending drawing and returns a new memory-manager block of w x h RGBA pixels read from the window at
// (x, y), rows top to bottom (the caller frees it); *width and *height receive the size. Null (and 0 x 0)
// before the window's GL state exists. The first two arguments are accepted and not used.
uint8_t* GrabScreenRect(int, int, int x, int y, int* width, int* height);
}  // namespace Graphics
