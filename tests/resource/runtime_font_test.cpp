// Run-time fonts read through FreeType from DejaVu faces copied into a test bundle: glyph records from the
// face metrics, kerning lists, the cache texture's size and its limits, monochrome and grey pixels, the
// failure messages, the one FreeType library, and the font built-ins on the font table.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "code/function_table.h"
#include "core/string_nursery.h"
#include "gfx/gl_capabilities.h"
#include "gfx/graphics_perf.h"
#include "gfx/texture.h"
#include "gfx/texture_table.h"
#include "resource/font.h"
#include "resource/font_freetype.h"
#include "resource/font_functions.h"
#include "resource/font_glyph_bitmap.h"
#include "resource/resource_lifecycle.h"
#include "resource/resource_load.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/file_areas.h"
#include "support/recording_console.h"
#include "support/sprite_table.h"
#include "support/value_cells.h"

namespace {

// Faces are read from this directory, so these tests need the DejaVu files there; a file that
// cannot be opened yields no bytes.
constexpr const char* kFaces = "/usr/share/fonts/truetype/dejavu/";

std::string ReadFace(const char* file) {
  std::ifstream in(std::string(kFaces) + file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Rounds a 26.6 fixed-point FreeType value up to whole pixels: 640 gives 10, and 641 gives 11.
int64_t Ceil26(int64_t v) { return (v + 63) >> 6; }

// Fixture that writes two DejaVu faces into the bundle area, sets a font texture size of 1024 and
// turns antialiasing on. Only the font built-ins are registered for CallByName. TearDown frees
// fonts, sprites, textures, function rows and strings, then restores both settings, which later
// fonts read when they are built.
class RuntimeFont : public ::testing::Test {
 protected:
  void SetUp() override {
    // Bundle names are looked up in lower case.
    areas_.WriteBundle("dejavusans.ttf", ReadFace("DejaVuSans.ttf"));
    areas_.WriteBundle("dejavusansmono.ttf", ReadFace("DejaVuSansMono.ttf"));
    g_nFontTextureSize = 1024;
    g_FontAntialias = 1;
    // The function table is emptied before the font rows are added, so CallByName finds only font
    // functions.
    FINALIZE_Code_Function();
    Function_AddRows(g_FontFunctionRows, FONT_FUNCTION_COUNT);
  }
  void TearDown() override {
    FINALIZE_Font_Main();
    Sprite_Init();
    GR_Texture_End();
    FINALIZE_Code_Function();
    FINALIZE_StringNursery();
    g_nFontTextureSize = 1024;
    g_FontAntialias = 1;
  }
  // Returns val without checking the result's kind.
  static double Real(const char* name, std::vector<RValue> args) {
    RValue r = CallByName(name, args);
    const double v = r.val;
    FREE_RValue(&r);
    return v;
  }
  static std::string Text(const char* name, std::vector<RValue> args) {
    RValue r = CallByName(name, args);
    // A non-string or null string gives "?", which none of the expected names equals.
    std::string s = KindOf(&r) == VALUE_STRING && r.pRefString->get() != nullptr ? r.pRefString->get() : "?";
    FREE_RValue(&r);
    return s;
  }
  static const Texture* CacheTexture(const CFontTW& font) { return GR_Texture_Get_Surface(font.m_textureId); }

  FileAreas areas_;
};

TEST_F(RuntimeFont, GlyphRecordsComeFromTheFaceMetricsAndKerningIsListedNotApplied) {
  // Bold is set and italic is not; characters 32 to 127.
  CFontTW font("DejaVuSans.ttf", 12.0f, true, false, 32, 127);
  // The same face opened here with the same settings.
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  const std::string bytes = ReadFace("DejaVuSans.ttf");
  FT_Face face;
  ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                               static_cast<FT_Long>(bytes.size()), 0, &face), 0);
  // 12 * 64 is 12 points in 26.6 units, at 96 dpi both ways.
  ASSERT_EQ(FT_Set_Char_Size(face, 0, 12 * 64, 96, 96), 0);
  ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0);
  int characters = 0;
  FT_UInt index = 0;
  // Counts mapped characters up to 0xFFFF. The font keeps one glyph for each, plus the made space,
  // hence characters + 1.
  for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
    characters += c <= 0xFFFF ? 1 : 0;
  EXPECT_EQ(font.m_glyphCount, characters + 1);
  EXPECT_TRUE(font.GetBold());  // stored only
  // With g_FontAntialias at 1 the font stores mode 3.
  EXPECT_EQ(font.m_antialias, 3);
  EXPECT_EQ(font.m_lineHeight, Ceil26(face->size->metrics.height));

