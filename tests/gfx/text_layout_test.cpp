// Text layout without a context: line splitting in both generations and under a width, glyph look-up with
// its fallback, measuring, and the block height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/text.h"
#include "resource/font.h"
#include "resource/resource_lifecycle.h"
#include "runner/load/game_flags.h"
#include "support/memory_refusal.h"
#include "support/test_font.h"

namespace {

class TextLayout : public ::testing::Test {
 protected:
  // The default font and the text globals are built on demand and kept between calls, so each test
  // finalises them to start the next one from nothing.
  void TearDown() override {
    g_isVorn = false;
    Graphics_Text::thefont = nullptr;
    FINALIZE_Graphics_Text();
    FINALIZE_Font_Main();
  }
  // The lines of `text` split with the font's shifts.
  static std::vector<std::string> Lines(CFontTW* font, const std::string& text, int width, bool newer = false) {
    // Split_TextBlock takes the generation and the font from globals, so both are set before the
    // call.
    g_isVorn = newer;
    Graphics_Text::thefont = font;
    // The splitter takes a non-const NUL-terminated char buffer, so the text is copied and
    // terminated.
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back(0);
    TStringList list;
    Split_TextBlock(copy.data(), width, &list);
    std::vector<std::string> out;
    // Each node holds a 16-bit NUL-terminated line. The lines are narrowed to char, which is
    // enough for the ASCII test texts.
    for (TStringNode* n = list.head; n != nullptr; n = n->next) {
      std::string line;
      for (const uint16_t* c = n->text; *c != 0; ++c) line.push_back(static_cast<char>(*c));
      out.push_back(line);
    }
    // The list's count must agree with the number of nodes actually linked.
    EXPECT_EQ(list.count, static_cast<int>(out.size()));
    return out;
  }
  using L = std::vector<std::string>;
};

TEST_F(TextLayout, SplittingFollowsBreaksHashesAndWidths) {
  // Each fixed glyph advances 5, so "abc" takes 15 and "abc def" takes 35, more than the limit of
  // 20 used below. A width of -1 turns wrapping off, and a width of 0 gives no lines at all.
  auto font = MakeFixedTestFont(4, 8, 5);
  auto wide = MakeTestFont({{32, 0, 0, 4, 8, 5, 0}, {'W', 0, 0, 30, 8, 30, 0}, {'a', 0, 0, 4, 8, 5, 0},
                            {'b', 0, 0, 4, 8, 5, 0}});
  auto doubled = MakeFixedTestFont(4, 8, 5, 2.0f);
  ASSERT_TRUE(font && wide && doubled);
  struct Case {
    const char* what;
    CFontTW* font;
    std::string text;
    int width;
    bool newer;
    L lines;
  } cases[] = {
      {"hash breaks in the older generation", font.get(), "A#B", -1, false, {"A", "B"}},
      {"hash is plain in the newer", font.get(), "A#B", -1, true, {"A#B"}},
      {"escaped hash", font.get(), "A\\#B", -1, false, {"A#B"}},
      {"CR LF", font.get(), "ab\r\ncd", -1, false, {"ab", "cd"}},
      {"LF CR", font.get(), "ab\n\rcd", -1, false, {"ab", "cd"}},
      {"LF LF", font.get(), "ab\n\ncd", -1, false, {"ab", "", "cd"}},
      {"CR LF LF", font.get(), "ab\r\n\ncd", -1, false, {"ab", "cd"}},
      {"final LF", font.get(), "ab\n", -1, false, {"ab"}},
      {"empty", font.get(), "", -1, false, {}},
      {"width 0", font.get(), "ab cd", 0, false, {}},
      {"second word does not fit", font.get(), "abc def", 20, false, {"abc", "def"}},
      {"a word wider than the limit", font.get(), "abcdefgh ij", 20, false, {"abcdefgh", "ij"}},
      {"LF right after a wide word", font.get(), "abcdefgh\nij", 20, false, {"abcdefgh", "ij"}},
      {"LF inside the limit keeps leading spaces", font.get(), "  ab\ncd", 100, false, {"  ab", "cd"}},
      {"carriage returns are characters under a width", font.get(), "ab\rcd", 100, false, {"ab\rcd"}},
      {"x scale 2 breaks where scale 1 does", doubled.get(), "abc def", 20, false, {"abc", "def"}},
      {"a first glyph wider than the width keeps the rest", wide.get(), "W ab", 20, false, {"W", "ab"}},
  };
  // Some cases are worth noting. CR LF and LF CR each make one break, LF LF makes an empty line,
  // and CR LF LF makes only one break. A final LF adds no empty line. A word wider than the limit
  // stays whole on its own line.
  for (const Case& c : cases) EXPECT_EQ(Lines(c.font, c.text, c.width, c.newer), c.lines) << c.what;
}

// A text whose characters the memory manager refuses to hold is reported and splits into no lines, with and
// without a width; once memory is there the same text splits as usual.
TEST_F(TextLayout, ARefusedTextBlockGivesNoLines) {
  auto font = MakeFixedTestFont(4, 8, 5);
  ASSERT_TRUE(font);
  // The text is 39 characters plus a terminator, at 2 bytes each: 80 bytes, which is over the 64
  // that the refusal below allows.
  const std::string text = "abcd efgh ijkl mnop\nqrst uvwx yzab cdef";  // 39 characters: 80 bytes
  for (int width : {-1, 40}) {
    SCOPED_TRACE(width);
    const L lines = Lines(font.get(), text, width);
    // Split once normally first, so the refused case is known to be a text that does split.
    ASSERT_GE(lines.size(), 2u);
    {
      MemoryRefusal refused(64);  // a line record fits, the characters do not
      EXPECT_EQ(Lines(font.get(), text, width), L{});
      EXPECT_FALSE(MemoryRefusal::Reports().empty());
    }
    // Once the refusal's scope ends, the same text splits exactly as before, so the failure left
    // no lasting state behind.
    EXPECT_EQ(Lines(font.get(), text, width), lines);
  }
}

TEST_F(TextLayout, WidthTruncatesAtEveryCharacterAndHeightScalesTheLineHeight) {
  auto font = MakeTestFont({{'a', 0, 0, 4, 7, 5, 0}}, 1.5f, 1.5f);
  ASSERT_NE(font, nullptr);
  const uint16_t three[] = {'a', 'a', 'a', 0};
  // The advance of 5 at x scale 1.5 is 7.5. It is truncated for each character and then summed (7,
  // 14, 21), not summed first (22.5, truncated to 22).
  EXPECT_EQ(font->TextWidth(three), 21);  // 7, 14, 21, not 22.5
  // Height is the glyph height of 7 scaled by 1.5, which gives 10.5, truncated to 10.
  EXPECT_EQ(font->TextHeight(three), 10);  // 7 x 1.5 truncated
  EXPECT_EQ(font->TextWidth(nullptr), 0);
}

TEST_F(TextLayout, AMissingCharacterTakesTheFallbackGlyphOrNoRoom) {
  auto with = MakeTestFont({{'A', 0, 0, 4, 8, 5, 0}, {0x25AF, 8, 0, 5, 8, 6, 0}});
  auto without = MakeTestFont({{'A', 0, 0, 4, 8, 5, 0}});
  ASSERT_TRUE(with && without);
  const uint16_t line[] = {'A', 'x', 'A', 0};
  // The 'x' is missing, so it takes glyph 0x25AF's advance of 6: 5 + 6 + 5 = 16. Without that
  // fallback, 'x' takes no room and only 10 remains.
  EXPECT_EQ(with->TextWidth(line), 16);
  ASSERT_NE(with->GetGlyph('x'), nullptr);
  EXPECT_EQ(with->GetGlyph('x')->ch, 0x25AF);
  EXPECT_EQ(without->TextWidth(line), 10);
  EXPECT_EQ(without->GetGlyph('x'), nullptr);
}

TEST_F(TextLayout, BlockHeightIsTheLineHeightForOneLineWhateverTheSeparation) {
  char empty[] = "";
  char one[] = "A";
  char three[] = "A\nB\nC";
  char word[] = "AB";
  // These calls pass no font of their own, so they use the default font.
  EXPECT_EQ(GR_Text_Height(empty, 40, -1), 0);
  EXPECT_EQ(GR_Text_Width(empty, -1, -1), 0);
  EXPECT_EQ(GR_Text_Height(one, 40, -1), 15);  // the older default font's tallest cell
  // The separation is added between lines and the last line adds the line height: 20 + 20 + 15 =
  // 55. A single line gives 15 whatever the separation.
  EXPECT_EQ(GR_Text_Height(three, 20, -1), 55);
  EXPECT_EQ(GR_Text_Width(word, -1, -1), Graphics_Text::deffont->GetShift('A') + Graphics_Text::deffont->GetShift('B'));
}

// A default font made before any game was loaded (download mode draws its panels with the older one) is
// remade when the game loaded afterwards uses the other layer model, and kept while the model stays.
TEST_F(TextLayout, TheDefaultFontFollowsTheLayerModelOfTheGameLoadedAfterIt) {
  // Asking for font -1 returns false, but a default font is still built, and it is the older
  // "debug" one.
  EXPECT_FALSE(GR_Text_Set_Font(-1));
  ASSERT_NE(Graphics_Text::deffont, nullptr);
  EXPECT_STREQ(Graphics_Text::deffont->GetName(), "debug");
  g_isVorn = true;
  const CFontTW* newer = SetFont();
  ASSERT_NE(newer, nullptr);
  EXPECT_EQ(newer, Graphics_Text::deffont);
  EXPECT_EQ(newer->m_glyphCount, 96);
  // A second call with the same layer model returns the same font instead of building another.
  EXPECT_EQ(SetFont(), newer);
  g_isVorn = false;
  // Switching back to the older model remakes the "debug" font.
  EXPECT_STREQ(SetFont()->GetName(), "debug");
}

TEST_F(TextLayout, TheDefaultFontsHaveTheirDescribedMetrics) {
  MakeDefaultFont();
  const CFontTW* older = Graphics_Text::deffont;
  ASSERT_NE(older, nullptr);
  EXPECT_STREQ(older->GetName(), "debug");
  // 105 glyphs is 136 - 32 + 1. The newer font's 96 is 127 - 32 + 1.
  EXPECT_EQ(older->m_glyphCount, 105);
  EXPECT_EQ(older->GetFirst(), 32);
  EXPECT_EQ(older->GetLast(), 136);
  EXPECT_EQ(older->m_margin, 0.5f);
  EXPECT_EQ(older->m_lineHeight, 15);
  FINALIZE_Graphics_Text();
  g_isVorn = true;
  MakeDefaultFont();
  const CFontTW* newer = Graphics_Text::deffont;
  ASSERT_NE(newer, nullptr);
  EXPECT_EQ(newer->m_glyphCount, 96);
  EXPECT_EQ(newer->GetFirst(), 32);
  EXPECT_EQ(newer->GetLast(), 127);
  EXPECT_EQ(newer->m_lineHeight, 21);
  EXPECT_EQ(newer->GetSize(), 11.0f);
  EXPECT_TRUE(newer->GetBold());
  EXPECT_EQ(newer->m_charset, 1);
  EXPECT_EQ(newer->m_antialias, 2);
  EXPECT_EQ(newer->m_margin, 0.0f);
  // Every glyph of the newer font advances 9, so widths in that font are 9 per character.
  for (int c = 32; c <= 127; ++c) EXPECT_EQ(newer->GetShift(c), 9) << c;
  EXPECT_STREQ(Font_builtin.resourceName, "builtin");
}

}  // namespace
