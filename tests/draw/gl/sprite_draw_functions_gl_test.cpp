// The sprite and background drawing built-ins by name in a headless context: which frame a subimage draws,
// the refusals and their messages, backgrounds as sprites for newer data files, the tiling area and alpha,
// the batch-control built-ins, the direct entries, and goldens of the corner-coloured, scaled tiled and
// background-part draws.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "code/function_table.h"
#include "core/string_nursery.h"
#include "draw/sprite_draw_functions.h"
#include "gfx/bitmap.h"
#include "gfx/bitmap_loader.h"
#include "gfx/gl/batch_gl_fixture.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/gl/page_pattern.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_manager.h"
#include "gfx/render_states.h"
#include "gfx/shape_draw.h"
#include "gfx/surface_table.h"
#include "gfx/texture.h"
#include "net/debug_tags.h"
#include "resource/background.h"
#include "resource/sprite.h"
#include "runner/load/game_flags.h"
#include "skeleton/skeleton_instance.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"
#include "support/recording_console.h"
#include "support/instance_world.h"
#include "support/sprite_table.h"

namespace {
// What the error display logs on the release console during the call (the fixture's consoles are not
// standard output), from a clean error state without the error window.
template <typename F>
std::string Reported(F&& call) {
  // The recording starts before the error state is reset, so everything the call reports lands in
  // it.
  ConsoleRecording consoles;
  // Resetting the error state before and after the call keeps each report from suppressing, or
  // leaking into, the next call's report.
  INITIALIZE_Code_Error();
  g_fNoErrorWindow = true;
  call();
  INITIALIZE_Code_Error();
  return consoles.release.All();
}

// The page side is 32, as both the tiling and the background tests show. The five frames of 6 x 6
// texels fit along its top row.
constexpr int kPage = kPatternPage;
constexpr int kFrames = 5;
constexpr int kSide = 6;

class SpriteDrawFunctionsGL : public BatchGLTest {
 protected:
  void SetUp() override {
    BatchGLTest::SetUp();
    // The function table is emptied first, so name lookups find only the three groups of rows
    // registered below.
    FINALIZE_Code_Function();
    Function_AddRows(g_SpriteDrawFunctionRows, SPRITE_DRAW_FUNCTION_COUNT);
    Function_AddRows(g_AlphaBlendFunctionRows, ALPHA_BLEND_FUNCTION_COUNT);
    Function_AddRows(g_DrawFlushFunctionRows, DRAW_FLUSH_FUNCTION_COUNT);
    // Texture interpolation is switched off before anything is drawn, and the golden comparisons
    // are made with it off.
    GR_D3D_Set_Texture_Interpolation(false);
    const std::vector<uint32_t> pixels = PatternPagePixels();
    // The byte count passed is four bytes per pixel.
    page = GR_Texture_Create_And_Fill(kPage, kPage, pixels.data(), static_cast<int64_t>(pixels.size()) * 4);
    ASSERT_GE(page, 0);
    // Five 6 x 6 frames side by side along the page's top: frame i starts 6i texels in.
    for (int i = 0; i < kFrames; ++i)
      entries.push_back({static_cast<int16_t>(i * kSide), 0, kSide, kSide, 0, 0, kSide, kSide, kSide, kSide,
                         static_cast<int16_t>(page)});
    // The entries vector is filled completely before its addresses go into m_ppTPE, so no
    // reallocation can move them afterwards. This sprite becomes sprite index 0.
    sprite = AddTestSprite(kSide, kSide, 0, kFrames);
    for (QJTPageEntry& e : entries) sprite->m_ppTPE.push_back(&e);
    sprite->m_cullRadius = CSprite::BoundingRadius(kSide, kSide, 0, 0);
    // The instance uses sprite 0, which is what draw_self and an image index of -1 draw from.
    inst = world.Make(100001, world.Object(0, "obj"));
    inst->i_spriteindex = 0;
    // Asserts that an allocation of the full dynamic vertex count succeeds. The buffers are then
    // reset, so every test's draws start from empty.
    ASSERT_NE(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, nullptr, VERTEX_FORMAT_TEXTURED,
                                   Graphics::GetMaxDynamicVertexCount()),
              nullptr);
    Graphics::ResetVBuffers();
    Draw_Color = 0xFF000000u;
    Draw_Alpha = 255;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override {
    // Each sprite's frame list is cleared before Sprite_Init, because those frames point into this
    // fixture's entries vector.
    for (int i = 0; i < Sprite_Number(); ++i)
      if (CSprite* s = Sprite_Data(i)) s->m_ppTPE.clear();
    Sprite_Init();
    Background_Init();
    // Resets the data-file generation, the debug flag, the tags and the render states that the
    // tests change.
    g_isVorn = false;
    g_DebugBuild = 0;
    Debug_ClearTags();
    g_States.Reset();
    FINALIZE_Code_Function();
    FINALIZE_StringNursery();
    BatchGLTest::TearDown();
  }

