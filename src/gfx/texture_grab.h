#pragma once
// Reading a rectangle of a texture back into memory.
#include <cstdint>

struct Texture;

namespace Graphics {
// A new memory-manager block of w x h RGBA pixels (rows top first) read from the texture at (x, y); the
// caller frees it. A texture that is not a surface is read from its CPU-side pixels when the global texture
// scale is not 1 or it has no GL texture yet (a PNG page then at full resolution, never reduced by the
// scale); otherwise through a temporary framebuffer over its level 0.
// The rectangle is clipped to the texture: pixels outside it read as 0. Null for no texture, an empty
// rectangle, or a texture with neither a GL texture nor CPU-side pixels.
uint8_t* Texture_GrabRect(Texture* texture, int x, int y, int w, int h);
}  // namespace Graphics
