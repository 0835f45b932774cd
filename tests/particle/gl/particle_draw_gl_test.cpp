// Particle drawing in a headless context: the quad of a shape particle (corners, uvs, depth, colour word),
// rotation and the size wiggle, the choice of sprite, embedded image or shape, the draw order, the blend,
// the particles that cannot be drawn, the depth walk, and goldens of the shapes and the effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "code/error.h"
#include "code/random.h"
#include "gfx/gl/batch_gl_fixture.h"
#include "gfx/gl/page_pattern.h"
#include "gfx/graphics_load.h"
#include "gfx/render_setters.h"
#include "gfx/rom_disk.h"
#include "gfx/texture_draw.h"
#include "particle/particle_counts.h"
#include "particle/particle_draw.h"
#include "particle/particle_effects.h"
#include "particle/particle_emitter.h"
#include "particle/particle_lifecycle.h"
#include "particle/particle_system.h"
#include "particle/particle_type.h"
#include "room/room.h"
#include "runner/load/game_flags.h"
#include "runner/run/run_state.h"
#include "runner/step/update_active_lists.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"
#include "support/sprite_table.h"

namespace {

// The fixture saves g_isVorn and restores it in TearDown. It seeds the random generator with 0 and
// sets GR_Depth to 7 before creating the system. This is why every vertex's z is 7, and why the
// random choices in the goldens repeat from run to run.
class ParticleDrawGL : public BatchGLTest {
 protected:
  void SetUp() override {
    BatchGLTest::SetUp();
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    savedVorn_ = g_isVorn;
    g_isVorn = false;
    INITIALIZE_Particle_Main();
    RomDisk::Init(g_RomDisk);
    Part_CreateTextures();
    InitRandom(0);
    // Allocating the largest dynamic vertex count must succeed. ResetVBuffers then empties the
    // batch so that each test starts with no pending vertices.
    ASSERT_NE(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, nullptr, VERTEX_FORMAT_TEXTURED,
                                   Graphics::GetMaxDynamicVertexCount()),
              nullptr);
    Graphics::ResetVBuffers();
    GR_Depth = 7.0f;
    system = ParticleSystem_Create(-1, true);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override {
    // Clears the image pointers because one test points slot 3 at an image that lives on its own
    // stack.
    for (EmbeddedImage*& image : g_ParticleImages) image = nullptr;
    FINALIZE_Particle_Main();
    activeParticleEmitters = 0;
    g_ParticleDepthChange.Clear();
    Sprite_Init();
    // Resets the cull switch, which the shapes golden turns on.
    CSprite::ms_ignoreCull = false;
    GR_Depth = 0.0f;
    g_isVorn = savedVorn_;
    BatchGLTest::TearDown();
  }

  // A particle of a new type of the shape at (x, y): size 1, no turn, white, opaque, long-lived.
  RParticle& Add(float x, float y, int shape = 0) {
    // Each particle gets its own new type, so settings made through TypeOf, such as additive blend
    // or sprite, apply to that particle alone.
    const int type = ParticleType_Create();
    ParticleType_Shape(type, shape);
    ParticleSystem_Particles_Create(system, type, 1, x, y);
    // The newest particle is the last in the system's array, at index particlesCount - 1.
    RParticle& p = *partsystems[system]->particles[partsystems[system]->particlesCount - 1];
    p.size = 1.0f;
    p.ang = 0.0f;
    p.color = 0xFFFFFF;
    p.alpha = 1.0f;
    p.age = 0;
    p.ran = 0;
    return p;
  }
  RParticleType& TypeOf(const RParticle& p) { return *parttypes[p.parttype]; }

  int system = -1;

