#pragma once
// The scripts' texture functions: texture handles of sprite frames, backgrounds and fonts, where an image
// lies on its texture page (UV descriptions), slot queries, and the filtering, repeat, blending and global
// scale switches. The background handlers also serve the tile-map family (tileset_get_texture,
// tileset_get_uvs). Main thread only.
#include <cstddef>

#include "code/function_table.h"

MX_BUILTIN(F_BackgroundGetTexture);
MX_BUILTIN(F_BackgroundGetBaseUV);

constexpr size_t TEXTURE_FUNCTION_COUNT = 18;
extern const ConditionalRegistration g_TextureFunctionRows[TEXTURE_FUNCTION_COUNT];
