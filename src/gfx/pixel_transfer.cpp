/*
 * Moves RGBA pixel blocks between GL and memory. PixelBlockBytes sizes a block before it is
 * allocated. Surface_GrabRect reads a surface's framebuffer into a zeroed memory-manager block,
 * Surface_SetRect uploads a block into a surface's texture, and SurfaceCopy draws one texture into
 * another's framebuffer under a temporary orthographic projection. The screenshot and pixel
 * readers take their block from Graphics::GrabScreenRect, copy or read it, then free it. The
 * surface functions flush the pending batch before touching GL, and those that switch framebuffers
 * bind g_CurrentFrameBuffer again afterwards.
 */
#include "gfx/pixel_transfer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/memory_manager.h"
#include "gfx/bitmap.h"
#include "gfx/display_state.h"
#include "gfx/gl.h"
#include "gfx/graphics_flush.h"
#include "gfx/graphics_matrix.h"
#include "gfx/projection_3d.h"
#include "gfx/render_region.h"
#include "gfx/render_target.h"
#include "gfx/screen_grab.h"
#include "gfx/texture.h"
#include "gfx/texture_draw.h"
#include "gfx/texture_upload.h"
#include "room/room_display.h"

size_t PixelBlockBytes(int64_t width, int64_t height) {
  // Callers treat a result of 0 as "no block", so a side that is not positive ends the operation.
  if (width <= 0 || height <= 0) return 0;
  // A memory-manager block records its size in 31 bits.
  constexpr int64_t kLargest = std::numeric_limits<int32_t>::max() - 64;
  // The limit is checked by dividing rather than multiplying, so the check itself cannot overflow.
  // Width is first kept below kLargest / 4, which makes width * 4 safe, and then height is bounded
  // by kLargest / (width * 4). For example, width 1000 allows heights up to 2147483583 / 4000 =
  // 536870.
  if (width > kLargest / 4 || height > kLargest / (width * 4)) return 0;
  return static_cast<size_t>(width * height * 4);
}

namespace Graphics {

uint8_t* Surface_GrabRect(Texture* surface, int x, int y, int w, int h) {
  const size_t bytes = PixelBlockBytes(w, h);
  if (surface == nullptr || surface->framebuffer == kNoGLObject || bytes == 0 || !g_GraphicsInitialised)
    return nullptr;
  // Flushing first makes queued drawing reach the framebuffer before it is read.
  Flush();
  // Alignment 4 matches the tight packing, since every RGBA row of w * 4 bytes is a multiple of 4,
  // so GL inserts no row padding.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glFlush();
  // Zeroed: GL leaves pixels outside the framebuffer as they were.
  auto* block = static_cast<uint8_t*>(MemoryManager::Alloc(bytes, MX_TAG, true));
  // Nothing has been bound yet, so there is no framebuffer to restore on this early return.
  if (block == nullptr) return nullptr;
  DBG_BIND_FRAMEBUFFER(surface->framebuffer);
  glFlush();
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, block);
  DBG_BIND_FRAMEBUFFER(g_CurrentFrameBuffer);
  return block;
}

void Surface_SetRect(const uint8_t* pixels, Texture* surface, int x, int y, int w, int h) {
  if (pixels == nullptr || surface == nullptr || surface->glName == kNoGLObject || !g_GraphicsInitialised) return;
  Flush();
  // Clipping example: x = -3, w = 10 on a 5-wide texture gives x0 = 0 and keptW = 7; then 0 + 7 >
  // 5 clips the width to 5, and skipX below becomes 3.
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int64_t keptW = static_cast<int64_t>(w) + std::min(x, 0), keptH = static_cast<int64_t>(h) + std::min(y, 0);
  const int64_t clippedW = x0 + keptW > surface->width ? surface->width - x0 : keptW;
  const int64_t clippedH = y0 + keptH > surface->height ? surface->height - y0 : keptH;
  // When nothing overlaps the texture, it returns before any texture is bound.
  if (clippedW <= 0 || clippedH <= 0) return;
  BindTextureOutOfBand(static_cast<uint32_t>(surface->glName));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // The whole block lies inside the texture, so a single upload reads it with its natural stride
  // of w pixels.
  if (x >= 0 && y >= 0 && clippedW == w && clippedH == h) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return;
  }
  const int64_t skipX = std::max(-x, 0), skipY = std::max(-y, 0);
  for (int64_t i = 0; i < clippedH; ++i) {
    // The source stride stays the full w pixels even when fewer are uploaded. skipY and skipX step
    // past the rows and columns clipped off at the top and left.
    const uint8_t* row = pixels + ((skipY + i) * w + skipX) * 4;
    // Uploading one row at a time lets each row start at its own offset in the block, without
    // changing the unpack row length.
    glTexSubImage2D(GL_TEXTURE_2D, 0, x0, static_cast<GLint>(y0 + i), static_cast<GLsizei>(clippedW), 1, GL_RGBA,
                    GL_UNSIGNED_BYTE, row);
  }
}

