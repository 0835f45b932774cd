// The surface built-ins by name on the headless context: creation errors, resizing (the application surface
// only records its size), freeing a target, pixel queries, part draws, the depth switch, copies that leave
// the render states as they were, saving to PNG, the debugger's tags and the registration order.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "code/function_table.h"
#include "core/memory_manager.h"
#include "core/string_nursery.h"
#include "draw/draw_lifecycle.h"
#include "draw/surface_functions.h"
#include "gfx/application_surface.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_state.h"
#include "gfx/image_png_read.h"
#include "gfx/pixel_transfer.h"
#include "gfx/render_setters.h"
#include "gfx/shape_draw.h"
#include "gfx/surface_table.h"
#include "gfx/surface_target.h"
#include "gfx/texture_draw.h"
#include "gfx/gl/surface_gl_fixture.h"
#include "net/debug_tags.h"
#include "runner/load/game_flags.h"
#include "runner/load_fixture.h"
#include "support/builtin_call.h"
#include "code/error.h"
#include "support/file_areas.h"
#include "support/value_cells.h"

namespace {

// Colour words, compared as raw 32-bit values with pixels read back from surfaces and PNG files;
// both have 0xFF in the top byte, which the vertex check reads as alpha.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;

// Each test starts from a function table that holds only the corner-id and surface rows, so every
// built-in is reached by name through that table, with the debugger tags cleared and the globals
// the tests change reset.
class SurfaceFunctionsGL : public SurfaceGLTest {
 protected:
  void SetUp() override {
    SurfaceGLTest::SetUp();
    // The table is emptied first so the rows are added once per test, not on top of a previous
    // test's rows.
    FINALIZE_Code_Function();
    Function_AddRows(g_CornerIdFunctionRows, CORNER_ID_FUNCTION_COUNT);
    Function_AddRows(g_SurfaceFunctionRows, SURFACE_FUNCTION_COUNT);
    // Tags are recorded only when this is 0, since the debugger test shows a debug build adds
    // none; the resize test needs the size flag to start false so its check proves the call set
    // it.
    g_DebugBuild = 0;
    g_NewApplicationSize = false;
    Debug_ClearTags();
  }
  void TearDown() override {
    // Restores the two switches the switch test changes, so later tests create surfaces with depth
    // buffers and without marked vertices.
    g_MarkVerts = false;
    g_createsurfacedepthbuffers = true;
    Debug_ClearTags();
    // The function table and string nursery go before the base teardown releases the context.
    FINALIZE_Code_Function();
    FINALIZE_StringNursery();
    SurfaceGLTest::TearDown();
  }

  // The answer is returned as is and the caller must free it, as the texture check does.
  static RValue Call(const char* name, std::vector<RValue> args) { return CallByName(name, args); }
  // The real answer of a call on real arguments (NaN, with a failure, when the answer is no real).
  static double Num(const char* name, std::vector<double> values = {}) {
    return CallNumByName(name, std::move(values), -12345.0);
  }
  // Calls for the effect; the answer must stay undefined.
  static void DoWith(const char* name, std::vector<RValue> args) { CallForEffect(name, std::move(args)); }
  static void Do(const char* name, std::vector<double> values) {
    std::vector<RValue> args;
    // Each double becomes a real argument.
    for (double v : values) args.push_back(MakeReal(v));
    DoWith(name, std::move(args));
  }

  // What the error display logged during the call (on the recorded consoles, the error window off).
  template <typename F>
  std::string Reported(F&& call) {
    // The error state is reset before and after, so a report from one call neither hides nor leaks
    // into another.
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    console.debug.messages.clear();
    console.release.messages.clear();
    call();
    INITIALIZE_Code_Error();
    return console.debug.All() + console.release.All();
  }
  // One logged, non-fatal report holding the message.
  static bool IsReport(const std::string& out, const std::string& message) {
    // Exactly one report: the prefix must occur once (a second search from just past the first
    // finds nothing) and the message may sit anywhere in the output.
    const size_t first = out.find("ERROR!!! :: ");
    return first != std::string::npos && out.find(message) != std::string::npos &&
           out.find("ERROR!!! :: ", first + 1) == std::string::npos;
  }

