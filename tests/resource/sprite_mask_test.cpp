// Collision masks of a sprite (unpacked lazily, built from alpha, computed in four shapes) and the precise
// tests that place them in the room. Each test's mapping is checked by which mask pixel it reads: every
// pixel is made the only solid one in turn, and the pixels that make the test answer true are collected.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "core/profile_flag.h"
#include "gfx/bitmap32.h"
#include "gfx/texture_table.h"
#include "net/profiler.h"
#include "resource/resource_lifecycle.h"
#include "resource/sprite.h"

namespace {

using Pixel = std::pair<int, int>;
using Pixels = std::set<Pixel>;

// A bitmap sprite of `frames` frames with one mask per frame, all empty, and no frame pictures.
void Shape(CSprite& s, int width, int height, int origin, int frames = 1) {
  s.m_numb = frames;
  s.m_width = width;
  s.m_height = height;
  s.m_xOrigin = s.m_yOrigin = origin;
  s.m_masks.assign(static_cast<size_t>(frames), std::vector<uint8_t>(static_cast<size_t>(width) * height, 0));
}

// The mask pixels of mask 0 that alone make `test` answer true.
Pixels Sampled(CSprite& s, const std::function<bool()>& test) {
  Pixels hits;
  std::vector<uint8_t>& mask = s.m_masks[0];
  for (int v = 0; v < s.m_height; ++v)
    for (int u = 0; u < s.m_width; ++u) {
      std::fill(mask.begin(), mask.end(), 0);
      mask[static_cast<size_t>(v) * s.m_width + u] = 1;
      if (test()) hits.insert({u, v});
    }
  std::fill(mask.begin(), mask.end(), 0);
  return hits;
}

// A 32 x 32 sprite, origin (16, 16), placed at (100, 50) with its box (84, 34, 115, 65) unless given.
SpritePlacement At(float xscale = 1, float yscale = 1, float angle = 0, int left = 84, int top = 34,
                   int right = 115, int bottom = 65) {
  return SpritePlacement{0, 100, 50, xscale, yscale, angle, left, top, right, bottom};
}

// A case of a test over a room rectangle: the placement, the rectangle and the mask pixels the test reads.
struct RectangleCase {
  const char* what;
  SpritePlacement at;
  int left, top, right, bottom;
  Pixels expected;
};
using RectangleTest = bool (CSprite::*)(const SpritePlacement&, int, int, int, int);

void ExpectSampled(CSprite& s, RectangleTest test, std::initializer_list<RectangleCase> cases) {
  for (const RectangleCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Sampled(s, [&] { return (s.*test)(c.at, c.left, c.top, c.right, c.bottom); }), c.expected);
  }
}

TEST(SpriteMask, PointTestSamplesThePixelItsMappingGives) {
  CSprite s;
  Shape(s, 32, 32, 16);
  const struct Case {
    const char* what;
    SpritePlacement at;
    int px, py;
    Pixels expected;
  } cases[] = {
      {"the origin pixel", At(), 100, 50, {{16, 16}}},
      {"up and left", At(), 99, 49, {{15, 15}}},
      {"mirrored: floor(16 - 3.5)", At(-1), 103, 50, {{12, 16}}},
      {"rotated 90: right of the origin is below it", At(1, 1, 90), 103, 50, {{15, 19}}},
      {"rotated 90 and scaled 2", At(2, 2, 90), 103, 50, {{15, 17}}},
      {"left of the frame: floor(-0.5) is outside", At(), 83, 50, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Sampled(s, [&] { return s.PreciseCollisionPoint(c.at, c.px, c.py); }), c.expected);
  }
}

TEST(SpriteMask, RectangleTestTruncatesUnscaledAndFloorsOtherwise) {
  CSprite s;
  Shape(s, 32, 32, 16);
  const SpritePlacement wide = At(1, 1, 0, 0, 0, 200, 200);
  const SpritePlacement wideMirrored = At(-1, 1, 0, 0, 0, 200, 200);
  ExpectSampled(s, &CSprite::PreciseCollisionRectangle, {
      {"unscaled", At(), 100, 50, 100, 50, {{16, 16}}},
      {"unscaled, one left of the frame: trunc(-0.5) is column 0", wide, 83, 50, 83, 50, {{0, 16}}},
      {"mirrored", At(-1), 100, 50, 100, 50, {{15, 16}}},
      {"mirrored, one right of the frame: floor(-0.5) is outside", wideMirrored, 116, 50, 116, 50, {}},
      {"rotated 90", At(1, 1, 90), 103, 50, 103, 50, {{15, 19}}},
      {"only the overlap with the box", At(1, 1, 0, 100, 50, 101, 50), 90, 40, 120, 60, {{16, 16}, {17, 16}}},
      {"no overlap", At(), 116, 50, 130, 60, {}},
  });
}

