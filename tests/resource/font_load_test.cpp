// The fonts chunk read through the chunk walk from files made by the data-file writer: both record forms,
// the size and style word, empty slots and glyphs, and damaged records. Also the stream form.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/stream.h"
#include "datafile/fonts.h"
#include "font_stream.h"
#include "resource/font.h"
#include "resource/font_functions.h"
#include "resource/resource_load.h"
#include "runner/load/chunk_iterator.h"
#include "runner/load_fixture.h"
#include "support/builtin_call.h"
#include "support/sprite_table.h"
#include "support/twin_deletion.h"

using namespace datafile;

namespace {

// Each test builds a data file in memory with the writer and reads it back through the fixture's
// Load.
class FontRecord : public LoaderTest {
 protected:
  // Font_Init runs before the base teardown so that fonts loaded here do not reach the next test.
  void TearDown() override {
    Font_Init();
    LoaderTest::TearDown();
  }

  static std::vector<uint8_t> File(const std::vector<std::optional<FontDesc>>& fonts, int version) {
    Writer w;
    WriteHeader(w, Header(version));
    std::vector<Handle> entries;
    WriteFonts(w, fonts, version, &entries);
    // The one page entry is 64 x 48, and fonts refer to it as page entry 0; that is where the
    // loaded image size of 64 x 48 comes from.
    WriteTexturePages(w, {{16, 32, 64, 48, 0, 0, 64, 48, 64, 48, 0}}, &entries);
    return w.Finish();
  }
  // Walks the chunks in order and answers the first FONT chunk's body offset, with its size
  // through size. With no FONT chunk it answers -1 and leaves size untouched.
  static int64_t FontBody(const std::vector<uint8_t>& file, int64_t* size) {
    ChunkIterator walk(file.data(), static_cast<int64_t>(file.size()));
    ChunkInfo c;
    while (walk.Next(&c))
      if (c.tag == ChunkTag("FONT")) {
        *size = c.size;
        return c.body;
      }
    return -1;
  }
};

FontDesc Arial() {
  FontDesc f;
  f.name = "fnt_score";
  f.fontName = "Arial";
  f.size = 14;
  f.bold = true;
  f.first = 48;
  f.charset = 3;
  f.antialias = 2;
  f.last = 57;
  f.xscale = 1.5f;
  f.yscale = 2.0f;
  // Version 17 records carry this value; version 16 ones load it as 0.
  f.ascenderOffset = 4;
  f.pageEntry = 0;
  // Glyph fields run code, x, y, width, height, shift, offset. The null middle entry is '1',
  // written as an empty slot. The tallest height, 15 of '2', becomes the line height.
  f.glyphs = {FontGlyphDesc{48, 0, 0, 8, 12, 9, 1, }, std::nullopt, FontGlyphDesc{50, 8, 0, 7, 15, 8, 0}};
  return f;
}

TEST_F(FontRecord, NewerRecordsCarryTheAscenderAndOlderOnesDoNot) {
  for (const int version : {17, 16}) {
    SCOPED_TRACE(version);
    ResetLoaderWorld();
    // There are two slots but one font: the empty second slot counts in Font_Number but not in
    // CountFonts.
    ASSERT_TRUE(Load(File({Arial(), std::nullopt}, version)));
    ASSERT_EQ(Font_Number(), 2);
    EXPECT_EQ(CountFonts(), 1);
    EXPECT_FALSE(Font_Exists(1));
    EXPECT_STREQ(Font_Name(1), "<undefined>");
    EXPECT_EQ(Font_Find("fnt_score"), 0);
    const CFontTW* f = Font_Data(0);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->GetName(), "Arial");
    EXPECT_EQ(f->GetSize(), 14.0f);
    EXPECT_TRUE(f->GetBold());
    EXPECT_FALSE(f->GetItalic());
    EXPECT_EQ(f->m_charset, 3);
    EXPECT_EQ(f->m_antialias, 2);
    EXPECT_EQ(f->GetFirst(), 48);
    EXPECT_EQ(f->GetLast(), 57);
    EXPECT_EQ(f->m_xscale, 1.5f);
    EXPECT_EQ(f->m_yscale, 2.0f);
    EXPECT_EQ(f->m_ascenderOffset, version == 17 ? 4 : 0);
    ASSERT_NE(f->m_pTPE, nullptr);
    EXPECT_EQ(f->m_imageWidth, 64);
    EXPECT_EQ(f->m_imageHeight, 48);
    // A 0 glyph offset is an empty entry; the line height is the tallest glyph.
    ASSERT_EQ(f->m_glyphCount, 3);
    EXPECT_EQ(f->m_glyphs[1], nullptr);
    EXPECT_EQ(f->m_lineHeight, 15);
    ASSERT_NE(f->GetGlyph('2'), nullptr);
    EXPECT_EQ(f->GetGlyph('2')->shift, 8);
    EXPECT_EQ(f->GetGlyph('0')->offset, 1);
    EXPECT_EQ(f->GetGlyph('1'), nullptr);  // no glyph, and no U+25AF to fall back to
  }
}

