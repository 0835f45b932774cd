// The colour, blend and shape built-ins by name: the registration segment, colour arithmetic, the draw
// state, blend factors and the argument errors (shapes draw nothing here: there is no GL state).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "code/error.h"
#include "colour_shape_call.h"
#include "gfx/display_state.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_manager.h"
#include "runner/load_fixture.h"
#include "support/error_capture.h"

namespace {
// The fixture's only job is cleanup; the Do and Num calls used by every test come from the
// ColourShapeCalls base.
class ColourShapeFunctions : public ::testing::Test, public ColourShapeCalls {
 protected:
  // Blend factors, the alpha test and the write mask live in g_States. Resetting it after each
  // test keeps one test's values from leaking into the next. Draw_Color and Draw_Alpha are not
  // reset here.
  void TearDown() override { g_States.Reset(); }
};

TEST_F(ColourShapeFunctions, TheSegmentRegistersEverySpellingOnOneHandler) {
  EXPECT_STREQ(g_ColourShapeFunctionRows[0].row.name, "draw_set_color");
  EXPECT_STREQ(g_ColourShapeFunctionRows[77].row.name, "draw_vertex_texture_colour");
  std::map<std::string, BuiltinRegistration> rows;
  for (const ConditionalRegistration& r : g_ColourShapeFunctionRows) {
    // emplace answers false for a name already in the map, so a name registered twice fails and is
    // printed.
    EXPECT_TRUE(rows.emplace(r.row.name, r.row).second) << r.row.name;
    int index = -1;
    EXPECT_TRUE(Code_Function_Find(r.row.name, &index)) << r.row.name;
  }
  int pairs = 0;
  for (const auto& [name, row] : rows) {
    // Only names holding "colour" are visited. Replacing that first "colour" (six characters) with
    // "color" gives the twin, e.g. draw_set_colour -> draw_set_color. The twin must be registered
    // with the same routine, argc and flag.
    const size_t at = name.find("colour");
    if (at == std::string::npos) continue;
    std::string twin = name;
    twin.replace(at, 6, "color");
    ASSERT_TRUE(rows.count(twin)) << name;
    EXPECT_EQ(rows[twin].routine, row.routine) << name;
    EXPECT_EQ(rows[twin].argc, row.argc) << name;
    EXPECT_EQ(rows[twin].flag, row.flag) << name;
    ++pairs;
  }
  // So the segment holds exactly 24 colour spellings, each with its color twin.
  EXPECT_EQ(pairs, 24);
  EXPECT_EQ(rows["make_colour"].routine, rows["make_colour_rgb"].routine);
  EXPECT_EQ(rows["draw_healthbar"].argc, 11);
  EXPECT_TRUE(rows["draw_set_blend_mode"].flag);
  EXPECT_FALSE(rows["draw_path"].flag);
}

TEST_F(ColourShapeFunctions, ColoursFromChannelsAndHsv) {
  struct Case {
    const char* name;
    std::initializer_list<double> args;
    double want;
  };
  // Colours pack red in the low byte and blue in the third: make_color(1,2,3) is 0x030201.
  // Channels are not clamped, so a red of 256 answers 256. In HSV, hue 0, 85 and 170 give pure
  // red, green and blue, and 255 comes back to red. Saturation 0 gives grey at the value whatever
  // the hue. A negative value gives 0. colour_get_value of 0x123456 is 86, which is 0x56, its
  // largest channel. merge_colour with amount 0 returns the first colour without its 0x7F high
  // byte.
  const Case cases[] = {
      {"make_colour_rgb", {255, 0, 0}, 255},
      {"make_colour_rgb", {256, 0, 0}, 256},
      {"make_color", {1, 2, 3}, 0x030201},
      {"make_colour_hsv", {0, 255, 255}, 0x0000FF},
      {"make_colour_hsv", {85, 255, 255}, 0x00FF00},
      {"make_colour_hsv", {170, 255, 255}, 0xFF0000},
      {"make_colour_hsv", {255, 255, 255}, 0x0000FF},
      {"make_colour_hsv", {37, 0, 128}, 0x808080},
      {"make_colour_hsv", {200, 0, 128}, 0x808080},
      {"make_colour_hsv", {40, 200, -5}, 0},
      {"colour_get_hue", {0x00FF00}, 85},
      {"colour_get_hue", {0xFF0000}, 170},
      {"colour_get_hue", {0xFF00FF}, 212.5},
      {"colour_get_hue", {0x00FFFF}, 42.5},
      {"colour_get_hue", {0x808080}, 0},
      {"colour_get_saturation", {0x808080}, 0},
      {"colour_get_saturation", {0x0000FF}, 255},
      {"colour_get_value", {0x123456}, 86},
      {"colour_get_red", {0x123456}, 0x56},
      {"color_get_green", {0x123456}, 0x34},
      {"colour_get_blue", {0x123456}, 0x12},
      {"merge_colour", {0, 0xFFFFFF, 0.5}, 0x808080},
      {"merge_colour", {0x7F123456, 0xFFFFFF, 0}, 0x123456},
      {"merge_colour", {0, 0xFFFFFF, 2}, 0xFEFEFE},
  };
  // Names repeat across cases, so the failure message also gives the first argument to tell them
  // apart.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Num(c.name, c.args), c.want) << c.name << " " << *c.args.begin();
  // The direct entries answer as the handlers do.
  EXPECT_EQ(QJZSL_make_color_rgb(256, 1, 0), 512);
  // Only the low byte counts as red: 0x1FF123456 still answers 0x56.
  EXPECT_EQ(QJZSL_color_get_red(0x1FF123456LL), 0x56);
  EXPECT_EQ(QJZSL_color_get_green(0x123456), 0x34);
  EXPECT_EQ(QJZSL_color_get_blue(0x123456), 0x12);
}

TEST_F(ColourShapeFunctions, DrawColourAlphaAndPrecision) {
  Do("draw_set_colour", {0x123456});
  Do("draw_set_alpha", {0.5});
  // An alpha of 0.5 is stored as 127, since 0.5 * 255 = 127.5 is cut down, and it becomes
  // Draw_Color's top byte, 0x7F.
  EXPECT_EQ(Draw_Alpha, 127);
  EXPECT_EQ(Draw_Color, 0x7F123456u);
  // The getter answers the stored byte back as 127/255 in float precision, not the 0.5 given.
  EXPECT_DOUBLE_EQ(Num("draw_get_alpha"), static_cast<double>(127.0f / 255.0f));
  EXPECT_EQ(Num("draw_get_colour"), 0x123456);
  Do("draw_set_color", {0xABCDEF});
  EXPECT_EQ(Draw_Color, 0x7FABCDEFu);  // the alpha byte stays
  Do("draw_set_circle_precision", {30});
  // A precision of 30 reads back as 28, so the value given is not stored as it stands.
  EXPECT_EQ(Num("draw_get_circle_precision"), 28);
}

TEST_F(ColourShapeFunctions, BlendModesAndTheAlphaTestReachTheStateManager) {
  // Each pair is a mode and the source and destination factors it must leave in the state manager.
  // Mode 0 comes last, so the loop ends back on it.
  const std::pair<int, std::pair<uint32_t, uint32_t>> modes[] = {
      {1, {5, 2}}, {2, {5, 4}}, {3, {1, 4}}, {0, {5, 6}}};
  for (const auto& [mode, factors] : modes) {
    Do("draw_set_blend_mode", {static_cast<double>(mode)});
    EXPECT_EQ(g_States.GetRenderState(eRS_SrcBlend), factors.first) << mode;
    EXPECT_EQ(g_States.GetRenderState(eRS_DestBlend), factors.second) << mode;
  }
  // The ext form writes its second argument into the destination alpha factor, which is checked
  // here along with the source.
  Do("draw_set_blend_mode_ext", {7, 8});
  EXPECT_EQ(g_States.GetRenderState(eRS_SrcBlend), 7u);
  EXPECT_EQ(g_States.GetRenderState(eRS_DestBlendAlpha), 8u);
  // The direct entry must leave the same destination factor as mode 1 called by name.
  QJZSL_draw_set_blend_mode(1);
  EXPECT_EQ(g_States.GetRenderState(eRS_DestBlend), 2u);
  g_GraphicsInitialised = true;  // the alpha-test switch is kept only once graphics are up
  Do("draw_set_alpha_test", {1});
  Do("draw_set_alpha_test_ref_value", {40});
  EXPECT_EQ(Num("draw_get_alpha_test"), 1);
  // The reference value reads back as 40 even after the graphics flag is cleared again.
  g_GraphicsInitialised = false;
  EXPECT_EQ(Num("draw_get_alpha_test_ref_value"), 40);
  Do("draw_set_colour_write_enable", {1, 0, 1, 0});
  // The four switches red, green, blue, alpha = 1, 0, 1, 0 become the mask 5: bits 0 and 2 are
  // set, matching the first and third arguments.
  EXPECT_EQ(g_States.GetRenderState(eRS_ColorWriteEnable), 5u);
}

TEST_F(ColourShapeFunctions, DrawPathReportsAMissingPathAndReadsNoCoordinatesWhenAbsolute) {
  // Path 3 was never inserted. The call logs a report but does not abort, as the check of
  // aborterror below shows.
  const std::string out = CaptureErrorOutput([] { Do("draw_path", {3, 0, 0, 0}); });
  EXPECT_TRUE(IsLoggedReport(out, "Trying to drawn non-existing path.")) << out;
  EXPECT_FALSE(aborterror);
  auto* path = new CPath();
  path->SetClosed(false);
  path->AddPoint(0, 0, 100);
  path->AddPoint(40, 0, 100);
  Path_Insert(0, path);
  const std::string quiet = CaptureErrorOutput([] {
    // With the fourth argument 1, strings as x and y give no report at all, so these arguments are
    // never read as numbers.
    Do("draw_path", {MakeReal(0), MakeString("x"), MakeString("y"), MakeReal(1)});
  });
  EXPECT_EQ(quiet, "");
}

using ColourShapeArgumentErrors = ColourShapeFunctions;

TEST_F(ColourShapeArgumentErrors, TheFirstWrongArgumentInReadingOrderIsNamed) {
  // The radii come first, so a string x1 is not the one reported.
  EXPECT_DEATH(
      {
        ReportToStderr();
        Do("draw_roundrect_ext", {MakeString("a"), MakeReal(0), MakeReal(5), MakeReal(5), MakeReal(1),
                                  MakeString("r"), MakeReal(0)});
      },
      "draw_roundrect_ext argument 6 incorrect type \\(string\\) expecting a Number \\(QJGF\\)");
  // The texture argument of draw_primitive_begin_texture accepts a pointer as well as a number, as
  // the expected message shows.
  EXPECT_DEATH(
      {
        ReportToStderr();
        Do("draw_primitive_begin_texture", {MakeReal(4), MakeString("t")});
      },
      "draw_primitive_begin_texture argument 2 incorrect type \\(string\\) expecting a Number or Pointer");
  // A string colour is refused at argument 1. The parentheses are escaped because EXPECT_DEATH
  // matches its pattern as a regular expression, against what ReportToStderr sends to stderr in
  // the dying process.
  EXPECT_DEATH(
      {
        ReportToStderr();
        Do("draw_set_colour", {MakeString("red")});
      },
      "draw_set_colour argument 1 incorrect type \\(string\\) expecting a Number \\(QJGI32\\)");
}
}  // namespace
