// A writer-made atlas loaded as the runner loads it: every page entry drawn simply reproduces its source
// image exactly, trimmed border and all.
#include <gtest/gtest.h>

#include <cstring>

#include "datafile/atlas.h"
#include "gfx/gl/batch_gl_fixture.h"
#include "gfx/texture_draw.h"
#include "runner/load_fixture.h"
#include "support/atlas_picture.h"
#include "support/gl_readback.h"

using namespace datafile;

namespace {

// The screen is cleared to opaque black so that transparent source pixels read back as black, and
// the loader world is reset on both sides of each test.
class AtlasGL : public BatchGLTest {
 protected:
  void SetUp() override {
    BatchGLTest::SetUp();
    ResetLoaderWorld();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override {
    // The loader state is reset before the game image it points into is freed.
    ResetLoaderWorld();
    MemoryManager::Free(image_);
    BatchGLTest::TearDown();
  }
  // Copies the written file into an allocated buffer that the loader globals point at, with errors
  // suppressed so a bad file returns false instead of reporting.
  bool Load(const std::vector<uint8_t>& bytes) {
    image_ = static_cast<uint8_t*>(MemoryManager::Alloc(bytes.size(), MX_TAG, false));
    std::memcpy(image_, bytes.data(), bytes.size());
    g_pGameFileBuffer = image_;
    g_GameFileLength = static_cast<int64_t>(bytes.size());
    g_fSuppressErrors = true;
    const bool ok = GetResolution(g_pGameFileBuffer, g_GameFileLength) && RunnerLoadWad();
    g_fSuppressErrors = false;
    return ok;
  }

 private:
  // The loaded image, owned by the fixture and freed in TearDown.
  uint8_t* image_ = nullptr;
};

TEST_F(AtlasGL, EveryEntryDrawnReproducesItsSourceImage) {
  const std::vector<AtlasImage> images = {
      AtlasPicture(20, 18, 3, 5, 10, 12, 40), AtlasPicture(16, 16, 0, 0, 16, 16, 80),
      AtlasPicture(9, 30, 8, 29, 1, 1, 120), AtlasPicture(24, 10, 1, 0, 22, 9, 160),
      AtlasPicture(12, 12, 0, 0, 0, 0, 200)};  // the last wholly transparent
  const Atlas atlas = PackAtlas(images, {24, 1});
  ASSERT_GT(atlas.pagePixels.size(), 1u);  // the images need more than one page
  Writer w;
  WriteHeader(w, Header());
  const AtlasChunks chunks = WriteAtlas(w, atlas, true);
  ASSERT_TRUE(Load(w.Finish()));

  // The texture-page chunk starts with its entry count, followed by one offset per entry from the
  // WAD base, so entry i's offset is at 4 + 4i.
  uint32_t tpag = ImageRead<uint32_t>(g_pTexturePageChunk, 0);
  ASSERT_EQ(tpag, images.size());
  // Top-left corners far enough apart that no two drawn images overlap, the largest reaching 9 x
  // 30 or 24 x 10.
  const int spots[][2] = {{4, 4}, {40, 4}, {80, 4}, {4, 60}, {60, 60}};
  for (size_t i = 0; i < images.size(); ++i) {
    auto* entry = reinterpret_cast<QJTPageEntry*>(
        g_pWADBaseAddress + ImageRead<uint32_t>(g_pTexturePageChunk, 4 + 4 * int64_t(i)));
    ASSERT_TRUE(
        GR_Texture_Draw_Simple(entry, static_cast<float>(spots[i][0]), static_cast<float>(spots[i][1])));
  }
  // Flushing makes the batched draws reach the framebuffer before it is read back.
  Graphics::Flush();
  const RgbaImage screen = ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  for (size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(i);
    const AtlasImage& source = images[i];
    for (int y = 0; y < source.height; ++y)
      for (int x = 0; x < source.width; ++x) {
        // Source pixels are rows of width four-byte RGBA values, so (x, y) starts at (y * width +
        // x) * 4.
        const uint8_t* p = &source.rgba[(static_cast<size_t>(y) * source.width + x) * 4];
        // Transparent pixels leave the black background.
        const std::array<uint8_t, 4> want =
            p[3] == 0 ? std::array<uint8_t, 4>{0, 0, 0, 255} : std::array<uint8_t, 4>{p[0], p[1], p[2], 255};
        // Drawn at its spot, each source pixel must land on the same offset from it; the assertion
        // stops at the first mismatch and streams its coordinates.
        ASSERT_EQ(screen.Pixel(spots[i][0] + x, spots[i][1] + y), want) << x << "," << y;
      }
  }
}

}  // namespace
