// Render-target textures and the render-buffer stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx/graphics_flush.h"
#include "renderer_gl_fixture.h"
#include "support/gl_call_recorder.h"
#include "support/gl_readback.h"

namespace {
// Adds depth/stencil probing to the clean renderer fixture and, on teardown, pops any
// render-buffer levels a test left pushed before the base reset runs.
class RenderTargetGLTest : public RendererGLTest {
 protected:
  void SetUp() override {
    RendererGLTest::SetUp();
    // The probe runs after the base reset, so it sees the default capabilities and writes the
    // debug lines that the packed-depth test looks for in `console`.
    ProbeDepthStencilSupport();
  }
  void TearDown() override {
    while (renderBufferStackTop > 0) Graphics::RestoreRenderTarget();
    // The probe's capability flags are cleared by hand because ResetRenderer does not touch any of
    // them.
    g_Support24bitDepth = g_SupportPackedDepthStencil = g_SupportDepthStencilAttachment = false;
    g_SupportSeparate8bitStencil = false;
    RendererGLTest::TearDown();
  }

  static Texture* NewTarget(int w, int h) {
    // One level, RGBA8, with the render-target flag; that flag is what gives the texture a
    // framebuffer and a depth renderbuffer, as the next tests check.
    return Graphics::CreateTexture(w, h, 1, eTextureFlags_RenderTarget, eTextureFormat_RGBA8);
  }
  // Fills a render target with one colour through GL directly.
  static void Paint(Texture* t, float r, float g, float b, float a) {
    // Binds the target's own framebuffer for the clear, then rebinds g_CurrentFrameBuffer so the
    // GL binding again matches what the renderer believes is bound.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(t->framebuffer));
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(g_CurrentFrameBuffer));
  }
  // Compares every pixel's first rgba.size() bytes with `rgba`, so callers pass four values; an
  // image with no pixels counts as a match.
  static bool AllBytes(const RgbaImage& image, std::vector<uint8_t> rgba) {
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (!std::equal(rgba.begin(), rgba.end(), image.At(x, y))) return false;
    return true;
  }
};

// On a desktop GL context the probe finds packed 24-bit depth with 8-bit stencil, sets both flags
// and reports both lines on the debug console.
TEST_F(RenderTargetGLTest, DesktopContextsGetPackedDepthStencil) {
  EXPECT_TRUE(g_SupportPackedDepthStencil);
  EXPECT_TRUE(g_SupportDepthStencilAttachment);
  EXPECT_NE(console.debug.All().find("OpenGL: packed 24bit depth/8bit stencil supported\n"), std::string::npos);
  EXPECT_NE(console.debug.All().find("OpenGL: 24bit depth supported\n"), std::string::npos);
}

TEST_F(RenderTargetGLTest, RenderTargetIsACompleteClearedFramebufferWithDepthAndStencil) {
  Texture* t = NewTarget(16, 8);
  ASSERT_NE(t->framebuffer, kNoGLObject);
  // With packed depth-stencil no separate stencil renderbuffer is made; the single depth
  // renderbuffer carries both, as its internal format shows.
  EXPECT_EQ(t->stencilBuffer, kNoGLObject);
  glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(t->depthBuffer));
  GLint format = 0;
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  EXPECT_EQ(format, GL_DEPTH24_STENCIL8);

  // Saving first pushes a copy of the window level, so SetRenderTarget changes that new level and
  // RestoreRenderTarget can return to the window.
  ASSERT_TRUE(Graphics::SaveRenderTarget());
  ASSERT_TRUE(Graphics::SetRenderTarget(0, t));
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  GLint stencilBits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                        GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
  EXPECT_EQ(stencilBits, 8);
  // g_RenderTargetActive is 1 for the window (set by ResetRenderer) and -1 while a texture is
  // bound; restoring sets it back to 1.
  EXPECT_EQ(g_RenderTargetActive, -1);
  EXPECT_EQ(g_CurrFBOWidth, 16);
  // The clear done when the target is set up leaves depth at 1.0 everywhere and colour at all zero
  // bytes.
  const std::vector<float> depth = ReadFramebufferDepth(static_cast<GLuint>(t->framebuffer), 0, 0, 16, 8);
  EXPECT_TRUE(std::all_of(depth.begin(), depth.end(), [](float d) { return d == 1.0f; }));
  EXPECT_TRUE(AllBytes(ReadTextureRgba(static_cast<GLuint>(t->glName)), {0, 0, 0, 0}));
  // The display's viewport and scissor are back after the set-up clear.
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // The viewport width is the display's kGLTestWidth, not the target's 16.
  EXPECT_EQ(viewport[2], kGLTestWidth);
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  ASSERT_TRUE(Graphics::RestoreRenderTarget());
  EXPECT_EQ(g_RenderTargetActive, 1);
  GLint bound = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  // Restoring rebinds framebuffer 0, the window.
  EXPECT_EQ(bound, 0);
}