  // A new w x h surface cleared to the colour word through the built-ins.
  static int Filled(int w, int h, uint32_t colour) {
    // Both target calls must answer 1, and the surface stack is left as it was, so the caller's
    // target is unchanged.
    const int id = static_cast<int>(Num("surface_create", {static_cast<double>(w), static_cast<double>(h)}));
    EXPECT_EQ(Num("surface_set_target", {static_cast<double>(id)}), 1.0);
    GR_Draw_Clear(colour);
    EXPECT_EQ(Num("surface_reset_target"), 1.0);
    return id;
  }
};

TEST_F(SurfaceFunctionsGL, CreatingWithASideOfZeroStopsTheGame) {
  // A zero side is fatal rather than logged; the death check runs in a child process, so the
  // report is sent to stderr there, where the matcher reads it.
  EXPECT_DEATH(
      {
        ReportToStderr();
        Num("surface_create", {0, 10});
      },
      "Can't create a surface with either a width or height of 0");
  // In a fresh table the first surface gets id 0, and 10.7 is truncated to a width of 10.
  EXPECT_EQ(Num("surface_create", {10.7, 4}), 0.0);  // sizes are truncated
  EXPECT_EQ(Num("surface_get_width", {0}), 10.0);
  EXPECT_EQ(Num("surface_get_height", {0}), 4.0);
  EXPECT_EQ(Num("surface_exists", {0}), 1.0);
  EXPECT_EQ(Num("surface_exists", {1}), 0.0);
  // An unknown id answers -1 for its width without a report.
  EXPECT_EQ(Num("surface_get_width", {1}), -1.0);
  // The next id is 1, and the third argument 1 selects the Surface1 texture format.
  EXPECT_EQ(Num("surface_create_special", {8, 8, 1}), 1.0);
  EXPECT_EQ(GR_Texture_Get_Surface(GR_Surface_Get_Texture(1))->format, eTextureFormat_Surface1);
}

TEST_F(SurfaceFunctionsGL, CreateExtIsNotSupported) {
  double answer = 0;
  // The call reports, answers -1 and leaves the surface table empty.
  const std::string out = Reported([&] { answer = Num("surface_create_ext", {8, 8, 0}); });
  EXPECT_TRUE(IsReport(out, "surface_create_ext() not supported")) << out;
  EXPECT_EQ(answer, -1.0);
  EXPECT_EQ(g_surfaces.Count(), 0);
}

TEST_F(SurfaceFunctionsGL, ResizeChecksItsSizesAndOnlyRecordsTheApplicationSurfaces) {
  // The application surface is made directly; resizing it only records the wanted size in the
  // g_New* globals and leaves the real width at 64.
  g_ApplicationSurface = GR_Surface_Create(64, 48, -1);
  g_ApplicationWidth = 64;
  EXPECT_EQ(Num("surface_resize", {static_cast<double>(g_ApplicationSurface), 800, 600}), 1.0);
  EXPECT_TRUE(g_NewApplicationSize);
  EXPECT_EQ(g_NewApplicationWidth, 800);
  EXPECT_EQ(g_NewApplicationHeight, 600);
  EXPECT_EQ(GR_Surface_Get_Width(g_ApplicationSurface), 64);

  const int s = GR_Surface_Create(8, 8, -1);
  // Each rejected call reports once and leaves the surface at 8x8: 9000 and 0 are both refused as
  // sizes, and id 77 does not exist.
  std::string out = Reported([&] { Do("surface_resize", {static_cast<double>(s), 9000, 10}); });
  EXPECT_TRUE(IsReport(out, "Invalid surface dimensions")) << out;
  out = Reported([&] { Do("surface_resize", {static_cast<double>(s), 10, 0}); });
  EXPECT_TRUE(IsReport(out, "Invalid surface dimensions")) << out;
  out = Reported([&] { Do("surface_resize", {77, 10, 10}); });
  EXPECT_TRUE(IsReport(out, "Surface does not exist")) << out;
  EXPECT_EQ(GR_Surface_Get_Width(s), 8);

  // An ordinary surface is really resized.
  EXPECT_EQ(Num("surface_resize", {static_cast<double>(s), 20, 30}), 1.0);
  EXPECT_EQ(GR_Surface_Get_Width(s), 20);
  EXPECT_EQ(GR_Surface_Get_Height(s), 30);
}

TEST_F(SurfaceFunctionsGL, ASurfaceOnTheStackIsNotFreedUntilItIsReset) {
  const int s = static_cast<int>(Num("surface_create", {8, 8}));
  // Setting the target pushes s onto the surface stack, where get_target finds it.
  ASSERT_EQ(Num("surface_set_target", {static_cast<double>(s)}), 1.0);
  EXPECT_EQ(Num("surface_get_target"), s);
  // Freeing is refused while s is on the stack, and the surface survives.
  std::string out = Reported([&] { Do("surface_free", {static_cast<double>(s)}); });
  EXPECT_TRUE(IsReport(out, "Surface in use via surface_set_target(). It can not be freed until it has been "
                                  "removed from the surface stack."))
      << out;
  EXPECT_TRUE(GR_Surface_Exists(s));
  EXPECT_EQ(Num("surface_reset_target"), 1.0);
  EXPECT_EQ(Num("surface_get_target"), -1.0);
  // Once the target is reset, the free succeeds silently.
  out = Reported([&] { Do("surface_free", {static_cast<double>(s)}); });
  EXPECT_EQ(out, "");
  EXPECT_FALSE(GR_Surface_Exists(s));
  // Negative ids are ignored; other unknown ids are reported.
  EXPECT_EQ(Reported([&] { Do("surface_free", {-1}); }), "");
  // A second free of the same id meets an unknown id and is reported.
  out = Reported([&] { Do("surface_free", {static_cast<double>(s)}); });
  EXPECT_TRUE(IsReport(out, "Trying to use non-existing surface.")) << out;
}

TEST_F(SurfaceFunctionsGL, PixelQueriesGiveTheColourWordWithAndWithoutAlpha) {
  const int s = Filled(4, 4, kRed);
  // The ext form answers the whole word: 4278190335 is 0xFF0000FF, kRed itself; the plain form
  // drops the top byte, 0xFF0000FF & 0xFFFFFF = 255.
  EXPECT_EQ(Num("surface_getpixel_ext", {static_cast<double>(s), 1, 2}), 4278190335.0);
  EXPECT_EQ(Num("surface_getpixel", {static_cast<double>(s), 1, 2}), 255.0);
  double answer = -1;
  // An unknown surface is reported and answers 0.
  const std::string out =
      Reported([&] { answer = Num("surface_getpixel_ext", {static_cast<double>(s + 1), 0, 0}); });
  EXPECT_TRUE(IsReport(out, "Trying to use non-existing surface.")) << out;
  EXPECT_EQ(answer, 0.0);
}

TEST_F(SurfaceFunctionsGL, APartDrawIsThePartExtDrawWithScaleOneWhiteAndTheDrawAlpha) {
  const int s = Filled(64, 64, kGreen);
  // The plain part draw takes its alpha from Draw_Alpha as a byte; the ext form is given 128/255
  // with scales of 1 and colour 16777215 (0xFFFFFF), and both must give byte-identical vertices.
  Draw_Alpha = 128;
  const double id = s;
  std::vector<std::vector<unsigned char>> drawn;
  for (int form = 0; form < 2; ++form) {
    // A new recorder for each form, so each holds only its own quad.
    Draws draws;
    if (form == 0)
      Do("draw_surface_part", {id, 0, 0, 32, 32, 10, 20});
    else
      Do("draw_surface_part_ext", {id, 0, 0, 32, 32, 10, 20, 1, 1, 16777215, 128.0 / 255.0});
    // The batched quad is flushed before counting; exactly one draw per form is required.
    Graphics::Flush();
    ASSERT_EQ(draws.Count(), 1u);
    drawn.push_back(draws.vertices[0]);
  }
  EXPECT_EQ(drawn[0], drawn[1]);
  SVertex corner;
  // The first vertex's colour carries the alpha byte, 128 from Draw_Alpha.
  std::memcpy(&corner, drawn[0].data(), sizeof corner);
  EXPECT_EQ(corner.colour >> 24, 128u);
  const std::string out = Reported([&] { Do("draw_surface_part", {id + 1, 0, 0, 1, 1, 0, 0}); });
  EXPECT_TRUE(IsReport(out, "Trying to use non-existing surface.")) << out;
}

TEST_F(SurfaceFunctionsGL, SwitchesAndTheTextureValue) {
  // Disabling depth clears g_createsurfacedepthbuffers, and the getter reads the switch back.
  Do("surface_depth_disable", {1});
  EXPECT_EQ(Num("surface_get_depth_disable"), 1.0);
  EXPECT_FALSE(g_createsurfacedepthbuffers);
  Do("surface_depth_disable", {0});
  EXPECT_EQ(Num("surface_get_depth_disable"), 0.0);
  Do("shader_enable_corner_id", {1});
  EXPECT_TRUE(g_MarkVerts);

  const int s = static_cast<int>(Num("surface_create", {8, 8}));
  // The texture comes back as a pointer-kind value holding the surface's texture id; it is freed
  // because Call hands the value to the caller.
  RValue texture = Call("surface_get_texture", {MakeReal(s)});
  EXPECT_EQ(KindOf(&texture), static_cast<uint32_t>(VALUE_PTR));
  EXPECT_EQ(reinterpret_cast<intptr_t>(texture.ptr), GR_Surface_Get_Texture(s));
  FREE_RValue(&texture);
  // An unknown surface answers -1 for its texture.
  EXPECT_EQ(Num("surface_get_texture", {static_cast<double>(s + 1)}), -1.0);
  // Slot 1 accepts the surface; slot 7 is refused, answering 0 to set and -1 to get.
  EXPECT_EQ(Num("surface_set_target_ext", {1, static_cast<double>(s)}), 1.0);
  EXPECT_EQ(Num("surface_get_target_ext", {1}), s);
  EXPECT_EQ(Num("surface_get_target_ext", {7}), -1.0);
  EXPECT_EQ(Num("surface_set_target_ext", {7, static_cast<double>(s)}), 0.0);
}

TEST_F(SurfaceFunctionsGL, CopiesReproduceTheSourceAndLeaveEveryRenderStateAsItWas) {
  const int source = Filled(8, 8, 0x80FF0000u);  // half-transparent blue
  const int destination = Filled(16, 16, kGreen);
  // Render states are moved off their usual values first, so a copy that changed one and did not
  // restore it would show.
  g_States.SetRenderState(eRS_AlphaBlendEnable, 1);
  g_States.SetRenderState(eRS_ZEnable, 1);
  g_States.SetRenderState(eRS_SrcBlend, 2);
  g_States.SetRenderState(eRS_CullMode, 0);
  std::array<uint32_t, eRS_MAX> before{};
  for (int i = 0; i < eRS_MAX; ++i) before[i] = g_States.GetRenderState(static_cast<eRenderState>(i));

  // The full 8x8 source lands at 4..11 on both axes; the part copies the 2x2 at the source origin
  // to the destination origin.
  Do("surface_copy", {static_cast<double>(destination), 4, 4, static_cast<double>(source)});
  Do("surface_copy_part", {static_cast<double>(destination), 0, 0, static_cast<double>(source), 0, 0, 2, 2});

  // Every render state matches, and the surface stack is empty with no target left set.
  for (int i = 0; i < eRS_MAX; ++i) EXPECT_EQ(g_States.GetRenderState(static_cast<eRenderState>(i)), before[i]) << i;
  EXPECT_EQ(StackSP, 0);
  EXPECT_EQ(QJZSL_surface_get_target(), -1);
  // The grabbed 16x16 block is four bytes a pixel, row after row, and is freed with MemoryManager;
  // at(4,4) reads offset (4*16+4)*4 = 272.
  uint8_t* block = Graphics::Surface_GrabRect(GR_Texture_Get_Surface(GR_Surface_Get_Texture(destination)), 0, 0, 16, 16);
  ASSERT_NE(block, nullptr);
  auto at = [&](int x, int y) {
    uint32_t w = 0;
    std::memcpy(&w, block + (y * 16 + x) * 4, 4);
    return w;
  };
  // The copy replaces pixels: the 0x80 alpha stays even though blending was enabled.
  EXPECT_EQ(at(4, 4), 0x80FF0000u);   // not blended over the green
  EXPECT_EQ(at(11, 11), 0x80FF0000u);
  // 12,12 is just past the 8x8 copy placed at 4,4, so the green remains.
  EXPECT_EQ(at(12, 12), kGreen);
  EXPECT_EQ(at(1, 1), 0x80FF0000u);   // the part
  EXPECT_EQ(at(2, 2), kGreen);
  MemoryManager::Free(block);
  const std::string out =
      Reported([&] { Do("surface_copy", {static_cast<double>(destination), 0, 0, 99}); });
  EXPECT_TRUE(IsReport(out, "Trying to use non-existing surface.")) << out;
}

TEST_F(SurfaceFunctionsGL, SavingWritesAPngTheCodecReadsBackTopRowFirst) {
  FileAreas areas;
  const int s = Filled(4, 3, kGreen);
  ASSERT_TRUE(QJZSL_surface_set_target(s));
  // Only the top row, y 0 to 1, becomes red; the rest stays green.
  Rectangle(0.0f, 0.0f, 4.0f, 1.0f, kRed);
  ASSERT_TRUE(QJZSL_surface_reset_target());
  DoWith("surface_save", {MakeReal(s), MakeString("shot.png")});
  // The part is 2x2 from x 1, y 0, so it also has a red top row over green.
  DoWith("surface_save_part", {MakeReal(s), MakeString("part.png"), MakeReal(1), MakeReal(0), MakeReal(2), MakeReal(2)});
  for (const auto& [name, width, height] :
       {std::tuple<const char*, int, int>{"shot.png", 4, 3}, std::tuple<const char*, int, int>{"part.png", 2, 2}}) {
    // Both files are read from the save area and decoded; the decoded buffer is freed with
    // MemoryManager.
    const std::string file = areas.ReadSave(name);
    int w = 0, h = 0;
    unsigned char* pixels = ReadPNGFile(file.data(), static_cast<int>(file.size()), &w, &h, false);
    ASSERT_NE(pixels, nullptr) << name;
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    uint32_t top = 0, below = 0;
    std::memcpy(&top, pixels, 4);
    // Offset w*4 is the first pixel of the second row, so top and below compare the first pixels
    // of the first two rows.
    std::memcpy(&below, pixels + w * 4, 4);
    EXPECT_EQ(top, kRed) << name;
    EXPECT_EQ(below, kGreen) << name;
    MemoryManager::Free(pixels);
  }
  // A part read that cannot be had writes nothing.
  DoWith("surface_save_part", {MakeReal(s), MakeString("none.png"), MakeReal(0), MakeReal(0), MakeReal(-3), MakeReal(2)});
  // A width of -3 gives no file.
  EXPECT_FALSE(areas.SaveHas("none.png"));
}

TEST_F(SurfaceFunctionsGL, NewerDataFilesTagCreateResizeAndFreeForTheDebugger) {
  // Tags need both the newer data file flag and a non-debug build; create, resize and free each
  // add one, naming the sizes and id 0.
  g_isVorn = true;
  const int s = static_cast<int>(Num("surface_create", {16, 8}));
  Num("surface_resize", {static_cast<double>(s), 32, 4});
  Do("surface_free", {static_cast<double>(s)});
  ASSERT_EQ(Debug_GetTagCount(), 3);
  // The create tag has type 4.
  EXPECT_EQ(Debug_GetTag(0)->type, 4);
  EXPECT_STREQ(Debug_GetTag(0)->text, "Create 16x8 surface (id 0)");
  EXPECT_STREQ(Debug_GetTag(1)->text, "Resize surface to 32x4 (id 0)");
  EXPECT_STREQ(Debug_GetTag(2)->text, "Free surface (id 0)");
  // Not for debug builds, nor for data files of the older generation.
  g_DebugBuild = 1;
  Num("surface_create", {16, 8});
  g_DebugBuild = 0;
  g_isVorn = false;
  Num("surface_create", {16, 8});
  EXPECT_EQ(Debug_GetTagCount(), 3);
}

// Runs without the fixture: the table is emptied, the whole graphics segment is registered, and
// the table is emptied again at the end so no rows remain for other tests.
TEST(SurfaceFunctionRows, StandAroundTheLegacyTileRowsInRegistrationOrder) {
  FINALIZE_Code_Function();
  InitGraphicFunctions();
  int corner = -1, tile = -1, first = -1, last = -1;
  ASSERT_TRUE(Code_Function_Find("shader_enable_corner_id", &corner));
  ASSERT_TRUE(Code_Function_Find("tile_get_x", &tile));
  ASSERT_TRUE(Code_Function_Find("surface_create", &first));
  ASSERT_TRUE(Code_Function_Find("surface_copy_part", &last));
  // The tile rows follow the corner-id row directly, and the surface rows come later as one block
  // of SURFACE_FUNCTION_COUNT rows from surface_create to surface_copy_part.
  EXPECT_EQ(tile, corner + 1);
  EXPECT_GT(first, tile);
  EXPECT_EQ(last, first + static_cast<int>(SURFACE_FUNCTION_COUNT) - 1);
  FINALIZE_Code_Function();
}

}  // namespace
