// Textured quads on page entries and slots: where they land, what they show, their corner colours, the two
// tilings, and the texture-handle resolver.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "batch_gl_fixture.h"
#include "page_pattern.h"
#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/texture_draw.h"
#include "gfx/texture_handle.h"
#include "room/room_display.h"
#include "runner/load/game_flags.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"

namespace {
constexpr int kPage = kPatternPage;

class TextureDrawGL : public BatchGLTest {
 protected:
  void SetUp() override {
    BatchGLTest::SetUp();
    pixels = PatternPagePixels();
    page = GR_Texture_Create_And_Fill(kPage, kPage, pixels.data(), static_cast<int64_t>(pixels.size()) * 4);
    ASSERT_GE(page, 0);
    // Image 20 x 24 trimmed to the 10 x 12 at (3, 5), which sits at (8, 4) on the page.
    entry = {8, 4, 10, 12, 3, 5, 10, 12, 20, 24, static_cast<int16_t>(page)};
    // Grow the batch array to its full size first, so that quads of one page stay one batch.
    ASSERT_NE(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, nullptr, VERTEX_FORMAT_TEXTURED,
                                   Graphics::GetMaxDynamicVertexCount()),
              nullptr);
    Graphics::ResetVBuffers();
    Draw_Color = 0xFF000000u;
    g_MarkVerts = false;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override {
    g_MarkVerts = false;
    g_isVorn = false;
    g_CM.SetActiveCamera(-1);
    g_CM.Clean();
    BatchGLTest::TearDown();
  }
  // The page texel a window pixel shows, as read back.

  std::vector<uint32_t> pixels;
  int page = -1;
  QJTPageEntry entry{};
};

TEST_F(TextureDrawGL, ASimpleDrawPutsTheTrimmedImageWhereItSatAndShowsThePageExactly) {
  ASSERT_TRUE(GR_Texture_Draw_Simple(&entry, 100.0f, 100.0f));
  Graphics::Flush();
  const RgbaImage image = ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  EXPECT_TRUE(ShowsPatternRect(image, 103, 105, 10, 12, 8, 4, 1));
}

TEST_F(TextureDrawGL, TheOriginIsInUntrimmedPixelsAndScalesWithTheQuad) {
  QJTPageEntry e{0, 0, 32, 32, 0, 0, 32, 32, 32, 32, static_cast<int16_t>(page)};
  Draws draws;
  ASSERT_TRUE(GR_Texture_Draw(&e, 16.0f, 16.0f, 100.0f, 90.0f, 2.0f, 2.0f, 0.0f, 0xFFFFFF, 1.0f));
  // With offsets (3, 5) the same origin lies 3 and 5 pixels further into the trimmed image.
  ASSERT_TRUE(GR_Texture_Draw(&entry, 16.0f, 16.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f));
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);  // one page: one batch
  EXPECT_EQ(draws.At(0, 0).x, 100.0f - 32.0f);
  EXPECT_EQ(draws.At(0, 0).y, 90.0f - 32.0f);
  EXPECT_EQ(draws.At(0, 1).x, 100.0f + 2.0f * (32 - 16));
  EXPECT_EQ(draws.At(0, 2).y, 90.0f + 2.0f * (32 - 16));
  EXPECT_EQ(draws.At(0, 6).x, -13.0f);
  EXPECT_EQ(draws.At(0, 6).y, -11.0f);
  EXPECT_EQ(draws.At(0, 7).x, -3.0f);
  EXPECT_FLOAT_EQ(draws.At(0, 7).u, 18.0f / kPage);
  // A crop of 0 draws as one pixel and is written back.
  QJTPageEntry empty{0, 0, 1, 1, 0, 0, 0, 0, 1, 1, static_cast<int16_t>(page)};
  ASSERT_TRUE(GR_Texture_Draw_Simple(&empty, 0.0f, 0.0f));
  EXPECT_EQ(empty.CropWidth, 1);
  EXPECT_EQ(empty.CropHeight, 1);
  EXPECT_FALSE(GR_Texture_Draw_Simple(static_cast<QJTPageEntry*>(nullptr), 0.0f, 0.0f));
  QJTPageEntry freePage = entry;
  freePage.tp = 77;
  EXPECT_FALSE(GR_Texture_Draw(&freePage, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1.0f));
}

