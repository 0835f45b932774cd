// GIF capture from surfaces on the headless context: frames from surfaces smaller than the GIF or shifted by
// an offset, the fixed palette against the quantiser, the smallest quantised frame, the saved file decoded
// back (frames, delays, the looping block) and the first frame of a drawn scene against a golden.
#include <gif_lib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "data/buffer_table.h"
#include "draw/gif_functions.h"
#include "gfx/gl/surface_gl_fixture.h"
#include "gfx/image_gif.h"
#include "gfx/pixel_transfer.h"
#include "gfx/shape_draw.h"
#include "gfx/surface_table.h"
#include "gfx/surface_target.h"
#include "runner/load_fixture.h"
#include "support/builtin_call.h"
#include "support/file_areas.h"
#include "support/golden_image.h"
#include "support/value_cells.h"

namespace {

// An RGB triple in ints so palette entries compare directly against expectations.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// A decoded GIF (giflib's own reading of the bytes).
class Decoded {
 public:
  explicit Decoded(const std::string& bytes) : bytes_(bytes) {
    int error = 0;
    // giflib pulls the bytes through Read with this object as its user data; if the open fails,
    // ok_ stays false and the destructor skips the close.
    gif_ = DGifOpen(this, &Decoded::Read, &error);
    // DGifSlurp decodes every frame into SavedImages, which index and colour read from.
    if (gif_ != nullptr) ok_ = DGifSlurp(gif_) == GIF_OK;
  }
  ~Decoded() {
    int error = 0;
    if (gif_ != nullptr) DGifCloseFile(gif_, &error);
  }
  bool ok() const { return ok_; }
  GifFileType* gif() const { return gif_; }
  // The palette index of a frame pixel, rows laid out one frame width apart.
  int index(int frame, int x, int y) const {
    const SavedImage& image = gif_->SavedImages[frame];
    return image.RasterBits[y * image.ImageDesc.Width + x];
  }
  Rgb colour(int frame, int x, int y) const {
    const SavedImage& image = gif_->SavedImages[frame];
    // A frame's own colour map wins; frames without one use the file's global map.
    const ColorMapObject* map = image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif_->SColorMap;
    const GifColorType& c = map->Colors[index(frame, x, y)];
    return {c.Red, c.Green, c.Blue};
  }

 private:
  static int Read(GifFileType* gif, GifByteType* into, int length) {
    auto* self = static_cast<Decoded*>(gif->UserData);
    // At most the bytes still unread are copied, so a decoder asking past the end gets a short
    // count instead of bytes from beyond the string.
    const int n = std::min<int>(length, static_cast<int>(self->bytes_.size() - self->at_));
    std::memcpy(into, self->bytes_.data() + self->at_, n);
    self->at_ += n;
    return n;
  }
  std::string bytes_;
  size_t at_ = 0;
  GifFileType* gif_ = nullptr;
  bool ok_ = false;
};

// The RGB a fixed-palette frame should show for a colour word: the word's palette index, looked up
// back into the palette.
Rgb Fixed(uint32_t colour) {
  uint8_t r, g, b;
  GifFixedPaletteColour(GifFixedPaletteIndex(colour), &r, &g, &b);
  return {r, g, b};
}

class GifFunctionsGL : public SurfaceGLTest {
 protected:
  void SetUp() override {
    SurfaceGLTest::SetUp();
    // Clearing the GIF table before and after each test lets every test expect gif_open to hand
    // out handle 0.
    FINALIZE_Gifs();
  }
  void TearDown() override {
    FINALIZE_Gifs();
    // No buffer made by gif_save_buffer outlives a test.
    FreeAllBuffers();
    SurfaceGLTest::TearDown();
  }