  // Character 32 twice: the hand-made space at (0, 0) first, then the face's own, not cached.
  ASSERT_GE(font.m_glyphCount, 2);
  // The glyphs are sorted by character, so the made space is at index 0 and the face's own space
  // at index 1.
  const QJGlyph2* made = font.m_glyphs[0];
  const QJGlyph2* own = font.m_glyphs[1];
  ASSERT_EQ(FT_Load_Char(face, 32, FT_LOAD_DEFAULT), 0);
  EXPECT_EQ(made->ch, 32);
  EXPECT_EQ(made->x, 0);
  EXPECT_EQ(made->y, 0);
  EXPECT_EQ(made->w, 0);
  EXPECT_EQ(made->shift, Ceil26(face->glyph->metrics.horiAdvance));
  EXPECT_EQ(own->ch, 32);
  EXPECT_EQ(own->x, -1);
  // A non-decreasing order keeps the two entries for 32 next to each other.
  for (int i = 1; i < font.m_glyphCount; ++i) ASSERT_LE(font.m_glyphs[i - 1]->ch, font.m_glyphs[i]->ch);

  // A glyph with a descender, one above the line, one with a left bearing.
  for (uint16_t ch : {u'g', u'A', u'j', u'W', u'\u00C5'}) {
    SCOPED_TRACE(ch);
    ASSERT_EQ(FT_Load_Char(face, ch, FT_LOAD_DEFAULT), 0);
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    // The search starts at 1 so it skips the made space.
    const int index = [&] {
      for (int i = 1; i < font.m_glyphCount; ++i)
        if (font.m_glyphs[i]->ch == ch) return i;
      return -1;
    }();
    ASSERT_GE(index, 0);
    const QJGlyph2* g = font.m_glyphs[index];
    EXPECT_EQ(g->w, Ceil26(m.width));
    // The height runs from the ascender line down to the glyph's bottom, (height + ascender -
    // bearingY) rounded up, so the descender of g adds to it.
    EXPECT_EQ(g->h, (m.height + face->size->metrics.ascender + 63 - m.horiBearingY) >> 6);
    EXPECT_EQ(g->shift, Ceil26(m.horiAdvance));
    EXPECT_EQ(g->offset, Ceil26(m.horiBearingX));
    // No glyph has a cell until GetGlyph asks for it.
    EXPECT_EQ(g->x, -1);
    EXPECT_EQ(g->y, -1);
  }