TEST_F(TextureDrawGL, RotatedAndScaledQuadsMatchTheGolden) {
  QJTPageEntry whole{0, 0, 32, 32, 0, 0, 32, 32, 32, 32, static_cast<int16_t>(page)};
  GR_Texture_Draw(&whole, 16, 16, 64, 64, 2.0f, 2.0f, 0.5f, 0xFFFFFF, 1.0f);
  GR_Texture_Draw(&whole, 0, 0, 150, 40, 1.5f, 1.0f, -0.3f, 0x40FF40, 1.0f);
  GR_Texture_Draw(&entry, 10, 12, 190, 190, -3.0f, 3.0f, 2.0f, 0xFFFFFF, 0.75f);
  GR_Texture_Draw_Part(&whole, 8, 8, 16, 16, 60, 170, 2.5f, 2.5f, 0.785398f, 0xFFFFFF, 1.0f);
  Graphics::Flush();
  EXPECT_TRUE(
      MatchesGolden(ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight), "texture_quads_rotated"));
}

TEST_F(TextureDrawGL, PartsAreClippedToTheTrimmedImage) {
  Draws draws;
  // Left edge 2 pixels into the border (offset 3): moved by trunc(cos a * scale * d) along the turned axis.
  const float a = 0.3f;
  ASSERT_TRUE(GR_Texture_Draw_Part(&entry, 1, 5, 6, 4, 50, 60, 1.5f, 1.0f, a, 0xFFFFFF, 1.0f));
  // Wholly in the border: nothing, and still true.
  ASSERT_TRUE(GR_Texture_Draw_Part(&entry, 0, 0, 3, 40, 0, 0, 1, 1, 0, 0xFFFFFF, 1.0f));
  // Past the trimmed image: cut at its edge (10 - (8 - 3) = 5 wide, 12 - 0 = 12 high).
  ASSERT_TRUE(GR_Texture_Draw_Part(&entry, 8, 5, 50, 50, 0, 0, 1, 1, 0, 0xFFFFFF, 1.0f));
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  ASSERT_EQ(draws.VertexCount(0), 12);
  const float d = 2.0f;
  const float ax = 50.0f + std::trunc(std::cos(a) * 1.5f * d),
              ay = 60.0f - std::trunc(std::sin(a) * 1.0f * d);
  EXPECT_FLOAT_EQ(draws.At(0, 0).x, ax);
  EXPECT_FLOAT_EQ(draws.At(0, 0).y, ay);
  EXPECT_FLOAT_EQ(draws.At(0, 1).x, ax + 4.0f * 1.5f * std::cos(a));
  EXPECT_FLOAT_EQ(draws.At(0, 0).u, 8.0f / kPage);  // the part starts at the trimmed image's left
  const SVertex cut = draws.At(0, 8);               // bottom-right of the cut part
  EXPECT_EQ(cut.x, 5.0f);
  EXPECT_EQ(cut.y, 12.0f);
  EXPECT_FLOAT_EQ(cut.u, 18.0f / kPage);
  EXPECT_FLOAT_EQ(cut.v, 16.0f / kPage);
}

TEST_F(TextureDrawGL, PartsOfAScaledPageEntryScaleTheirTextureOnlyWithoutColours) {
  // The page holds the 10 x 12 trimmed image at half size.
  QJTPageEntry half{8, 4, 5, 6, 3, 5, 10, 12, 20, 24, static_cast<int16_t>(page)};
  Draws draws;
  ASSERT_TRUE(GR_Texture_Draw_Part(&half, 5, 7, 4, 4, 0, 0, 1, 1, 0, 0xFFFFFF, 1.0f));
  ASSERT_TRUE(GR_Texture_Draw_Part_Color(&half, 5, 7, 4, 4, 0, 0, 1, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1.0f));
  Graphics::Flush();
  ASSERT_EQ(draws.VertexCount(0), 12);
  EXPECT_FLOAT_EQ(draws.At(0, 0).u, (8 + 2 * 0.5f) / kPage);
  EXPECT_FLOAT_EQ(draws.At(0, 2).u, (8 + 6 * 0.5f) / kPage);
  EXPECT_FLOAT_EQ(draws.At(0, 6).u, (8 + 2.0f) / kPage);
  EXPECT_FLOAT_EQ(draws.At(0, 8).u, (8 + 6.0f) / kPage);
}

