#pragma once
// The texture of a background for scripts: its handle and where its image lies on it (served to the
// tile-map family as tileset_get_texture and tileset_get_uvs).
#include "code/function_table.h"

MX_BUILTIN(F_BackgroundGetTexture);
MX_BUILTIN(F_BackgroundGetBaseUV);