TEST_F(RenderTargetGLTest, StackHoldsOneHundredLevelsAndRestoreStopsAtTheWindow) {
  {
    // The recorder counts glBindFramebuffer calls while it is in scope; a restore at the bottom of
    // the stack fails without binding anything.
    GLCallRecorder<&epoxy_glBindFramebuffer> binds;
    EXPECT_FALSE(Graphics::RestoreRenderTarget());
    EXPECT_EQ(binds.Count(), 0u);
  }
  // Level 0 is the window, so only kRenderBufferLevels - 1 saves fit; after 99 saves the count is
  // 99 and the next save is refused.
  for (int level = 1; level < kRenderBufferLevels; ++level) ASSERT_TRUE(Graphics::SaveRenderTarget()) << level;
  EXPECT_EQ(countRenderBufferStack(), 99);
  EXPECT_FALSE(Graphics::SaveRenderTarget());
  // The low-level push refuses a full stack too, and the count stays at 99.
  EXPECT_FALSE(pushRenderBufferStack());
  EXPECT_EQ(countRenderBufferStack(), 99);
  EXPECT_EQ(topRenderBufferStack().width, kGLTestWidth);  // copies of level 0
  while (Graphics::RestoreRenderTarget()) {
  }
  EXPECT_EQ(countRenderBufferStack(), 0);
  // An empty stack reports a top whose width is -1.
  EXPECT_EQ(topRenderBufferStack().width, -1);
}

TEST_F(RenderTargetGLTest, ExtraColourSlotsAttachAndListDrawBuffers) {
  // At least four colour attachments are needed because slot 3 is used below.
  ASSERT_GE(g_maxColAttachments, 4);
  Texture* main = NewTarget(8, 8);
  Texture* second = NewTarget(8, 8);
  Texture* third = NewTarget(8, 8);
  // Slot -1 and slot g_maxColAttachments both lie outside 0..g_maxColAttachments-1 and are
  // refused.
  EXPECT_FALSE(Graphics::SetRenderTarget(-1, main));
  EXPECT_FALSE(Graphics::SetRenderTarget(g_maxColAttachments, main));
  Texture* plain = Graphics::CreateTexture(8, 8, 1, eTextureFlags_None, eTextureFormat_RGBA8);
  {
    GLCallRecorder<&epoxy_glBindFramebuffer> binds;
    // A texture without the render-target flag is refused before any framebuffer bind, and the
    // window state is left as it was.
    EXPECT_FALSE(Graphics::SetRenderTarget(0, plain));
    EXPECT_EQ(binds.Count(), 0u);
    EXPECT_EQ(g_CurrentFrameBuffer, 0);
    EXPECT_EQ(g_RenderTargetActive, 1);
  }
  ASSERT_TRUE(Graphics::SaveRenderTarget());
  ASSERT_TRUE(Graphics::SetRenderTarget(0, main));
  // Recording starts after slot 0 is set, so only the two extra-slot calls are counted, one per
  // SetRenderTarget.
  GLCallRecorder<&epoxy_glDrawBuffers> drawBuffers;
  ASSERT_TRUE(Graphics::SetRenderTarget(3, second));
  ASSERT_TRUE(Graphics::SetRenderTarget(1, third));
  ASSERT_EQ(drawBuffers.Count(), 2u);
  // The last glDrawBuffers call lists three buffers, the filled slots 0, 1 and 3 in slot order;
  // that is why DRAW_BUFFER1 is attachment 1 and DRAW_BUFFER2 is attachment 3.
  EXPECT_EQ(std::get<0>(drawBuffers.calls.back()), 3);
  GLint buffer = 0;
  glGetIntegerv(GL_DRAW_BUFFER1, &buffer);
  EXPECT_EQ(buffer, GL_COLOR_ATTACHMENT1);
  glGetIntegerv(GL_DRAW_BUFFER2, &buffer);
  EXPECT_EQ(buffer, GL_COLOR_ATTACHMENT3);
  // Level 1 is the one pushed by SaveRenderTarget, and it records the GL name bound in slot 3.
  EXPECT_EQ(renderBufferStack[1].colourAttachments[3], second->glName);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

  // Textures being drawn into are refused as sources; the stage keeps what it had.
  Texture* source = Graphics::CreateTexture(2, 2, 1, eTextureFlags_None, eTextureFormat_RGBA8);
  // A plain texture is accepted on stage 0 and recorded in _pLastTexture.
  Graphics::SetTexture(0, source);
  ASSERT_EQ(_pLastTexture[0], source);
  // The slot-0 target and an extra-slot texture both count as bound surfaces; each one is refused
  // with the same debug line, and stage 0 keeps `source`.
  for (Texture* busy : {main, second}) {
    console.debug.messages.clear();
    Graphics::SetTexture(0, busy);
    EXPECT_EQ(console.debug.All(), "Trying to set texture that is also bound as surface - bailing...\n");
    EXPECT_EQ(_pLastTexture[0], source);
  }

  // Leaving the level detaches the extra slots from the target's framebuffer.
  ASSERT_TRUE(Graphics::RestoreRenderTarget());
  // Reads the attachment through the target's framebuffer and then rebinds 0 to match the window
  // level that is now current.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(main->framebuffer));
  GLint attached = -1;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT3, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                        &attached);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  EXPECT_EQ(attached, 0);
  // After the restore, `second` is no longer a surface and is accepted as a source.
  Graphics::SetTexture(0, second);
  EXPECT_EQ(_pLastTexture[0], second);
}