// The corner number a vertex colour carries: red bit 0 plus 2 x blue bit 0.
int CornerOf(uint32_t colour) { return static_cast<int>((colour & 1) | ((colour >> 15) & 2)); }

TEST_F(TextureDrawGL, CornerNumbersFollowEachDrawsOrder) {
  g_MarkVerts = true;
  g_roomExtents = {0, 0, 20, 24};
  Draws draws;
  GR_Texture_Draw(&entry, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1.0f);
  GR_Texture_Draw(&entry, 0, 0, 0, 0, 1, 1, 0, 0x123456, 0.5f);
  GR_Texture_Draw_Part_Color(&entry, 3, 5, 4, 4, 0, 0, 1, 1, 0, 0x10, 0x20, 0x30, 0x40, 1.0f);
  GR_Texture_Draw_Tiled(&entry, 0, 0, 0, 0, 1, 1, false, true, 0, 0, 0, 0, 0xFFFFFF, 1.0f);
  GR_Texture_Draw(page, 0, 0, 0, 0, 1, 1, 0, 0x123456, 1.0f);  // a slot with a colour: unmarked
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  const int quadOrder[6] = {0, 1, 2, 2, 3, 0};  // top-left, top-right, bottom-right, bottom-left
  for (int quad = 0; quad < 3; ++quad)
    for (int i = 0; i < 6; ++i) EXPECT_EQ(CornerOf(draws.At(0, quad * 6 + i).colour), quadOrder[i]) << quad;
  // Tiles: bottom-left 0, top-left 1, top-right 2, bottom-right 3, in the order (bl, tl, tr), (tr, br, bl).
  const int tileOrder[6] = {0, 1, 2, 2, 3, 0};
  const int tileVerts = draws.VertexCount(0) - 24;
  ASSERT_EQ(tileVerts % 6, 0);
  for (int i = 0; i < 6; ++i) {
    const SVertex v = draws.At(0, 18 + i);
    EXPECT_EQ(CornerOf(v.colour), tileOrder[i]);
  }
  EXPECT_GT(draws.At(0, 18).y, draws.At(0, 19).y);  // bottom-left below top-left
  const int last = draws.VertexCount(0) - 6;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(draws.At(0, last + i).colour, 0xFF123456u);
}

TEST_F(TextureDrawGL, RoomTilingCoversTheExtentsPlusATileEachSide) {
  g_isVorn = true;
  CCamera* camera = g_CM.CreateCamera();
  ASSERT_NE(camera, nullptr);
  g_CM.SetActiveCamera(camera->GetID());
  g_roomExtents = {0, 0, 100, 60};
  Draws draws;
  // Step 20 x 24 (untrimmed); x = 7 puts the first column at (0 - 20) + 7 = -13.
  ASSERT_TRUE(GR_Texture_Draw_Tiled(&entry, 0, 0, 7, 0, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1.0f));
  Graphics::Flush();
  // Columns trunc(((19 + 100) / 20 + 2) * 20 / 20) = 7, rows trunc((23 + 60) / 24 + 2) = 5.
  ASSERT_EQ(draws.Count(), 1u);
  ASSERT_EQ(draws.VertexCount(0), 7 * 5 * 6);
  EXPECT_EQ(draws.At(0, 1).x, -13.0f + 3.0f);  // top-left of the first tile, trimmed offset added
  EXPECT_EQ(draws.At(0, 1).y, -24.0f + 5.0f);
  const SVertex lastTopRight = draws.At(0, 7 * 5 * 6 - 4);
  EXPECT_EQ(lastTopRight.x, -13.0f + 6 * 20.0f + 3.0f + 10.0f);
  EXPECT_GE(lastTopRight.x, 100.0f);
  EXPECT_EQ(lastTopRight.y, -24.0f + 4 * 24.0f + 5.0f);

  // A 3D camera: one image.
  camera->m_is2D = false;
  ASSERT_TRUE(GR_Texture_Draw_Tiled(&entry, 0, 0, 7, 0, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1.0f));
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 2u);
  EXPECT_EQ(draws.VertexCount(1), 6);
  EXPECT_FALSE(
      GR_Texture_Draw_Tiled(&entry, 0, 0, 0, 0, 0.00009f, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1.0f));
}

