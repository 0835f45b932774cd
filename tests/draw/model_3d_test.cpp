// 3D models without a renderer: the table's handles, entries appended by name, the text form written to
// files and buffers and read back, the loader's tolerance of blank lines, CR LF, a missing last line end,
// short or junk lines and counts larger than the lines present, and the refusals.
#include "draw/model_3d.h"

#include "data/buffer.h"
#include "data/buffer_table.h"
#include "gfx/display_state.h"
#include "legacy_3d_fixture.h"
#include "support/file_areas.h"

namespace {
class Model3D : public Legacy3DCalls<::testing::Test> {
 protected:
  void TearDown() override {
    FreeAllBuffers();
    Legacy3DCalls::TearDown();
  }
  static void Load(C3D_Model& m, const std::string& text) { m.LoadFromText(text.data(), static_cast<int>(text.size())); }
  static std::vector<int> Types(const C3D_Model& m) {
    std::vector<int> types;
    for (const ModelEntry& e : m.entries) types.push_back(e.type);
    return types;
  }
};

TEST_F(Model3D, HandlesAreReused) {
  EXPECT_EQ(Num("d3d_model_create"), 0);
  EXPECT_EQ(Num("d3d_model_create"), 1);
  Do("d3d_model_destroy", {0});
  EXPECT_EQ(GR_3DM_Get(0), nullptr);
  EXPECT_EQ(Num("d3d_model_create"), 0);
  EXPECT_EQ(Num("d3d_model_create"), 2);
  // Unknown handles are ignored.
  Do("d3d_model_vertex", {9, 1, 2, 3});
  Do("d3d_model_destroy", {-1});
}

// Without a renderer (the window's GL state not set up) drawing a model with triangles touches no GL: it
// records the model's drawing and draws nothing.
TEST_F(Model3D, DrawingWithoutARendererDrawsNothing) {
  ASSERT_FALSE(g_GraphicsInitialised);
  const double h = Num("d3d_model_create");
  Do("d3d_model_primitive_begin", {h, 4});
  Do("d3d_model_vertex", {h, 0, 0, 0});
  Do("d3d_model_vertex", {h, 10, 0, 0});
  Do("d3d_model_vertex", {h, 0, 10, 0});
  Do("d3d_model_primitive_end", {h});
  Do("d3d_model_draw", {h, 1, 2, 3, -1});
  Do("d3d_model_draw", {h, 1, 2, 3, -1});  // the second draw reuses what the first recorded
  EXPECT_EQ(GR_3DM_Get(static_cast<int>(h))->recorders.size(), 1u);
}

TEST_F(Model3D, FileRoundTripKeepsEveryEntry) {
  FileAreas areas;
  const int m = static_cast<int>(Num("d3d_model_create"));
  const double h = m;
  Do("d3d_model_primitive_begin", {h, 5});
  Do("d3d_model_vertex_colour", {h, 1, 2, 3, 255, 0.5});
  Do("d3d_model_vertex_normal_texture_colour", {h, 1, 2, 3, 0, 0, 1, 0.25, 0.75, 0xFFFFFF, 1});
  Do("d3d_model_primitive_end", {h});
  Do("d3d_model_cylinder", {h, 0, 0, 0, 10, 10, 5, 2, 1, 1, 24});
  Do("d3d_model_ellipsoid", {h, 0, 0, 0, 4, 4, 4, 1, 1, 7});
  Do("d3d_model_floor", {h, 0, 0, 0, 4, 4, 1, 1, 1});
  const std::vector<ModelEntry> before = GR_3DM_Get(m)->entries;
  ASSERT_EQ(before.size(), 7u);
  EXPECT_EQ(before[4].v[8].i, 1);
  EXPECT_EQ(before[4].v[9].i, 24);

  std::vector<RValue> save = {Real(h), Str("models/m.d3d")};
  Cell saved(CallByName("d3d_model_save", save));
  const std::string text = areas.ReadSave("models/m.d3d");
  EXPECT_EQ(text.rfind("100\n7\n0     5.0000     0.0000", 0), 0u) << text;
  EXPECT_NE(text.find("\n3     1.0000     2.0000     3.0000   255.0000     0.5000"), std::string::npos) << text;

  Do("d3d_model_clear", {h});
  EXPECT_TRUE(GR_3DM_Get(m)->entries.empty());
  std::vector<RValue> load = {Real(h), Str("models/m.d3d")};
  Cell loaded(CallByName("d3d_model_load", load));
  EXPECT_EQ(loaded.v.val, 1);
  const std::vector<ModelEntry>& after = GR_3DM_Get(m)->entries;
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].type, before[i].type) << i;
    for (int k = 0; k < 10; ++k) EXPECT_EQ(after[i].Number(k), before[i].Number(k)) << i << " " << k;
  }

  // A missing file answers 0 with its console line; a refused one 0 too, leaving the model empty.
  std::vector<RValue> missing = {Real(h), Str("none.d3d")};
  Cell none(CallByName("d3d_model_load", missing));
  EXPECT_EQ(none.v.val, 0);
  EXPECT_NE(console.debug.All().find("d3d_model_load - unable to find file none.d3d\n"), std::string::npos);
  areas.WriteSave("bad.d3d", "101\n1\n2 1 2 3 0 0 0 0 0 0 0\n");
  std::vector<RValue> bad = {Real(h), Str("bad.d3d")};
  Cell refused(CallByName("d3d_model_load", bad));
  EXPECT_EQ(refused.v.val, 0);
  EXPECT_TRUE(GR_3DM_Get(m)->entries.empty());
}