  // 'V' lists the kerning with 'A', which comes earlier in the map; no list exceeds 128 pairs.
  int listed = 0;
  for (int i = 0; i < font.m_glyphCount; ++i) {
    const QJGlyph2* g = font.m_glyphs[i];
    ASSERT_LE(g->kerningCount, 128);
    listed += g->kerningCount;
    if (g->ch != 'V') continue;
    // Kerning pairs sit right after the glyph record in memory, kerningCount of them.
    const auto* pairs = reinterpret_cast<const QJKerningPair*>(g + 1);
    bool withA = false;
    for (int k = 0; k < g->kerningCount; ++k) {
      EXPECT_LT(pairs[k].other, g->ch);
      if (pairs[k].other != 'A') continue;
      withA = true;
      FT_Vector v;
      // The kerning is asked for with A on the left and V on the right, then rounded up like the
      // other metrics.
      FT_Get_Kerning(face, FT_Get_Char_Index(face, 'A'), FT_Get_Char_Index(face, 'V'), FT_KERNING_DEFAULT, &v);
      EXPECT_EQ(pairs[k].amount, Ceil26(v.x));
      EXPECT_NE(pairs[k].amount, 0);
    }
    EXPECT_TRUE(withA);
  }
  EXPECT_GT(listed, 0);
  const uint16_t av[] = {'A', 'V', 0};
  // The width of "AV" equals the sum of the two shifts, so the listed pair does not change it.
  EXPECT_EQ(font.TextWidth(av), font.GetShift('A') + font.GetShift('V'));
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST_F(RuntimeFont, TheCacheTextureIsHalvedToTheRangeAndEveryCharacterStaysReachable) {
  // DejaVu Sans Mono at 10: cells of 8 x 16, so A = (8 + 4) * (16 + 4) = 240. 96 characters: 1024 and 512
  // hold far more than 4 * 96 = 384 cells of A (4369, 1092), 256 does not (273).
  CFontTW font("DejaVuSansMono.ttf", 10.0f, false, false, 32, 127);
  ASSERT_EQ(font.m_cache.m_cellWidth, 8);
  ASSERT_EQ(font.m_cache.m_cellHeight, 16);
  EXPECT_EQ(font.m_cache.m_textureWidth, 256);
  EXPECT_EQ(font.m_cache.m_textureHeight, 256);
  // (252 / 10) * (252 / 18) = 25 * 14 cells fit; 96 are wanted.
  EXPECT_EQ(font.m_cache.m_slotCount, 96);
  // The font draws from the cache's own texture.
  EXPECT_EQ(font.m_textureId, font.m_cache.m_textureId);

  // A range of two characters (last - first + 1 cells) still reaches the whole face.
  CFontTW narrow("DejaVuSansMono.ttf", 10.0f, false, false, 65, 66);
  // Two slots, one for each character from 65 to 66.
  EXPECT_EQ(narrow.m_cache.m_slotCount, 2);
  for (uint16_t ch : {u'z', u'\u00E9', u'\u03A9', u'A'}) {
    ++GraphicsPerf::ms_frameCount;
    // Characters outside the range, and A inside it, each get a cell although only two slots
    // exist.
    const QJGlyph2* g = narrow.GetGlyph(ch);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->ch, ch);
    EXPECT_NE(g->x, -1);  // took a cell
  }
  // First and last are bounded to 0 .. 255.
  CFontTW wide("DejaVuSansMono.ttf", 10.0f, false, false, -40, 9000);
  EXPECT_EQ(wide.GetFirst(), 0);
  EXPECT_EQ(wide.GetLast(), 255);
}

TEST_F(RuntimeFont, AnyDynamicTextureSizeGivesATextureWithinLimitsHoldingACell) {
  // Sizes that are too small, zero, negative, huge and ordinary each give a texture within
  // MAX_TEXTURE_SIZE holding at least one slot.
  for (int size : {3, 0, -64, 1 << 30, 4096}) {
    SCOPED_TRACE(size);
    g_nFontTextureSize = size;
    CFontTW font("DejaVuSansMono.ttf", 24.0f, false, false, 0, 255);
    const QJFTGlyphCache& c = font.m_cache;
    EXPECT_LE(c.m_textureWidth, MAX_TEXTURE_SIZE);
    EXPECT_GE(c.m_slotCount, 1);
    const Texture* t = CacheTexture(font);
    ASSERT_NE(t, nullptr);
    ++GraphicsPerf::ms_frameCount;
    // Wide, tall and descending glyphs; each cell must lie wholly inside the texture.
    for (const char* s = "MWgjQ"; *s != 0; ++s) {
      const QJGlyph2* g = font.GetGlyph(*s);
      ASSERT_NE(g, nullptr);
      EXPECT_GE(g->x, 0);
      EXPECT_LE(g->x + c.m_cellWidth, t->width);
      EXPECT_LE(g->y + c.m_cellHeight, t->height);
    }
  }
}