TEST_F(TextureDrawGL, RoomTilingReservesBlocksOfWholeTilesWithinTheBatchLimit) {
  QJTPageEntry dot{0, 0, 1, 1, 0, 0, 1, 1, 1, 1, static_cast<int16_t>(page)};
  g_roomExtents = {0, 0, 200, 100};
  Draws draws;
  ASSERT_TRUE(GR_Texture_Draw_Tiled(&dot, 0, 0, 0, 0, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1.0f));
  Graphics::Flush();
  const int tiles = (200 + 2) * (100 + 2);
  int total = 0;
  for (size_t i = 0; i < draws.Count(); ++i) {
    EXPECT_EQ(draws.VertexCount(i) % 6, 0);
    EXPECT_LE(draws.VertexCount(i), Graphics::GetMaxDynamicVertexCount());
    total += draws.VertexCount(i);
  }
  EXPECT_GT(draws.Count(), 1u);
  EXPECT_EQ(total, tiles * 6);
}

TEST_F(TextureDrawGL, SlotTilingDrawsOneFanPerTileOverTheRegion) {
  Draws draws;
  // 32 x 32 tiles from x = 40 (first column 40 % 32 - 32 = -24, then the last left of 10: 8), region
  // 10..90 across, not tiled down.
  ASSERT_TRUE(GR_Texture_Draw_Tiled(page, 0, 0, 40, 20, 1, 1, true, false, 10, 0, 80, 100, 0xFFFFFF, 1.0f));
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 3u);  // columns at 8, 40, 72
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(draws.VertexCount(i), 4);
    EXPECT_EQ(draws.At(i, 0).x, 8.0f + 32.0f * static_cast<float>(i));
    EXPECT_EQ(draws.At(i, 0).y, 20.0f);
  }
  EXPECT_FALSE(GR_Texture_Draw_Tiled(page, 0, 0, 0, 0, 0.01f, 1, true, true, 0, 0, 10, 10, 0xFFFFFF, 1.0f));
  EXPECT_FALSE(GR_Texture_Draw_Tiled(-1, 0, 0, 0, 0, 1, 1, true, true, 0, 0, 10, 10, 0xFFFFFF, 1.0f));
}

TEST_F(TextureDrawGL, AnEmptySlotBecomesEightByEight) {
  TextureSlot* s = GR_Texture_Get(page);
  s->width = s->height = 0;
  Draws draws;
  ASSERT_TRUE(GR_Texture_Draw(page, 0, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1.0f));
  Graphics::Flush();
  EXPECT_EQ(s->width, 8);
  EXPECT_EQ(s->height, 8);
  EXPECT_EQ(s->texelWidth, 0.125f);
  EXPECT_EQ(GR_Texture_Get_Width(page), 1.0f);
  EXPECT_EQ(draws.At(0, 2).x, 18.0f);
  EXPECT_EQ(draws.At(0, 2).u, 1.0f);
}

