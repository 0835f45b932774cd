#pragma once
// The renderer's part of loading a game: its chunk readers (shaders, texture groups, embedded images) and the
// start and end of rendering on the main window. Least forms until the renderer exists: the readers accept
// their chunks and keep nothing, and rendering starts without a window.
#include <cstdint>

bool Shader_Load(const uint8_t* body, int64_t size, const uint8_t* image);
bool TextureGroupInfo_Load(const uint8_t* body, int64_t size, const uint8_t* image);
// Maps the texture groups' page indices to texture ids after the texture chunk.
void TextureGroupInfo_RemapIndices();
bool EmbeddedImages_Load(const uint8_t* body, int64_t size, const uint8_t* image);

// Starts rendering on the main window with the initial size and flags; false when it cannot.
bool GR_D3D_Init(void* window, int width, int height, uint32_t flags);
void GR_D3D_End();

namespace Graphics {
// Finishes the renderer's set-up once the resource textures exist.
void EndInit();
}  // namespace Graphics