  // The real answer of the handler called on real arguments.
  static double Call(BuiltinRoutine routine, std::vector<double> values) {
    std::vector<RValue> cells = RealCells(values);
    RValue result = MakeUndefined();
    // Calls the handler directly with the real cells, no self or other instance; only the real
    // part of the answer is returned.
    routine(result, nullptr, nullptr, static_cast<int>(cells.size()), cells.data());
    return result.val;
  }

  // A new surface cleared to the colour word.
  static int Cleared(int w, int h, uint32_t colour) {
    const int id = GR_Surface_Create(w, h, -1);
    // The clear must go to the new surface, so both target changes are checked.
    EXPECT_TRUE(QJZSL_surface_set_target(id));
    GR_Draw_Clear(colour);
    EXPECT_TRUE(QJZSL_surface_reset_target());
    return id;
  }
  // Writes a w x h block of one colour word into the surface at (x, y).
  static void Fill(int id, int x, int y, int w, int h, uint32_t colour) {
    std::vector<uint32_t> block(static_cast<size_t>(w) * h, colour);
    // The block is a row-major w x h run of colour words, handed over as bytes into the surface's
    // texture.
    Graphics::Surface_SetRect(reinterpret_cast<const uint8_t*>(block.data()), TextureOf(id), x, y, w, h);
  }
  // The encoded GIF of a handle, through gif_save_buffer (the buffer is deleted after).
  static std::string Encoded(int handle) {
    // gif_save_buffer answers with a buffer index; its m_Size bytes are copied out before the
    // buffer is freed, and a missing buffer gives an empty string.
    const int buffer = static_cast<int>(Call(F_GifSaveBuffer, {static_cast<double>(handle)}));
    EXPECT_GE(buffer, 0);
    IBuffer* b = GetIBuffer(buffer);
    if (b == nullptr) return {};
    std::string bytes(reinterpret_cast<const char*>(b->m_pData), b->m_Size);
    FreeIBuffer(buffer);
    return bytes;
  }
};

// Colour words hold red in the low byte and alpha in the top byte: opaque red, green and blue.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFFFF0000u;

TEST_F(GifFunctionsGL, SmallSurfacesLeaveTheBackgroundAndOffsetsShiftTheSurface) {
  // Background 0x0000FF is red as a blue-green-red value, the colour every pixel outside the
  // surfaces must show.
  ASSERT_EQ(Call(F_GifOpen, {32, 16, 0x0000FF}), 0.0);
  const int small = Cleared(8, 8, kGreen);
  const int wide = Cleared(32, 8, kGreen);
  Fill(wide, 10, 0, 22, 8, kBlue);  // green up to x 9, blue from x 10
  // Handle, surface, delay, x offset, y offset, then the palette mode; mode 0 is the fixed
  // palette.
  EXPECT_EQ(Call(F_GifAddSurface, {0, static_cast<double>(small), 5, 0, 0, 0}), 0.0);
  EXPECT_EQ(Call(F_GifAddSurface, {0, static_cast<double>(wide), 7, 10, 0, 0}), 0.0);
  EXPECT_EQ(g_Gifs[0]->ImageCount, 2);
  const Decoded gif(Encoded(0));
  ASSERT_TRUE(gif.ok());
  ASSERT_EQ(gif.gif()->ImageCount, 2);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool onSurface = x < 8 && y < 8;
      ASSERT_EQ(gif.colour(0, x, y), onSurface ? Fixed(kGreen) : Fixed(kRed)) << x << "," << y;
      // Background pixels carry index 224, the index the quantised test also checks against
      // SBackGroundColor.
      ASSERT_EQ(gif.index(0, x, y), onSurface ? GifFixedPaletteIndex(kGreen) : 224);
      // Frame pixel x shows surface pixel x + 10: blue up to x 21, then past the surface.
      ASSERT_EQ(gif.colour(1, x, y), x < 22 && y < 8 ? Fixed(kBlue) : Fixed(kRed)) << x << "," << y;
    }
}