TEST_F(FontRecord, ASpriteFontReplacingADataFileFontKeepsTheSlotsName) {
  ASSERT_TRUE(Load(File({Arial()}, 17)));
  CSprite* sprite = AddTestSprite(6, 9, 0, 3);
  // Replacing the slot with a sprite font must not rename it.
  ASSERT_TRUE(Font_ReplaceSpriteExt(0, sprite->m_index, "xyz", false, 1));
  EXPECT_STREQ(Font_Name(0), "fnt_score");
  EXPECT_EQ(Font_Find("fnt_score"), 0);
  EXPECT_EQ(Font_Data(0)->m_spriteIndex, sprite->m_index);
  // With proportional false and separation 1, each glyph advances the frame width 6 plus 1, giving
  // 7.
  EXPECT_EQ(Font_Data(0)->GetShift('y'), 7);
  // The test sprite is cleared here, since the fixture's teardown only resets fonts.
  Sprite_Init();
}

TEST_F(FontRecord, SizeAndStyleWordEdgeCases) {
  FontDesc fractional = Arial();
  fractional.size = 11.5f;
  FontDesc plain = Arial();
  plain.charset = 0;
  plain.antialias = -1;
  FontDesc noAntialias = Arial();
  noAntialias.antialias = 2;
  noAntialias.charset = 0;
  // The three records are read back as slots 0, 1 and 2, in the order they were written.
  ASSERT_TRUE(Load(File({fractional, plain, noAntialias}, 17)));
  EXPECT_EQ(Font_Data(0)->GetSize(), 11.5f);  // an f32 with its sign bit set
  EXPECT_EQ(Font_Data(1)->m_charset, 0);       // bits 16-31 of 0 leave both at 0
  EXPECT_EQ(Font_Data(1)->m_antialias, 0);
  EXPECT_EQ(Font_Data(2)->m_antialias, 2);  // the byte holds antialias + 1
  // 11.5 has no version 16 encoding, so the writer refuses it with WriterError.
  EXPECT_THROW(File({fractional}, 16), WriterError);
}