 private:
  bool savedVorn_ = false;
};

TEST_F(ParticleDrawGL, AShapeParticleIsASixVertexQuadCentredOnTheTruncatedPosition) {
  // The position truncates to (10, 20). At size 1 the half width is 32, so x runs from -22 to 42
  // and y from -12 to 52. The six vertices are two triangles: top-left, top-right, bottom-right,
  // then bottom-right, bottom-left, top-left.
  Add(10.7f, 20.2f).color = 0x123456;
  Draws draws;
  ParticleSystem_Draw(system);
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  ASSERT_EQ(draws.VertexCount(0), 6);
  const float xs[6] = {-22, 42, 42, 42, -22, -22};
  const float ys[6] = {-12, -12, 52, 52, 52, -12};
  const float us[6] = {0, 1, 1, 1, 0, 0};
  const float vs[6] = {0, 0, 1, 1, 1, 0};
  for (int i = 0; i < 6; ++i) {
    const SVertex v = draws.At(0, i);
    EXPECT_EQ(v.x, xs[i]) << i;
    EXPECT_EQ(v.y, ys[i]) << i;
    EXPECT_EQ(v.u, us[i]) << i;
    EXPECT_EQ(v.v, vs[i]) << i;
    EXPECT_EQ(v.z, 7.0f);
    // Alpha 1 puts 0xFF in the top byte, above the colour 0x123456.
    EXPECT_EQ(v.colour, 0xFF123456u);
  }
}

TEST_F(ParticleDrawGL, ATurnedParticleTurnsEachCornerAboutTheCentre) {
  // At 90 degrees the corner (-32, -32) goes to (68, 132).
  Add(100.0f, 100.0f).ang = 90.0f;
  Draws draws;
  ParticleSystem_Draw(system);
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  // (dx, dy) becomes (cx + cos w dx + sin w dy, cy - sin w dx + cos w dy): at 90 degrees (cx + dy, cy - dx).
  const float dx[6] = {-32, 32, 32, 32, -32, -32};
  const float dy[6] = {-32, -32, 32, 32, 32, -32};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(draws.At(0, i).x, 100.0f + dy[i], 1e-4) << i;
    EXPECT_NEAR(draws.At(0, i).y, 100.0f - dx[i], 1e-4) << i;
  }
}

TEST_F(ParticleDrawGL, AlphaIsClampedIntoTheColourWordsTopByte) {
  struct Case {
    float alpha;
    uint32_t top;
  };
  // Alpha 1.5 clamps to 255 and -0.2 clamps to 0. Alpha 0.5 gives 127, which is 127.5 with the
  // fraction dropped.
  for (const Case c : {Case{1.5f, 255u}, Case{-0.2f, 0u}, Case{0.5f, 127u}}) {
    ParticleSystem_Particles_Clear(system);
    Add(50.0f, 50.0f).alpha = c.alpha;
    Draws draws;
    ParticleSystem_Draw(system);
    Graphics::Flush();
    ASSERT_EQ(draws.Count(), 1u);
    EXPECT_EQ(draws.At(0, 0).colour >> 24, c.top) << c.alpha;
  }
}

TEST_F(ParticleDrawGL, TheSizeWiggleSwingsTheDrawnSizeOverSixteenSteps) {
  RParticle& p = Add(100.0f, 100.0f);
  // With sizerand 0.5, the scale over the 16 ages swings between 0.5 and 1.5. The scale is
  // measured as the top edge's width divided by 64, the edge at size 1.
  TypeOf(p).sizerand = 0.5f;
  float smallest = 1e9f, largest = 0.0f;
  for (int age = 0; age < 16; ++age) {
    p.age = age;
    Draws draws;
    ParticleSystem_Draw(system);
    Graphics::Flush();
    ASSERT_EQ(draws.Count(), 1u);
    const float half = (draws.At(0, 1).x - draws.At(0, 0).x) / 64.0f;
    smallest = std::min(smallest, half);
    largest = std::max(largest, half);
  }
  EXPECT_FLOAT_EQ(smallest, 0.5f);
  EXPECT_FLOAT_EQ(largest, 1.5f);
}