TEST_F(RuntimeFont, AntialiasOffGivesOnlyOpaqueOrClearPixelsAndGreyModesAreScaled) {
  std::set<int> alphas[2];
  for (int aa = 0; aa < 2; ++aa) {
    g_FontAntialias = static_cast<uint8_t>(aa);
    CFontTW font("DejaVuSans.ttf", 16.0f, false, false, 32, 127);
    // Antialiasing off stores mode 0, on stores 3.
    EXPECT_EQ(font.m_antialias, aa != 0 ? 3 : 0);
    ++GraphicsPerf::ms_frameCount;
    for (const char* s = "Quartz glyph 8&@"; *s != 0; ++s) font.GetGlyph(*s);
    const Texture* t = CacheTexture(font);
    ASSERT_NE(t, nullptr);
    // Every pixel must be white in its low 24 bits, so only the top byte, alpha, varies.
    const auto* pixels = reinterpret_cast<const uint32_t*>(t->pixels);
    for (int i = 0; i < t->width * t->height; ++i) {
      ASSERT_EQ(pixels[i] & 0xFFFFFFu, 0xFFFFFFu);
      alphas[aa].insert(static_cast<int>(pixels[i] >> 24));
    }
  }
  // With antialiasing off only fully clear and fully opaque pixels occur; with it on there are
  // more than ten alpha levels.
  EXPECT_EQ(alphas[0], (std::set<int>{0, 255}));
  EXPECT_GT(alphas[1].size(), 10u);

  // The packed grey modes at their largest values, and a mode that writes nothing.
  unsigned char row[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  FT_Bitmap b{};
  b.rows = 1;
  b.width = 4;
  b.pitch = 4;
  b.buffer = row;
  // The alpha is the level times 63 for 2-bit and times 7 for 4-bit, so 3 * 63 = 189 and 15 * 7 =
  // 105. Mono and 8-bit give 255, and BGRA gives -1.
  const struct {
    unsigned char mode;
    int expected;
  } modes[] = {{FT_PIXEL_MODE_GRAY2, 189}, {FT_PIXEL_MODE_GRAY4, 105}, {FT_PIXEL_MODE_MONO, 255},
               {FT_PIXEL_MODE_GRAY, 255},  {FT_PIXEL_MODE_BGRA, -1}};
  for (const auto& m : modes) {
    b.pixel_mode = m.mode;
    for (int c = 0; c < 4; ++c) EXPECT_EQ(GlyphBitmapAlpha(b, 0, c), m.expected) << int{m.mode};
  }
  row[0] = 0x1B;  // 2-bit 0,1,2,3; 4-bit 1,11; mono bits 0,0,0,1
  b.pixel_mode = FT_PIXEL_MODE_GRAY2;
  EXPECT_EQ((std::vector<int>{GlyphBitmapAlpha(b, 0, 0), GlyphBitmapAlpha(b, 0, 1), GlyphBitmapAlpha(b, 0, 2),
                              GlyphBitmapAlpha(b, 0, 3)}),
            (std::vector<int>{0, 63, 126, 189}));
  b.pixel_mode = FT_PIXEL_MODE_GRAY4;
  // The nibbles 1 and 11 give 1 * 7 = 7 and 11 * 7 = 77.
  EXPECT_EQ(GlyphBitmapAlpha(b, 0, 0), 7);
  EXPECT_EQ(GlyphBitmapAlpha(b, 0, 1), 77);
  b.pixel_mode = FT_PIXEL_MODE_MONO;
  EXPECT_EQ(GlyphBitmapAlpha(b, 0, 2), 0);
  EXPECT_EQ(GlyphBitmapAlpha(b, 0, 3), 255);
}

TEST_F(RuntimeFont, FilesThatCannotBeReadOrOpenedLeaveAFontWithoutGlyphs) {
  std::string damaged = ReadFace("DejaVuSansMono.ttf");
  // The horizontal header's largest advance set to 0: the face opens but has no cell size.
  const uint16_t tables = static_cast<uint16_t>((uint8_t(damaged[4]) << 8) | uint8_t(damaged[5]));
  for (int i = 0; i < tables; ++i) {
    const size_t entry = 12 + 16 * static_cast<size_t>(i);
    if (damaged.compare(entry, 4, "hhea") != 0) continue;
    const size_t at = (size_t{uint8_t(damaged[entry + 8])} << 24) | (size_t{uint8_t(damaged[entry + 9])} << 16) |
                      (size_t{uint8_t(damaged[entry + 10])} << 8) | uint8_t(damaged[entry + 11]);
    // Bytes 10 and 11 of the hhea table hold the 16-bit largest advance.
    damaged[at + 10] = damaged[at + 11] = 0;
  }
  areas_.WriteBundle("flat.ttf", damaged);
  areas_.WriteBundle("notes.ttf", "not a font at all");
  // What FreeType itself answers for the bytes that are no font.
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  // 17 is the text's length. FreeType's own error code fills both the hex and the decimal fields
  // of the expected message.
  const int notFont = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>("not a font at all"), 17, 0, &face);
  FT_Done_FreeType(library);
  ASSERT_NE(notFont, 0);
  char notFontMessage[128];
  std::snprintf(notFontMessage, sizeof notFontMessage,
                "FreeType :: error = %08x(%d) :: Unable to open font file notes.ttf\n", notFont, notFont);
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"missing.ttf", "FreeType :: unable to find font file missing.ttf\n"},
      {"notes.ttf", notFontMessage},
      {"flat.ttf", "FreeType :: error = 00000003(3) :: Unable to open font file flat.ttf\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ConsoleRecording console;
    // Each failure still takes a table slot. The font keeps the file name but has no glyphs, no
    // texture and no file data.
    const int at = Font_Add(c.file, 12.0f, false, false, 32, 127);
    EXPECT_EQ(console.debug.All(), c.message);
    const CFontTW* font = Font_Data(at);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->m_glyphCount, 0);
    EXPECT_EQ(font->m_textureId, -1);
    EXPECT_EQ(font->m_pFontFile, nullptr);
    EXPECT_EQ(font->GetGlyph('A'), nullptr);
    EXPECT_STREQ(font->GetName(), c.file);
  }
}

