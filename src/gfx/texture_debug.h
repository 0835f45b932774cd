#pragma once
// Texture debug messages: 0 none, 1 for textures of a texture group, 2 or more for every texture.
#include <cstdint>

struct Texture;

extern int32_t g_TextureDebugMessages;

// Called when a texture's GPU copy has been made, and when it has been released.
void TextureDebugReady(const Texture* texture);
void TextureDebugFlushed(const Texture* texture);
