#include "gfx/texture_grab.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/memory_manager.h"
#include "gfx/gl.h"
#include "gfx/graphics_flush.h"
#include "gfx/image_png_read.h"
#include "gfx/pixel_transfer.h"
#include "gfx/render_target.h"
#include "gfx/texture.h"
#include "gfx/texture_payload.h"
#include "gfx/texture_pixels.h"

namespace Graphics {
namespace {

// The part of the w x h rectangle at (x, y) that lies inside a width x height image.
struct Clip {
  int x0, y0, x1, y1;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

Clip ClipTo(int x, int y, int w, int h, int width, int height) {
  const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(x) + w, width);
  const int64_t y1 = std::min<int64_t>(static_cast<int64_t>(y) + h, height);
  return {std::max(x, 0), std::max(y, 0), static_cast<int>(std::max<int64_t>(x1, 0)),
          static_cast<int>(std::max<int64_t>(y1, 0))};
}

// A zeroed block for w x h pixels (checked against the largest block by the caller); null when refused.
uint8_t* NewBlock(int w, int h) {
  return static_cast<uint8_t*>(MemoryManager::Alloc(PixelBlockBytes(w, h), MX_TAG, true));
}

// The texture's CPU-side pixels and their size. A PNG page is decoded at full resolution whatever the
// global texture scale (the rectangle is in the page's own pixels, and a page not yet resident still has
// the size its header gives); other textures keep their size. *mustFree tells whether the caller frees them.
unsigned char* CPUPixels(Texture* texture, int* width, int* height, bool* mustFree) {
  if (texture->source != nullptr &&
      ReadTexturePayload(texture->source, texture->sourceSize).kind == TexturePayloadKind::Png) {
    const int length = texture->sourceSize > INT32_MAX ? INT32_MAX : static_cast<int>(texture->sourceSize);
    unsigned char* pixels = ReadPNGFile(texture->source, length, width, height, false);
    *mustFree = pixels != nullptr;
    return pixels;
  }
  *width = texture->width;
  *height = texture->height;
  return _GetCPUSideTextureData(texture, mustFree);
}

uint8_t* GrabFromCPU(const unsigned char* pixels, int width, int height, int x, int y, int w, int h) {
  uint8_t* block = NewBlock(w, h);
  const Clip c = ClipTo(x, y, w, h, width, height);
  if (block == nullptr || c.Empty()) return block;
  const size_t stride = static_cast<size_t>(width) * 4;
  const size_t bytes = static_cast<size_t>(c.x1 - c.x0) * 4;
  for (int row = c.y0; row < c.y1; ++row) {
    std::memcpy(block + (static_cast<size_t>(row - y) * w + (c.x0 - x)) * 4,
                pixels + static_cast<size_t>(row) * stride + static_cast<size_t>(c.x0) * 4, bytes);
  }
  return block;
}

uint8_t* GrabThroughFramebuffer(Texture* texture, int x, int y, int w, int h) {
  uint8_t* block = NewBlock(w, h);
  if (block == nullptr) return nullptr;
  Flush();
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glFlush();
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                         static_cast<GLuint>(texture->glName), 0);
  glFlush();
  // Only the part inside the texture is read (GL leaves reads outside a framebuffer undefined); rows of the
  // block are w pixels long whatever the width read.
  const Clip c = ClipTo(x, y, w, h, texture->width, texture->height);
  if (!c.Empty()) {
    glPixelStorei(GL_PACK_ROW_LENGTH, w);
    glReadPixels(c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0, GL_RGBA, GL_UNSIGNED_BYTE,
                 block + (static_cast<size_t>(c.y0 - y) * w + (c.x0 - x)) * 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  }
  glDeleteFramebuffers(1, &framebuffer);
  DBG_BIND_FRAMEBUFFER(g_CurrentFrameBuffer);
  return block;
}

}  // namespace

uint8_t* Texture_GrabRect(Texture* texture, int x, int y, int w, int h) {
  if (texture == nullptr || PixelBlockBytes(w, h) == 0) return nullptr;
  const bool surface = texture->framebuffer != kNoGLObject;
  if (!surface && (g_TextureScale != 1 || texture->glName == kNoGLObject)) {
    bool mustFree = false;
    int width = 0, height = 0;
    unsigned char* pixels = CPUPixels(texture, &width, &height, &mustFree);
    if (pixels != nullptr) {
      uint8_t* block = GrabFromCPU(pixels, width, height, x, y, w, h);
      if (mustFree) MemoryManager::Free(pixels);
      return block;
    }
  }
  if (texture->glName == kNoGLObject) return nullptr;
  return GrabThroughFramebuffer(texture, x, y, w, h);
}

}  // namespace Graphics