TEST_F(RuntimeFont, AFontFileInTheSaveAreaIsReadBeforeTheBundles) {
  areas_.WriteBundle("custom.ttf", "not a font at all");
  areas_.WriteSave("custom.ttf", ReadFace("DejaVuSansMono.ttf"));
  ConsoleRecording console;
  // Had the bundle copy been read, the not-a-font error would print and no glyphs would be made.
  CFontTW font("custom.ttf", 10.0f, false, false, 32, 127);
  EXPECT_EQ(console.debug.All(), "");
  EXPECT_GT(font.m_glyphCount, 1);
  EXPECT_NE(font.m_textureId, -1);
}

TEST_F(RuntimeFont, FindFaceIndexMatchesTheStyleFlagsOfAFace) {
  std::string regular = ReadFace("DejaVuSans.ttf"), bold = ReadFace("DejaVuSans-Bold.ttf");
  std::string oblique = ReadFace("DejaVuSans-Oblique.ttf"), notes = "not a font at all";
  // style uses FreeType's style flag values, 1 for italic and 2 for bold.
  const auto find = [](std::string& bytes, long style) {
    return FindFaceIndex(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), style);
  };
  EXPECT_EQ(find(regular, 0), 0);
  EXPECT_EQ(find(regular, 2), -1);
  EXPECT_EQ(find(bold, 2), 0);
  EXPECT_EQ(find(oblique, 1), 0);
  // The oblique face lacks the bold bit, so asking for 3 finds no face; bytes that are no font
  // give -1 too.
  EXPECT_EQ(find(oblique, 3), -1);
  EXPECT_EQ(find(notes, 0), -1);
}