TEST_F(GifFunctionsGL, TooSmallForTheQuantiserOnlyInMode0) {
  // No background argument; 20 x 20 is 400 pixels.
  ASSERT_EQ(Call(F_GifOpen, {20, 20}), 0.0);
  const int surface = Cleared(20, 20, kGreen);
  EXPECT_EQ(Call(F_GifAddSurface, {0, static_cast<double>(surface), 1, 0, 0, 0}), 0.0);
  EXPECT_EQ(g_Gifs[0]->ImageCount, 1);
  // Mode 1 on 400 pixels ends the process with "Gif too small"; the report is routed to stderr
  // first so the death test can match it.
  EXPECT_DEATH(
      {
        ReportToStderr();
        Call(F_GifAddSurface, {0, static_cast<double>(surface), 1, 0, 0, 1});
      },
      "Gif too small");
}

// A 24-wide surface in a 32-wide frame: black on top, white over rows 16 to 31, a green 8 x 8
// block at (8, 8).
TEST_F(GifFunctionsGL, QuantisedFramesKeepBlackWhiteAndTheirColours) {
  // 32 x 32 is 1,024 pixels: 34 samples, fewer than one per learning cycle.
  ASSERT_EQ(Call(F_GifOpen, {32, 32, 0x0000FF}), 0.0);
  const int surface = Cleared(24, 32, 0xFF000000u);
  Fill(surface, 0, 16, 24, 16, 0xFFFFFFFFu);
  Fill(surface, 8, 8, 8, 8, kGreen);
  // Modes 1, 2, 3 and 9 are all accepted as quantising modes, each adding a frame.
  for (double mode : {1, 2, 3, 9}) EXPECT_EQ(Call(F_GifAddSurface, {0, static_cast<double>(surface), 4, 0, 0, mode}), 0.0);
  EXPECT_EQ(Call(F_GifAddSurface, {0, static_cast<double>(surface), 4}), 0.0);  // mode 2 without the argument
  const Decoded gif(Encoded(0));
  ASSERT_TRUE(gif.ok());
  ASSERT_EQ(gif.gif()->ImageCount, 5);
  EXPECT_EQ(gif.gif()->SBackGroundColor, 224);  // from the fixed palette even so
  for (int frame = 0; frame < 5; ++frame) {
    ASSERT_NE(gif.gif()->SavedImages[frame].ImageDesc.ColorMap, nullptr);
    // Every quantised frame carries its own full 256-entry colour map.
    EXPECT_EQ(gif.gif()->SavedImages[frame].ImageDesc.ColorMap->ColorCount, 256);
    EXPECT_EQ(gif.colour(frame, 0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(gif.colour(frame, 2, 20), (Rgb{255, 255, 255}));
    EXPECT_EQ(gif.colour(frame, 28, 20), (Rgb{0, 0, 0}));  // outside the surface counts as 0
    const Rgb green = gif.colour(frame, 12, 12);
    // The quantiser may move green a little; the summed channel distance from pure green stays
    // within 24.
    EXPECT_LE(std::abs(green.r) + std::abs(green.g - 255) + std::abs(green.b), 24)
        << green.r << " " << green.g << " " << green.b;
  }
}

TEST_F(GifFunctionsGL, SavedFileLoopsWithEveryFrameAndDelay) {
  FileAreas areas;
  ASSERT_EQ(Call(F_GifOpen, {40, 30}), 0.0);
  const int surface = Cleared(40, 30, kBlue);
  for (double delay : {3, 12, 250}) EXPECT_EQ(Call(F_GifAddSurface, {0, static_cast<double>(surface), delay, 0, 0, 0}), 0.0);
  // Three fixed-palette frames with delays 3, 12 and 250, then a quantised one with delay 8.
  EXPECT_EQ(Call(F_GifAddSurface, {0, static_cast<double>(surface), 8, 0, 0, 2}), 0.0);
  ArgList args{MakeReal(0), Str("capture.gif")};
  RValue result = CallBuiltin(F_GifSave, args);
  EXPECT_EQ(result.val, 0.0);
  // Saving to a file leaves no buffer behind.
  EXPECT_EQ(CountBuffers(), 0);
  int error = 0;
  GifFileType* gif = DGifOpenFileName((areas.save() + "capture.gif").c_str(), &error);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  ASSERT_EQ(gif->ImageCount, 4);
  const int delays[4] = {3, 12, 250, 8};
  for (int i = 0; i < 4; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    EXPECT_EQ(image.ImageDesc.Width, 40);
    EXPECT_EQ(image.ImageDesc.Height, 30);
    EXPECT_FALSE(image.ImageDesc.Interlace);
    // Each frame has three extension blocks: the NETSCAPE2.0 looping block, its sub-block, and the
    // graphics control block.
    ASSERT_EQ(image.ExtensionBlockCount, 3);
    EXPECT_EQ(image.ExtensionBlocks[0].Function, APPLICATION_EXT_FUNC_CODE);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image.ExtensionBlocks[0].Bytes), image.ExtensionBlocks[0].ByteCount),
              "NETSCAPE2.0");
    EXPECT_EQ(image.ExtensionBlocks[1].Function, CONTINUE_EXT_FUNC_CODE);
    ASSERT_EQ(image.ExtensionBlocks[1].ByteCount, 3);
    EXPECT_EQ(std::vector<int>(image.ExtensionBlocks[1].Bytes, image.ExtensionBlocks[1].Bytes + 3),
              (std::vector<int>{1, 0, 0}));
    GraphicsControlBlock control{};
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    EXPECT_EQ(control.DelayTime, delays[i]);
    EXPECT_EQ(control.DisposalMode, DISPOSAL_UNSPECIFIED);
    EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
    // Only the quantised fourth frame has a local colour map; the fixed-palette frames use the
    // global one.
    EXPECT_EQ(image.ImageDesc.ColorMap != nullptr, i == 3);
  }
  DGifCloseFile(gif, &error);
}

