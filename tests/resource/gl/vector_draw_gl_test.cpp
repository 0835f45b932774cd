// Vector sprites drawn in a headless context: clip layers through the stencil buffer (in the window and in a
// surface), the frame rule, fringes and their alpha, the vertex limit, tiling, the render states left as
// found, the textures of bitmap items and gradients, and goldens of a two-frame sprite with fringes off and
// on.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "datafile/vector_block.h"
#include "draw/display_window_functions.h"
#include "gfx/gl/surface_gl_fixture.h"
#include "gfx/gl_capabilities.h"
#include "resource/sprite.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"
#include "support/image_fixtures.h"

using namespace vectorblock;

namespace {

// Colours are words whose low byte is red and whose high byte is alpha. This matches At, which
// copies a pixel's four bytes into a word.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFFFF0000u;

// Each of the four bytes is compared on its own. For example, kDrawnRed against kRed differs by 1
// in red and in alpha, so it is near at a tolerance of 3.
bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int k = 0; k < 32; k += 8)
    if (std::abs(static_cast<int>((a >> k) & 0xFF) - static_cast<int>((b >> k) & 0xFF)) > tolerance)
      return false;
  return true;
}

// A solid colour as drawn: each channel goes through (style x draw colour) >> 8, so 255 becomes 254.
constexpr uint32_t kDrawnRed = 0xFE0000FEu;

// A shape item of one solid square mesh (pixels), with fringes.
Item SquareItem(int32_t id, float x, float y, float w, float h, uint32_t colour) {
  // Positions are given in pixels and stored times 20. A square at (10, 10) of size 40 gets
  // corners 200 and 1000, listed clockwise from the top left.
  Item item;
  item.type = 1, item.id = id;
  SubShape sub;
  Fill f;
  f.colour = colour;
  sub.fills = {f};
  Mesh m = SquareMesh(0, 0, 1, 0);
  m.fillVerts = {x * 20, y * 20, (x + w) * 20, y * 20, (x + w) * 20, (y + h) * 20, x * 20, (y + h) * 20};
  sub.meshes = {m};
  item.subShapes = {sub};
  return item;
}

// The item is an index into the block's items, not an item id. A non-zero clipDepth makes the
// object a clip layer that reaches that depth. The offset is stored times 20, like the mesh.
Object Placed(int32_t item, int32_t depth, float dx = 0, float dy = 0, int32_t clipDepth = 0) {
  Object o;
  o.item = item, o.depth = depth, o.clipDepth = clipDepth;
  o.matrix.tx = dx * 20, o.matrix.ty = dy * 20;
  return o;
}

// The block is written to bytes and built back into a sprite. A failed build is recorded as a
// failure, but the sprite is still returned.
std::unique_ptr<CSprite> Built(const Block& b) {
  auto s = std::make_unique<CSprite>();
  const std::vector<uint8_t> bytes = WriteBlock(b);
  EXPECT_TRUE(
      s->BuildSWFData(reinterpret_cast<const char*>(bytes.data()), static_cast<int64_t>(bytes.size()), 0, 0));
  return s;
}

