// The text built-ins by name: the state they set and read, measuring, and the text form of drawn values.
#include <gtest/gtest.h>

#include <vector>

#include "code/function_table.h"
#include "core/memory_manager.h"
#include "core/string_nursery.h"
#include "draw/text_functions.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/shape_draw.h"
#include "gfx/text.h"
#include "resource/font.h"
#include "resource/resource_lifecycle.h"
#include "support/builtin_call.h"
#include "support/value_cells.h"

namespace {
// SetUp empties the function table and registers only the text rows, so CallByName resolves just
// these built-ins. TearDown finalises the table, the string nursery, the text state and the fonts.
class TextFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    FINALIZE_Code_Function();
    Function_AddRows(g_TextFunctionRows, TEXT_FUNCTION_COUNT);
  }
  void TearDown() override {
    FINALIZE_Code_Function();
    FINALIZE_StringNursery();
    FINALIZE_Graphics_Text();
    FINALIZE_Font_Main();
  }
  // Calls the built-in by name, expects a real, and frees the result before returning its value.
  static double Num(const char* name, std::vector<RValue> args = {}) {
    RValue result = CallByName(name, args);
    EXPECT_EQ(KindOf(&result), static_cast<uint32_t>(VALUE_REAL)) << name;
    const double v = result.val;
    FREE_RValue(&result);
    return v;
  }
  // For the setters: the result must be undefined, and it is freed either way.
  static void Do(const char* name, std::vector<RValue> args) {
    RValue result = CallByName(name, args);
    EXPECT_EQ(KindOf(&result), static_cast<uint32_t>(VALUE_UNDEFINED)) << name;
    FREE_RValue(&result);
  }
};

TEST_F(TextFunctions, AlignmentsKeepOnlyTheirThreeValuesAndTheFontFallsBackToTheDefault) {
  // Only 0, 1 and 2 are kept: 5 and -1 both read back as 0. A slot with no font reads back -1
  // while a default font exists.
  Do("draw_set_halign", {Real(2)});
  EXPECT_EQ(Num("draw_get_halign"), 2);
  Do("draw_set_halign", {Real(5)});
  EXPECT_EQ(Num("draw_get_halign"), 0);
  Do("draw_set_valign", {Real(1)});
  EXPECT_EQ(Num("draw_get_valign"), 1);
  Do("draw_set_valign", {Real(-1)});
  EXPECT_EQ(Num("draw_get_valign"), 0);
  Do("draw_set_font", {Real(3)});  // no font in slot 3
  EXPECT_EQ(Num("draw_get_font"), -1);
  EXPECT_NE(Graphics_Text::deffont, nullptr);
}

TEST_F(TextFunctions, EmptyStringsMeasureNothingAndTextIsMeasuredInTheDefaultFont) {
  EXPECT_EQ(Num("string_width", {Str("")}), 0);
  EXPECT_EQ(Num("string_height", {Str("")}), 0);
  EXPECT_EQ(Num("string_height_ext", {Str(""), Real(40), Real(-1)}), 0);
  // The older default font: every glyph's advance is its cell width, the line height the tallest cell.
  const double width = Num("string_width", {Str("AB")});
  EXPECT_EQ(width, Graphics_Text::deffont->GetShift('A') + Graphics_Text::deffont->GetShift('B'));
  EXPECT_EQ(Num("string_height", {Str("A")}), 15);
  EXPECT_EQ(Num("string_height_ext", {Str("A\nB\nC"), Real(20), Real(-1)}), 55);
}

TEST_F(TextFunctions, DrawnValuesTakeTheirTextForm) {
  struct Case {
    RValue value;
    const char* text;
  };
  // Whole reals print without decimals and others with two; true prints as 1 and strings as they
  // are.
  std::vector<Case> cases = {{Real(12), "12"}, {Real(1.5), "1.50"}, {Bool(true), "1"}, {Str("hi"), "hi"}};
  for (Case& c : cases) {
    char* text = nullptr;
    // The text is allocated for the caller and must be released with MemoryManager::Free.
    GetTextFromArg(&c.value, 1024, &text);
    EXPECT_STREQ(text, c.text);
    MemoryManager::Free(text);
    FREE_RValue(&c.value);
  }
}

TEST_F(TextFunctions, ResetGivesTheDefaultFontAlignmentsAndBlackOpaqueColour) {
  Do("draw_set_halign", {Real(1)});
  Do("draw_set_valign", {Real(2)});
  Draw_Color = 0x80123456u;
  Draw_Alpha = 0x80;
  // The reset restores font -1, both alignments 0, and opaque black for both colour and alpha.
  GR_Text_ResetToDefault();
  EXPECT_EQ(GR_Text_Get_Font(), -1);
  EXPECT_EQ(GR_Text_Get_HAlign(), 0);
  EXPECT_EQ(GR_Text_Get_VAlign(), 0);
  EXPECT_EQ(Draw_Color, 0xFF000000u);
  EXPECT_EQ(Draw_Alpha, 255);
}
}  // namespace

namespace {
TEST_F(TextFunctions, DirectEntriesSetTheStateAndLeaveTheCallersTextAlone) {
  // The direct entries apply the same rules as the by-name ones: 5 falls back to 0, and an empty
  // font slot gives -1.
  QJZSL_draw_set_halign(5);
  EXPECT_EQ(GR_Text_Get_HAlign(), 0);
  QJZSL_draw_set_valign(2);
  EXPECT_EQ(GR_Text_Get_VAlign(), 2);
  QJZSL_draw_set_font(7);
  EXPECT_EQ(GR_Text_Get_Font(), -1);
  // The older generation's splitter rewrites '#' in place: the entries draw from a copy.
  char text[] = "A#B";
  // Both entries get the same buffer, and after both calls it must still hold the '#' unchanged.
  QJZSL_draw_text(0.0f, 0.0f, text);
  QJZSL_draw_text_ext_color(0.0f, 0.0f, text, -1, -1, 0, 0, 0, 0, 1.0f);
  EXPECT_STREQ(text, "A#B");
}
}  // namespace