TEST_F(RenderTargetGLTest, FlushKeepsSurfacesUnlessForcedAndThenTheyComeBackCleared) {
  Texture* t = NewTarget(4, 4);
  Paint(t, 1.0f, 0.0f, 0.0f, 1.0f);
  // Without the force flag, neither flushing this texture nor a full TextureFlush(true) frees a
  // render target's GL texture or its red contents.
  Graphics::FlushTexture(t);
  Graphics::TextureFlush(true);
  ASSERT_NE(t->glName, kNoGLObject);
  EXPECT_TRUE(AllBytes(ReadTextureRgba(static_cast<GLuint>(t->glName)), {255, 0, 0, 255}));

  // With g_bForceSurfaceFlush set, the flush frees both the GL texture and the framebuffer; the
  // flag is cleared at once so later flushes are not forced.
  g_bForceSurfaceFlush = true;
  Graphics::FlushTexture(t);
  g_bForceSurfaceFlush = false;
  EXPECT_EQ(t->glName, kNoGLObject);
  EXPECT_EQ(t->framebuffer, kNoGLObject);
  ASSERT_TRUE(Graphics::SaveRenderTarget());
  // Setting the flushed texture as a target rebuilds its framebuffer, and the rebuilt texture
  // comes back cleared to zero with the red gone.
  ASSERT_TRUE(Graphics::SetRenderTarget(0, t));
  ASSERT_NE(t->framebuffer, kNoGLObject);
  EXPECT_TRUE(AllBytes(ReadTextureRgba(static_cast<GLuint>(t->glName)), {0, 0, 0, 0}));
}

