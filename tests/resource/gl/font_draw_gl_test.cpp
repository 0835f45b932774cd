// Text drawn on a headless context: a data-file font made by the writer from a rasterised sheet and both
// default fonts against goldens, the captured quads of the older default font's margin, the gradient
// corners of the coloured draws, alignment offsets, and sprite fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "code/function_table.h"
#include "core/string_nursery.h"
#include "datafile/chunks.h"
#include "datafile/fonts.h"
#include "draw/text_functions.h"
#include "fontsheet/font_sheet.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/render_setters.h"
#include "gfx/rom_disk.h"
#include "gfx/shape_draw.h"
#include "gfx/text.h"
#include "gfx/texture_draw.h"
#include "resource/font.h"
#include "resource/gl/text_gl_fixture.h"
#include "resource/resource_lifecycle.h"
#include "resource/resource_load.h"
#include "runner/load/chunk_iterator.h"
#include "runner/load/game_data.h"
#include "runner/load/game_flags.h"
#include "support/builtin_call.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"
#include "support/sprite_table.h"
#include "support/test_font.h"
#include "support/value_cells.h"

namespace {

class FontDrawGL : public TextGLTest {
 protected:
  void TearDown() override {
    g_isVorn = false;
    g_wadVersion = 0;
    g_nWADSize = savedSize_;
    TextGLTest::TearDown();
  }

  // Font 0 of a data file made by the writer: DejaVu Sans at 16 pixels on one page entry, whose texture is
  // the sheet itself in a new slot.
  void LoadDataFileFont() {
    fontsheet::Options o;
    o.pixelSize = 16;
    o.first = 32;
    o.last = 126;
    o.sheetWidth = 256;
    o.sheetHeight = 0;
    o.cellHeight = 17;
    o.tallCellHeight = 20;
    fontsheet::Sheet sheet;
    std::string error;
    ASSERT_TRUE(fontsheet::Rasterise("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", o, &sheet, &error)) << error;
    const std::vector<uint8_t> rgba = sheet.Rgba();
    const int slot = GR_Texture_Create_And_Fill(sheet.width, sheet.height, rgba.data(),
                                                static_cast<int64_t>(rgba.size()));
    ASSERT_GE(slot, 0);
    datafile::Writer w;
    datafile::HeaderDesc h;
    h.version = 17;
    datafile::WriteHeader(w, h);
    std::vector<datafile::Handle> entries;
    datafile::WriteFonts(w, {datafile::FontFromSheet(sheet, "fnt_main", "DejaVu Sans", 12, false, false, 0)}, 17,
                         &entries);
    const auto sw = static_cast<int16_t>(sheet.width), sh = static_cast<int16_t>(sheet.height);
    datafile::WriteTexturePages(w, {{0, 0, sw, sh, 0, 0, sw, sh, sw, sh, static_cast<int16_t>(slot)}}, &entries);
    file_ = w.Finish();
    savedSize_ = g_nWADSize;
    g_nWADSize = static_cast<int64_t>(file_.size());
    g_wadVersion = 17;
    ChunkIterator walk(file_.data(), g_nWADSize);
    ChunkInfo c;
    while (walk.Next(&c))
      if (c.tag == ChunkTag("FONT")) { ASSERT_TRUE(Font_Load(file_.data() + c.body, c.size, file_.data())); }
    ASSERT_TRUE(Font_Exists(0));
  }