TEST_F(ParticleDrawGL, OldToNewOffDrawsTheNewestFirst) {
  Add(50.0f, 50.0f);
  Add(150.0f, 50.0f);
  for (const bool oldtonew : {true, false}) {
    ParticleSystem_DrawOrder(system, oldtonew);
    Draws draws;
    ParticleSystem_Draw(system);
    Graphics::Flush();
    ASSERT_EQ(draws.Count(), 1u);
    ASSERT_EQ(draws.VertexCount(0), 12);
    // Both quads share one batch of 12 vertices. The first vertex is the older particle's corner
    // at 50 - 32 = 18 when drawing oldest first, and the newer one's at 150 - 32 = 118 otherwise.
    EXPECT_EQ(draws.At(0, 0).x, oldtonew ? 18.0f : 118.0f);
  }
}

TEST_F(ParticleDrawGL, AnAdditiveTypeSwitchesTheBlendAndTheBlendIsNormalAfterTheSystem) {
  TypeOf(Add(40.0f, 40.0f)).additiveblend = true;
  Add(80.0f, 40.0f);
  TypeOf(Add(120.0f, 40.0f)).additiveblend = true;
  Draws draws;
  ParticleSystem_Draw(system);
  Graphics::Flush();
  // The blend goes additive, normal, additive, so the draw ends in three batches.
  EXPECT_EQ(draws.Count(), 3u) << "each blend switch ends a batch";
  // These are the blend state values the test expects once the system has been drawn.
  EXPECT_EQ(g_States.GetRenderState(eRS_DestBlend), 6u);
  EXPECT_EQ(g_States.GetRenderState(eRS_SrcBlend), 5u);
}

// A particle that cannot be drawn is skipped alone, and the blend still goes back to normal.
TEST_F(ParticleDrawGL, AParticleThatCannotBeDrawnIsSkippedAndTheRestAreDrawn) {
  RParticle& first = Add(40.0f, 40.0f);
  TypeOf(first).additiveblend = true;
  RParticle& dead = Add(60.0f, 40.0f);
  TypeOf(dead).additiveblend = true;
  // The four particles after the first cannot all be drawn: zero lifetime, shape 14 (past the last
  // shape, 13), and a sprite with no frames. Only the first and the last are drawn. The second
  // quad starts at vertex 6, at 100 - 32 = 68.
  dead.lifetime = 0;
  RParticle& badShape = Add(80.0f, 40.0f);
  TypeOf(badShape).additiveblend = true;
  TypeOf(badShape).shape = 14;
  CSprite* frameless = AddTestSprite(8, 8, 0, 0);
  RParticle& noFrames = Add(90.0f, 40.0f);
  TypeOf(noFrames).sprite = frameless->m_index;
  TypeOf(noFrames).additiveblend = true;
  TypeOf(Add(100.0f, 40.0f)).additiveblend = true;
  Draws draws;
  ParticleSystem_Draw(system);
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  ASSERT_EQ(draws.VertexCount(0), 12);
  EXPECT_EQ(draws.At(0, 6).x, 100.0f - 32.0f);
  EXPECT_EQ(g_States.GetRenderState(eRS_DestBlend), 6u);
}

TEST_F(ParticleDrawGL, AMissingSpriteDrawsTheShapeAndAnEmbeddedImageReplacesTheShapeTexture) {
  RParticle& p = Add(100.0f, 100.0f, 3);
  // There is no sprite 42 in the sprite table, so the particle falls back to shape 3's texture and
  // its 64-pixel quad, with its first corner at 100 - 32 = 68.
  TypeOf(p).sprite = 42;
  {
    Draws draws;
    ParticleSystem_Draw(system);
    Graphics::Flush();
    ASSERT_EQ(draws.Count(), 1u);
    EXPECT_EQ(draws.At(0, 0).x, 68.0f);
    EXPECT_EQ(g_pLastTexture, g_ParticleTextures[3]);
  }
  // An embedded image of 16 x 16 on a page is drawn about its point (32, 32).
  const std::vector<uint32_t> pixels = PatternPagePixels();
  const int page = GR_Texture_Create_And_Fill(kPatternPage, kPatternPage, pixels.data(),
                                              static_cast<int64_t>(pixels.size()) * 4);
  QJTPageEntry entry{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, static_cast<int16_t>(page)};
  EmbeddedImage image{"pt_shape_line", &entry};
  g_ParticleImages[3] = &image;
  Draws draws;
  ParticleSystem_Draw(system);
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  // With the embedded image, the quad starts at 68 but its top edge ends at 84, which is 16 pixels
  // wide, and the bound texture is no longer shape 3's.
  EXPECT_EQ(draws.At(0, 0).x, 100.0f - 32.0f);
  EXPECT_EQ(draws.At(0, 2).x, 100.0f - 16.0f);
  EXPECT_NE(g_pLastTexture, g_ParticleTextures[3]);
}