TEST_F(GifFunctionsGL, FirstFrameOfADrawnSceneMatchesTheGolden) {
  ASSERT_EQ(Call(F_GifOpen, {96, 64, 0x202020}), 0.0);
  // 80 wide inside a 96-wide GIF, so part of the frame is background.
  const int scene = GR_Surface_Create(80, 64, -1);
  ASSERT_TRUE(QJZSL_surface_set_target(scene));
  GR_Draw_Clear(0xFF603010u);
  GR_Draw_Circle_Precision(24);
  GR_Draw_Circle_Ext(30, 30, 20, 0xFF00FFFFu, 0xFF0000C0u, false);
  GR_Draw_Rectangle_Ext(50, 8, 76, 56, 0xFFFF8000u, 0xFF00FF80u, 0xFF8000FFu, 0xFFFFFFFFu, false);
  GR_Draw_Triangle_Ext(4, 60, 40, 40, 60, 62, 0xFF40FF40u, 0xFF2020FFu, 0xFFFFFF00u, false);
  ASSERT_TRUE(QJZSL_surface_reset_target());
  // An x offset of -8 shifts the drawn scene within the frame.
  EXPECT_EQ(Call(F_GifAddSurface, {0, static_cast<double>(scene), 10, -8, 0, 0}), 0.0);
  const std::string bytes = Encoded(0);
  int width = 0, height = 0;
  uint8_t* frame = reinterpret_cast<uint8_t*>(
      ReadGIFFile(bytes.data(), static_cast<int>(bytes.size()), &width, &height, false));
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(width, 96);
  ASSERT_EQ(height, 64);
  RgbaImage image(width, height);
  std::memcpy(image.pixels.data(), frame, image.pixels.size());
  MemoryManager::Free(frame);
  EXPECT_TRUE(MatchesGolden(image, "gif_fixed_palette_scene"));
}

}  // namespace
