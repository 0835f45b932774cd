// The debugger's texture view (command 18) on the headless context: a texture made from a PNG comes back
// with exactly its pixels, a surface with a shape drawn into it (still the target, the shape still in the
// batch) matches its golden, and unknown textures and surfaces answer -1.
#include <arpa/inet.h>

#include <cstring>
#include <vector>

#include "gfx/gl/surface_gl_fixture.h"
#include "gfx/texture_table.h"
#include "net/debug_state.h"
#include "net/debugger_client.h"
#include "net/socket_table.h"
#include "runner/hooks/debug_graphics_source.h"
#include "support/debug_packets.h"
#include "support/golden_image.h"
#include "support/image_fixtures.h"

namespace {

using debugger_client::ReplyReader;

// Fixture that asks the debugger server over loopback for command 18 and decodes its replies; the
// server is started on the first ask, and the socket and each texture slot a test records are
// released in TearDown.
class DebugTextureGL : public SurfaceGLTest {
 protected:
  void SetUp() override {
    SurfaceGLTest::SetUp();
    // Any server still running is shut down first, so the one AskTextures starts is a new one made
    // after the loopback bind address below is set.
    Debug_ShutdownServer();
    g_NetworkBindAddress = htonl(INADDR_LOOPBACK);
    INITIALIZE_Debug_GraphicsSource();
  }
  void TearDown() override {
    if (fd_ >= 0) close(fd_);
    Debug_ShutdownServer();
    g_NetworkBindAddress = htonl(INADDR_ANY);
    // Clearing the source undoes INITIALIZE_Debug_GraphicsSource, so no later test inherits it.
    g_DebugGraphicsSource = {};
    for (int slot : textures_) GR_Texture_Free(slot);
    SurfaceGLTest::TearDown();
  }
  // Command 18 for (id, is-texture) entries.
  ReplyReader AskTextures(const std::vector<std::pair<uint32_t, bool>>& entries) {
    // One connection per test: opened on the first ask, reused by later asks and closed in
    // TearDown.
    if (fd_ < 0) fd_ = debugger_client::Connect(debugger_client::StartServer());
    debug_packets::Writer w;
    // Request layout: a signed entry count, then per entry the id and a flag word, 1 for a texture
    // and 0 for a surface; three entries send the count and six words.
    w.S32(static_cast<int32_t>(entries.size()));
    for (const auto& [id, isTexture] : entries) w.U32(id).U32(isTexture ? 1 : 0);
    ReplyReader r = debugger_client::Ask(fd_, debug_packets::Packet(eNC_Textures, w.bytes()));
    // The reply opens with the command and the entry count, then one record per entry, in request
    // order.
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(eNC_Textures));
    EXPECT_EQ(r.U32(), entries.size());
    return r;
  }
  // Reads a record's width, height and byte count, where 5 by 3 gives 60 bytes, then fills the
  // image byte by byte in that order.
  static RgbaImage Pixels(ReplyReader& r, int width, int height) {
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(width));
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(height));
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(width * height * 4));
    RgbaImage image(width, height);
    for (uint8_t& byte : image.pixels) byte = r.U8();
    return image;
  }

  std::vector<int> textures_;
  int fd_ = -1;
};

TEST_F(DebugTextureGL, ATextureComesBackWithThePixelsOfItsPng) {
  constexpr int kWidth = 5, kHeight = 3;
  std::vector<uint8_t> rgba;
  // Each channel depends on x or y, so swapped rows or columns change the bytes; x=4, y=2 gives
  // (160, 160, 200, 215).
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) rgba.insert(rgba.end(), {uint8_t(40 * x), uint8_t(80 * y), 200, uint8_t(255 - 10 * x)});
  const std::string png = fixtures::MakeRgbaPng(kWidth, kHeight, rgba);
  const int slot = GR_Texture_Create(png.data(), static_cast<int64_t>(png.size()), false, true);
  ASSERT_GE(slot, 0);
  textures_.push_back(slot);

  // 0xFFFFFFFF is read back as slot -1 and 1000 lies past the table; a readable entry answers
  // texture slot, surface id and pixels, and an unreadable one answers a lone -1.
  ReplyReader r = AskTextures({{static_cast<uint32_t>(slot), true}, {0xFFFFFFFFu, true}, {1000, true}});
  EXPECT_EQ(r.S32(), slot);
  EXPECT_EQ(r.S32(), -1) << "a texture is no surface";
  EXPECT_EQ(Pixels(r, kWidth, kHeight).pixels, rgba);
  EXPECT_EQ(r.S32(), -1) << "slot -1";
  EXPECT_EQ(r.S32(), -1) << "a slot past the table";
  EXPECT_EQ(r.Left(), 0u);
}

TEST_F(DebugTextureGL, ASurfaceIsReadThroughItsTextureOnceTheBatchIsDrawn) {
  constexpr int kWidth = 64, kHeight = 48;
  INITIALIZE_Graphics_Draw();  // circles of 24 steps, as at start-up
  const int id = GR_Surface_Create(kWidth, kHeight, -1);
  ASSERT_TRUE(QJZSL_surface_set_target(id));
  GR_Draw_Clear(0xFF402010u);
  QJZSL_draw_set_colour(0x30D0F0);
  GR_Draw_Circle(24.0f, 20.0f, 14.0f, false);
  QJZSL_draw_set_colour(0xFFFFFF);
  GR_Draw_Triangle(40.0f, 44.0f, 62.0f, 44.0f, 51.0f, 26.0f, false);

  // id + 50 names a surface that was never created.
  ReplyReader r = AskTextures({{static_cast<uint32_t>(id), false}, {static_cast<uint32_t>(id + 50), false}});
  // The reply was read while the surface was still the target with the shapes batched, so
  // resetting here cannot be what put them into the pixels.
  EXPECT_TRUE(QJZSL_surface_reset_target());
  // For a surface the record starts with the slot of its texture, then the surface id itself.
  EXPECT_EQ(r.S32(), GR_Surface_Get_Texture(id));
  EXPECT_EQ(r.S32(), id);
  EXPECT_TRUE(MatchesGolden(Pixels(r, kWidth, kHeight), "debugger_surface"));
  EXPECT_EQ(r.S32(), -1) << "no such surface";
  EXPECT_EQ(r.Left(), 0u);
}

TEST_F(DebugTextureGL, WithoutTheRunnersSourceEveryEntryIsUnreadable) {
  // With the source cleared, the surface exists, yet its entry still answers only -1.
  g_DebugGraphicsSource = {};
  const int id = GR_Surface_Create(8, 8, -1);
  ReplyReader r = AskTextures({{static_cast<uint32_t>(id), false}});
  EXPECT_EQ(r.S32(), -1);
  EXPECT_EQ(r.Left(), 0u);
}

}  // namespace