TEST_F(ParticleDrawGL, TheDepthWalkDrawsTheSystemsOfOneDepthInIndexOrder) {
  // The systems are created in index order: main at depth 5, near at 5.005, off at 100 with
  // automatic draw turned off, and far at -3.
  ParticleSystem_Depth(system, 5.0f);
  Add(20.0f, 20.0f);
  const int near = ParticleSystem_Create(-1, true);
  ParticleSystem_Depth(near, 5.005f);
  const int off = ParticleSystem_Create(-1, true);
  ParticleSystem_Depth(off, 100.0f);
  ParticleSystem_AutomaticDraw(off, false);
  const int far = ParticleSystem_Create(-1, true);
  ParticleSystem_Depth(far, -3.0f);
  const int type = ParticleType_Create();
  ParticleSystem_Particles_Create(near, type, 1, 200.0f, 20.0f);
  ParticleSystem_Particles_Create(off, type, 1, 200.0f, 200.0f);
  ParticleSystem_Particles_Create(far, type, 1, 20.0f, 200.0f);

  // The depth walk skips the system at 100 because it does not draw automatically. It steps down
  // 5.005, 5, -3, and returns -1e9 when no depth is left below.
  EXPECT_FLOAT_EQ(ParticleSystem_LargestDepth(), 5.005f);
  EXPECT_FLOAT_EQ(ParticleSystem_NextDepth(5.005f), 5.0f);
  EXPECT_FLOAT_EQ(ParticleSystem_NextDepth(5.0f), -3.0f);
  EXPECT_EQ(ParticleSystem_NextDepth(-3.0f), -1e9f);

  Draws draws;
  // Drawing depth 5 takes both the 5 and the 5.005 systems, in index order: the main system's
  // particle at x 20 comes first, then near's at x 200.
  ParticleSystem_DrawDepth(5.0f);
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  ASSERT_EQ(draws.VertexCount(0), 12);
  EXPECT_EQ(draws.At(0, 0).x, 20.0f - 32.0f) << "index order";
  EXPECT_EQ(draws.At(0, 6).x, 200.0f - 32.0f);
  ParticleSystem_AutoDraw(off);
  // AutoDraw on a system with automatic draw off must add nothing. Only the explicit draw adds the
  // second batch.
  ParticleSystem_Draw(off);
  Graphics::Flush();
  EXPECT_EQ(draws.Count(), 2u) << "only the explicit draw shows the system without automatic draw";
}

TEST_F(ParticleDrawGL, NoSystemDrawingGivesNoParticleDepth) {
  ParticleSystem_AutomaticDraw(system, false);
  // With no system drawing automatically, both depth queries return the -1e9 value meaning no
  // depth.
  EXPECT_EQ(ParticleSystem_LargestDepth(), -1e9f);
  EXPECT_EQ(ParticleSystem_NextDepth(0.0f), -1e9f);
}

