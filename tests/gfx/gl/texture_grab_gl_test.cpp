// Reading texture rectangles back: from the CPU-side pixels or through a temporary framebuffer, clipped to
// the texture, with the current framebuffer bound again afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "gfx/image_png_read.h"
#include "gfx/texture_grab.h"
#include "png_payload.h"
#include "renderer_gl_fixture.h"
#include "support/image_fixtures.h"
#include "gfx/texture_binding.h"

namespace {
using TextureGrabGLTest = RendererGLTest;

// Pixel (x, y) of a width-wide image: red x, green y, blue 7, alpha 255.
std::vector<uint8_t> Coordinates(int width, int height) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) rgba.insert(rgba.end(), {uint8_t(x), uint8_t(y), 7, 255});
  return rgba;
}

// The grabbed block as a vector, freed; an empty vector for null.
std::vector<uint8_t> Take(uint8_t* block, int w, int h) {
  if (block == nullptr) return {};
  std::vector<uint8_t> out(block, block + static_cast<size_t>(w) * h * 4);
  MemoryManager::Free(block);
  return out;
}

// What a w x h grab at (x, y) of a Coordinates image of width x height holds: zeros outside the image.
std::vector<uint8_t> Expected(int x, int y, int w, int h, int width, int height) {
  std::vector<uint8_t> out;
  for (int r = y; r < y + h; ++r)
    for (int c = x; c < x + w; ++c) {
      if (c >= 0 && r >= 0 && c < width && r < height)
        out.insert(out.end(), {uint8_t(c), uint8_t(r), 7, 255});
      else
        out.insert(out.end(), {0, 0, 0, 0});
    }
  return out;
}

using fixtures::MakeRawPayload;

struct Rect {
  int x, y, w, h;
};
// Inside, overlapping each edge, and wholly outside.
const Rect kRects[] = {{1, 2, 3, 2}, {-2, -1, 4, 3}, {4, 3, 5, 5}, {-1, 0, 9, 7}, {20, 20, 2, 2}};

TEST_F(TextureGrabGLTest, EncodedPagesWithoutAGLTextureAreReadFromTheirPixelsClipped) {
  const std::vector<uint8_t> rgba = Coordinates(6, 5);
  const std::string png = Png(6, 5, rgba);
  const std::vector<unsigned char> raw = MakeRawPayload(6, 5, 0, rgba);
  for (Texture* t : {Graphics::CreateTextureFromFile(png.data(), uint32_t(png.size()), nullptr, eTextureFormat_RGBA8,
                                                     true),
                     Graphics::CreateTextureFromFile(raw.data(), uint32_t(raw.size()), nullptr, eTextureFormat_RGBA8,
                                                     true)}) {
    for (const Rect& r : kRects)
      EXPECT_EQ(Take(Graphics::Texture_GrabRect(t, r.x, r.y, r.w, r.h), r.w, r.h), Expected(r.x, r.y, r.w, r.h, 6, 5))
          << r.x << "," << r.y;
    EXPECT_EQ(t->glName, kNoGLObject);  // no GL work for a CPU read
  }
}

TEST_F(TextureGrabGLTest, ResidentTexturesAreReadThroughAFramebufferUnlessTheScaleIsNotOne) {
  const std::vector<uint8_t> rgba = Coordinates(6, 5);
  Texture* t = Graphics::CreateTextureFromData(rgba.data(), 6, 5, nullptr, eTextureFormat_RGBA8);
  ASSERT_NE(t->glName, kNoGLObject);
  // The CPU copy now differs from the GL texture, so the route taken shows in the result.
  std::memset(t->pixels, 0x55, static_cast<size_t>(6) * 5 * 4);
  GLuint other = 0;
  glGenFramebuffers(1, &other);
  g_CurrentFrameBuffer = static_cast<int32_t>(other);
  for (const Rect& r : kRects)
    EXPECT_EQ(Take(Graphics::Texture_GrabRect(t, r.x, r.y, r.w, r.h), r.w, r.h), Expected(r.x, r.y, r.w, r.h, 6, 5))
        << r.x << "," << r.y;
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(bound, static_cast<GLint>(other));
  GLint rowLength = -1;
  glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
  EXPECT_EQ(rowLength, 0);

  g_TextureScale = 2;
  const std::vector<uint8_t> cpu = Take(Graphics::Texture_GrabRect(t, 0, 0, 2, 1), 2, 1);
  g_TextureScale = 1;
  EXPECT_EQ(cpu, std::vector<uint8_t>(8, 0x55));
  g_CurrentFrameBuffer = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &other);
}

TEST_F(TextureGrabGLTest, UnderATextureScaleOf2APngPageIsReadAtFullResolution) {
  const std::vector<uint8_t> rgba = Coordinates(6, 4);
  const std::string png = Png(6, 4, rgba);
  Texture* t = Graphics::CreateTextureFromFile(png.data(), uint32_t(png.size()), nullptr, eTextureFormat_RGBA8, true);
  g_TextureScale = 2;
  const std::vector<uint8_t> before = Take(Graphics::Texture_GrabRect(t, 4, 2, 3, 2), 3, 2);
  Graphics::SetTexture(0, t);  // resident: the GL texture is reduced to 3 x 2
  const int residentWidth = t->width;
  const std::vector<uint8_t> after = Take(Graphics::Texture_GrabRect(t, 4, 2, 3, 2), 3, 2);
  g_TextureScale = 1;
  EXPECT_EQ(residentWidth, 3);
  EXPECT_EQ(before, Expected(4, 2, 3, 2, 6, 4));
  EXPECT_EQ(after, Expected(4, 2, 3, 2, 6, 4));
}

TEST_F(TextureGrabGLTest, SurfacesAreReadFromTheirGLTextureWhateverTheScale) {
  Texture* surface = Graphics::CreateTexture(4, 4, 0, eTextureFlags_RenderTarget, eTextureFormat_RGBA8);
  ASSERT_NE(surface->framebuffer, kNoGLObject);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(surface->framebuffer));
  glDisable(GL_SCISSOR_TEST);
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  g_TextureScale = 2;
  const std::vector<uint8_t> got = Take(Graphics::Texture_GrabRect(surface, 3, 3, 2, 1), 2, 1);
  g_TextureScale = 1;
  EXPECT_EQ(got, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 0, 0}));
}

TEST_F(TextureGrabGLTest, UnreadableTexturesAndEmptyRectanglesGiveNull) {
  const std::vector<unsigned char> raw16 = MakeRawPayload(2, 2, 1, std::vector<uint8_t>(8, 0xFF));
  Texture* t = Graphics::CreateTextureFromFile(raw16.data(), uint32_t(raw16.size()), nullptr, eTextureFormat_RGBA8,
                                               true);
  EXPECT_EQ(Graphics::Texture_GrabRect(t, 0, 0, 1, 1), nullptr);  // 16-bit payload, no GL texture
  EXPECT_EQ(Graphics::Texture_GrabRect(nullptr, 0, 0, 1, 1), nullptr);
  const std::vector<uint8_t> rgba = Coordinates(2, 2);
  Texture* data = Graphics::CreateTextureFromData(rgba.data(), 2, 2, nullptr, eTextureFormat_RGBA8);
  EXPECT_EQ(Graphics::Texture_GrabRect(data, 0, 0, 0, 1), nullptr);
  EXPECT_EQ(Graphics::Texture_GrabRect(data, 0, 0, 1, -1), nullptr);
}

}  // namespace
