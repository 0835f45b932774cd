#include "gfx/graphics_perf.h"

uint8_t GraphicsPerf::ms_DisplayFlags = 0;