// Each test starts with fringes off, the fringe scale at 1, the mask objects reset, and the colour
// and stencil cleared to 0.
class VectorDrawGL : public SurfaceGLTest {
 protected:
  void SetUp() override {
    SurfaceGLTest::SetUp();
    SWF_ResetMaskObjects();
    g_SWF_AA = false;
    g_AA_extrascale = 1.0f;
    // Clearing to transparent black means an untouched pixel reads exactly 0u, which the tests
    // compare against.
    glClearColor(0, 0, 0, 0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  void TearDown() override {
    // The sprite is released first, before the base fixture's TearDown runs.
    sprite.reset();
    g_SWF_AA = false;
    g_AA_extrascale = 1.0f;
    SWF_ResetMaskObjects();
    SurfaceGLTest::TearDown();
  }
  // Pending draws are flushed before framebuffer 0, the window, is read back.
  RgbaImage Window() {
    Graphics::Flush();
    return ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  }
  static uint32_t At(const RgbaImage& image, int x, int y) {
    uint32_t w = 0;
    std::memcpy(&w, image.At(x, y), 4);
    return w;
  }
  // The vertices of every draw of the batch, 16 bytes each.
  static std::vector<SVertexColour> Vertices(const Draws& draws) {
    // The draws are concatenated in order, so draw 0's vertices come first.
    std::vector<SVertexColour> out;
    for (size_t d = 0; d < draws.Count(); ++d)
      for (int i = 0; i < draws.VertexCount(d); ++i) {
        SVertexColour v;
        std::memcpy(&v, draws.vertices[d].data() + static_cast<size_t>(i) * sizeof v, sizeof v);
        out.push_back(v);
      }
    return out;
  }
  std::unique_ptr<CSprite> sprite;
};

// A clip layer (0..50 x 0..100) at depth 2 reaching depth 5, and bands at depths 3 to 6 across the window.
Block ClipBlock() {
  // Item 0 is the green clip square, 50 x 100 pixels; item 1 is a red band, 200 x 10. The bands
  // sit at y 0, 20, 40 and 60.
  Block b;
  b.items = {SquareItem(1, 0, 0, 50, 100, kGreen), SquareItem(2, 0, 0, 200, 10, kRed)};
  Frame f;
  f.objects = {Placed(0, 2, 0, 0, 5), Placed(1, 3, 0, 0), Placed(1, 4, 0, 20), Placed(1, 5, 0, 40),
               Placed(1, 6, 0, 60)};
  b.frames = {f};
  // 4000 and 2000 units are 200 and 100 pixels at 20 units a pixel.
  b.bounds = {0, 4000, 0, 2000};
  return b;
}

TEST_F(VectorDrawGL, AClipLayerMasksTheDepthsItReachesAndTheStencilReturnsToItsStart) {
  sprite = Built(ClipBlock());
  sprite->DrawSWF(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  const RgbaImage image = Window();
  // Rows 5, 25 and 45 fall inside the bands at depths 3, 4 and 5. Column 20 lies inside the clip
  // square's 0 to 50, and column 100 lies outside it.
  for (const int y : {5, 25, 45}) {
    EXPECT_TRUE(Near(At(image, 20, y), kRed, 3)) << y;  // inside the clip layer
    EXPECT_EQ(At(image, 100, y), 0u) << y;              // outside it: masked
  }
  EXPECT_TRUE(Near(At(image, 100, 65), kRed, 3));  // depth 6 lies beyond the layer's reach
  EXPECT_EQ(At(image, 20, 80), 0u);                // the layer itself draws no colour
  const std::vector<uint8_t> stencil = ReadFramebufferStencil(0, 0, 0, kGLTestWidth, kGLTestHeight);
  // Every stencil byte is 0 again once the draw is done.
  EXPECT_EQ(std::count(stencil.begin(), stencil.end(), 0), kGLTestWidth * kGLTestHeight);
}

TEST_F(VectorDrawGL, ClipLayersWorkInASurfaceAndLeaveItsStencilAsItWas) {
  sprite = Built(ClipBlock());
  // Surfaces with a depth and stencil buffer.
  ProbeDepthStencilSupport();
  // The flag is set only around this one creation, so only this surface gets depth and stencil
  // buffers.
  const bool depthBuffers = g_createsurfacedepthbuffers;
  g_createsurfacedepthbuffers = true;
  const int id = GR_Surface_Create(128, 128, -1);
  g_createsurfacedepthbuffers = depthBuffers;
  ASSERT_TRUE(QJZSL_surface_set_target(id));
  glClearColor(0, 0, 0, 0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  sprite->DrawSWF(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  Graphics::Flush();
  // The surface's own framebuffer is read for its stencil while it is still the target.
  const GLuint framebuffer = static_cast<GLuint>(TextureOf(id)->framebuffer);
  const std::vector<uint8_t> stencil = ReadFramebufferStencil(framebuffer, 0, 0, 128, 128);
  EXPECT_EQ(std::count(stencil.begin(), stencil.end(), 0), 128 * 128);
  ASSERT_TRUE(QJZSL_surface_reset_target());
  // The surface is 128 pixels wide, so row 25, column 20 is pixels[25 * 128 + 20].
  const std::vector<uint32_t> pixels = Pixels(id);
  EXPECT_TRUE(Near(pixels[25 * 128 + 20], kRed, 3));
  EXPECT_EQ(pixels[25 * 128 + 100], 0u);
  EXPECT_TRUE(Near(pixels[65 * 128 + 100], kRed, 3));
  // The capability flags are put back to false once the surfaces are gone.
  GR_Surface_FreeAll();
  g_Support24bitDepth = g_SupportPackedDepthStencil = g_SupportDepthStencilAttachment = false;
  g_SupportSeparate8bitStencil = false;
}

// Frame 1 places the square at x 100, so (5, 5) stays empty and (105, 5) is red.
TEST_F(VectorDrawGL, FrameMinusOneDrawsTheLastFrame) {
  Block b;
  b.items = {SquareItem(1, 0, 0, 10, 10, kRed)};
  Frame first, last;
  first.objects = {Placed(0, 1, 0, 0)};
  last.objects = {Placed(0, 1, 100, 0)};
  b.frames = {first, last};
  sprite = Built(b);
  sprite->DrawSWF(-1, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  // The sprite draws hand a vector sprite over: simple at its origin, stretched to twice its size.
  sprite->m_type = SPRITE_TYPE_VECTOR;
  // With a size of 10, a 20 x 20 stretch scales by 2. Frame 1's square spans x 100 to 110 and y 0
  // to 10, so it becomes x 200 to 220 and y 150 to 170.
  sprite->m_width = sprite->m_height = 10;
  // Culling is off so that the placement alone decides what shows.
  CSprite::ms_ignoreCull = true;
  sprite->DrawSimple(0, 0, 100);
  sprite->DrawStretched(1, 0, 150, 20, 20, 0xFFFFFF, 1);
  CSprite::ms_ignoreCull = false;
  const RgbaImage image = Window();
  EXPECT_EQ(At(image, 5, 5), 0u);
  EXPECT_TRUE(Near(At(image, 105, 5), kRed, 3));
  EXPECT_TRUE(Near(At(image, 5, 105), kRed, 3));
  EXPECT_TRUE(Near(At(image, 215, 165), kRed, 3));  // frame 1 at x 100 doubled
  EXPECT_EQ(At(image, 225, 165), 0u);
}

// At version 8 and above bitmaps and gradients draw from the sprite's frame entries on their page.
TEST_F(VectorDrawGL, FrameEntriesGiveBitmapsAndGradientsTheirPagePlace) {
  // The entry places a 16 x 16 image at (8, 4) on a 64 x 64 green page.
  std::vector<uint32_t> pagePixels(64 * 64, kGreen);
  const int page = GR_Texture_Create_And_Fill(64, 64, pagePixels.data(), 64 * 64 * 4);
  ASSERT_GE(page, 0);
  QJTPageEntry entry{8, 4, 16, 16, 0, 0, 16, 16, 16, 16, static_cast<int16_t>(page)};
  Block b;
  b.version = 8;
  Item bitmap;
  // Entry 0 is the sprite's first frame entry, which is set on the built sprite below.
  bitmap.type = 2, bitmap.id = 3, bitmap.width = 16, bitmap.height = 16, bitmap.entry = 0;
  Item shape = SquareItem(1, 0, 0, 10, 10, 0);
  Fill bitmapFill;
  // A scale of 0.05 undoes the times-20 storage. The square's right edge at pixel 10 lands on
  // texel 10 + 8 = 18.
  bitmapFill.kind = 3, bitmapFill.bitmapId = 3, bitmapFill.matrix = {0.05f, 0, 0, 0, 0.05f, 0};
  Fill gradient;
  gradient.kind = 2, gradient.entry = 0, gradient.stops = {{0, kRed}};
  shape.subShapes[0].fills = {bitmapFill, gradient};
  // A copy of the square mesh uses fill 1, the gradient, so each fill draws in its own batch.
  Mesh second = shape.subShapes[0].meshes[0];
  second.fill = 1;
  shape.subShapes[0].meshes.push_back(second);
  b.items = {bitmap, shape};
  Frame f;
  f.objects = {Placed(1, 1)};
  b.frames = {f};
  sprite = Built(b);
  sprite->m_ppTPE = {&entry};
  Draws draws;
  sprite->DrawSWF(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  Graphics::Flush();
  // Two batches: the bitmap repeats, the gradient clamps.
  ASSERT_EQ(draws.Count(), 2u);
  ASSERT_EQ(draws.VertexCount(0), 6);
  ASSERT_EQ(draws.VertexCount(1), 6);
  // Bitmap: the shape's pixels moved to the entry's place, over the page's size.
  EXPECT_FLOAT_EQ(draws.At(0, 0).u, 8.0f / 64);
  EXPECT_FLOAT_EQ(draws.At(0, 0).v, 4.0f / 64);
  EXPECT_FLOAT_EQ(draws.At(0, 1).u, 18.0f / 64);
  // Gradient: the middle of the gradient square, scaled to the entry less a texel and moved to it.
  EXPECT_FLOAT_EQ(draws.At(1, 0).u, (0.5f * 15 + 8) / 64);
  EXPECT_FLOAT_EQ(draws.At(1, 0).v, (0.5f * 15 + 4) / 64);
  // The sprite holds entry's address, so it is released while entry still exists.
  sprite.reset();
}

// The red square spans pixels 10 to 50 and is drawn with fringes on.
TEST_F(VectorDrawGL, FringesFadeOutwardAndClipLayersGetNone) {
  Block b;
  b.items = {SquareItem(1, 10, 10, 40, 40, kRed)};
  Frame f;
  Object o = Placed(0, 1);
  o.add = {0, 0, 0, 0};
  f.objects = {o};
  b.frames = {f};
  sprite = Built(b);
  g_SWF_AA = true;
  {
    Draws draws(16);
    sprite->DrawSWF(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    Graphics::Flush();
    const std::vector<SVertexColour> v = Vertices(draws);
    // That makes 4 x 6 + 6 = 30 vertices.
    ASSERT_EQ(v.size(), 4u * 6u + 6u);  // four fringe edges of two triangles, then the two triangles
    for (size_t e = 0; e < 4; ++e) {
      // (fill i, fill j, fringe i), (fringe i, fill j, fringe j)
      for (const size_t inner : {0u, 1u, 4u}) EXPECT_EQ(v[e * 6 + inner].colour, kDrawnRed) << e;
      for (const size_t outer : {2u, 3u, 5u})
        EXPECT_EQ(v[e * 6 + outer].colour, kDrawnRed & 0x00FFFFFFu) << e;
    }
    // The top-left corner's fringe vertex lies a pixel out along both axes.
    EXPECT_NEAR(v[2].x, 9.0f, 1e-3f);
    EXPECT_NEAR(v[2].y, 9.0f, 1e-3f);
    for (size_t i = 24; i < 30; ++i) EXPECT_EQ(v[i].colour, kDrawnRed);
  }
  {
    // Level 0 collapses the fringe onto the edge.
    g_AA_extrascale = 0.0f;
    Draws draws(16);
    sprite->DrawSWF(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    Graphics::Flush();
    const std::vector<SVertexColour> v = Vertices(draws);
    ASSERT_EQ(v.size(), 30u);
    EXPECT_FLOAT_EQ(v[2].x, 10.0f);
    EXPECT_FLOAT_EQ(v[2].y, 10.0f);
    g_AA_extrascale = 1.0f;
  }
  {
    // As a clip layer the same item is drawn plainly on the way in and on the way out.
    Block clipped = b;
    // The clip layer at depth 1 reaches depth 3. The 6 + 30 + 6 vertices are the plain clip
    // square, the fringed item, and the plain clip square again.
    clipped.frames[0].objects = {Placed(0, 1, 0, 0, 3), Placed(0, 2)};
    sprite = Built(clipped);
    Draws draws(16);
    sprite->DrawSWF(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    Graphics::Flush();
    EXPECT_EQ(Vertices(draws).size(), 6u + 30u + 6u);
  }
}

// draw_shape's fringes take colour2's red, green and blue and fade to alpha 0.
TEST_F(VectorDrawGL, DrawShapeFringesTakeTheSecondColourWithoutAlpha) {
  Block b;
  b.items = {SquareItem(7, 10, 10, 40, 40, kRed)};
  b.frames = {Frame{}};
  sprite = Built(b);
  g_SWF_AA = true;
  Draws draws(16);
  sprite->DrawShape(7, 1, 0, 0, 0, 1, 1, 0, 0xFFFFFF, fixtures::Word(10, 20, 30, 0), 1);
  Graphics::Flush();
  const std::vector<SVertexColour> v = Vertices(draws);
  ASSERT_EQ(v.size(), 30u);
  // v[0] is an inner fringe vertex and v[2] an outer one, as in the fringe test; they differ only
  // in alpha.
  EXPECT_EQ(v[0].colour, fixtures::Word(255, 20, 30, 255));
  EXPECT_EQ(v[2].colour, fixtures::Word(255, 20, 30, 0));
}

TEST_F(VectorDrawGL, AMeshOfTooManyVerticesIsSkippedWithAMessage) {
  Block b;
  Item item = SquareItem(1, 0, 0, 10, 10, kRed);
  Mesh big = item.subShapes[0].meshes[0];
  // 2 * 65537 floats make 65537 vertices. Setting x of vertex 1 and y of vertex 2 to 200 gives the
  // triangle 0, 1, 2 an area.
  big.fillVerts.assign(2 * 65537, 0.0f);
  big.fillVerts[2] = 200, big.fillVerts[5] = 200;
  big.fillTris = {0, 1, 2};
  // Clearing edges and offsets leaves this mesh without fringes, so any vertex drawn could only
  // come from the small mesh.
  big.fillEdges.clear();
  big.fillOffsets.clear();
  // The big mesh goes first, so the small mesh is still drawn after the big one is skipped.
  item.subShapes[0].meshes.insert(item.subShapes[0].meshes.begin(), big);
  b.items = {item};
  Frame f;
  f.objects = {Placed(0, 1)};
  b.frames = {f};
  sprite = Built(b);
  Draws draws(16);
  sprite->DrawSWF(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  Graphics::Flush();
  EXPECT_EQ(Vertices(draws).size(), 6u);  // only the small mesh
  EXPECT_NE(console.debug.All().find("SWF subshape has too many verts!!\n"), std::string::npos);
}

TEST_F(VectorDrawGL, TiledDrawingCoversItsArea) {
  Block b;
  b.items = {SquareItem(1, 0, 0, 20, 20, kBlue)};
  Frame f;
  f.objects = {Placed(0, 1)};
  b.frames = {f};
  // 400 units are 20 pixels, the tile size asserted below.
  b.bounds = {0, 400, 0, 400};
  sprite = Built(b);
  ASSERT_EQ(sprite->m_width, 20);
  sprite->m_type = SPRITE_TYPE_VECTOR;
  // The offsets 7 and 13 start the tiles off the pixel grid. Every pixel is blue only if no gap is
  // left between tiles.
  sprite->DrawTiled(0, 7, 13, 1, 1, true, true, 0, 0, kGLTestWidth, kGLTestHeight, 0xFFFFFF, 1);
  const RgbaImage image = Window();
  int covered = 0;
  for (int y = 0; y < kGLTestHeight; ++y)
    for (int x = 0; x < kGLTestWidth; ++x) covered += Near(At(image, x, y), kBlue, 3) ? 1 : 0;
  EXPECT_EQ(covered, kGLTestWidth * kGLTestHeight);
}

// A gradient square and a clip layer change the address modes and the stencil states along the way.
TEST_F(VectorDrawGL, DrawSWFLeavesEveryRenderStateAsItFoundIt) {
  Block b = ClipBlock();
  Fill gradient;
  gradient.kind = 2, gradient.stops = {{0, kRed}, {255, kBlue}};
  b.items[1].subShapes[0].fills = {gradient};
  sprite = Built(b);
  // Non-default values are set first, so a reset to defaults would also show up as a change.
  g_States.SetRenderState(eRS_StencilRef, 3);
  g_States.SetRenderState(eRS_ColorWriteEnable, 7);
  g_States.SetSamplerState(0, eSS_AddressU, 0);
  std::vector<uint32_t> before;
  for (int s = 0; s < eRS_MAX; ++s) before.push_back(g_States.GetRenderState(static_cast<eRenderState>(s)));
  for (int s = 0; s < eSS_MAX; ++s)
    before.push_back(g_States.GetSamplerState(0, static_cast<eSamplerState>(s)));
  g_SWF_AA = true;
  // The states are compared before the flush, so they are the ones DrawSWF leaves behind when it
  // returns.
  sprite->DrawSWF(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  std::vector<uint32_t> after;
  for (int s = 0; s < eRS_MAX; ++s) after.push_back(g_States.GetRenderState(static_cast<eRenderState>(s)));
  for (int s = 0; s < eSS_MAX; ++s)
    after.push_back(g_States.GetSamplerState(0, static_cast<eSamplerState>(s)));
  EXPECT_EQ(after, before);
  Graphics::Flush();
}

// An absent texture gives no texels. Otherwise width x height words are copied from the read-back
// image.
std::vector<uint32_t> TexelsOf(Texture* t) {
  if (t == nullptr) return {};
  const RgbaImage image = ReadTextureRgba(static_cast<GLuint>(t->glName));
  std::vector<uint32_t> out(static_cast<size_t>(image.width) * image.height);
  std::memcpy(out.data(), image.pixels.data(), out.size() * 4);
  return out;
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST_F(VectorDrawGL, BitmapItemsDecodeByKind) {
  using fixtures::Word;
  // A 4 x 2 picture of one colour as JPEG, its first 30 bytes standing as the shared tables for kind 0.
  std::vector<uint8_t> rgb;
  // Eight pixels of (200, 100, 50), the 4 x 2 picture.
  for (int i = 0; i < 8; ++i) rgb.insert(rgb.end(), {200, 100, 50});
  const std::vector<uint8_t> jpeg = Bytes(fixtures::MakeJpeg(4, 2, 3, rgb));
  // The kind 0 case gets only the bytes after the first 30. Each block carries the first 30 as its
  // shared tables.
  const std::vector<uint8_t> tables(jpeg.begin(), jpeg.begin() + 30), rest(jpeg.begin() + 30, jpeg.end());
  std::vector<uint8_t> alphas = {10, 20, 30, 40, 50, 60, 70, 80};
  // The eight alphas are packed with zlib, and the buffer is cut to the packed length.
  uLongf packedLength = compressBound(8);
  std::vector<uint8_t> packed(packedLength);
  ASSERT_EQ(compress(packed.data(), &packedLength, alphas.data(), 8), Z_OK);
  packed.resize(packedLength);
  std::vector<uint8_t> rgba;
  // Each pixel's red byte is its index, so any misplaced pixel shows up.
  for (int i = 0; i < 8; ++i) rgba.insert(rgba.end(), {static_cast<uint8_t>(i), 2, 3, 255});
  fixtures::GifLayout gif;
  gif.globalTable = {0, 0, 255, 255, 0, 0};
  gif.indices = {0, 1, 1, 0};
  const std::vector<uint32_t> raw = {kRed, kGreen, kBlue, 0x80FFFFFFu};
  std::vector<uint8_t> rawBytes(16);
  std::memcpy(rawBytes.data(), raw.data(), 16);
  // 3 x 2 indices in rows padded to 4 bytes; index 5 lies outside the two-colour palette.
  const std::vector<uint8_t> indices = {0, 1, 5, 9, 1, 0, 0, 9};
  std::vector<uint8_t> palette(8);
  std::memcpy(palette.data(), &kGreen, 4), std::memcpy(palette.data() + 4, &kBlue, 4);

  const uint32_t jpegColour = Word(200, 100, 50, 255);
  struct Case {
    int kind, width, height;
    std::vector<uint8_t> image, alpha, palette;
    std::vector<uint32_t> texels;  // empty: no texture
    int tolerance;
  } cases[] = {
      {0, 4, 2, rest, {}, {}, std::vector<uint32_t>(8, jpegColour), 4},
      {1, 4, 2, jpeg, {}, {}, std::vector<uint32_t>(8, jpegColour), 4},
      {2, 4, 2, jpeg, packed, {}, {}, 4},
      {3, 4, 2, Bytes(fixtures::MakeRgbaPng(4, 2, rgba)), {}, {}, {}, 0},
      {4, 2, 2, Bytes(fixtures::MakeGif(gif)), {}, {}, {kBlue, kRed, kRed, kBlue}, 0},
      {5, 3, 2, indices, {}, palette, {kGreen, kBlue, 0, kBlue, kGreen, kGreen}, 0},
      {8, 3, 2, indices, {}, palette, {kGreen, kBlue, 0, kBlue, kGreen, kGreen}, 0},
      {6, 2, 2, rawBytes, {}, {}, raw, 0},
      {7, 2, 2, rawBytes, {}, {}, raw, 0},
      {9, 2, 2, rawBytes, {}, {}, raw, 0},
      {10, 2, 2, rawBytes, {}, {}, {}, 0},
      {1, 2, 2, rawBytes, {}, {}, {}, 0},   // not a JPEG
      {6, 2, 2, {1, 2, 3}, {}, {}, {}, 0},  // fewer bytes than the pixels
  };
  for (size_t n = 0; n < std::size(cases); ++n) {
    Case& c = cases[n];
    SCOPED_TRACE("case " + std::to_string(n) + ", kind " + std::to_string(c.kind));
    // The expected texels for kinds 2 and 3 are built here. Kind 2 keeps the JPEG colour and takes
    // its alpha from alphas, so pixel 0 has alpha 10.
    if (c.kind == 2) {
      for (int i = 0; i < 8; ++i)
        c.texels.push_back((jpegColour & 0x00FFFFFFu) | uint32_t{alphas[static_cast<size_t>(i)]} << 24);
    } else if (c.kind == 3) {
      for (int i = 0; i < 8; ++i) c.texels.push_back(Word(static_cast<uint32_t>(i), 2, 3, 255));
    }
    Block b;
    b.jpegTables = tables;
    Item bitmap;
    bitmap.type = 2, bitmap.id = 1, bitmap.bitmapKind = c.kind, bitmap.width = c.width,
    bitmap.height = c.height;
    bitmap.image = c.image, bitmap.alpha = c.alpha, bitmap.palette = c.palette;
    b.items = {bitmap};
    b.frames = {Frame{}};
    sprite = Built(b);
    // The only item, the bitmap, is dictionary entry 0.
    const SWF_DictionaryItem& item = sprite->m_swfDictionary[0];
    // An empty expectation means the build must leave no texture id and no texture.
    if (c.texels.empty()) {
      EXPECT_EQ(item.textureId, -1);
      EXPECT_EQ(item.texture, nullptr);
      continue;
    }
    ASSERT_GE(item.textureId, 0);
    EXPECT_EQ(item.width, c.width);
    EXPECT_EQ(item.height, c.height);
    const std::vector<uint32_t> texels = TexelsOf(item.texture);
    // The texture may be wider than the image, so rows below are indexed with the texture's width.
    ASSERT_GE(texels.size(), c.texels.size());
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const uint32_t want = c.texels[static_cast<size_t>(y * c.width + x)];
        const uint32_t got = texels[static_cast<size_t>(y * item.texture->width + x)];
        EXPECT_TRUE(Near(got, want, c.tolerance))
            << x << "," << y << ": " << std::hex << got << " for " << want;
      }
  }
}

TEST_F(VectorDrawGL, GradientTexturesSampleTheirStops) {
  Block b;
  Item shape = SquareItem(1, 0, 0, 10, 10, kRed);
  Fill radial, linear;
  radial.kind = 2, radial.gradientKind = 1, radial.stops = {{0, kRed}, {255, kBlue}};
  linear.kind = 2, linear.gradientKind = 0, linear.stops = {{0, kRed}, {255, kBlue}};
  Fill other = radial;
  other.gradientKind = 2;
  shape.subShapes[0].fills = {radial, linear, other};
  b.items = {shape};
  b.frames = {Frame{}};
  sprite = Built(b);
  // The three fills are radial, linear and gradient kind 2; only the first two are expected to get
  // a texture.
  const std::vector<SWF_FillStyle>& fills = sprite->m_swfDictionary[0].subShapes[0].fillStyles;
  ASSERT_NE(fills[0].gradient.texture, nullptr);
  EXPECT_EQ(fills[0].gradient.texture->width, 64);
  const std::vector<uint32_t> r = TexelsOf(fills[0].gradient.texture);
  EXPECT_EQ(r[31 * 64 + 31], kRed);                            // the centre
  EXPECT_EQ(r[31 * 64 + 62], fixtures::Word(1, 0, 253, 254));  // distance 31: position 254
  EXPECT_EQ(r[31 * 64 + 63], kBlue);                           // distance 32
  EXPECT_EQ(r[0], kBlue);
  ASSERT_NE(fills[1].gradient.texture, nullptr);
  EXPECT_EQ(fills[1].gradient.texture->width, 256);
  EXPECT_EQ(fills[1].gradient.texture->height, 1);
  const std::vector<uint32_t> l = TexelsOf(fills[1].gradient.texture);
  EXPECT_EQ(l[0], kRed);
  EXPECT_EQ(l[255], kBlue);
  EXPECT_EQ(l[128], fixtures::Word(127, 0, 127, 254));  // each byte rounds down on both sides
  EXPECT_EQ(fills[2].gradient.texture, nullptr);
  EXPECT_EQ(fills[2].gradient.textureId, -1);
}

// Two frames of solid, gradient and bitmap fills, one clip layer, object transforms and colour transforms.
Block GoldenBlock() {
  Block b;
  Item checker;
  checker.type = 2, checker.id = 50, checker.bitmapKind = 6, checker.width = 4, checker.height = 4;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // Alternating words; each is written below low byte first, the order At reads back.
      const uint32_t c = (x + y) % 2 == 0 ? 0xFF00D0FFu : 0xFF802000u;
      checker.image.insert(checker.image.end(),
                           {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                            static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 24)});
    }
  Item solid = SquareItem(10, 0, 0, 40, 40, 0xFF30C040u);
  Item linear = SquareItem(11, 0, 0, 60, 30, 0);
  Fill lf;
  lf.kind = 2, lf.gradientKind = 0, lf.stops = {{0, 0xFF2020F0u}, {128, 0xFFF0F020u}, {255, 0x40F02020u}};
  lf.matrix = {32768.0f / 1200.0f, 0, -16384, 0, 1, 0};
  linear.subShapes[0].fills = {lf};
  Item radial = SquareItem(12, 0, 0, 50, 50, 0);
  Fill rf;
  rf.kind = 2, rf.gradientKind = 1, rf.stops = {{0, 0xFFFFFFFFu}, {255, 0xFF800000u}};
  rf.matrix = {32768.0f / 1000.0f, 0, -16384, 0, 32768.0f / 1000.0f, -16384};
  radial.subShapes[0].fills = {rf};
  Item tiles = SquareItem(13, 0, 0, 40, 40, 0);
  Fill bf;
  bf.kind = 3, bf.bitmapFillKind = 0, bf.bitmapId = 50;
  bf.matrix = {8.0f / 800.0f, 0, 0, 0, 8.0f / 800.0f, 0};
  tiles.subShapes[0].fills = {bf};
  Item diamond;
  diamond.type = 1, diamond.id = 14;
  SubShape ds;
  ds.fills = {Fill{}};
  Mesh dm;
  dm.fill = 0;
  // A diamond whose corners sit at the edge midpoints of a 1000-unit (50-pixel) square, drawn as
  // two triangles.
  dm.fillVerts = {500, 0, 1000, 500, 500, 1000, 0, 500};
  dm.fillTris = {0, 1, 2, 0, 2, 3};
  ds.meshes = {dm};
  diamond.subShapes = {ds};
  // Item indices: checker 0, solid 1, linear 2, radial 3, tiles 4, diamond 5.
  b.items = {checker, solid, linear, radial, tiles, diamond};
  b.bounds = {0, 2400, 0, 2400};

  Frame f0;
  // The diamond clips depths 2 and 3, the linear and radial squares; the solid and tiled squares
  // at depths 4 and 5 lie beyond its reach.
  Object clip = Placed(5, 1, 5, 5, 3);
  Object lin = Placed(2, 2, 0, 10);
  Object rad = Placed(3, 3, 10, 5);
  Object sol = Placed(1, 4, 60, 0);
  sol.mul = {256, 128, 256, 200};
  Object bit = Placed(4, 5, 60, 60);
  f0.objects = {clip, lin, rad, sol, bit};
  Frame f1;
  Object turned = Placed(1, 1, 40, 10);
  turned.matrix = {0.7071f, -0.7071f, 800, 0.7071f, 0.7071f, 200};  // a quarter turn's half
  Object tinted = Placed(4, 2, 10, 60);
  tinted.add = {80, 0, 0, 0};
  Object wide = Placed(2, 3, 0, 0);
  // This replaces the matrix Placed set: the height doubles and the square moves down 1200 units,
  // 60 pixels.
  wide.matrix = {1, 0, 0, 0, 2, 1200};
  f1.objects = {turned, tinted, wide};
  b.frames = {f0, f1};
  return b;
}

TEST_F(VectorDrawGL, TwoFramesMatchTheirGoldensWithFringesOffAndOn) {
  sprite = Built(GoldenBlock());
  for (const bool fringes : {false, true}) {
    SCOPED_TRACE(fringes);
    // Each pass clears colour and stencil, so the two goldens do not share pixels.
    glClearColor(0.1f, 0.1f, 0.15f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    g_SWF_AA = fringes;
    // Both frames are drawn plainly, then again with scale, a turn, alpha or a draw colour
    // changed.
    sprite->DrawSWF(0, 0, 0, 8, 8, 1, 1, 0, 0xFFFFFF, 1);
    sprite->DrawSWF(1, 0, 0, 130, 8, 1, 1, 0, 0xFFFFFF, 1);
    sprite->DrawSWF(0, 60, 60, 64, 192, 1.5f, 1, 30, 0xFFFFFF, 0.8f);
    sprite->DrawSWF(1, 0, 0, 130, 128, 0.5f, 0.5f, 0, 0x8080FF, 1);
    EXPECT_TRUE(MatchesGolden(Window(), fringes ? "vector_sprite_fringes" : "vector_sprite_frames"));
  }
}

}  // namespace
