// The view's render target and the PVRTC upload bridge.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/gl_render_target.h"
#include "host/gl_utility.h"
#include "support/png_file.h"
#include "support/recording_console.h"
#include "support/temp_directory.h"
#include "view_fixture.h"

namespace {

using RenderTargetTest = HeadlessViewTest;

// Checks that building the target restores framebuffer 0, gives 24 depth and 8 stencil bits, and
// that saveToPNGNamed writes the picture with its top row first, although GL numbers rows from the
// bottom.
TEST_F(RenderTargetTest, ATargetIsCompleteAndSavesItsPictureTopRowFirst) {
  OpenView(64, 64);
  GLRenderTarget target(640, 480);
  ASSERT_TRUE(target.isOk());
  EXPECT_NE(target.textureName(), 0u);
  EXPECT_NE(target.depthTextureName(), 0u);
  EXPECT_NE(target.renderBuffer(), 0u);
  EXPECT_FLOAT_EQ(target.aspectWbyH(), 640.0f / 480.0f);
  GLint bound = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0) << "building the target leaves the window's framebuffer bound";

  // Blue everywhere, then red over the upper half (GL rows 240 to 479).
  glBindFramebuffer(GL_FRAMEBUFFER, target.renderBuffer());
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  GLint depth = 0, stencil = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                        GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                        GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencil);
  EXPECT_EQ(depth, 24);
  EXPECT_EQ(stencil, 8);
  glViewport(0, 0, 640, 480);
  glDisable(GL_SCISSOR_TEST);  // the shared context keeps whatever scissor box an earlier case left on
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  // The box (0, 240, 640, 240) covers GL rows 240 to 479, the upper half in GL's bottom-up order,
  // so only that half turns red.
  glScissor(0, 240, 640, 240);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  // The window's framebuffer is bound again before the save, so the save cannot depend on the
  // target still being bound.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  TempDirectory dir;
  const std::string path = dir / "target.png";
  ASSERT_TRUE(target.saveToPNGNamed(path.c_str()));
  RgbaImage saved;
  ASSERT_TRUE(ReadPngFile(path, saved));
  ASSERT_EQ(saved.width, 640);
  ASSERT_EQ(saved.height, 480);
  const std::array<uint8_t, 4> red = {255, 0, 0, 255}, blue = {0, 0, 255, 255};
  // Saved row 0 is GL row 479: red fills saved rows 0 to 239 and blue rows 240 to 479, and these
  // four corners sit on each side of that boundary.
  EXPECT_EQ(saved.Pixel(0, 0), red);
  EXPECT_EQ(saved.Pixel(639, 239), red);
  EXPECT_EQ(saved.Pixel(0, 240), blue);
  EXPECT_EQ(saved.Pixel(639, 479), blue);

  // A path that cannot be written fails and leaves nothing behind.
  EXPECT_FALSE(target.saveToPNGNamed((dir / "no/such/folder/x.png").c_str()));
}

// Sides of 0, -5 and 1e9 each give a target GL cannot complete; the constructor logs one line, and
// every later call must do nothing.
TEST_F(RenderTargetTest, ASizeGLCannotHoldGivesAnIncompleteTargetThatDoesNothing) {
  OpenView(64, 64);
  for (double side : {0.0, -5.0, 1e9}) {
    SCOPED_TRACE(side);
    ConsoleRecording console;
    GLRenderTarget target(side, 16);
    EXPECT_FALSE(target.isOk());
    // The debug text is compared whole, so a second log line or another status text fails the
    // case.
    EXPECT_EQ(console.debug.All(), "Ooops frame buffer Kaput 0x0000 (0)\n");
    EXPECT_FALSE(target.saveToPNGNamed("/tmp/never-written.png"));
    // These calls only have to return quietly; any GL error they leave is reported by the
    // fixture's CloseView at teardown.
    target.bindTexture();
    target.unbindRenderTarget();
  }
}

// A legacy PVR header (52 bytes) for an 8 x 8 picture at 4 bits per pixel, then its 2 x 2 blocks.
std::vector<unsigned char> PvrData() {
  // 52 header bytes plus 32 of data: 8 x 8 pixels at 4 bits each is 8 * 8 * 4 / 8 = 32 bytes, four
  // 8-byte blocks.
  std::vector<unsigned char> data(52 + 32, 0);
  auto put = [&](size_t at, uint32_t v) { std::memcpy(data.data() + at, &v, 4); };
  put(0, 52);
  put(4, 8);
  put(8, 8);
  put(24, 4);
  std::memcpy(data.data() + 44, "PVR!", 4);
  for (size_t i = 52; i < data.size(); i += 8) put(i + 4, 0xFFFF8000u);  // opaque colours
  return data;
}

// Reads the level-0 width of the texture bound to GL_TEXTURE_2D; the 2 x 2 placeholder gives 2, so
// an unchanged width shows that a refused upload left the texture alone.
GLint BoundWidth() {
  GLint width = -1;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  return width;
}

TEST_F(RenderTargetTest, PvrDataUploadsOnlyWhenItsTagAndLengthHoldUp) {
  OpenView(64, 64);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  const unsigned char pixels[16] = {};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);

  std::vector<unsigned char> untagged = PvrData();
  untagged[44] = 'X';
  const std::vector<unsigned char> good = PvrData();
  std::vector<unsigned char> huge = PvrData();
  // 16384 on each side at 4 bits per pixel promises 16384 * 16384 / 2 = 134217728 bytes against
  // the 32 that follow.
  const uint32_t side = 1u << 14;
  std::memcpy(huge.data() + 4, &side, 4);  // promises far more blocks than follow
  std::memcpy(huge.data() + 8, &side, 4);
  const struct {
    const char* name;
    const std::vector<unsigned char>* data;
    uint32_t length;
  } refused[] = {{"no tag", &untagged, static_cast<uint32_t>(untagged.size())},
                 {"one byte short", &good, static_cast<uint32_t>(good.size() - 1)},
                 {"sizes larger than the data", &huge, static_cast<uint32_t>(huge.size())},
                 {"shorter than a header", &good, 40}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    // Each refused buffer must return false and leave the bound texture 2 wide; the "shorter than
    // a header" case passes 40 of the 52 header bytes.
    EXPECT_FALSE(GLUploadPVRTTexture(0, 0, r.data->data(), r.length));
    EXPECT_EQ(BoundWidth(), 2);
  }
  EXPECT_FALSE(GLUploadPVRTTexture(0, 0, nullptr, 0));

  // The whole good buffer is 52 + 32 = 84 bytes, exactly what its header promises, so it uploads
  // and the bound texture becomes 8 wide.
  ASSERT_TRUE(GLUploadPVRTTexture(0, 0, good.data(), static_cast<uint32_t>(good.size())));
  EXPECT_EQ(BoundWidth(), 8);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &texture);
}

}  // namespace
