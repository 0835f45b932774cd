#pragma once
// Fonts for tests, read from a FONT record built in memory: the glyphs given (sorted by character), with
// no page entry, the scales given and the name "Test". Draws use the texture slot the caller puts in
// m_textureId.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "resource/font.h"
#include "runner/load/game_flags.h"

struct TestGlyph {
  uint16_t ch;
  int16_t x, y, w, h, shift, offset;
};

inline std::unique_ptr<CFontTW> MakeTestFont(const std::vector<TestGlyph>& glyphs, float xscale = 1.0f,
                                             float yscale = 1.0f) {
  const int32_t saved = g_wadVersion;
  g_wadVersion = 17;
  const uint32_t record = 16, count = static_cast<uint32_t>(glyphs.size());
  const uint32_t glyphAt = record + 48 + 4 * count, nameAt = glyphAt + 16 * count;
  std::vector<uint8_t> image(nameAt + 8, 0);
  auto put = [&](uint32_t at, const void* v, size_t n) { std::memcpy(&image[at], v, n); };
  auto put32 = [&](uint32_t at, uint32_t v) { put(at, &v, 4); };
  put32(record + 0, nameAt);
  put32(record + 4, nameAt);
  put32(record + 8, 12);
  put32(record + 20, glyphs.empty() ? 32 : glyphs.front().ch);
  put32(record + 24, glyphs.empty() ? 32 : glyphs.back().ch);
  put(record + 32, &xscale, 4);
  put(record + 36, &yscale, 4);
  put32(record + 44, count);
  for (uint32_t i = 0; i < count; ++i) {
    put32(record + 48 + 4 * i, glyphAt + 16 * i);
    const TestGlyph& g = glyphs[i];
    const int16_t fields[8] = {static_cast<int16_t>(g.ch), g.x, g.y, g.w, g.h, g.shift, g.offset, 0};
    put(glyphAt + 16 * i, fields, sizeof fields);
  }
  std::memcpy(&image[nameAt], "Test", 5);
  auto font = std::make_unique<CFontTW>();
  int64_t bad = 0;
  const bool ok = font->LoadFromChunk(FontRecordSource{image.data(), static_cast<int64_t>(image.size()), record}, &bad);
  g_wadVersion = saved;
  return ok ? std::move(font) : nullptr;
}

// Printable ASCII 32..126, every glyph w x h with the same shift, cells of 8 x 8 in rows of 16 from (0, 0).
inline std::unique_ptr<CFontTW> MakeFixedTestFont(int16_t w, int16_t h, int16_t shift, float xscale = 1.0f) {
  std::vector<TestGlyph> glyphs;
  for (int c = 32; c < 127; ++c)
    glyphs.push_back({static_cast<uint16_t>(c), static_cast<int16_t>((c - 32) % 16 * 8),
                      static_cast<int16_t>((c - 32) / 16 * 8), w, h, shift, 0});
  return MakeTestFont(glyphs, xscale);
}