TEST_F(ParticleDrawGL, TheShapesGolden) {
  // The 14 shapes in a row-major grid of 40-pixel cells, each at half size.
  for (int shape = 0; shape < 14; ++shape) {
    // Shapes go six to a row, 42 pixels apart, from (24, 24). The 14 shapes fill two rows and part
    // of a third.
    RParticle& p = Add(24.0f + 42.0f * static_cast<float>(shape % 6), 24.0f + 42.0f * static_cast<float>(shape / 6),
                       shape);
    p.size = 0.6f;
    p.color = 0x40C0FF;
  }
  // A normal disk with an additive pair of red and green over it.
  RParticle& base = Add(60.0f, 180.0f, 1);
  base.color = 0x804020;
  RParticle& red = Add(50.0f, 175.0f, 1);
  red.color = 0x0000FF;
  red.size = 0.6f;
  TypeOf(red).additiveblend = true;
  RParticle& green = Add(70.0f, 185.0f, 1);
  green.color = 0x00FF00;
  green.size = 0.6f;
  TypeOf(green).additiveblend = true;
  // A long square turned by 30 degrees.
  RParticle& turned = Add(150.0f, 180.0f, 2);
  turned.ang = 30.0f;
  turned.size = 0.5f;
  TypeOf(turned).yscale = 0.3f;
  // A sprite particle: frame 1 of a sprite on the pattern page, scaled by 2.
  const std::vector<uint32_t> pixels = PatternPagePixels();
  const int page = GR_Texture_Create_And_Fill(kPatternPage, kPatternPage, pixels.data(),
                                              static_cast<int64_t>(pixels.size()) * 4);
  std::vector<QJTPageEntry> entries = {{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, static_cast<int16_t>(page)},
                                       {16, 16, 16, 16, 0, 0, 16, 16, 16, 16, static_cast<int16_t>(page)}};
  CSprite* sprite = AddTestSprite(16, 16, 8, 2);
  sprite->m_ppTPE = {&entries[0], &entries[1]};
  // Turns culling off so the sprite particle is drawn whatever its bounds. TearDown turns it back
  // on.
  CSprite::ms_ignoreCull = true;
  RParticle& sp = Add(215.0f, 180.0f);
  ParticleType_Sprite(sp.parttype, sprite->m_index, false, false, false);
  // spritestart 1 picks the second page entry, the 16 x 16 cell at (16, 16). Size 2 draws it at 32
  // x 32.
  sp.spritestart = 1;
  sp.size = 2.0f;
  ParticleSystem_Draw(system);
  Graphics::Flush();
  EXPECT_TRUE(MatchesGolden(ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight), "particles_shapes"));
}

TEST_F(ParticleDrawGL, TheEffectsGolden) {
  CRoom room;
  room.m_width = 256;
  room.m_height = 256;
  // Points the run room at a local 256 x 256 room for the effects. It is restored before the
  // golden check, so the global never keeps the local's address.
  CRoom* savedRoom = Run_Room;
  Run_Room = &room;
  // Reseeds the random generator so that the effects spawn their particles the same way on every
  // run.
  InitRandom(0);
  // The twelve effects, small, in a 4 x 3 grid of 64 x 80 cells, in the front system.
  const uint32_t colours[12] = {0x00A0FF, 0xFFFFFF, 0xFF8040, 0x40FF40, 0xC0C0C0, 0xA0A0A0,
                                0x00FFFF, 0xFFFF00, 0xFF00FF, 0xFFFFFF, 0xFF8000, 0xFFFFFF};
  // Effects go four to a row, 64 pixels apart from x 32 and 80 pixels apart from y 40.
  for (int kind = 0; kind < 12; ++kind)
    Effect_Create(false, kind, 0, colours[kind], 32.0f + 64.0f * static_cast<float>(kind % 4),
                  40.0f + 80.0f * static_cast<float>(kind / 4));
  // Ten updates of both effect systems let the effects spread before drawing. The below system is
  // drawn first, so the above system's particles cover it.
  for (int i = 0; i < 10; ++i) {
    ParticleSystem_Update(ps_below);
    ParticleSystem_Update(ps_above);
  }
  ParticleSystem_Draw(ps_below);
  ParticleSystem_Draw(ps_above);
  Graphics::Flush();
  Run_Room = savedRoom;
  EXPECT_TRUE(MatchesGolden(ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight), "particles_effects"));
}

}  // namespace