TEST_F(RenderTargetGLTest, ImagesLargerThanTheirTextureAreCropped) {
  // With NPOT off, sizes round up to powers of two and are capped at MAX_TEXTURE_SIZE, which is
  // 2048 after the base reset: 3000x100 becomes 2048x128.
  g_SupportNPOT = false;
  std::vector<uint8_t> wide(static_cast<size_t>(3000) * 100 * 4);
  // Each pixel stores its column in red (cut to 8 bits by the cast) and its row in green; blue
  // stays 0 from the vector's zero fill, so a read-back pixel shows where it came from.
  for (size_t i = 0; i < wide.size(); i += 4) {
    const size_t pixel = i / 4;
    wide[i] = static_cast<uint8_t>(pixel % 3000);
    wide[i + 1] = static_cast<uint8_t>(pixel / 3000);
    wide[i + 3] = 255;
  }
  ImageInfo info{};
  Texture* t = Graphics::CreateTextureFromData(wide.data(), 3000, 100, &info, eTextureFormat_RGBA8);
  EXPECT_EQ(info.width, 2048);
  EXPECT_EQ(info.height, 128);
  EXPECT_EQ(info.bitsPerPixel, 32);
  const RgbaImage image = ReadTextureRgba(static_cast<GLuint>(t->glName));
  ASSERT_EQ(image.width, 2048);
  // Pixel (2047, 99) still holds source column 2047: red is 2047 % 256 = 255 and green is 99, so
  // the image was cropped at 2048 columns rather than scaled.
  EXPECT_EQ(image.Pixel(2047, 99), (std::array<uint8_t, 4>{static_cast<uint8_t>(2047 % 256), 99, 0, 255}));
  // Rows 100 to 127 of the 128-row texture lie past the 100-row source and stay zero.
  EXPECT_EQ(image.Pixel(5, 100), (std::array<uint8_t, 4>{0, 0, 0, 0}));  // below the image: cleared

  Texture* small = Graphics::CreateTextureFromData(wide.data(), 100, 60, &info, eTextureFormat_RGBA8);
  // 100x60 rounds up to 128x64, which is under the cap, and the texture is marked resident.
  EXPECT_EQ(small->width, 128);
  EXPECT_EQ(small->height, 64);
  EXPECT_NE(small->flags & kTextureFlagResident, 0u);

  Texture* target = Graphics::CreateTexture(4, 2, 1, eTextureFlags_None, eTextureFormat_RGBA8);
  // The 3000x100 source is copied onto a 4x2 texture; pixel (3, 1) comes out as red 3 and green 1,
  // so rows are read with the source's 3000-pixel width and cropped to the top-left corner.
  EXPECT_TRUE(Graphics::CopySurface(target, 0, 3000, 100, wide.data()));
  EXPECT_EQ(console.debug.messages.back(), "finished(2)!!\n");
  const RgbaImage copied = ReadTextureRgba(static_cast<GLuint>(target->glName));
  EXPECT_EQ(copied.Pixel(3, 1), (std::array<uint8_t, 4>{3, 1, 0, 255}));
}

TEST_F(RenderTargetGLTest, UpdateRegionClipsAndNeedsCpuPixels) {
  Texture* t = Graphics::CreateTexture(4, 4, 1, eTextureFlags_None, eTextureFormat_RGBA8);
  EXPECT_TRUE(Graphics::UpdateRegion(t, 0, 0, 4, 4));  // no GL texture yet: nothing to do
  const std::vector<uint8_t> zero(4 * 4 * 4, 0);
  // Uploading zeros through CopySurface creates the GL texture, so later UpdateRegion calls have
  // something to update.
  Graphics::CopySurface(t, 0, 4, 4, zero.data());
  ASSERT_NE(t->glName, kNoGLObject);
  // t->pixels is the CPU copy; filling it with 200 lets the read-back show which texels
  // UpdateRegion uploaded.
  std::fill(t->pixels, t->pixels + 4 * 4 * 4, 200);
  g_LastTextureDirty[0] = 0;
  // On a 4x4 texture, x from -2 with width 4 clips to columns 0..1, and y from 1 with height 10
  // clips to rows 1..3; stage 0's dirty flag becomes 1.
  EXPECT_TRUE(Graphics::UpdateRegion(t, -2, 1, 4, 10));  // clipped to x 0..1, y 1..3
  EXPECT_EQ(g_LastTextureDirty[0], 1);
  const RgbaImage image = ReadTextureRgba(static_cast<GLuint>(t->glName));
  EXPECT_EQ(image.Pixel(0, 1)[0], 200);
  EXPECT_EQ(image.Pixel(1, 3)[0], 200);
  // (2, 1) is right of the clipped rectangle and (0, 0) is above it, so both keep the uploaded
  // zeros.
  EXPECT_EQ(image.Pixel(2, 1)[0], 0);
  EXPECT_EQ(image.Pixel(0, 0)[0], 0);
  EXPECT_TRUE(Graphics::UpdateRegion(t, 10, 10, 4, 4));  // nothing left
  // An origin and a width near INT_MAX, whose sum does not fit in an int, are treated as lying
  // entirely right of the texture: nothing is uploaded and the call returns true.
  EXPECT_TRUE(Graphics::UpdateRegion(t, 0x7FFFFFF0, 0, 0x7FFFFFF0, 4));

  Texture* target = NewTarget(4, 4);
  // Render targets have no CPU pixels to upload and are refused, as is a null texture.
  EXPECT_FALSE(Graphics::UpdateRegion(target, 0, 0, 4, 4));
  EXPECT_FALSE(Graphics::UpdateRegion(nullptr, 0, 0, 4, 4));
}
}  // namespace
