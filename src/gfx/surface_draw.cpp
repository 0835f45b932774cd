/*
 * Draws surfaces by finding each surface's texture-table slot and passing the call to the texture
 * drawing functions. Where an angle is drawn, it comes in degrees and is converted to radians
 * first. Most calls do nothing for an unknown surface or a surface without a texture. Only the
 * part_ext call reports a missing surface. GR_Surface_Screenshot_Part flushes the batch and then
 * copies a rectangle of the surface's pixels into a new bitmap. The parts of the rectangle outside
 * the texture are not copied.
 */
#include "gfx/surface_draw.h"

#include <algorithm>
#include <cstring>

#include "code/error.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "gfx/bitmap.h"
#include "gfx/display_state.h"
#include "gfx/graphics_flush.h"
#include "gfx/pixel_transfer.h"
#include "gfx/surface_table.h"
#include "gfx/texture.h"
#include "gfx/texture_draw.h"
#include "gfx/texture_table.h"

namespace {
// π / 180; multiplying an angle in degrees by this gives radians.
constexpr float kDegToRad = 0.017453292f;

// The surface's texture-table slot, or -1 for an unknown id or a surface without texture.
int SlotOf(int id) { return GR_Surface_Get_Texture(id); }
}  // namespace

void GR_Surface_DrawSimple(int id, float x, float y) {
  const int slot = SlotOf(id);
  if (slot >= 0) GR_Texture_Draw_Simple(slot, x, y);
}

void GR_Surface_Draw(int id, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                     float alpha) {
  const int slot = SlotOf(id);
  // The source origin is 0,0, so the whole surface texture is drawn.
  if (slot >= 0) GR_Texture_Draw(slot, 0.0f, 0.0f, x, y, xscale, yscale, angle * kDegToRad, colour, alpha);
}

void GR_Surface_DrawStretched(int id, float x, float y, float width, float height, uint32_t colour, float alpha) {
  const RSurface* s = GR_Surface_Get(id);
  // The scales are derived from the requested size. For example, a 64-pixel-wide surface drawn 128
  // wide gets xscale 2. Non-positive sizes or an empty surface return first, so there is no
  // division by zero.
  if (s == nullptr || s->texture < 0 || width <= 0.0f || height <= 0.0f || s->width < 1 || s->height < 1) return;
  GR_Texture_Draw(s->texture, 0.0f, 0.0f, x, y, width / static_cast<float>(s->width),
                  height / static_cast<float>(s->height), 0.0f, colour, alpha);
}

bool QJZSL_draw_surface_part_ext(int id, float left, float top, float width, float height, float x, float y,
                                 float xscale, float yscale, uint32_t colour, float alpha) {
  // Only this call reports a missing surface and returns false. An existing surface without a
  // texture returns true and draws nothing.
  if (!GR_Surface_Exists(id)) {
    Error_Show_Action("Trying to use non-existing surface.", false);
    return false;
  }
  const int slot = SlotOf(id);
  if (slot < 0) return true;
  // The angle is fixed at 0, so this part draw is never rotated.
  return GR_Texture_Draw_Part(slot, left, top, width, height, x, y, xscale, yscale, 0.0f, colour, alpha);
}

void GR_Surface_DrawGeneral(int id, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, float alpha) {
  const int slot = SlotOf(id);
  if (slot >= 0)
    GR_Texture_Draw_Part_Color(slot, left, top, width, height, x, y, xscale, yscale, angle * kDegToRad, c1, c2, c3,
                               c4, alpha);
}

void GR_Surface_DrawTiled(int id, float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float rx,
                          float ry, float rw, float rh, uint32_t colour, float alpha) {
  const int slot = SlotOf(id);
  if (slot >= 0)
    GR_Texture_Draw_Tiled(slot, 0.0f, 0.0f, x, y, xscale, yscale, htiled, vtiled, rx, ry, rw, rh, colour, alpha);
}

IBitmap* GR_Surface_Screenshot_Part(int id, int x, int y, int width, int height) {
  if (!g_GraphicsInitialised) return nullptr;
  Texture* texture = GR_Texture_Get_Surface(GR_Surface_Get_Texture(id));
  if (texture == nullptr) return nullptr;
  // A size that gives 0 bytes returns null before anything is flushed or allocated.
  const size_t bytes = PixelBlockBytes(width, height);
  if (bytes == 0) return nullptr;
  // Flushes first so that shapes still in the batch are on the surface before its pixels are read.
  Graphics::Flush();
  uint8_t* block = nullptr;
  // The right and bottom edges are computed in 64 bits, so a large x + width cannot overflow int
  // in the bounds test.
  const int64_t right = static_cast<int64_t>(x) + width, bottom = static_cast<int64_t>(y) + height;
  if (x >= 0 && y >= 0 && right <= texture->width && bottom <= texture->height) {
    block = Graphics::Surface_GrabRect(texture, x, y, width, height);
  } else {
    dbg_csol->Output("Trying to grab data from outside surface bounds: x = %d, y = %d, w = %d, h = %d\n", x, y, width,
                     height);
    block = static_cast<uint8_t*>(MemoryManager::Alloc(bytes, MX_TAG, true));
    // Copies only the overlap of the rectangle and the texture. Example: x = -10, y = 0, w = 20 on
    // a 100-wide texture gives cx0 = 0 and cw = 10, so each row goes to column 10 of the block, at
    // 4 bytes per pixel.
    const int cx0 = std::max(x, 0), cy0 = std::max(y, 0);
    const int cx1 = static_cast<int>(std::min<int64_t>(right, texture->width));
    const int cy1 = static_cast<int>(std::min<int64_t>(bottom, texture->height));
    if (block != nullptr && cx1 > cx0 && cy1 > cy0) {
      const int cw = cx1 - cx0, ch = cy1 - cy0;
      if (uint8_t* part = Graphics::Surface_GrabRect(texture, cx0, cy0, cw, ch)) {
        for (int row = 0; row < ch; ++row)
          std::memcpy(block + (static_cast<size_t>(cy0 - y + row) * width + (cx0 - x)) * 4,
                      part + static_cast<size_t>(row) * cw * 4, static_cast<size_t>(cw) * 4);
        MemoryManager::Free(part);
      }
    }
  }
  if (block == nullptr) return nullptr;
  unsigned char* first = nullptr;
  int stride = 0;
  // Rows are copied using the bitmap's own stride, which need not equal width × 4.
  IBitmap* bitmap = NewBitmapObject(7, width, height, &first, &stride);
  if (first != nullptr)
    for (int row = 0; row < height; ++row)
      std::memcpy(first + static_cast<size_t>(row) * stride, block + static_cast<size_t>(row) * width * 4,
                  static_cast<size_t>(width) * 4);
  bitmap->UnlockBits(first);
  // The intermediate block is freed here; the bitmap holds its own copy of the pixels.
  MemoryManager::Free(block);
  return bitmap;
}
