#pragma once
// The animated GIF capture built-ins (registered by the miscellaneous family for the newer generation).
// Until GIF capture exists a call records nothing and leaves the result undefined.
#include "code/function_table.h"

MX_BUILTIN(F_GifAddSurface);  // gif_add_surface(gif, surface, delay)
MX_BUILTIN(F_GifSave);        // gif_save(gif, filename)
MX_BUILTIN(F_GifSaveBuffer);  // gif_save_buffer(gif)
MX_BUILTIN(F_GifOpen);        // gif_open(width, height, ...)