TEST_F(TextureDrawGL, PartColourAlphaRoundsOnEntriesAndTruncatesOnSlots) {
  struct Case {
    float alpha;
    uint32_t entryByte, slotByte;
  } cases[] = {{0.5f, 128, 127}, {-0.5f, 0, 0}, {1.2f, 255, 255}, {0.2f, 51, 51}, {0.003f, 1, 0}};
  for (const Case& c : cases) {
    Draws draws;
    GR_Texture_Draw_Part_Color(&entry, 3, 5, 2, 2, 0, 0, 1, 1, 0, 0x102030, 0, 0, 0, c.alpha);
    GR_Texture_Draw_Part_Color(page, 0, 0, 2, 2, 0, 0, 1, 1, 0, 0x102030, 0, 0, 0, c.alpha);
    Graphics::Flush();
    ASSERT_EQ(draws.VertexCount(0), 12);
    EXPECT_EQ(draws.At(0, 0).colour, c.entryByte << 24 | 0x102030u) << c.alpha;
    EXPECT_EQ(draws.At(0, 6).colour, c.slotByte << 24 | 0x102030u) << c.alpha;
  }
}

TEST_F(TextureDrawGL, SlotDrawsShowTheImagePartOfTheirTexture) {
  // Stretched and simple draws show u 0..w x texel; a part shows its rectangle.
  Draws draws;
  TextureSlot* s = GR_Texture_Get(page);
  s->width = 16;  // the image fills half the texture
  ASSERT_TRUE(GR_Texture_Draw_Stretched(page, 0, 0, 50, 40, 0xFF0000, 0.5f));
  ASSERT_TRUE(GR_Texture_Draw_Simple(page, 5, 6));
  ASSERT_TRUE(GR_Texture_Draw_Part(page, 4, 2, 8, 6, 0, 0, 2, 2, 0, 0xFFFFFF, 1.0f));
  EXPECT_FALSE(GR_Texture_Draw_Stretched(99, 0, 0, 1, 1, 0, 1.0f));
  Graphics::Flush();
  ASSERT_EQ(draws.VertexCount(0), 18);
  EXPECT_EQ(draws.At(0, 2).x, 50.0f);
  EXPECT_EQ(draws.At(0, 2).u, 0.5f);
  EXPECT_EQ(draws.At(0, 0).colour, 0x7FFF0000u);  // red in the low byte
  EXPECT_EQ(draws.At(0, 8).x, 21.0f);
  EXPECT_EQ(draws.At(0, 8).y, 6.0f + 32.0f);
  EXPECT_EQ(draws.At(0, 12).u, 4.0f / kPage);
  EXPECT_EQ(draws.At(0, 14).u, 12.0f / kPage);
  EXPECT_EQ(draws.At(0, 14).x, 16.0f);
}

TEST_F(TextureDrawGL, FreeingATextureDrawsItsWaitingQuadsFirstAndTheBatchForgetsIt) {
  Draws draws;
  ASSERT_TRUE(GR_Texture_Draw_Stretched(page, 0, 0, 16, 16, 0xFFFFFF, 1.0f));
  ASSERT_EQ(draws.Count(), 0u);
  Texture* freed = GR_Texture_Get_Surface(page);
  GR_Texture_Free(page);
  ASSERT_EQ(draws.Count(), 1u);  // drawn while its texture still lived
  EXPECT_EQ(draws.VertexCount(0), 6);
  EXPECT_NE(g_pLastTexture, freed);
  Graphics::Flush();  // nothing left that names the freed texture
  EXPECT_EQ(draws.Count(), 1u);
  // Freeing a texture the batch is not drawing with leaves the waiting quads alone.
  std::vector<uint32_t> white(4, 0xFFFFFFFFu);
  const int other = GR_Texture_Create_And_Fill(2, 2, white.data(), 16);
  const int spare = GR_Texture_Create_And_Fill(2, 2, white.data(), 16);
  ASSERT_TRUE(GR_Texture_Draw_Stretched(other, 0, 0, 8, 8, 0xFFFFFF, 1.0f));
  GR_Texture_Free(spare);
  EXPECT_EQ(draws.Count(), 1u);
  Graphics::Flush();
  EXPECT_EQ(draws.Count(), 2u);
}

