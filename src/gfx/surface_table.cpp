#include "gfx/surface_table.h"

SurfaceTable g_surfaces;
