#pragma once
// The renderer's part of loading a game: its chunk readers (shaders, texture groups, embedded images) and the
// start and end of rendering (gfx/graphics_display.h). The readers are least forms so far: they accept
// their chunks and keep nothing.
#include <cstdint>

#include "gfx/graphics_display.h"

bool Shader_Load(const uint8_t* body, int64_t size, const uint8_t* image);
bool TextureGroupInfo_Load(const uint8_t* body, int64_t size, const uint8_t* image);
// Maps the texture groups' page indices to texture ids after the texture chunk.
void TextureGroupInfo_RemapIndices();
bool EmbeddedImages_Load(const uint8_t* body, int64_t size, const uint8_t* image);