TEST_F(FontRecord, DamagedRecordsAreLoadErrors) {
  const std::vector<uint8_t> good = File({Arial()}, 17);
  int64_t size = 0;
  const int64_t body = FontBody(good, &size);
  ASSERT_GT(body, 0);
  uint32_t record = 0;
  // The FONT body opens with the record count and then each record's offset, so the first offset
  // sits at body + 4. Within a record, the fields damaged below sit at +28 (page entry), +44
  // (glyph count) and +48 (first glyph offset).
  std::memcpy(&record, &good[static_cast<size_t>(body + 4)], 4);
  // put overwrites four bytes in host order at a file offset.
  auto put = [](std::vector<uint8_t>& f, int64_t at, uint32_t v) { std::memcpy(&f[static_cast<size_t>(at)], &v, 4); };
  // Each offset placed just before the end leaves too few bytes for what it points at. 0xFFFFFFFF
  // makes the glyph count negative, and 0x40000000 four-byte glyph offsets would need 4 GiB.
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"count past the chunk", [&](auto& f) { put(f, body, 0x10000); }},
      {"record outside the file", [&](auto& f) { put(f, body + 4, static_cast<uint32_t>(f.size() - 8)); }},
      {"page entry outside the file", [&](auto& f) { put(f, record + 28, static_cast<uint32_t>(f.size() - 4)); }},
      {"glyph count past the file", [&](auto& f) { put(f, record + 44, 0x40000000); }},
      {"negative glyph count", [&](auto& f) { put(f, record + 44, 0xFFFFFFFF); }},
      {"glyph outside the file", [&](auto& f) { put(f, record + 48, static_cast<uint32_t>(f.size() - 6)); }},
  };
  // The undamaged file loads first, so every failure below comes from its damage alone.
  ASSERT_TRUE(Load(good));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The world is reset before each load so that one failure's state cannot decide the next.
    ResetLoaderWorld();
    std::vector<uint8_t> bad = good;
    c.damage(bad);
    EXPECT_FALSE(Load(bad));
    // A refused load must both answer false and raise g_bLoadFailed.
    EXPECT_TRUE(g_bLoadFailed);
  }
}

TEST(FontStream, ReadsBothVersionsAndRefusesDamage) {
  for (const int version : {540, 800}) {
    SCOPED_TRACE(version);
    // 4 x 3 with 12 bytes is exactly one byte per pixel, the size both versions accept.
    CStream* s = WriteFontStream(version, 4, 3, 12);
    CFontTW font;
    // Writing left the stream at its end, so it is rewound before reading.
    s->SetPosition(0);
    ASSERT_TRUE(font.LoadFromStream(s));
    s->Free();
    EXPECT_STREQ(font.GetName(), "Stream Sans");
    EXPECT_EQ(font.GetSize(), 10.0f);
    EXPECT_TRUE(font.GetItalic());
    EXPECT_EQ(font.m_imageWidth, 4);
    EXPECT_EQ(font.m_imageHeight, 3);
    ASSERT_NE(font.m_pAlpha, nullptr);
    // Byte i of the image holds i, so index 11 is the last of the 12.
    EXPECT_EQ(font.m_pAlpha[11], 11);
    // 'A' is 65, and 65 % 7 + 1 = 3.
    EXPECT_EQ(font.GetShift('A'), 'A' % 7 + 1);
  }
  // Each case breaks one thing in an otherwise good stream: an unknown version, 11 or 13 bytes for
  // a 4 x 3 image, a zlib image one byte short, or a width of -4.
  struct Case {
    const char* what;
    int version, width, height, bytes;
  } cases[] = {{"bad version", 541, 4, 3, 12}, {"short image", 800, 4, 3, 11}, {"oversized image", 800, 4, 3, 13},
               {"short zlib image", 540, 4, 3, 11}, {"negative size", 800, -4, 3, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CStream* s = WriteFontStream(c.version, c.width, c.height, c.bytes);
    s->SetPosition(0);
    CFontTW font;
    EXPECT_FALSE(font.LoadFromStream(s));
    s->Free();
  }
}

TEST_F(FontRecord, FontsOfOneNameAreDeletedInAnyOrder) {
  FontDesc twin = Arial(), other = Arial();
  twin.name = "fnt_twin";
  other.name = "fnt_other";
  // Three fonts share fnt_twin at slots 0, 1 and 3, with fnt_other at 2, matching the indices
  // expected below.
  const std::vector<uint8_t> file = File({twin, twin, other, twin}, 17);
  ExpectTwinsDeletedInAnyOrder(
      BuiltinTwinTable(
          [&] {
            // The setup resets the loader world and reloads the same file each time it runs.
            ResetLoaderWorld();
            ASSERT_TRUE(Load(file));
          },
          "font_delete", g_FontFunctionRows, FONT_FUNCTION_COUNT, Font_Find),
      "fnt_twin", {0, 1, 3}, "fnt_other", 2);
}

}  // namespace