  std::vector<uint8_t> file_;
  int64_t savedSize_ = 0;
};

TEST_F(FontDrawGL, ADataFileFontMatchesTheGolden) {
  LoadDataFileFont();
  Call("draw_set_font", {Real(0)});
  Call("draw_text", {Real(8), Real(8), Str("Meteorax 0123\nScore: 4500")});
  Call("draw_set_halign", {Real(1)});
  Call("draw_text_ext", {Real(128), Real(80), Str("wrapped centred text here"), Real(22), Real(120)});
  Call("draw_set_halign", {Real(0)});
  Call("draw_text_transformed", {Real(20), Real(240), Str("turned"), Real(1.5), Real(1.5), Real(30)});
  Call("draw_text_colour", {Real(130), Real(200), Str("Gradient"), Real(0x0000FF), Real(0x00FF00), Real(0xFF0000),
                            Real(0xFFFFFF), Real(1)});
  EXPECT_TRUE(MatchesGolden(Picture(), "text_datafile_font"));
}

TEST_F(FontDrawGL, BothDefaultFontsMatchTheirGoldens) {
  for (const bool newer : {false, true}) {
    SCOPED_TRACE(newer);
    FINALIZE_Graphics_Text();  // which also makes the draw colour black
    Draw_Color = 0xFFFFFFFFu;
    g_isVorn = newer;
    glClear(GL_COLOR_BUFFER_BIT);
    Call("draw_text", {Real(4), Real(4), Str("The quick brown fox\njumps over the lazy dog.")});
    Call("draw_text", {Real(4), Real(60), Str("0123456789 !\"#$%&'()*+,-./")});
    Call("draw_text", {Real(4), Real(90), Real(12)});
    Call("draw_text", {Real(60), Real(90), Real(1.5)});
    Call("draw_text", {Real(120), Real(90), Bool(true)});
    Call("draw_text_transformed_color", {Real(40), Real(130), Str("Meteorax"), Real(2), Real(2), Real(0),
                                         Real(0x00FFFF), Real(0xFF00FF), Real(0xFFFF00), Real(0x0000FF), Real(1)});
    EXPECT_TRUE(MatchesGolden(Picture(), newer ? "text_default_font_newer" : "text_default_font_older"));
  }
}

TEST_F(FontDrawGL, TheOlderDefaultFontWidensEveryQuadByHalfAPixel) {
  Draws draws;
  char text[] = "A";
  GR_Text_Draw(10.0f, 20.0f, text, -1, -1);
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  ASSERT_EQ(draws.VertexCount(0), 6);
  const unsigned char* cell = &GeneralFontTable[('A' - 32) * 4];
  const TextureSlot* slot = GR_Texture_Get(Graphics_Text::deffont->m_pTPE->tp);
  ASSERT_NE(slot, nullptr);
  const SVertex tl = draws.At(0, 0), br = draws.At(0, 2);
  EXPECT_EQ(tl.x, 9.5f);
  EXPECT_EQ(tl.y, 19.5f);
  EXPECT_EQ(br.x, 10.0f + cell[2] + 0.5f);
  EXPECT_EQ(br.y, 20.0f + cell[3] + 0.5f);
  EXPECT_FLOAT_EQ(tl.u, (cell[0] - 0.5f) * slot->texelWidth);
  EXPECT_FLOAT_EQ(tl.v, (cell[1] - 0.5f) * slot->texelHeight);
  EXPECT_FLOAT_EQ(br.u, (cell[0] + cell[2] + 0.5f) * slot->texelWidth);
  EXPECT_FLOAT_EQ(br.v, (cell[1] + cell[3] + 0.5f) * slot->texelHeight);
  EXPECT_EQ(tl.colour, 0xFFFFFFFFu);
}

TEST_F(FontDrawGL, MarkedGlyphCornersCarryTheirNumberInRedAndGreen) {
  g_MarkVerts = true;
  Draws draws;
  char text[] = "A";
  GR_Text_Draw(0.0f, 0.0f, text, -1, -1);
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  EXPECT_EQ(draws.At(0, 0).colour, 0xFFFFFEFEu);  // top-left: both bits clear
  EXPECT_EQ(draws.At(0, 1).colour, 0xFFFFFEFFu);                // top-right: red
  EXPECT_EQ(draws.At(0, 2).colour, 0xFFFFFFFEu);                // bottom-right: green
  EXPECT_EQ(draws.At(0, 4).colour, 0xFFFFFFFFu);                // bottom-left: both
}

TEST_F(FontDrawGL, ColouredLinesRunTheirGradientLeftToRightEachOnItsOwn) {
  LoadDataFileFont();
  GR_Text_Set_Font(0);
  Draws draws;
  char text[] = "ab\nlonger line";
  const uint32_t c1 = 0x0000FF, c2 = 0x00FF00, c3 = 0xFF0000, c4 = 0x00FFFF;
  GR_Text_Draw_Transformed_Color(10.0f, 10.0f, text, -1, -1, 1.0f, 1.0f, 0.0f, c1, c2, c3, c4, 1.0f);
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  ASSERT_EQ(draws.VertexCount(0), 6 * 13);
  auto check = [&](int firstQuad, int lastQuad) {
    EXPECT_EQ(draws.At(0, 6 * firstQuad + 0).colour, 0xFF000000u | c1);
    EXPECT_EQ(draws.At(0, 6 * firstQuad + 4).colour, 0xFF000000u | c4);
    EXPECT_EQ(draws.At(0, 6 * lastQuad + 1).colour, 0xFF000000u | c2);
    EXPECT_EQ(draws.At(0, 6 * lastQuad + 2).colour, 0xFF000000u | c3);
  };
  check(0, 1);
  check(2, 12);
}

TEST_F(FontDrawGL, ZeroWidthLinesAndScaledOffsetsStaySound) {
  // Glyphs of shift 0 would give the gradient 1 / 0: the weights are 0 and the colours c1 and c4.
  auto flat = MakeTestFont({{'a', 0, 0, 4, 4, 0, 3}}, 2.0f, 1.0f);
  ASSERT_NE(flat, nullptr);
  const int slot = GR_Texture_Create_Empty(16, 16, false, false, 0);
  flat->m_textureId = slot;
  const uint16_t line[] = {'a', 'a', 0};
  {
    Draws draws;
    flat->Draw_String_Color(10.0f, 0.0f, line, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 1.0f);
    Graphics::Flush();
    ASSERT_EQ(draws.Count(), 1u);
    for (int i = 0; i < draws.VertexCount(0); ++i) {
      const uint32_t c = draws.At(0, i).colour & 0xFFFFFF;
      EXPECT_TRUE(c == 0x0000FF || c == 0x00FFFF) << std::hex << c;
    }
    // At x scale 2 the offset 3 places the glyph 6 to the right, as the plain draw does.
    EXPECT_EQ(draws.At(0, 0).x, 16.0f);
  }
  {
    Draws plain;
    flat->Draw_String(10.0f, 0.0f, line, 0xFFFFFF, 1.0f);
    Graphics::Flush();
    ASSERT_EQ(plain.Count(), 1u);
    EXPECT_EQ(plain.At(0, 0).x, 16.0f);
  }
  // A fractional scale never pushes a weight past 1: the right end is exactly c2 and c3.
  auto thirds = MakeTestFont({{'a', 0, 0, 4, 4, 3, 0}}, 1.7f, 1.0f);
  ASSERT_NE(thirds, nullptr);
  thirds->m_textureId = slot;
  Draws scaled;
  const uint16_t three[] = {'a', 'a', 'a', 0};
  thirds->Draw_String_Color(0.0f, 0.0f, three, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000, 1.0f);
  Graphics::Flush();
  ASSERT_EQ(scaled.Count(), 1u);
  EXPECT_EQ(scaled.At(0, 6 * 2 + 1).colour, 0xFFFFFFFFu);
}

TEST_F(FontDrawGL, AlignmentMovesBlocksAndLines) {
  // Through the older default font: middle of three lines with sep 15 moves the block up 22 (22.5
  // transformed).
  {
    Draws draws;
    GR_Text_Set_VAlign(1);
    char text[] = "A\nB\nC";
    GR_Text_Draw(50.0f, 100.0f, text, 15, -1);
    char again[] = "A\nB\nC";
    GR_Text_Draw_Transformed(50.0f, 100.0f, again, 15, -1, 1.0f, 1.0f, 0.0f);
    Graphics::Flush();
    ASSERT_EQ(draws.Count(), 1u);
    EXPECT_EQ(draws.At(0, 0).y, 100.0f - 22.0f - 0.5f);  // minus the older font's margin
    EXPECT_EQ(draws.At(0, 18).y, 100.0f - 22.5f - 0.5f);
  }
  // Centring a 7-pixel line moves it 3 pixels left.
  GR_Text_Set_VAlign(0);
  GR_Text_Set_HAlign(1);
  Draws centred;
  int c = 0;
  while (Graphics_Text::deffont->GetShift('!' + c) != 7 && c < 90) ++c;
  ASSERT_LT(c, 90) << "no 7-pixel glyph in the debug font";
  char one[] = {static_cast<char>('!' + c), 0};
  GR_Text_Draw(50.0f, 10.0f, one, -1, -1);
  Graphics::Flush();
  ASSERT_EQ(centred.Count(), 1u);
  EXPECT_EQ(centred.At(0, 0).x, 50.0f - 3.0f - 0.5f);
}

TEST_F(FontDrawGL, SpriteFontsDrawFramesAndAdvanceOverTheirSpace) {
  CSprite* sprite = AddTestSprite(8, 10, 0, 26);
  std::vector<QJTPageEntry> frames(26);
  const int page = GR_Texture_Create_Empty(256, 16, false, false, 0);
  for (int i = 0; i < 26; ++i) {
    // Frame i is trimmed to the columns i % 4 .. 7 of its 8 x 10 image.
    frames[static_cast<size_t>(i)] = {static_cast<int16_t>(8 * i), 0, static_cast<int16_t>(8 - i % 4), 10,
                                      static_cast<int16_t>(i % 4), 0, static_cast<int16_t>(8 - i % 4), 10, 8, 10,
                                      static_cast<int16_t>(page)};
    sprite->m_ppTPE.push_back(&frames[static_cast<size_t>(i)]);
  }
  const int index = Font_AddSprite(sprite->m_index, 'A', false, 2);
  ASSERT_TRUE(Font_Exists(index));
  EXPECT_STREQ(Font_Name(index), "__newfont0");
  CFontTW* font = Font_Data(index);
  ASSERT_EQ(font->m_glyphCount, 27);
  EXPECT_EQ(font->GetGlyph('A')->w, 0);
  EXPECT_EQ(font->GetGlyph('Z')->w, 25);
  EXPECT_EQ(font->GetShift(' '), 10);
  Draws draws;
  GR_Text_Set_Font(index);
  char text[] = "AB C";
  GR_Text_Draw(0.0f, 0.0f, text, -1, -1);
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  EXPECT_EQ(draws.VertexCount(0), 18);  // three frames, the space only advances
  EXPECT_EQ(draws.At(0, 12).x, 30.0f + 2.0f);  // C: three advances of 10, then its trim offset

  // Proportional: extents from the trim offsets; a map whose only space lies past the frames has no space.
  const int prop = Font_AddSpriteExt(sprite->m_index, "BC", true, 1);
  EXPECT_EQ(Font_Data(prop)->GetShift('B'), 8 + 1);  // frame 0: columns 0..7
  EXPECT_EQ(Font_Data(prop)->GetShift('C'), 7 + 1);  // frame 1: columns 1..7
  EXPECT_EQ(Font_Data(prop)->GetGlyph('C')->offset, -1);
  EXPECT_EQ(Font_Data(prop)->GetShift(' '), 9);  // the added space: the largest shift
  sprite->m_numb = 2;
  const int spaceless = Font_AddSpriteExt(sprite->m_index, "ab ", false, 0);
  EXPECT_EQ(Font_Data(spaceless)->m_glyphCount, 2);
  EXPECT_EQ(Font_Data(spaceless)->GetGlyph(' '), nullptr);
  // An empty map: the lone space is a frame wide plus the separation.
  const int empty = Font_AddSpriteExt(sprite->m_index, "", false, 3);
  EXPECT_EQ(Font_Data(empty)->GetShift(' '), 11);
  sprite->m_numb = 26;
  // Replacing keeps the slot's name; deleting leaves an empty slot that is never reused.
  EXPECT_TRUE(Font_ReplaceSpriteExt(prop, sprite->m_index, "XY", false, 0));
  EXPECT_STREQ(Font_Name(prop), "__newfont1");
  EXPECT_FALSE(Font_ReplaceSprite(99, sprite->m_index, 'A', false, 0));
  EXPECT_TRUE(Font_Delete(spaceless));
  EXPECT_FALSE(Font_Delete(spaceless));
  EXPECT_EQ(Font_AddSpriteExt(sprite->m_index, "Q", false, 0), 4);
  // The current font deleted: text falls back to the default font while the index stays.
  EXPECT_TRUE(Font_Delete(index));
  EXPECT_EQ(GR_Text_Get_Font(), index);
  EXPECT_EQ(SetFont(), Graphics_Text::deffont);
}

}  // namespace