void SurfaceCopy(Texture* destination, int dx, int dy, Texture* source, int sx, int sy, int w, int h) {
  if (destination == nullptr || source == nullptr || destination->framebuffer == kNoGLObject ||
      !g_GraphicsInitialised)
    return;
  Flush();
  // The ortho projection below overwrites the view and projection, so all three matrices are saved
  // here and restored after the draw.
  qjMatrix view, projection, world;
  GetMatrix(eMatrix_View, view.m);
  GetMatrix(eMatrix_Projection, projection.m);
  GetMatrix(eMatrix_World, world.m);

  DBG_BIND_FRAMEBUFFER(destination->framebuffer);
  // GR_3D_Projection_Ortho takes its y sign from g_RenderTargetActive. Forcing -1 gives surface
  // orientation for this draw, and the real sign is put back straight afterwards so later drawing
  // is unaffected.
  const int32_t sign = g_RenderTargetActive;
  g_RenderTargetActive = -1;
  const float dw = static_cast<float>(destination->width), dh = static_cast<float>(destination->height);
  GR_3D_Projection_Ortho(0.0f, 0.0f, dw, dh, 0.0f);
  g_RenderTargetActive = sign;
  // Setting GL directly here, rather than through SetViewPort, leaves old_view_port_* holding the
  // caller's viewport for the restore below.
  glViewport(0, 0, destination->width, destination->height);
  glScissor(0, 0, destination->width, destination->height);

  const float fx = static_cast<float>(dx), fy = static_cast<float>(dy);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // A zero or negative size becomes 1, which avoids dividing by zero. UV example: source width
  // 256, sx 64 and w 128 give u from 0.25 to 0.75.
  const float sw = source->width > 0 ? static_cast<float>(source->width) : 1.0f;
  const float sh = source->height > 0 ? static_cast<float>(source->height) : 1.0f;
  DrawIt_Color(source, fx, fy, fx + fw, fy, fx + fw, fy + fh, fx, fy + fh, static_cast<float>(sx) / sw,
               static_cast<float>(sy) / sh, static_cast<float>(sx + w) / sw, static_cast<float>(sy + h) / sh,
               0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
  // The quad must be flushed while the destination framebuffer and projection are still in place.
  Flush();

  SetMatrices(world.m, view.m, projection.m);
  SetViewPort(old_view_port_x, old_view_port_y, old_view_port_w, old_view_port_h);
  DBG_BIND_FRAMEBUFFER(g_CurrentFrameBuffer);
}

}  // namespace Graphics

IBitmap* GR_D3D_Screenshot_Part(int x, int y, int w, int h) {
  // Only the size of the room extents bounds the screenshot rectangle, not their position.
  const int availableW = g_roomExtents.right - g_roomExtents.left;
  const int availableH = g_roomExtents.bottom - g_roomExtents.top;
  x = std::max(x, 0);
  // The sum is taken in 64 bits so a large x + w cannot wrap. Example: availableW 640, x 600, w
  // 100 shrinks w to 40.
  if (static_cast<int64_t>(x) + w > availableW) w = availableW - x;
  y = std::max(y, 0);
  if (static_cast<int64_t>(y) + h > availableH) h = availableH - y;
  if (w < 1 || h < 1) return nullptr;
  unsigned char* first = nullptr;
  int stride = 0;
  IBitmap* bitmap = NewBitmapObject(7, w, h, &first, &stride);
  int readW = w, readH = h;
  // Block rows are tightly packed at w * 4 bytes, while bitmap rows are stride bytes apart, so
  // rows are copied one by one.
  if (uint8_t* block = Graphics::GrabScreenRect(w, h, x, y, &readW, &readH)) {
    if (first != nullptr)
      for (int row = 0; row < h; ++row)
        std::memcpy(first + static_cast<size_t>(row) * stride, block + static_cast<size_t>(row) * w * 4,
                    static_cast<size_t>(w) * 4);
    // The block is freed even when the bitmap gave no pixel pointer.
    MemoryManager::Free(block);
  }
  bitmap->UnlockBits(first);
  return bitmap;
}

uint32_t GR_D3D_GetPixel(int x, int y) {
  int w = 1, h = 1;
  uint8_t* block = Graphics::GrabScreenRect(1, 1, x, y, &w, &h);
  if (block == nullptr) return 0;
  uint32_t word = 0;
  // The four bytes are copied in memory order into the word.
  std::memcpy(&word, block, 4);
  MemoryManager::Free(block);
  return word;
}
