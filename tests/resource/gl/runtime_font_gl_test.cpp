// Run-time fonts drawn on a headless context: a line against a golden, and the cache order: a cell taken
// over in the frame that used it is drawn before its pixels change, use does not protect a cell, and only
// the changed cell is uploaded.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/graphics_flush.h"
#include "gfx/graphics_perf.h"
#include "gfx/texture.h"
#include "resource/font.h"
#include "resource/gl/text_gl_fixture.h"
#include "support/file_areas.h"
#include "support/gl_call_recorder.h"
#include "support/golden_image.h"

namespace {

std::string ReadFace(const char* file) {
  std::ifstream in(std::string("/usr/share/fonts/truetype/dejavu/") + file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<uint16_t> Line(const char* text) {
  std::vector<uint16_t> line(text, text + std::char_traits<char>::length(text));
  line.push_back(0);
  return line;
}

// The record of ch, found without the look-up (which would cache it).
const QJGlyph2* Record(const CFontTW& font, uint16_t ch) {
  for (int i = 1; i < font.m_glyphCount; ++i)
    if (font.m_glyphs[i]->ch == ch) return font.m_glyphs[i];
  return nullptr;
}

class RuntimeFontGL : public TextGLTest {
 protected:
  void SetUp() override {
    TextGLTest::SetUp();
    areas_ = std::make_unique<FileAreas>();
    areas_->WriteBundle("dejavusans.ttf", ReadFace("DejaVuSans.ttf"));
    areas_->WriteBundle("dejavusansmono.ttf", ReadFace("DejaVuSansMono.ttf"));
    g_nFontTextureSize = 1024;
    g_FontAntialias = 1;
    ++GraphicsPerf::ms_frameCount;
  }
  void TearDown() override {
    TextGLTest::TearDown();
    areas_.reset();
  }

  std::unique_ptr<FileAreas> areas_;
};

TEST_F(RuntimeFontGL, ALineDrawnWithARunTimeFontMatchesTheGolden) {
  const int sans = Font_Add("DejaVuSans.ttf", 14.0f, false, false, 32, 127);
  g_FontAntialias = 0;
  const int mono = Font_Add("DejaVuSansMono.ttf", 11.0f, false, false, 32, 127);
  Call("draw_set_font", {Real(sans)});
  Call("draw_text", {Real(6), Real(8), Str("Run-time glyphs: AVg 0123")});
  Call("draw_text_transformed", {Real(30), Real(120), Str("turned & scaled"), Real(1.5), Real(1.5), Real(20)});
  Call("draw_text_colour", {Real(8), Real(180), Str("Gradient WAVE"), Real(0x0000FF), Real(0x00FF00), Real(0xFF0000),
                            Real(0xFFFFFF), Real(1)});
  Call("draw_set_font", {Real(mono)});
  Call("draw_text", {Real(6), Real(40), Str("mono, no antialias\n{[(x*y)]} ~#%")});
  EXPECT_TRUE(MatchesGolden(Picture(), "text_runtime_font"));
}

TEST_F(RuntimeFontGL, ACellTakenOverInItsFrameIsDrawnFirstAndOnlyThatCellIsUploaded) {
  // A range of three characters: three cells.
  CFontTW small("DejaVuSansMono.ttf", 16.0f, false, false, 32, 34);
  ASSERT_EQ(small.m_cache.m_slotCount, 3);
  CFontTW large("DejaVuSansMono.ttf", 16.0f, false, false, 32, 127);
  const auto line = Line("ABCDEFG");

  std::vector<char> order;
  GLCallRecorder<&epoxy_glDrawArrays> draws;
  GLCallRecorder<&epoxy_glTexSubImage2D> uploads;
  draws.after = [&](GLenum, GLint, GLsizei) { order.push_back('d'); };
  uploads.after = [&](GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*) {
    order.push_back('u');
  };
  small.Draw_String(10, 20, line.data(), 0xFFFFFF, 1.0f);
  const RgbaImage throughThreeCells = Picture();

  // D to G each took the oldest cell; every take-over flushed first, as each victim was used this frame.
  EXPECT_EQ(order, (std::vector<char>{'d', 'u', 'd', 'u', 'd', 'u', 'd', 'u', 'd'}));
  for (const auto& call : uploads.calls) {
    EXPECT_EQ(std::get<4>(call), small.m_cache.m_cellWidth);
    EXPECT_EQ(std::get<5>(call), small.m_cache.m_cellHeight);
  }
  // The first glyph took the tail, the last cell laid out; D took it over.
  const int lastCell = 2 + 2 * (small.m_cache.m_cellWidth + 2);
  ASSERT_EQ(uploads.Count(), 4u);
  EXPECT_EQ(std::get<2>(uploads.calls[0]), lastCell);
  EXPECT_EQ(std::get<3>(uploads.calls[0]), 2);
  EXPECT_EQ(Record(small, 'A')->x, -1);
  EXPECT_EQ(Record(small, 'G')->x, lastCell);  // G in D's cell after E and F

  // The picture is the one a cache holding every glyph draws.
  ClearPicture();
  large.Draw_String(10, 20, line.data(), 0xFFFFFF, 1.0f);
  EXPECT_EQ(throughThreeCells.pixels, Picture().pixels);
}

TEST_F(RuntimeFontGL, UseDoesNotProtectACellAndOlderFramesNeedNoFlush) {
  CFontTW font("DejaVuSansMono.ttf", 16.0f, false, false, 32, 34);
  ASSERT_EQ(font.m_cache.m_slotCount, 3);
  const QJGlyph2* a = font.GetGlyph('A');
  const int ax = a->x, ay = a->y;
  // A is drawn in every frame while three newer characters arrive.
  for (const char* s : {"AB", "AC"}) {
    ++GraphicsPerf::ms_frameCount;
    font.Draw_String(0, 0, Line(s).data(), 0xFFFFFF, 1.0f);
    EXPECT_EQ(a->x, ax) << s;
  }
  ++GraphicsPerf::ms_frameCount;
  GLCallRecorder<&epoxy_glDrawArrays> draws;
  font.Draw_String(0, 0, Line("AD").data(), 0xFFFFFF, 1.0f);
  EXPECT_EQ(draws.Count(), 1u);  // A's quad went out before D took its cell
  EXPECT_EQ(a->x, -1);
  EXPECT_EQ(a->y, -1);
  const QJGlyph2* d = Record(font, 'D');
  EXPECT_EQ(d->x, ax);
  EXPECT_EQ(d->y, ay);
  Graphics::Flush();

  // B's cell is next; B was last used two frames ago, so taking it needs no flush.
  ++GraphicsPerf::ms_frameCount;
  draws.Clear();
  font.GetGlyph('Q');
  EXPECT_EQ(draws.Count(), 0u);
  EXPECT_EQ(Record(font, 'B')->x, -1);
}

TEST_F(RuntimeFontGL, AFontDeletedInTheFrameItDrewStillShowsItsText) {
  const int font = Font_Add("DejaVuSans.ttf", 20.0f, false, false, 32, 127);
  Call("draw_set_font", {Real(font)});
  Call("draw_text", {Real(10), Real(10), Str("Gone")});
  ASSERT_TRUE(Font_Delete(font));
  const RgbaImage picture = Picture();
  int lit = 0;
  for (size_t i = 0; i < picture.pixels.size(); i += 4) lit += picture.pixels[i] > 128 ? 1 : 0;
  EXPECT_GT(lit, 50);
}

}  // namespace