TEST_F(RuntimeFont, FreeTypeIsOpenedOnceForEveryTableStart) {
  Font_Init();
  // FreeType_InitCalls counts how often the library was opened. Four more Font_Init calls and a
  // finalize leave the count unchanged and the library in place.
  const int calls = FreeType_InitCalls();
  EXPECT_GE(calls, 1);
  ASSERT_NE(g_FreeTypeLibrary, nullptr);
  for (int i = 0; i < 4; ++i) Font_Init();
  FINALIZE_Font_Main();
  EXPECT_EQ(FreeType_InitCalls(), calls);
  EXPECT_NE(g_FreeTypeLibrary, nullptr);
}

TEST_F(RuntimeFont, TheFontBuiltInsWorkOnTheTable) {
  // Five sprite-font slots, 0 to 4, are filled first so that font_add lands at 5.
  for (int i = 0; i < 5; ++i) Font_AddSpriteExt(-1, "", false, 0);
  // Arguments: file, size, bold, italic, first and last.
  EXPECT_EQ(Real("font_add", {MakeString("DejaVuSansMono.ttf"), MakeReal(10), MakeReal(1), MakeReal(1), MakeReal(32),
                              MakeReal(127)}),
            5);
  // A font added at run time is named __newfont followed by its slot.
  EXPECT_EQ(Text("font_get_name", {MakeReal(5)}), "__newfont5");
  EXPECT_EQ(Font_Find("__newfont5"), 5);
  EXPECT_EQ(Text("font_get_fontname", {MakeReal(5)}), "DejaVuSansMono.ttf");
  EXPECT_EQ(Real("font_get_size", {MakeReal(5)}), 10);
  EXPECT_EQ(Real("font_get_bold", {MakeReal(5)}), 1);
  EXPECT_EQ(Real("font_get_italic", {MakeReal(5)}), 1);
  EXPECT_EQ(Real("font_get_first", {MakeReal(5)}), 32);
  EXPECT_EQ(Real("font_get_last", {MakeReal(5)}), 127);

  // Deleted slots stay empty: the next add appends.
  EXPECT_EQ(Real("font_delete", {MakeReal(3)}), 1);
  EXPECT_EQ(Real("font_exists", {MakeReal(3)}), 0);
  EXPECT_EQ(Text("font_get_name", {MakeReal(3)}), "<undefined>");
  EXPECT_EQ(Text("font_name", {MakeReal(3)}), "<undefined>");
  EXPECT_EQ(Text("font_get_fontname", {MakeReal(3)}), "");
  for (const char* query : {"font_get_first", "font_get_last"}) EXPECT_EQ(Real(query, {MakeReal(3)}), -1);
  // For slot 99 the size and style queries answer 0, not -1.
  for (const char* query : {"font_get_size", "font_get_bold", "font_get_italic"})
    EXPECT_EQ(Real(query, {MakeReal(99)}), 0);
  {
    ConsoleRecording console;
    // A missing file still takes a slot, and it goes to 6 rather than reusing 3.
    EXPECT_EQ(Real("font_add", {MakeString("missing.ttf"), MakeReal(10), MakeReal(0), MakeReal(0), MakeReal(32),
                                MakeReal(127)}),
              6);
  }
  // Slot 3 is already empty, so a second delete answers 0 with a report.
  std::string out = CaptureErrorOutput([] { EXPECT_EQ(Real("font_delete", {MakeReal(3)}), 0); });
  EXPECT_TRUE(IsLoggedReport(out, "Trying to delete non-existing font.")) << out;

  // Sprite fonts: a missing sprite is refused; replacing into an empty slot in range is reported and done.
  AddTestSprite(8, 8, 0, 2);
  out = CaptureErrorOutput(
      [] { EXPECT_EQ(Real("font_add_sprite", {MakeReal(7), MakeReal(65), MakeReal(0), MakeReal(0)}), -1); });
  EXPECT_TRUE(IsLoggedReport(out, "Trying to create font from non-existing sprite.")) << out;
  // Replacing into the empty slot 3 is reported, yet it answers 1 and fills the slot.
  out = CaptureErrorOutput([] {
    EXPECT_EQ(Real("font_replace_sprite", {MakeReal(3), MakeReal(0), MakeReal(65), MakeReal(0), MakeReal(0)}), 1);
  });
  EXPECT_TRUE(IsLoggedReport(out, "Trying to replace non-existing font.")) << out;
  EXPECT_EQ(Real("font_exists", {MakeReal(3)}), 1);
  EXPECT_EQ(Real("font_get_first", {MakeReal(3)}), 32);  // A, B and the added space
  out = CaptureErrorOutput([] {
    // Sprite 9 does not exist; the replace answers 0 and the slot is left alone.
    EXPECT_EQ(Real("font_replace_sprite_ext", {MakeReal(3), MakeReal(9), MakeString("AB"), MakeReal(0), MakeReal(0)}),
              0);
  });
  EXPECT_TRUE(IsLoggedReport(out, "Trying to replace font from non-existing sprite.")) << out;
  // The sprite font goes to the next slot, 7.
  EXPECT_EQ(Real("font_add_sprite_ext", {MakeReal(0), MakeString("xy"), MakeReal(1), MakeReal(0)}), 7);

  // The run-time replacement (no registered name) keeps the slot's name.
  {
    ConsoleRecording console;
    ArgList args{MakeReal(5), MakeString("DejaVuSans.ttf"), MakeReal(8), MakeReal(0), MakeReal(0), MakeReal(48),
                 MakeReal(57)};
    RValue r = CallBuiltin(F_FontReplace, args);
    EXPECT_EQ(r.val, 1);
    EXPECT_EQ(Text("font_get_fontname", {MakeReal(5)}), "DejaVuSans.ttf");
    EXPECT_EQ(Text("font_get_name", {MakeReal(5)}), "__newfont5");
  }
  {
    // Slot 100 is out of range, so the replace answers 0 with a report.
    ArgList none{MakeReal(100), MakeString("DejaVuSans.ttf"), MakeReal(8), MakeReal(0), MakeReal(0),
                 MakeReal(48), MakeReal(57)};
    out = CaptureErrorOutput([&] {
      RValue refused = CallBuiltin(F_FontReplace, none);
      EXPECT_EQ(refused.val, 0);
    });
    EXPECT_TRUE(IsLoggedReport(out, "Trying to replace non-existing font.")) << out;
  }

  // Antialiasing and the texture size affect later fonts; any size is stored and read back.
  Real("font_add_enable_aa", {MakeReal(0)});
  EXPECT_EQ(Real("font_add_get_enable_aa", {}), 0);
  // Font 5 was replaced while antialiasing was on, so it keeps mode 3.
  EXPECT_EQ(Font_Data(5)->m_antialias, 3);  // replaced while antialiasing was on
  Real("font_set_dynamic_texture_size", {MakeReal(3)});
  EXPECT_EQ(Real("font_get_dynamic_texture_size", {}), 3);
  const int late = static_cast<int>(Real("font_add", {MakeString("DejaVuSansMono.ttf"), MakeReal(10), MakeReal(0),
                                                     MakeReal(0), MakeReal(32), MakeReal(127)}));
  // Only fonts built after the change use mode 0. Font 6, made from a missing file before it,
  // keeps 3.
  EXPECT_EQ(Font_Data(late)->m_antialias, 0);
  EXPECT_EQ(Font_Data(6)->m_antialias, 3);
  // Even with the size stored as 3, the texture is wider than one cell by at least 6.
  EXPECT_GE(Font_Data(late)->m_cache.m_textureWidth, Font_Data(late)->m_cache.m_cellWidth + 6);
}

}  // namespace