TEST_F(TextureDrawGL, DrawItColorPassesCornersColoursAndTextureAsGiven) {
  Draws draws;
  ASSERT_TRUE(DrawIt_Color(GR_Texture_Get_Surface(page), 1, 2, 3, 4, 5, 6, 7, 8, 0.1f, 0.2f, 0.3f, 0.4f, 11,
                           12, 13, 14));
  Graphics::Flush();
  const float xs[6] = {1, 3, 5, 5, 7, 1};
  const uint32_t cs[6] = {11, 12, 13, 13, 14, 11};
  const float us[6] = {0.1f, 0.3f, 0.3f, 0.3f, 0.1f, 0.1f};
  const float vs[6] = {0.2f, 0.2f, 0.4f, 0.4f, 0.4f, 0.2f};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(draws.At(0, i).x, xs[i]);
    EXPECT_EQ(draws.At(0, i).colour, cs[i]);
    EXPECT_EQ(draws.At(0, i).u, us[i]);
    EXPECT_EQ(draws.At(0, i).v, vs[i]);
  }
}

TEST_F(TextureDrawGL, HandlesResolveToLiveSlotsAndEntriesOnly) {
  QJTPageEntry registered = entry;
  TPE_Register(&registered);
  const int freed = GR_Texture_Create_Empty(4, 4, false, false, 0);
  GR_Texture_Free(freed);
  EXPECT_EQ(ResolveTextureHandle(page).slot, page);
  EXPECT_EQ(ResolveTextureHandle(TextureHandleOf(&registered)).entry, &registered);
  const int64_t none[] = {-1, freed, 12345, TextureHandleOf(&registered) + 2, TextureHandleOf(&entry)};
  for (int64_t value : none) EXPECT_TRUE(ResolveTextureHandle(value).IsNone()) << value;
  // A file entry a resource also registered stays live when the resource lets it go.
  QJTPageEntry* files[] = {&registered};
  TPE_SetLoadedEntries(files, 1);
  TPE_Unregister(&registered);
  EXPECT_TRUE(ResolveTextureHandle(TextureHandleOf(&registered)).IsEntry());
  TPE_SetLoadedEntries(nullptr, 0);
  EXPECT_TRUE(ResolveTextureHandle(TextureHandleOf(&registered)).IsNone());
}

class ColourArray : public ::testing::Test {
 protected:
  void TearDown() override { g_MarkVerts = false; }
};

TEST_F(ColourArray, WhiteIsCachedUntilTheAlphaMovesAndMarkingNumbersTheCorners) {
  const float a = 128.0f / 255.0f;
  EXPECT_EQ(Graphics::GetColourArray(0xFFFFFF, a)[0], 0x80FFFFFFu);
  // 0.00005 less would truncate to 127 if rebuilt.
  EXPECT_EQ(Graphics::GetColourArray(0xFFFFFF, a - 0.00005f)[0], 0x80FFFFFFu);
  EXPECT_EQ(Graphics::GetColourArray(0xFFFFFF, a - 0.0002f)[0], 0x7FFFFFFFu);
  g_MarkVerts = true;
  const uint32_t* marked = Graphics::GetColourArray(0xFFFFFF, a - 0.0002f);
  for (int corner = 0; corner < 4; ++corner) {
    EXPECT_EQ(CornerOf(marked[corner]), corner);
    EXPECT_EQ(marked[corner] | 0x10001u, 0x7FFFFFFFu);
  }
  const uint32_t* custom = Graphics::GetColourArray(0x00FF00, 2.0f);
  for (int corner = 0; corner < 4; ++corner) {
    EXPECT_EQ(CornerOf(custom[corner]), corner);
    EXPECT_EQ(custom[corner] & ~0x10001u, 0xFF00FF00u);
  }
  g_MarkVerts = false;
  custom = Graphics::GetColourArray(0x0000FE, -1.0f);
  for (int corner = 0; corner < 4; ++corner) EXPECT_EQ(custom[corner], 0x000000FEu);
  EXPECT_EQ(Graphics::GetColourArray(0xFFFFFF, a - 0.0002f)[3], 0x7FFFFFFFu);
}
}  // namespace
