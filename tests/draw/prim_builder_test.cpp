// The legacy 3D primitive builder and shapes with their submissions captured: overflow continuation of
// strips, fans and lists, colour marks, page-entry texture coordinates, the shapes' primitives and texture
// repeat, and what a recorder makes of each kind.
#include "draw/prim_builder.h"

#include <array>
#include <string>

#include "draw/graphics_recorder.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_manager.h"
#include "gfx/texture_handle.h"
#include "legacy_3d_fixture.h"

namespace {
// One batch handed to the sink: its primitive kind, its texture and its own copy of the vertices.
struct Submission {
  int kind;
  int texture;
  std::vector<SVertexNormal_Float> v;
};
// Every batch the sink received since the last clear, in submission order. SetUp and each section
// of a test clear it, so the counts always describe one primitive.
std::vector<Submission> g_Submissions;

// Installed as g_PrimBatchSink in SetUp. It copies v[0..n), so the checks never hold the builder's
// pointer.
void Capture(int kind, int texture, int n, const SVertexNormal_Float* v) {
  g_Submissions.push_back({kind, texture, std::vector<SVertexNormal_Float>(v, v + n)});
}

// SetUp routes batches to Capture, resets the render states and the remembered settings, and sets
// the draw colour to opaque white, so every vertex colour a test expects starts from 0xFFFFFFFF.
// TearDown clears the captures and states again but leaves Draw_Color as the test set it.
class PrimBuilder : public Legacy3DCalls<::testing::Test> {
 protected:
  void SetUp() override {
    Legacy3DCalls::SetUp();
    g_PrimBatchSink = Capture;
    g_Submissions.clear();
    g_States.Reset();
    ResetRememberedRenderSettings();
    Draw_Color = 0xFFFFFFFFu;
  }
  void TearDown() override {
    g_Submissions.clear();
    g_States.Reset();
    ResetRememberedRenderSettings();
    Legacy3DCalls::TearDown();
  }
  // A primitive of n vertices whose x counts them.
  static void Numbered(int kind, int n) {
    // Texture -1 and x equal to the vertex index let a continuation's first x show which vertices
    // were carried over from the batch before.
    GR_3D_Primitive_Begin(kind, -1);
    for (int i = 0; i < n; ++i) GR_3D_Vertex(static_cast<float>(i), 0, 0);
    GR_3D_Primitive_End();
  }
  static std::vector<int> Counts() {
    std::vector<int> counts;
    for (const Submission& s : g_Submissions) counts.push_back(static_cast<int>(s.v.size()));
    return counts;
  }
  static std::vector<float> Xs(const std::vector<SVertexNormal_Float>& v) {
    std::vector<float> xs;
    for (const SVertexNormal_Float& p : v) xs.push_back(p.x);
    return xs;
  }
};

TEST_F(PrimBuilder, OverflowContinuesStripsFansAndLists) {
  // Batches hold at most 1000 vertices. A strip continuation repeats the last two vertices sent,
  // so 2500 vertices give 0..999, 998..1997 and 1996..2499, the last being 504 long.
  Numbered(PRIMITIVE_TRIANGLE_STRIP, 2500);
  ASSERT_EQ(Counts(), (std::vector<int>{1000, 1000, 504}));
  EXPECT_EQ(g_Submissions[1].v[0].x, 998);
  EXPECT_EQ(g_Submissions[1].v[1].x, 999);
  EXPECT_EQ(g_Submissions[2].v[0].x, 1996);
  EXPECT_EQ(g_Submissions[2].v[503].x, 2499);
  // Unrolled, the three strips give every triangle of the whole strip once, in its winding.
  GraphicsRecorder whole(0, -1, nullptr), pieces(0, -1, nullptr);
  std::vector<SVertexNormal_Float> all;
  for (int i = 0; i < 2500; ++i) all.push_back({static_cast<float>(i), 0, 0, 0, 0, 0, 0, 0, 0});
  // The recorder unrolls the uninterrupted strip as the reference. Because 998 and 1996 are even,
  // each piece's first triangle has the same parity as in the whole strip, and its odd triangles
  // are reversed exactly as the whole strip's are.
  whole.AddPrims(PRIMITIVE_TRIANGLE_STRIP, 2500, all.data());
  for (const Submission& s : g_Submissions) pieces.AddPrims(s.kind, static_cast<int>(s.v.size()), s.v.data());
  EXPECT_EQ(Xs(pieces.triangles), Xs(whole.triangles));

  g_Submissions.clear();
  // A fan continuation restarts with the centre 0 and the last vertex sent, 999, then carries on
  // with 1000..1499, which is 2 + 500 = 502.
  Numbered(PRIMITIVE_TRIANGLE_FAN, 1500);
  ASSERT_EQ(Counts(), (std::vector<int>{1000, 502}));
  EXPECT_EQ(g_Submissions[1].v[0].x, 0);
  EXPECT_EQ(g_Submissions[1].v[1].x, 999);

  g_Submissions.clear();
  // Lists split on whole primitives: 999 is the largest multiple of 3 within 1000, and the one
  // vertex left goes into the next batch.
  Numbered(PRIMITIVE_TRIANGLE_LIST, 1000);
  EXPECT_EQ(Counts(), (std::vector<int>{999, 1}));
  g_Submissions.clear();
  // A line strip carries one vertex over, 999, followed by 1000, which makes 2.
  Numbered(PRIMITIVE_LINE_STRIP, 1001);
  ASSERT_EQ(Counts(), (std::vector<int>{1000, 2}));
  EXPECT_EQ(g_Submissions[1].v[0].x, 999);
  g_Submissions.clear();
  // Points carry nothing over: 1000, 1000 and the last 1.
  Numbered(PRIMITIVE_POINT_LIST, 2001);
  EXPECT_EQ(Counts(), (std::vector<int>{1000, 1000, 1}));

  // Kinds without a limit draw nothing.
  g_Submissions.clear();
  // These go through the script built-ins by name, so the by-name begin, vertex and end path is
  // covered as well.
  for (double kind : {0.0, 7.0}) {
    Do("d3d_primitive_begin", {kind});
    for (int i = 0; i < 5; ++i) Do("d3d_vertex", {1, 2, 3});
    Do("d3d_primitive_end", {});
  }
  EXPECT_TRUE(g_Submissions.empty());
}

TEST_F(PrimBuilder, ColourMarksAndTextureCoordinates) {
  Draw_Color = 0xFF0000FFu;
  Do("d3d_primitive_begin", {PRIMITIVE_TRIANGLE_LIST});
  Do("d3d_vertex_colour", {0, 0, 0, 0x000000, 0.5});
  Do("d3d_vertex", {1, 0, 0});
  Do("d3d_vertex_normal_texture_colour", {0, 1, 0, 0, 0, 1, 0.25, 0.75, 0xABCDEF, 2});
  Do("d3d_primitive_end", {});
  ASSERT_EQ(g_Submissions.size(), 1u);
  // Bit 0 marks the colour's source: it is cleared on vertices that take the draw colour and set
  // on those given a colour, which is the mark a recorder's ChangeColour matches later. Alpha 0.5
  // gives 0x7F, alpha 2 is held at 0xFF, and 0xABCDEF is stored in the same byte layout as
  // Draw_Color.
  const auto& v = g_Submissions[0].v;
  EXPECT_EQ(v[0].colour, 0x7F000001u);
  EXPECT_EQ(v[1].colour, 0xFF0000FEu);  // the draw colour, bit 0 cleared
  EXPECT_EQ(v[2].colour, 0xFFABCDEFu);
  EXPECT_EQ(v[2].nz, 1);
  EXPECT_EQ(v[2].u, 0.25f);
  EXPECT_EQ(g_Submissions[0].texture, -1);
}

TEST_F(PrimBuilder, ShapesBuildTheirPrimitivesAndRestoreRepeat) {
  struct Case {
    const char* name;
    std::initializer_list<double> args;
    std::vector<int> kinds;
    std::vector<int> counts;
  };
  // Strip lengths are 2 × (steps + 1) and fans steps + 2. Cylinder steps are held between 3 and
  // 128 (2 gives 8 and 5, 500 gives 258 and 130). A wall with no horizontal extent and a floor
  // with no x extent submit nothing.
  const Case cases[] = {
      {"d3d_draw_block", {0, 0, 0, 1, 2, 3, -1, 1, 1}, {4}, {36}},
      {"d3d_draw_cylinder", {0, 0, 0, 2, 2, 2, -1, 1, 1, 1, 2}, {6, 5, 6}, {5, 8, 5}},
      {"d3d_draw_cylinder", {0, 0, 0, 2, 2, 2, -1, 1, 1, 1, 500}, {6, 5, 6}, {130, 258, 130}},
      {"d3d_draw_cylinder", {0, 0, 0, 2, 2, 2, -1, 1, 1, 0, 8}, {5}, {18}},
      {"d3d_draw_cone", {0, 0, 0, 2, 2, 2, -1, 1, 1, 1, 8}, {5, 6}, {18, 10}},
      {"d3d_draw_ellipsoid", {0, 0, 0, 2, 2, 2, -1, 1, 1, 24}, std::vector<int>(12, 5), std::vector<int>(12, 50)},
      {"d3d_draw_ellipsoid", {0, 0, 0, 2, 2, 2, -1, 1, 1, 3}, {5, 5}, {8, 8}},
      {"d3d_draw_wall", {0, 0, 0, 4, 0, 2, -1, 1, 1}, {6}, {4}},
      {"d3d_draw_wall", {3, 5, 0, 3, 5, 9, -1, 1, 1}, {}, {}},
      {"d3d_draw_floor", {0, 0, 0, 4, 4, 0, -1, 1, 1}, {6}, {4}},
      {"d3d_draw_floor", {2, 0, 1, 2, 4, 1, -1, 1, 1}, {}, {}},
  };
  // Each shape runs with repeat off and on, and the getter must answer the value set before the
  // call, so a shape that changes repeat for itself has to put it back.
  for (bool repeat : {false, true}) {
    for (const Case& c : cases) {
      g_Submissions.clear();
      GR_D3D_Set_Texture_Repeat(repeat);
      Do(c.name, c.args);
      std::vector<int> kinds;
      for (const Submission& s : g_Submissions) kinds.push_back(s.kind);
      EXPECT_EQ(kinds, c.kinds) << c.name;
      EXPECT_EQ(Counts(), c.counts) << c.name;
      EXPECT_EQ(GR_D3D_Get_Texture_Repeat(), repeat) << c.name;
    }
  }
}

TEST_F(PrimBuilder, BlockFacesInTheirOrder) {
  // Repeats 2 and 3 become the texture coordinate range: u runs from 0 to 2 and v from 0 to 3
  // across a face, as at(20) shows.
  GR_3D_Draw_Block(1, 2, 3, 4, 5, 6, -1, 2, 3);
  ASSERT_EQ(g_Submissions.size(), 1u);
  const auto& v = g_Submissions[0].v;
  const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}};
  for (int face = 0; face < 6; ++face)
    for (int k = 0; k < 6; ++k) {
      // The block is one list of 36 vertices, six to each face in the order of normals.
      const SVertexNormal_Float& p = v[static_cast<size_t>(face * 6 + k)];
      EXPECT_EQ(p.nx, normals[face][0]) << face;
      EXPECT_EQ(p.ny, normals[face][1]) << face;
      EXPECT_EQ(p.nz, normals[face][2]) << face;
      // Opaque white from the draw colour, with bit 0 cleared.
      EXPECT_EQ(p.colour, 0xFFFFFFFEu);
    }
  // Face 4 (x = x2): (y2, z1) (0, 0), (y2, z2) (0, V), (y1, z2) (H, V).
  const auto at = [&v](int i) { return std::array<float, 5>{v[i].x, v[i].y, v[i].z, v[i].u, v[i].v}; };
  EXPECT_EQ(at(18), (std::array<float, 5>{4, 5, 3, 0, 0}));
  EXPECT_EQ(at(19), (std::array<float, 5>{4, 5, 6, 0, 3}));
  EXPECT_EQ(at(20), (std::array<float, 5>{4, 2, 6, 2, 3}));
}

