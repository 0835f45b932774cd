#include "gfx/graphics_load.h"

bool Shader_Load(const uint8_t*, int64_t, const uint8_t*) { return true; }
bool TextureGroupInfo_Load(const uint8_t*, int64_t, const uint8_t*) { return true; }
void TextureGroupInfo_RemapIndices() {}
bool EmbeddedImages_Load(const uint8_t*, int64_t, const uint8_t*) { return true; }