  // Calls a built-in from the instance on real arguments; the result is released.
  void Call(const char* name, std::initializer_list<double> values) {
    // The routine is called with the instance as both self and other. An unknown name leaves the
    // result undefined. The kind and the raw value are saved before the result is freed.
    ArgList args;
    std::vector<RValue> cells = RealCells(values);
    RValue result = MakeUndefined();
    if (BuiltinRoutine routine = RegisteredRoutine(name))
      routine(result, inst, inst, static_cast<int>(cells.size()), cells.empty() ? nullptr : cells.data());
    last = KindOf(&result);
    lastValue = result.val;
    FREE_RValue(&result);
    for (RValue& c : cells) FREE_RValue(&c);
  }
  // The frame the last flushed draw showed (from its first vertex's u), -1 without a draw.
  static int FrameOf(const Draws& draws) {
    // Only a single flushed draw counts; no draw or several draws give -1.
    if (draws.Count() != 1) return -1;
    // Worked example: frame 3 starts at texel 18, so u is 18/32 = 0.5625. Then 0.5625 * 32 + 0.5 =
    // 18.5, which truncates to 18, and 18 / 6 gives frame 3.
    return static_cast<int>(draws.At(0, 0).u * kPage + 0.5f) / kSide;
  }

  InstanceWorld world;
  CInstance* inst = nullptr;
  int page = -1;
  std::vector<QJTPageEntry> entries;
  CSprite* sprite = nullptr;
  uint32_t last = VALUE_UNDEFINED;
  double lastValue = 0;
};

// Built-ins floor the image index, so -0.5 becomes -1 and wraps to frame 4. Direct entries
// truncate it, so -0.5 becomes 0. An explicit 7 or 6 wraps modulo 5, giving 2 or 1.
TEST_F(SpriteDrawFunctionsGL, SubimagesFloorForBuiltInsTruncateForDirectEntriesAndWrap) {
  const std::vector<double> corners = {50, 50, 60, 50, 60, 60, 50, 60, 1};
  struct Case {
    const char* what;
    float imageIndex;
    std::function<void()> draw;
    int frame;
  } cases[] = {
      {"draw_sprite -1 at 2.7", 2.7f, [&] { Call("draw_sprite", {0, -1, 50, 50}); }, 2},
      {"draw_sprite 7 of 5", 0.0f, [&] { Call("draw_sprite", {0, 7, 50, 50}); }, 2},
      {"draw_sprite -1 at -0.5: floored to the last", -0.5f, [&] { Call("draw_sprite", {0, -1, 50, 50}); }, 4},
      {"direct -1 at -0.5: truncated to the first", -0.5f, [&] { QJZSL_draw_sprite(inst, 0, -1, 50, 50); }, 0},
      {"direct ext -1 at 3.9", 3.9f,
       [&] { QJZSL_draw_sprite_ext(inst, 0, -1, 50, 50, 1, 1, 0, 0xFFFFFF, 1); }, 3},
      {"draw_sprite_pos -1: the last whatever image_index", 1.0f,
       [&] { Call("draw_sprite_pos", {0, -1, 50, 50, 60, 50, 60, 60, 50, 60, 1}); }, 4},
      {"draw_sprite_ext -1 at 1.2", 1.2f, [&] { Call("draw_sprite_ext", {0, -1, 50, 50, 1, 1, 0, 0xFFFFFF, 1}); }, 1},
      {"draw_sprite_stretched 6", 0.0f, [&] { Call("draw_sprite_stretched", {0, 6, 50, 50, 12, 12}); }, 1},
      {"draw_self at 3.6", 3.6f, [&] { Call("draw_self", {}); }, 3},
      {"direct draw_self at 4.2", 4.2f, [&] { QJZSL_draw_self(inst); }, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case sets its own image index and places the instance at (50, 50), so draw_self matches
    // the other draws.
    inst->i_imageindex = c.imageIndex;
    inst->i_x = inst->i_y = 50;
    Draws draws;
    c.draw();
    Graphics::Flush();
    EXPECT_EQ(FrameOf(draws), c.frame);
    // No draw may leave a skeleton instance set behind it.
    EXPECT_EQ(CSkeletonSprite::ms_drawInstance, nullptr);
  }
}

TEST_F(SpriteDrawFunctionsGL, RefusalsReportAndDrawNothing) {
  // The fixture sprite is 0, this vector sprite is 1 and the skeleton sprite below is 2. Indices 9
  // and -1 name no sprite at all.
  CSprite* vector = AddTestSprite(kSide, kSide, 0, 1, false, "spr_vector");
  vector->m_type = SPRITE_TYPE_VECTOR;
  vector->m_ppTPE = {&entries[0]};
  CSprite* skeleton = AddTestSprite(kSide, kSide, 0, 1, false, "spr_skeleton");
  skeleton->m_type = SPRITE_TYPE_SKELETON;
  struct Case {
    std::function<void()> draw;
    const char* message;  // null: no report
  } cases[] = {
      {[&] { Call("draw_sprite", {9, 0, 50, 50}); }, "Trying to draw non-existing sprite."},
      {[&] { Call("draw_sprite_tiled", {-1, 0, 50, 50}); }, "Trying to draw non-existing sprite."},
      {[&] { QJZSL_draw_sprite(inst, 9, 0, 50, 50); }, "Trying to draw non-existing sprite."},
      {[&] { QJZSL_draw_sprite_ext(inst, 9, 0, 50, 50, 1, 1, 0, 0xFFFFFF, 1); }, "Trying to draw non-existing sprite."},
      {[&] { QJZSL_draw_sprite_part(inst, 9, 0, 0, 0, 4, 4, 50, 50); }, "Trying to draw non-existing sprite."},
      {[&] { Call("collision_shape", {9, 0, 0, 0, 0, 1, 1, 0, 0}); }, "Trying to draw non-existing sprite."},
      {[&] { Call("draw_sprite_part", {1, 0, 0, 0, 4, 4, 50, 50}); }, "draw_sprite_part: not supported for vector sprites"},
      {[&] { Call("draw_sprite_part_ext", {2, 0, 0, 0, 4, 4, 50, 50, 1, 1, 0xFFFFFF, 1}); },
       "draw_sprite_part_ext: not supported for skeleton based sprites"},
      {[&] { Call("draw_sprite_pos", {1, 0, 50, 50, 60, 50, 60, 60, 50, 60, 1}); },
       "draw_sprite_pos: not supported for vector sprites"},
      {[&] { Call("draw_sprite_general", {2, 0, 0, 0, 4, 4, 50, 50, 1, 1, 0, 255, 255, 255, 255, 1}); },
       "draw_sprite_general: not supported for skeleton based sprites"},
      // The stretched draw hands the vector sprite on to its variant; shapes draw nothing and say nothing.
      {[&] { Call("draw_sprite_stretched", {1, 0, 50, 50, 10, 10}); }, nullptr},
      {[&] { Call("draw_shape_string", {1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1}); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message != nullptr ? c.message : "silent");
    Draws draws;
    // The flush runs inside the recording, so a report made at flush time is caught as well.
    const std::string out = Reported([&] {
      c.draw();
      Graphics::Flush();
    });
    // Every case draws nothing, whether or not it reports.
    EXPECT_EQ(draws.Count(), 0u);
    if (c.message != nullptr)
      EXPECT_TRUE(IsLoggedReport(out, c.message)) << out;
    else
      EXPECT_EQ(out, "");
  }
  vector->m_ppTPE.clear();
}

TEST_F(SpriteDrawFunctionsGL, NewerDataFilesDrawBackgroundsAsFrameZeroOfTheSprite) {
  // For the newer generation, draw_background index 0 draws frame 0 of sprite 0 and ignores the
  // image index of 3.
  g_isVorn = true;
  inst->i_imageindex = 3;
  Draws draws;
  Call("draw_background", {0, 50, 50});
  Graphics::Flush();
  EXPECT_EQ(FrameOf(draws), 0);
  for (const char* name : {"draw_background", "draw_background_tiled"}) {
    SCOPED_TRACE(name);
    // Index 4 names neither a sprite nor a background here, so both built-ins report the missing
    // background.
    const std::string out = Reported([&] { Call(name, {4, 50, 50}); });
    EXPECT_TRUE(IsLoggedReport(out, "Trying to draw non-existing background.")) << out;
  }
  // An older file looks the index up among the backgrounds, where there is none.
  g_isVorn = false;
  const std::string out = Reported([&] { Call("draw_background", {0, 50, 50}); });
  EXPECT_TRUE(IsLoggedReport(out, "Trying to draw non-existing background.")) << out;
}

TEST_F(SpriteDrawFunctionsGL, TiledDrawsCoverTheRoomAtTheDrawAlpha) {
  // A sprite drawing from a texture of its own tiles the area it is given: the room's 1024 x 768.
  CSprite* own = AddTestSprite(kPage, kPage, 0, 1, false, "spr_own");
  own->m_textures = {page};
  world.m_room.m_width = 1024;
  world.m_room.m_height = 768;
  Draw_Alpha = 128;
  Draws draws;
  Call("draw_sprite_tiled", {1, 0, 10, 20});
  Graphics::Flush();
  // Columns from x = -22 while below 1024 (33), rows from y = -12 while below 768 (25).
  ASSERT_EQ(draws.Count(), 33u * 25u);
  float minX = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (size_t d = 0; d < draws.Count(); ++d)
    for (int i = 0; i < draws.VertexCount(d); ++i) {
      const SVertex v = draws.At(d, i);
      minX = std::min(minX, v.x);
      maxX = std::max(maxX, v.x);
      maxY = std::max(maxY, v.y);
      // The draw alpha of 128 becomes the top byte 0x80 of every vertex colour, with white beneath
      // it.
      ASSERT_EQ(v.colour, 0x80FFFFFFu);
    }
  EXPECT_EQ(minX, -22.0f);
  EXPECT_EQ(maxX, 1002.0f + kPage);
  EXPECT_EQ(maxY, 756.0f + kPage);
  own->m_textures.clear();
}

TEST_F(SpriteDrawFunctionsGL, BatchControlAnswersAndEffects) {
  // draw_flush answers the real 0, collision_shape answers the bool false, and
  // draw_enable_alphablend answers undefined.
  Call("draw_flush", {});
  EXPECT_EQ(last, static_cast<uint32_t>(VALUE_REAL));
  EXPECT_EQ(lastValue, 0.0);
  Call("collision_shape", {0, 0, 0, 0, 0, 1, 1, 0, 0});
  EXPECT_EQ(last, static_cast<uint32_t>(VALUE_BOOL));
  EXPECT_EQ(lastValue, 0.0);
  Call("draw_enable_alphablend", {0});
  EXPECT_EQ(last, static_cast<uint32_t>(VALUE_UNDEFINED));
  EXPECT_EQ(g_States.GetRenderState(eRS_AlphaBlendEnable), 0u);
  // This entry sets the same alpha-blend render state as draw_enable_alphablend.
  Call("Wexo_EnableAlphaBlend", {1});
  EXPECT_EQ(g_States.GetRenderState(eRS_AlphaBlendEnable), 1u);

  // The texture flush drops the page's GL texture but keeps the surface's; the tag only for a newer,
  // non-debug data file.
  const int surface = GR_Surface_Create(16, 16, -1);
  ASSERT_GE(surface, 0);
  Texture* surfaceTexture = GR_Texture_Get_Surface(GR_Surface_Get_Texture(surface));
  Texture* pageTexture = GR_Texture_Get_Surface(page);
  // Both textures must be resident beforehand, or the checks after the loop would prove nothing.
  ASSERT_TRUE(surfaceTexture->flags & kTextureFlagResident);
  ASSERT_TRUE(pageTexture->flags & kTextureFlagResident);
  struct Case {
    bool vorn;
    int debug;
    int tags;
  } cases[] = {{false, 0, 0}, {true, 1, 0}, {true, 0, 1}};
  for (const Case& c : cases) {
    g_isVorn = c.vorn;
    g_DebugBuild = c.debug;
    Debug_ClearTags();
    Call("draw_texture_flush", {});
    EXPECT_EQ(last, static_cast<uint32_t>(VALUE_REAL));
    EXPECT_EQ(lastValue, 0.0);
    ASSERT_EQ(Debug_GetTagCount(), c.tags);
    if (c.tags == 1) {
      EXPECT_EQ(Debug_GetTag(0)->type, 4);
      EXPECT_STREQ(Debug_GetTag(0)->text, "Flushed all textures");
    }
  }
  // After three flushes the surface's texture is still resident, while the page's texture is not.
  EXPECT_TRUE(surfaceTexture->flags & kTextureFlagResident);
  EXPECT_FALSE(pageTexture->flags & kTextureFlagResident);
  GR_Surface_Free(surface, true);
}

TEST_F(SpriteDrawFunctionsGL, CornerColoursScaledTilesAndBackgroundPartsMatchTheirGoldens) {
  // The older generation's background: the whole 32 x 32 pattern as an image of its own.
  const std::vector<uint32_t> pixels = PatternPagePixels();
  // The loader and the image are deleted here, once the background has been built from them.
  IBitmapLoader* loader = IBitmapLoader::Create(pixels.data(), kPage, kPage);
  IBitmap* image = loader->Create(0);
  const int back = Background_AddEmpty();
  Background_Data(back)->CreateFromBitmap(image, false, false, true, true);
  delete image;
  delete loader;
  CSprite* own = AddTestSprite(kPage, kPage, 0, 1, false, "spr_own");
  own->m_textures = {page};
  // A 256 x 256 room bounds the area that the tiled case covers.
  world.m_room.m_width = world.m_room.m_height = 256;
  struct Case {
    const char* golden;
    std::function<void()> draw;
  } cases[] = {
      {"sprite_general_corners",
       [&] {
         Call("draw_sprite_general",
              {1, 0, 4, 4, 24, 24, 40, 40, 6, 5, 20, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 1});
       }},
      {"sprite_tiled_half", [&] { Call("draw_sprite_tiled_ext", {1, 0, 7, 9, 0.5, 0.5, 0x80FFFF, 0.75}); }},
      {"background_part_ext", [&] { Call("draw_background_part_ext", {static_cast<double>(back), 8, 0, 16, 24, 60, 40, 5, 4, 0xFFFF80, 1}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // Each case starts from a cleared frame, so its golden holds only that draw.
    glClear(GL_COLOR_BUFFER_BIT);
    c.draw();
    Graphics::Flush();
    EXPECT_TRUE(MatchesGolden(ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight), c.golden));
  }
  // Sprite 1 gives the page back so that teardown does not touch it.
  own->m_textures.clear();
}

}  // namespace