TEST_F(Model3D, LoaderReadsWhatIsThere) {
  struct Case {
    std::string text;
    bool ok;
    std::vector<int> types;
  };
  const Case cases[] = {
      {"100\n2\n0 4 0 0 0 0 0 0 0 0 0\n\n\n1 0 0 0 0 0 0 0 0 0 0\n", true, {0, 1}},
      {"100\r\n2\r\n2 1 2 3 0 0 0 0 0 0 0\r\n2 4 5 6 0 0 0 0 0 0 0", true, {2, 2}},
      {"100 \n1\n2 1 2 3 0 0 0 0 0 0 0\n", false, {}},
      {"101\n1\n2 1 2 3 0 0 0 0 0 0 0\n", false, {}},
      {"100\n", true, {}},
      // The count caps the entries; fewer lines give what is there, a huge count allocates nothing more.
      {"100\n1\n2 1 2 3\n2 4 5 6\n", true, {2}},
      {"100\n2000000000\n6 1\n", true, {6}},
      // Lines without a numeric type are skipped.
      {"100\n3\njunk\n3 1 2 3 4294967295 1\nx 1 2\n14 0 0 0 1 1 1 1 1\n", true, {3, 14}},
  };
  C3D_Model m;
  for (const Case& c : cases) {
    EXPECT_EQ(m.LoadFromText(c.text.data(), static_cast<int>(c.text.size())), c.ok) << c.text;
    EXPECT_EQ(Types(m), c.types) << c.text;
  }
  // Values missing are 0; a number beyond an integer's range is held at 0.
  Load(m, "100\n1\n3 1 2\n");
  EXPECT_EQ(m.entries[0].v[1].f, 2);
  EXPECT_EQ(m.entries[0].v[2].f, 0);
  Load(m, "100\n1\n7 1 2 3 0 0 1 1e30 1\n");
  EXPECT_EQ(m.entries[0].v[6].i, 0);
  Load(m, "100\n1\n11 0 0 0 1 1 1 1 1 1.9 -7.9\n");
  EXPECT_EQ(m.entries[0].v[8].i, 1);
  EXPECT_EQ(m.entries[0].v[9].i, -7);
}

TEST_F(Model3D, BufferRoundTripFromTheFirstByte) {
  const int m = static_cast<int>(Num("d3d_model_create"));
  Do("d3d_model_vertex_colour", {static_cast<double>(m), 1, 2, 3, 255, 1});
  Do("d3d_model_block", {static_cast<double>(m), 0, 0, 0, 1, 1, 1, 2, 2});
  const int b = CreateBuffer(16, eBuffer_Grow, 1);
  IBuffer* buffer = GetIBuffer(b);
  buffer->Seek(eBuffer_Start, 5);
  Do("d3d_model_save_buffer", {static_cast<double>(m), static_cast<double>(b)});
  EXPECT_EQ(buffer->m_Position, 0);
  const std::string first(reinterpret_cast<const char*>(buffer->m_pData) + 5);
  EXPECT_EQ(first, "100\n");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer->m_pData) + 10), "2\n");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer->m_pData) + 13),
            "3 1.0000 2.0000 3.0000 255.0000 1.0000 0.0000 0.0000 0.0000 0.0000 0.0000\n");

  // The five bytes before are not a line of the text: a load reads from byte 0, where they stand as zeros.
  const int other = static_cast<int>(Num("d3d_model_create"));
  Do("d3d_model_load_buffer", {static_cast<double>(other), static_cast<double>(b)});
  EXPECT_NE(console.debug.All().find("Calling d3d_model_load_buffer"), std::string::npos);
  ASSERT_EQ(Types(*GR_3DM_Get(other)), (std::vector<int>{3, 10}));
  EXPECT_EQ(GR_3DM_Get(other)->entries[0].v[3].i, 255);
}
}  // namespace