TEST(SpriteMask, EllipseTestExaminesTheInscribedPixelsThroughItsMapping) {
  CSprite s;
  Shape(s, 32, 32, 0);
  const SpritePlacement atZero{0, 0, 0, 1, 1, 0, 0, 0, 31, 31};
  // (0, 0, 4, 4): centre (2, 2), radii 2: the 13 pixels with dx^2 + dy^2 <= 4.
  const Pixels disc = Sampled(s, [&] { return s.PreciseCollisionEllipse(atZero, 0, 0, 4, 4); });
  EXPECT_EQ(disc.size(), 13u);
  EXPECT_TRUE(disc.count({2, 0}) == 1 && disc.count({4, 2}) == 1 && disc.count({0, 0}) == 0);

  const SpritePlacement at10{0, 10, 10, 1, 1, 0, 0, 0, 100, 100};
  ExpectSampled(s, &CSprite::PreciseCollisionEllipse, {
      // Radii of 0 (rectangles one or two pixels across) examine the centre line without dividing.
      {"one pixel", at10, 10, 10, 10, 10, {{0, 0}}},
      {"two wide: rx 0 keeps column cx only", at10, 10, 12, 11, 12, {{0, 2}}},
      {"two wide and three high", at10, 10, 10, 11, 12, {{0, 0}, {0, 1}, {0, 2}}},
      {"scaled 2: floor((12 + 0.5 - 10) / 2)", {0, 10, 10, 2, 1, 0, 0, 0, 100, 100}, 12, 10, 12, 10, {{1, 0}}},
      {"mirrored", {0, 10, 10, -1, 1, 0, 0, 0, 100, 100}, 5, 10, 5, 10, {{4, 0}}},
      {"rotated 90: above the position is to the right", {0, 10, 10, 1, 1, 90, 0, 0, 100, 100}, 10, 7, 10, 7, {{2, 0}}},
  });
}

TEST(SpriteMask, LineTestWalksTheMajorAxisOverTheClippedRange) {
  CSprite s;
  Shape(s, 16, 16, 0);
  const SpritePlacement at{0, 0, 0, 1, 1, 0, 0, 0, 15, 15};
  const auto line = [&](const SpritePlacement& p, int x1, int y1, int x2, int y2) {
    return Sampled(s, [&] { return s.PreciseCollisionLine(p, x1, y1, x2, y2); });
  };
  // A horizontal line is the rectangle test over (0, 0, 10, 0).
  Pixels row;
  for (int i = 0; i <= 10; ++i) row.insert({i, 0});
  EXPECT_EQ(line(at, 0, 0, 10, 0), row);
  // A flat line, column by column: y = 3/8 x, sampled at its pixel centre offset, floor(3/8 i + 0.5).
  const int flat[9] = {0, 0, 1, 1, 2, 2, 2, 3, 3};
  Pixels columns, clipped;
  for (int i = 0; i <= 8; ++i) columns.insert({i, flat[i]});
  for (int i = 2; i <= 5; ++i) clipped.insert({i, flat[i]});
  EXPECT_EQ(line(at, 0, 0, 8, 3), columns);
  EXPECT_EQ(line({0, 0, 0, 1, 1, 0, 2, 0, 5, 15}, 0, 0, 8, 3), clipped);  // only the box's columns 2..5
  // A steep line, row by row from its upper end (3, 0) down to (0, 8): x = 3 - 3/8 j, sampled at
  // floor(3 - 3/8 j + 0.5) = floor((28 - 3 j) / 8).
  Pixels steep;
  for (int j = 0; j <= 8; ++j) steep.insert({(28 - 3 * j) / 8, j});
  EXPECT_EQ(line(at, 0, 8, 3, 0), steep);
  // Mirrored at x 16: u = floor(15.5 - i).
  Pixels mirrored;
  for (int i = 0; i <= 8; ++i) mirrored.insert({15 - i, flat[i]});
  EXPECT_EQ(line({0, 16, 0, -1, 1, 0, 0, 0, 15, 15}, 0, 0, 8, 3), mirrored);
  // Rotated 90 at (0, 20), columns 5..8 of the line from (0, 10) to (8, 13): u = floor(9.5 - 3/8 i) (rows
  // above the sprite's position become columns), v = i.
  EXPECT_EQ(line({0, 0, 20, 1, 1, 90, 5, 0, 8, 40}, 0, 10, 8, 13), (Pixels{{7, 5}, {7, 6}, {6, 7}, {6, 8}}));
}

