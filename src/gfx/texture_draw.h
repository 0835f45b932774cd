#pragma once
// Textured quads: every sprite, background, glyph page, surface and tile draw ends here. A quad is six
// vertices of a triangle list in the 24-byte layout at the drawing depth, handed to the batch with its page's
// texture, so consecutive quads of one page become one draw call. Draws on a page entry take their texture
// from the slot in the entry's `tp`; draws on a slot from the slot itself. Each returns true when something
// was queued or nothing had to be drawn, false for a null entry or an invalid or free slot. Angles are
// radians; a positive angle turns the quad counter-clockwise on screen. Main thread only.
#include <cstdint>

#include "gfx/texture_page.h"

struct Texture;

// Whether page-entry quads carry their corner number (0..3) in the lowest bits of red and blue.
extern bool g_MarkVerts;

// The drawing alpha: Draw_Alpha / 255.
float GR_Draw_Get_Alpha();

namespace Graphics {
// The four corner colours (top-left, top-right, bottom-right, bottom-left) of a quad in colour with alpha
// (truncated to 0..255). White arrays are cached and rebuilt only when the alpha moves; with g_MarkVerts the
// corners carry their numbers. The array stays valid until the next call.
const uint32_t* GetColourArray(uint32_t colour, float alpha);
}  // namespace Graphics

// Page entries. Simple and full draws turn a crop size of 0 into 1 in the entry.
bool GR_Texture_Draw_Simple(QJTPageEntry* entry, float x, float y);
bool GR_Texture_Draw(QJTPageEntry* entry, float xorigin, float yorigin, float x, float y, float xscale,
                     float yscale, float angle, uint32_t colour, float alpha);
bool GR_Texture_Draw_Pos(QJTPageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3,
                         float x4, float y4, uint32_t colour, float alpha);
// The part is given in untrimmed-image pixels and clipped to the trimmed image.
bool GR_Texture_Draw_Part(QJTPageEntry* entry, float left, float top, float width, float height, float x,
                          float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
bool GR_Texture_Draw_Part_Color(QJTPageEntry* entry, float left, float top, float width, float height,
                                float x, float y, float xscale, float yscale, float angle, uint32_t c1,
                                uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
// Repeats the image over the room being drawn (g_roomExtents); the region values are not used.
bool GR_Texture_Draw_Tiled(QJTPageEntry* entry, float xorigin, float yorigin, float x, float y, float xscale,
                           float yscale, bool htiled, bool vtiled, float rx, float ry, float rw, float rh,
                           uint32_t colour, float alpha);

// Slots.
bool GR_Texture_Draw_Simple(int slot, float x, float y);
bool GR_Texture_Draw_Stretched(int slot, float x, float y, float width, float height, uint32_t colour,
                               float alpha);
// A slot of width or height 0 becomes an 8 x 8 slot first.
bool GR_Texture_Draw(int slot, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                     float angle, uint32_t colour, float alpha);
bool GR_Texture_Draw_Part(int slot, float left, float top, float width, float height, float x, float y,
                          float xscale, float yscale, float angle, uint32_t colour, float alpha);
bool GR_Texture_Draw_Part_Color(int slot, float left, float top, float width, float height, float x, float y,
                                float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                                uint32_t c3, uint32_t c4, float alpha);
// Tiles over the region (rx, ry, rw, rh), one triangle fan and so one draw call per tile.
bool GR_Texture_Draw_Tiled(int slot, float xorigin, float yorigin, float x, float y, float xscale,
                           float yscale, bool htiled, bool vtiled, float rx, float ry, float rw, float rh,
                           uint32_t colour, float alpha);

// Four corners (top-left, top-right, bottom-right, bottom-left) with their colours and the texture rectangle
// (u1, v1)-(u2, v2) of the texture as given (null draws untextured).
bool DrawIt_Color(Texture* texture, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                  float y4, float u1, float v1, float u2, float v2, uint32_t c1, uint32_t c2, uint32_t c3,
                  uint32_t c4);
