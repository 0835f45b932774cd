#pragma once
// The surface table: surfaces by id (a free id holds null). Surfaces are not made yet, so it stays empty.
#include <cstdint>

class CSurface;

struct SurfaceTable {
  int32_t count = 0;  // live surfaces
  CSurface** items = nullptr;
};
extern SurfaceTable g_surfaces;
