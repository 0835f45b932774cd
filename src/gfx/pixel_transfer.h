#pragma once
// Moving pixels between GL and memory: reading a surface's rectangle, writing a rectangle into a surface,
// copying between surfaces, window screenshots and the colour under a point. Blocks are tightly packed RGBA
// rows (one pixel read as a little-endian word is a colour word), top row first, from the memory manager and
// owned by the caller. Each operation flushes the batch first. Main thread only.
#include <cstddef>
#include <cstdint>

struct Texture;
class IBitmap;

// The bytes of a w x h block of RGBA pixels; 0 when a side is not positive or the block is larger than a
// memory-manager block can be.
size_t PixelBlockBytes(int64_t width, int64_t height);

namespace Graphics {
// A w x h block read from the surface's own framebuffer at (x, y); rows come out top row first because
// surfaces are drawn with y flipped. Pixels outside the texture read as 0. Null for a texture without
// framebuffer or a block that cannot be had.
uint8_t* Surface_GrabRect(Texture* surface, int x, int y, int w, int h);
// Writes the packed w x h block into the surface's texture at (x, y), clipped to the texture: one upload
// unclipped, else one upload per row. The active stage is marked for re-binding.
void Surface_SetRect(const uint8_t* pixels, Texture* surface, int x, int y, int w, int h);
// Draws the rectangle (sx, sy, w, h) of the source texture at (dx, dy) into the destination's framebuffer as
// one opaque white quad under the render states in force; restores the matrices, the viewport last sent and
// the current framebuffer.
void SurfaceCopy(Texture* destination, int dx, int dy, Texture* source, int sx, int sy, int w, int h);
}  // namespace Graphics

// A new 32-bit bitmap of the window rectangle clipped to the room extents' size; null when nothing is left.
IBitmap* GR_D3D_Screenshot_Part(int x, int y, int w, int h);
// The colour word of the window pixel at (x, y); 0 when nothing could be read.
uint32_t GR_D3D_GetPixel(int x, int y);
