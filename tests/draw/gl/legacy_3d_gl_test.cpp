// The legacy 3D built-ins on the renderer's current matrices in a headless context: the depth test reaching
// GL, the world transform with its set, add and stack operations, the four projections with their facts and
// the render-target sign, the current matrices read and written by scripts, the frustum of the current view
// and projection, and a golden of two quads whose nearer one hides the farther one drawn after it.
#include "draw/draw_lifecycle.h"
#include "draw/legacy_3d_fixture.h"
#include "gfx/display_state.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/gl/batch_gl_fixture.h"
#include "gfx/graphics_display.h"
#include "gfx/graphics_state.h"
#include "gfx/render_setters.h"
#include "gfx/shape_draw.h"
#include "resource/sprite.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"

namespace {
class Legacy3DGL : public Legacy3DCalls<BatchGLTest> {
 protected:
  // The projection built-ins change the cull flag and the ortho flag. Restoring both here keeps
  // the next test from starting in a perspective state.
  void TearDown() override {
    CSprite::ms_ignoreCull = false;
    g_ProjIsOrtho = true;
    Legacy3DCalls::TearDown();
  }
  static double NumOf(const char* name, std::initializer_list<double> values = {}) {
    return CallRealOrNaN(name, values);
  }
  // Calls a built-in that answers with an array and converts each of its entries to a double.
  static std::vector<double> PointOf(const char* name, std::initializer_list<double> values) {
    std::vector<RValue> args = RealCells(values);
    Cell r(CallByName(name, args));
    return ArrayReals(r.v);
  }
  // Reads one of the renderer's current matrices (world, view or projection) through its
  // 16-element array.
  static qjMatrix Current(eMatrix which) {
    qjMatrix m;
    Graphics::GetMatrix(which, m.m);
    return m;
  }
  static void ExpectPoint(const std::vector<double>& p, double x, double y, double z, const char* what) {
    ASSERT_EQ(p.size(), 3u) << what;
    EXPECT_NEAR(p[0], x, 1e-5) << what;
    EXPECT_NEAR(p[1], y, 1e-5) << what;
    EXPECT_NEAR(p[2], z, 1e-5) << what;
  }
  static void ExpectMatrix(const qjMatrix& actual, const qjMatrix& expected, const char* what) {
    // Compares all 16 elements within 1e-6 and tags each failure with its index, so a failing
    // element can be located.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], 1e-6) << what << " [" << i << "]";
  }
};

TEST_F(Legacy3DGL, DepthTestFollowsTheModeAndTheWish) {
  // Each probe flushes first, because the depth-test enable reaches GL only at a flush.
  const auto depthTest = [] {
    Graphics::Flush();
    return glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
  };
  EXPECT_FALSE(depthTest());
  EXPECT_EQ(NumOf("d3d_start"), 1);
  EXPECT_TRUE(depthTest());
  // Switching hidden-surface removal off turns the depth test off even inside 3D mode. A later
  // d3d_end followed by d3d_start turns it back on.
  Do("d3d_set_hidden", {0});
  EXPECT_FALSE(depthTest());
  Do("d3d_end", {});
  Do("d3d_start", {});
  EXPECT_TRUE(depthTest());
  Do("d3d_end", {});
  EXPECT_FALSE(depthTest());
}

TEST_F(Legacy3DGL, WorldTransformsSetAndAdd) {
  // Cleared here so that the check below proves the set rotation itself marks the room extents.
  g_RoomExtentsDirty = false;
  Do("d3d_transform_set_rotation_z", {90});
  EXPECT_TRUE(g_RoomExtentsDirty);
  // A 90-degree turn about z maps (x, y) to (y, -x), so (1, 0, 0) lands at (0, -1, 0).
  ExpectPoint(PointOf("d3d_transform_vertex", {1, 0, 0}), 0, -1, 0, "rotation z");
  Do("d3d_transform_set_rotation_axis", {0, 0, 1, 90});
  ExpectPoint(PointOf("d3d_transform_vertex", {1, 0, 0}), 0, -1, 0, "rotation about (0, 0, 1)");
  Do("d3d_transform_set_rotation_z", {90});
  g_RoomExtentsDirty = false;
  // The add applies after the rotation. (1, 0, 0) first turns to (0, -1, 0), then moves 10 in x to
  // (10, -1, 0).
  Do("d3d_transform_add_translation", {10, 0, 0});
  EXPECT_TRUE(g_RoomExtentsDirty);
  ExpectPoint(PointOf("d3d_transform_vertex", {1, 0, 0}), 10, -1, 0, "turned, then moved");

  // Each set replaces, each add applies after what is there.
  struct Case {
    const char* set;
    std::initializer_list<double> setArgs;
    const char* add;
    std::initializer_list<double> addArgs;
    double x, y, z;
  };
  // Worked example: a translation of (1, 2, 3) followed by scaling (2, 3, 4) takes (1, 0, 0) to
  // (2, 2, 3) and then to (4, 6, 12). The last case's axis (0, 0, 2) turns like (0, 0, 1), so (1,
  // 5, 0) becomes (5, -1, 0).
  const Case cases[] = {
      {"d3d_transform_set_translation", {1, 2, 3}, "d3d_transform_add_scaling", {2, 3, 4}, 4, 6, 12},
      {"d3d_transform_set_scaling", {2, 2, 2}, "d3d_transform_add_translation", {0, 0, 5}, 2, 0, 5},
      {"d3d_transform_set_rotation_x", {90}, "d3d_transform_add_rotation_y", {90}, 0, 0, 1},
      {"d3d_transform_set_rotation_y", {90}, "d3d_transform_add_rotation_x", {90}, 0, 1, 0},
      {"d3d_transform_set_identity", {}, "d3d_transform_add_rotation_z", {180}, -1, 0, 0},
      {"d3d_transform_set_translation", {0, 5, 0}, "d3d_transform_add_rotation_axis", {0, 0, 2, 90}, 5, -1, 0},
  };
  for (const Case& c : cases) {
    Do(c.set, c.setArgs);
    Do(c.add, c.addArgs);
    std::vector<double> p = PointOf("d3d_transform_vertex", {1, 0, 0});
    ExpectPoint(p, c.x, c.y, c.z, c.add);
  }
}

TEST_F(Legacy3DGL, TransformStackHoldsFiftyOneWorlds) {
  EXPECT_EQ(NumOf("d3d_transform_stack_empty"), 1);
  // All 51 pushes succeed, each storing a world with x translation i, so the last one stored has
  // translation 50.
  for (int i = 0; i < 51; ++i) {
    Do("d3d_transform_set_translation", {static_cast<double>(i), 0, 0});
    EXPECT_EQ(NumOf("d3d_transform_stack_push"), 1) << i;
  }
  // The 52nd push is refused, and the stack then reports that it is not empty.
  EXPECT_EQ(NumOf("d3d_transform_stack_push"), 0);
  EXPECT_EQ(NumOf("d3d_transform_stack_empty"), 0);
  Do("d3d_transform_set_identity", {});
  // Top restores the last pushed world without marking the room extents.
  g_RoomExtentsDirty = false;
  EXPECT_EQ(NumOf("d3d_transform_stack_top"), 1);
  EXPECT_FALSE(g_RoomExtentsDirty);
  // m[12] holds the world's x translation, so 50 shows that top copied the last pushed world.
  EXPECT_EQ(Current(eMatrix_World).m[12], 50);
  int succeeded = 0;
  // There are 52 pops against 51 entries, so exactly one fails. Each successful pop restores
  // translation 50 - i and, unlike top, marks the room extents.
  for (int i = 0; i < 52; ++i) {
    const double r = NumOf("d3d_transform_stack_pop");
    if (r == 1) {
      ++succeeded;
      EXPECT_EQ(Current(eMatrix_World).m[12], 50 - i);
      EXPECT_TRUE(g_RoomExtentsDirty);
      g_RoomExtentsDirty = false;
    }
  }
  EXPECT_EQ(succeeded, 51);
  EXPECT_EQ(NumOf("d3d_transform_stack_top"), 0);
  // Discard answers 0 on an empty stack and 1 once it has something to drop.
  EXPECT_EQ(NumOf("d3d_transform_stack_discard"), 0);
  Do("d3d_transform_stack_push", {});
  Do("d3d_transform_stack_push", {});
  EXPECT_EQ(NumOf("d3d_transform_stack_discard"), 1);
  // Clear answers undefined rather than a real and leaves the stack empty.
  Cell clear(Call("d3d_transform_stack_clear", {}));
  EXPECT_EQ(KindOf(&clear.v), static_cast<uint32_t>(VALUE_UNDEFINED));
  EXPECT_EQ(NumOf("d3d_transform_stack_empty"), 1);
}

TEST_F(Legacy3DGL, ProjectionsAndTheirFacts) {
  // Orthographic: culling off, y down on the window and up on a surface.
  Do("d3d_set_projection_ortho", {10, 20, 200, 100, 0});
  EXPECT_TRUE(CSprite::ms_ignoreCull);
  EXPECT_TRUE(g_ProjIsOrtho);
  const qjMatrix window = Current(eMatrix_Projection);
  qjMatrix expected;
  qjMatrix::OrthoLH(expected, 200, -100, 1, 32000);
  ExpectMatrix(window, expected, "ortho on the window");
  qjMatrix::LookAtLH(expected, {110, 70, -16000}, {110, 70, 0}, {0, 1, 0});
  ExpectMatrix(Current(eMatrix_View), expected, "ortho view");
  // With the render-target value at -1, the same call yields the opposite sign of the y scale
  // m[5].
  g_RenderTargetActive = -1;
  Do("d3d_set_projection_ortho", {10, 20, 200, 100, 0});
  EXPECT_EQ(Current(eMatrix_Projection).m[5], -window.m[5]);
  g_RenderTargetActive = 1;

  // Perspective from a field of view: culling back on, its planes recorded.
  Do("d3d_set_projection_ext", {0, 0, -50, 0, 0, 0, 0, 1, 0, 60, 1.5, 2, 900});
  EXPECT_FALSE(CSprite::ms_ignoreCull);
  EXPECT_FALSE(g_ProjIsOrtho);
  EXPECT_EQ(g_ProjNear, 2);
  EXPECT_EQ(g_ProjFar, 900);
  qjMatrix::PerspectiveFovLH(expected, 60 * 0.017453292f, 1.5f, 2, 900);
  ExpectMatrix(Current(eMatrix_Projection), expected, "ext");
  g_RenderTargetActive = -1;
  Do("d3d_set_projection_ext", {0, 0, -50, 0, 0, 0, 0, 1, 0, 60, 1.5, 2, 900});
  // Under the other render-target value, the expected matrix uses both the angle and the aspect
  // negated.
  qjMatrix::PerspectiveFovLH(expected, -60 * 0.017453292f, -1.5f, 2, 900);
  ExpectMatrix(Current(eMatrix_Projection), expected, "ext on a surface");
  g_RenderTargetActive = 1;

  // The look-at keeps the projection.
  const qjMatrix before = Current(eMatrix_Projection);
  // This call sets only the view; the projection matrix is compared unchanged against the copy
  // taken before it.
  Do("d3d_set_projection", {5, 6, -7, 5, 6, 0, 0, 1, 0});
  ExpectMatrix(Current(eMatrix_Projection), before, "look-at");
  qjMatrix::LookAtLH(expected, {5, 6, -7}, {5, 6, 0}, {0, 1, 0});
  ExpectMatrix(Current(eMatrix_View), expected, "look-at view");

  // The rectangle perspective: the eye at the width in front.
  CSprite::ms_ignoreCull = true;
  // A rectangle of 200 x 100 gives an expected projection width of 1 and height of 0.5, with near
  // 1 and far 32000. The view's z translation m[14] of 200 puts the eye one width away.
  Do("d3d_set_projection_perspective", {0, 0, 200, 100, 0});
  EXPECT_FALSE(CSprite::ms_ignoreCull);
  EXPECT_FALSE(g_ProjIsOrtho);
  EXPECT_EQ(g_ProjNear, 1);
  EXPECT_EQ(g_ProjFar, 32000);
  qjMatrix::PerspectiveLH(expected, 1, 0.5f, 1, 32000);
  ExpectMatrix(Current(eMatrix_Projection), expected, "perspective");
  EXPECT_FLOAT_EQ(Current(eMatrix_View).m[14], 200);
}

// Matrix index 0 is the view, 1 the projection and 2 the world. Only the world write is checked
// for marking the room extents.
TEST_F(Legacy3DGL, CurrentMatricesAndTheFrustum) {
  qjMatrix view, projection;
  qjMatrix::LookAtLH(view, {0, 0, -10}, {0, 0, 0}, {0, 1, 0});
  qjMatrix::OrthoLH(projection, 20, 20, 1, 101);
  Cell a(Call("matrix_set", {Real(0), MatrixArray(view)}));
  Cell b(Call("matrix_set", {Real(1), MatrixArray(projection)}));
  g_RoomExtentsDirty = false;
  Cell c(Call("matrix_set", {Real(2), MatrixArray(Translation(1, 2, 3))}));
  EXPECT_TRUE(g_RoomExtentsDirty);
  EXPECT_EQ(Reals("matrix_get", {Real(0)}), std::vector<double>(view.m, view.m + 16));
  EXPECT_EQ(Reals("matrix_get", {Real(1)}), std::vector<double>(projection.m, projection.m + 16));
  // Element 13 of the world matrix is its y translation, here 2 from Translation(1, 2, 3).
  EXPECT_EQ(Reals("matrix_get", {Real(2)})[13], 2);

  // View x projection: x and y planes at +-1 (d kept as extracted), near z >= -0.09, far z <= 0.91.
  EXPECT_EQ(Num("frustum_build"), 0);
  struct Sphere {
    double x, y, z, r, inside;
  };
  const Sphere spheres[] = {{0, 0, 0.5, 0, 1},  {-2, 0, 0.5, 0, 0}, {-2, 0, 0.5, 1.5, 1}, {2, 0, 0.5, 0, 0},
                            {0, 2, 0.5, 0, 0},  {0, -2, 0.5, 0, 0}, {0, 0, -1, 0, 0},     {0, 0, -1, 1, 1},
                            {0, 0, 2, 0, 0},    {0, 0, 2, 1.2, 1}};
  for (const Sphere& s : spheres)
    EXPECT_EQ(NumOf("frustum_test_sphere", {s.x, s.y, s.z, s.r}), s.inside)
        << s.x << " " << s.y << " " << s.z << " " << s.r;
}

TEST_F(Legacy3DGL, TheNearerQuadHidesTheFartherOneDrawnAfterIt) {
  PrepareShapeDrawing();
  INITIALIZE_Graphics_Draw();
  Draw_Alpha = 255;
  glClearColor(0, 0, 0, 1);
  // Depth is cleared together with colour, so the first quad passes the depth test against a fresh
  // buffer.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  Do("d3d_start", {});
  Do("d3d_set_projection_ext", {128, 128, -300, 128, 128, 0, 0, 1, 0, 60, 1, 1, 1000});
  // Red at depth 0, then blue further away (depth 150), overlapping it.
  Do("d3d_set_depth", {0});
  QJZSL_draw_set_colour(0x0000FF);
  QJZSL_draw_rectangle(60, 60, 170, 170, false);
  // The farther quad is drawn second. Where it overlaps the nearer one the depth test rejects its
  // pixels, and the golden records that result.
  Do("d3d_set_depth", {150});
  QJZSL_draw_set_colour(0xFF0000);
  QJZSL_draw_rectangle(100, 100, 230, 230, false);
  Graphics::Flush();
  // The frame is read after the flush and before d3d_end, while depth testing is still on.
  const RgbaImage frame = ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  Do("d3d_end", {});
  ForgetSolidWhiteTexture();
  EXPECT_TRUE(MatchesGolden(frame, "legacy_3d_depth_quads"));
}
}  // namespace
