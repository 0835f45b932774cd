#include "gfx/gl_capabilities.h"

int32_t g_UsingGL2 = 1;