// Sprite against sprite over a single room pixel: `a` is solid over its frame (no masks), so the pixels of b's
// mask that answer true are exactly the one b maps the room pixel to.
TEST(SpriteMask, SpriteAgainstSpriteMapsEachSpriteByTheFormTheTransformsSelect) {
  CSprite a, b;
  a.m_numb = 1;
  a.m_width = a.m_height = 400;
  a.m_xOrigin = a.m_yOrigin = 200;  // placed at (110, 110), a covers every pixel near b in every form
  Shape(b, 8, 8, 0);
  const struct Case {
    const char* what;
    float angleA;
    SpritePlacement atB;  // only (x, y) = (110, 110), the transform and the single pixel as its box matter
    Pixels expected;
  } cases[] = {
      {"unscaled", 0, {0, 110, 110, 1, 1, 0, 112, 113, 112, 113}, {{2, 3}}},
      {"scaled 2: trunc(5 / 2)", 0, {0, 110, 110, 2, 1, 0, 115, 113, 115, 113}, {{2, 3}}},
      {"scaled 2 left of the position: trunc(-0.5) is column 0", 0, {0, 110, 110, 2, 1, 0, 109, 113, 109, 113}, {{0, 3}}},
      {"mirrored: the column left of the position is column 0", 0, {0, 110, 110, -1, 1, 0, 109, 113, 109, 113}, {{0, 3}}},
      {"mirrored, further left", 0, {0, 110, 110, -1, 1, 0, 105, 113, 105, 113}, {{4, 3}}},
      {"mirrored: the position's own column is outside", 0, {0, 110, 110, -1, 1, 0, 110, 113, 110, 113}, {}},
      {"the other sprite turned: rotated form, no offsets", 45, {0, 110, 110, 1, 1, 0, 112, 113, 112, 113}, {{2, 3}}},
      {"turned 30: (X c + Y s, Y c - X s)", 0, {0, 110, 110, 1, 1, 30, 114, 111, 114, 111}, {{2, 2}}},
      {"turned 30 and mirrored", 0, {0, 110, 110, -1, 1, 30, 106, 114, 106, 114}, {{4, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SpritePlacement atA{0, 110, 110, 1, 1, c.angleA, 0, 0, 399, 399};
    EXPECT_EQ(Sampled(b, [&] { return CSprite::PreciseCollision(&a, atA, &b, c.atB); }), c.expected);
  }
  // Frames pick masks modulo the mask count; the scan covers the boxes' overlap, first hit wins.
  Shape(b, 8, 8, 0, 2);
  b.m_masks[1][0] = 1;
  const SpritePlacement atA{0, 0, 0, 1, 1, 0, 0, 0, 399, 399};
  SpritePlacement atB{3, 110, 110, 1, 1, 0, 110, 110, 117, 117};
  EXPECT_TRUE(CSprite::PreciseCollision(&a, atA, &b, atB));
  atB.image = 2;
  EXPECT_FALSE(CSprite::PreciseCollision(&a, atA, &b, atB));
  atB.left = 400;  // boxes apart
  atB.image = 3;
  EXPECT_FALSE(CSprite::PreciseCollision(&a, atA, &b, atB));
  // No other sprite, or a sprite without frames: false.
  atB.left = 110;
  EXPECT_FALSE(CSprite::PreciseCollision(&a, atA, nullptr, atB));
  a.m_numb = 0;
  EXPECT_FALSE(CSprite::PreciseCollision(&a, atA, &b, atB));
}

TEST(SpriteMask, MissingMasksLeaveTheBoxToDecideAndNoFramesAnswerFalse) {
  CSprite s;
  s.m_numb = 1;
  s.m_width = s.m_height = 4;
  const SpritePlacement at{0, 0, 0, 1, 1, 0, 0, 0, 3, 3};
  EXPECT_TRUE(s.PreciseCollisionPoint(at, 50, 50));
  EXPECT_TRUE(s.PreciseCollisionRectangle(at, 50, 50, 60, 60));
  EXPECT_TRUE(s.PreciseCollisionEllipse(at, 50, 50, 60, 60));
  EXPECT_TRUE(s.PreciseCollisionLine(at, 50, 50, 60, 70));
  Shape(s, 4, 4, 0, 0);
  s.m_masks.assign(1, std::vector<uint8_t>(16, 1));
  EXPECT_FALSE(s.PreciseCollisionPoint(at, 1, 1));
  EXPECT_FALSE(s.PreciseCollisionRectangle(at, 0, 0, 3, 3));
  EXPECT_FALSE(s.PreciseCollisionEllipse(at, 0, 0, 3, 3));
  EXPECT_FALSE(s.PreciseCollisionLine(at, 0, 0, 3, 2));
}

TEST(SpriteMask, SpriteTestOpensItsProfilerNodeOnlyWhileProfiling) {
  CSprite a, b;
  Shape(a, 4, 4, 0);
  Shape(b, 4, 4, 0);
  const SpritePlacement at{0, 0, 0, 1, 1, 0, 0, 0, 3, 3};
  g_Profiler.Init(nullptr, 0);
  g_Profiler.Enable(true);
  g_Profiler.BeginFrame();
  const auto calls = [] {
    for (int i = 0; i < g_Profiler.NodeCount(); ++i)
      if (g_Profiler.NodeAt(i).id == (static_cast<uint32_t>(PROFILE_ENGINE) << 28 | PROFILE_PRECISE_COLLISION))
        return static_cast<int>(g_Profiler.NodeAt(i).calls);
    return 0;
  };
  const bool profiling = g_bProfile;
  CSprite::PreciseCollision(&a, at, &b, at);
  EXPECT_EQ(calls(), 1);
  g_bProfile = false;
  CSprite::PreciseCollision(&a, at, &b, at);
  EXPECT_EQ(calls(), 1);
  g_bProfile = profiling;
  EXPECT_TRUE(profiling);
  g_Profiler.EndFrame();
  g_Profiler.Clean();
  g_bProfile = false;
}

// Packed masks: 10 x 3, two bytes a row, most significant bit leftmost.
const uint8_t kPacked[4][6] = {{0x80, 0x40, 0, 0, 0, 0},
                               {0x40, 0, 0, 0, 0, 0},
                               {0x20, 0, 0, 0, 0, 0},
                               {0x10, 0, 0, 0, 0, 0}};

// A sprite of `frames` frames, width x 3, whose first `masks` masks of kPacked are in the data file.
void Filed(CSprite& s, int frames, int width, int masks) {
  s.m_numb = frames;
  s.m_width = width;
  s.m_height = 3;
  s.m_pMaskBase = &kPacked[0][0];
  s.m_numDataMasks = masks;
}

TEST(SpriteMask, PackedMasksAreUnpackedOnTheFirstPreciseTestAndFramesPickThemModulo) {
  CSprite s;
  Filed(s, 4, 10, 4);
  s.m_sepMasks = false;
  EXPECT_FALSE(s.MasksPresent());
  const SpritePlacement at{5, 0, 0, 1, 1, 0, 0, 0, 9, 2};
  // Frame 5 is mask 1, whose only solid pixel is (1, 0).
  EXPECT_TRUE(s.PreciseCollisionPoint(at, 1, 0));
  EXPECT_FALSE(s.PreciseCollisionPoint(at, 0, 0));
  ASSERT_EQ(s.MaskCount(), 4);
  EXPECT_TRUE(s.m_sepMasks);
  EXPECT_EQ(s.FrameMask(5), s.m_masks[1].data());
  EXPECT_EQ(s.FrameMask(-1), s.m_masks[3].data());
  EXPECT_EQ(s.m_masks[0][9], 1);  // bit 6 of the row's second byte
  EXPECT_EQ(s.m_masks[0][0], 1);
  EXPECT_EQ(s.m_masks[0][1], 0);
  // Freed, the data-file masks come back on the next test; a sprite without area unpacks nothing.
  s.FreeMask();
  EXPECT_TRUE(s.PreciseCollisionPoint({3, 0, 0, 1, 1, 0, 0, 0, 9, 2}, 3, 0));
  CSprite empty;
  Filed(empty, 1, 0, 1);
  empty.UnpackWADMask();
  EXPECT_FALSE(empty.MasksPresent());
}

class SpriteMaskBuild : public ::testing::Test {
 protected:
  void SetUp() override { Sprite_Init(); }
  void TearDown() override {
    FINALIZE_Sprite_Main();
    GR_Texture_End();
  }
  // Frames of w x h whose pixels take their alpha from `alpha(frame, x, y)`.
  static void Load(CSprite& s, int w, int h, int frames, bool precise, bool transparent,
                   const std::function<uint32_t(int, int, int)>& alpha) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * frames * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w * frames; ++x)
        pixels[static_cast<size_t>(y) * w * frames + x] = alpha(x / w, x % w, y) << 24 | 0x123456u;
    s.LoadFromData(pixels.data(), w * frames, h, frames, precise, transparent, false, 0, 0, true);
  }
  static Pixels Solid(const CSprite& s, int mask) {
    Pixels solid;
    for (int y = 0; y < s.m_height; ++y)
      for (int x = 0; x < s.m_width; ++x)
        if (s.m_masks[static_cast<size_t>(mask)][static_cast<size_t>(y) * s.m_width + x] != 0) solid.insert({x, y});
    return solid;
  }
};

TEST_F(SpriteMaskBuild, AlphaMasksOnlyForPreciseTransparentSpritesAndRebuiltWhenTheFlagChanges) {
  CSprite s;
  const auto oneFaint = [](int, int x, int y) -> uint32_t { return x == 2 && y == 1 ? 1u : 0u; };
  Load(s, 4, 3, 2, true, true, oneFaint);
  ASSERT_EQ(s.MaskCount(), 2);
  EXPECT_EQ(Solid(s, 0), (Pixels{{2, 1}}));  // alpha 1 is solid
  EXPECT_EQ(Solid(s, 1), (Pixels{{2, 1}}));
  s.SetCollisionChecking(false);
  EXPECT_FALSE(s.MasksPresent());
  s.SetCollisionChecking(true);
  EXPECT_EQ(s.MaskCount(), 2);
  Load(s, 4, 3, 1, true, false, oneFaint);  // opaque: no masks
  EXPECT_FALSE(s.MasksPresent());
  Load(s, 4, 3, 1, false, true, oneFaint);  // not precise: no masks
  EXPECT_FALSE(s.MasksPresent());
}

TEST_F(SpriteMaskBuild, ComputeMaskSetsTheBoxByModeAndTheShapeByKind) {
  CSprite s;
  // Frame 0 visible in (3..5, 2..4) with alpha 0x80 and (4, 3) at 0xFF; frame 1 fully transparent.
  Load(s, 32, 32, 2, true, true, [](int f, int x, int y) -> uint32_t {
    if (f != 0 || x < 3 || x > 5 || y < 2 || y > 4) return 0;
    return x == 4 && y == 3 ? 0xFF : 0x80;
  });
  const uint32_t tol0x80 = 0x80u << 24;
  struct Box {
    int l, t, r, b;
    bool operator==(const Box&) const = default;
  };
  const auto box = [&] { return Box{s.m_bboxLeft, s.m_bboxTop, s.m_bboxRight, s.m_bboxBottom}; };
  s.ComputeMask(true, 2, -5, -5, 1000, 1000, 1, 0);
  EXPECT_EQ(box(), (Box{0, 0, 31, 31}));
  s.ComputeMask(true, 2, 4, 6, 8, 9, 1, 0);
  EXPECT_EQ(box(), (Box{4, 6, 8, 9}));
  EXPECT_EQ(Solid(s, 1).size(), 5u * 4u);  // kind 1 fills the box in every frame
  s.ComputeMask(true, 1, 0, 0, 0, 0, 1, 0);
  EXPECT_EQ(box(), (Box{0, 0, 31, 31}));
  // Mode 0 widens by pixels above the tolerance; kind 0 is solid above it too.
  s.ComputeMask(true, 0, 0, 0, 0, 0, 0, tol0x80);
  EXPECT_EQ(box(), (Box{4, 3, 4, 3}));
  EXPECT_EQ(Solid(s, 0), (Pixels{{4, 3}}));
  EXPECT_TRUE(Solid(s, 1).empty());
  s.ComputeMask(true, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(box(), (Box{3, 2, 5, 4}));
  EXPECT_EQ(Solid(s, 0).size(), 9u);
  s.ComputeMask(true, 0, 0, 0, 0, 0, 0, 0xFFu << 24);  // tolerance 255: nothing is solid, nothing widens
  EXPECT_EQ(box(), (Box{0, 0, 0, 0}));
  EXPECT_TRUE(Solid(s, 0).empty());
  // The local entries are trimmed to each frame's visible pixels (any alpha); an empty frame gets 1 x 1.
  const QJTPageEntry* e0 = s.m_ppTPE[0];
  const QJTPageEntry* e1 = s.m_ppTPE[1];
  EXPECT_EQ((Box{e0->XOffset, e0->YOffset, e0->CropWidth, e0->CropHeight}), (Box{3, 2, 3, 3}));
  EXPECT_EQ((Box{e0->x, e0->y, e0->w, e0->h}), (Box{3, 2, 3, 3}));
  EXPECT_EQ((Box{e1->XOffset, e1->YOffset, e1->CropWidth, e1->CropHeight}), (Box{0, 0, 1, 1}));
  EXPECT_EQ(e0->OW, 32);
  // Without separate masks every frame is merged with frame 0's mask.
  s.ComputeMask(false, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(Solid(s, 1), Solid(s, 0));
  EXPECT_EQ(Solid(s, 1).size(), 9u);
  EXPECT_FALSE(s.m_sepMasks);
}

TEST_F(SpriteMaskBuild, EllipseAndDiamondUseIntegerCentresAndHalfPixelRadii) {
  CSprite s;
  Load(s, 12, 12, 1, true, true, [](int, int, int) -> uint32_t { return 0xFF; });
  // Box (0, 0, 9, 9): centre (4, 4), radii 4.5.
  s.ComputeMask(true, 2, 0, 0, 9, 9, 2, 0);
  const Pixels ellipse = Solid(s, 0);
  s.ComputeMask(true, 2, 0, 0, 9, 9, 3, 0);
  const Pixels diamond = Solid(s, 0);
  const struct {
    Pixel p;
    bool inEllipse, inDiamond;
  } cases[] = {
      {{4, 4}, true, true},   {{0, 4}, true, true},   {{8, 4}, true, true},  {{9, 4}, false, false},
      {{4, 0}, true, true},   {{4, 9}, false, false}, {{0, 0}, false, false}, {{1, 2}, true, false},
      {{2, 2}, true, true},   {{10, 4}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.first << "," << c.p.second);
    EXPECT_EQ(ellipse.count(c.p) == 1, c.inEllipse);
    EXPECT_EQ(diamond.count(c.p) == 1, c.inDiamond);
  }
}

TEST_F(SpriteMaskBuild, ASpriteWithDataFileFramesKeepsOnlyItsPackedMasks) {
  CSprite s;
  QJTPageEntry entry{0, 0, 10, 3, 0, 0, 10, 3, 10, 3, 0};
  Filed(s, 1, 10, 1);
  s.m_ppTPE.push_back(&entry);
  s.ComputeMask(true, 1, 0, 0, 0, 0, 1, 0);
  EXPECT_FALSE(s.MasksPresent());
  s.CreateMask();
  EXPECT_FALSE(s.MasksPresent());
  EXPECT_TRUE(s.PreciseCollisionPoint({0, 0, 0, 1, 1, 0, 0, 0, 9, 2}, 0, 0));  // packed pixel (0, 0)
  EXPECT_FALSE(s.PreciseCollisionPoint({0, 0, 0, 1, 1, 0, 0, 0, 9, 2}, 1, 0));
  s.m_ppTPE.clear();
}

}  // namespace