TEST_F(PrimBuilder, RecorderUnrollsEveryKind) {
  std::vector<SVertexNormal_Float> five;
  for (int i = 0; i < 5; ++i) five.push_back({static_cast<float>(i), 0, 0, 0, 0, 0, 0, 0, 0});
  GraphicsRecorder strip(0, -1, nullptr), fan(0, -1, nullptr), lines(0, -1, nullptr);
  strip.AddPrims(PRIMITIVE_TRIANGLE_STRIP, 5, five.data());
  // Odd strip triangles are stored reversed, (3, 2, 1), so every triangle keeps the first one's
  // winding.
  EXPECT_EQ(Xs(strip.triangles), (std::vector<float>{0, 1, 2, 3, 2, 1, 2, 3, 4}));
  fan.AddPrims(PRIMITIVE_TRIANGLE_FAN, 5, five.data());
  EXPECT_EQ(Xs(fan.triangles), (std::vector<float>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
  // A line strip of 3 gives the segments (0, 1) and (1, 2). The line list's three vertices are
  // appended as given, and the two points follow into points.
  lines.AddPrims(PRIMITIVE_LINE_STRIP, 3, five.data());
  lines.AddPrims(PRIMITIVE_LINE_LIST, 3, five.data());
  lines.AddPrims(PRIMITIVE_POINT_LIST, 2, five.data());
  EXPECT_EQ(Xs(lines.lines), (std::vector<float>{0, 1, 1, 2, 0, 1, 2}));
  EXPECT_EQ(Xs(lines.points), (std::vector<float>{0, 1}));

  // Recolouring touches only the vertices carrying the recorder's colour.
  GraphicsRecorder r(0x00FF00FEu, -1, nullptr);
  std::vector<SVertexNormal_Float> v = {{0, 0, 0, 0, 0, 0, 0x00FF00FEu, 0, 0}, {0, 0, 0, 0, 0, 0, 0x00FF00FFu, 0, 0},
                                        {0, 0, 0, 0, 0, 0, 0x00FF00FEu, 0, 0}};
  r.AddPrims(PRIMITIVE_TRIANGLE_LIST, 3, v.data());
  // Only vertices equal to the recorder's colour 0x00FF00FE change. The new colour is stored with
  // bit 0 cleared, 0xFF0000FF becoming 0xFF0000FE, and becomes the recorder's colour too.
  r.ChangeColour(0xFF0000FFu);
  EXPECT_EQ(r.triangles[0].colour, 0xFF0000FEu);
  EXPECT_EQ(r.triangles[1].colour, 0x00FF00FFu);
  EXPECT_EQ(r.colour, 0xFF0000FEu);
  // The colour 1 has bit 0 set, so no vertex here equals it and nothing is recoloured.
  GraphicsRecorder marked(1, -1, nullptr);
  marked.AddPrims(PRIMITIVE_TRIANGLE_LIST, 3, v.data());
  marked.ChangeColour(0xFF0000FFu);
  EXPECT_EQ(marked.triangles[0].colour, 0x00FF00FEu);
}
}  // namespace
