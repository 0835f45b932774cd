#include "draw/gif_functions.h"

MX_BUILTIN(F_GifAddSurface) {}
MX_BUILTIN(F_GifSave) {}
MX_BUILTIN(F_GifSaveBuffer) {}
MX_BUILTIN(F_GifOpen) {}
