// The font object: clearing, copying, glyph look-up, measuring, the two default fonts, sprite fonts, the own
// texture and the null-safe wrappers. Reading (font_load.cpp), drawing (font_draw.cpp) and the table
// (font_table.cpp) live beside it.
#include "resource/font.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "core/utf8.h"
#include "gfx/bitmap32.h"
#include "gfx/font_descriptor.h"
#include "gfx/texture_table.h"
#include "gfx/graphics_perf.h"
#include "resource/font_freetype.h"
#include "resource/sprite.h"

#include <ft2build.h>
#include FT_FREETYPE_H

// Counts 16-bit units up to the terminating 0; a null text gives 0.
int qjwcslen(const uint16_t* text) {
  if (text == nullptr) return 0;
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

CFontTW::CFontTW() { Clear(); }

CFontTW::~CFontTW() {
  Clear();
  // Clear leaves m_ownedPageTexture alone, so only destruction releases the texture that the
  // embedded-font constructor created.
  if (m_ownedPageTexture >= 0 && GR_Texture_Exists(m_ownedPageTexture)) GR_Texture_Free(m_ownedPageTexture);
}

void CFontTW::Clear() {
  // A run-time font: the cache's texture and slots, the face (already gone when FreeType closed at exit),
  // the slot entries and the file bytes the face read.
  m_cache.Release();
  if (m_cache.m_face != nullptr && g_FreeTypeLibrary != nullptr) FT_Done_Face(m_cache.m_face);
  m_cache.m_face = nullptr;
  // While glyph slots exist the texture belongs to the cache, so the id drops to -1 before the
  // slots are freed. FreeTexture below then finds no slots and no id, and frees nothing of the
  // cache's.
  m_textureId = m_glyphSlots != nullptr ? -1 : m_textureId;
  MemoryManager::Free(m_glyphSlots);
  m_glyphSlots = nullptr;
  MemoryManager::Free(m_pFontFile);
  m_pFontFile = nullptr;
  m_fontFileSize = 0;
  MemoryManager::Free(m_pName);
  m_pName = nullptr;
  MemoryManager::Free(m_glyphs);
  m_glyphs = nullptr;
  m_glyphCount = 0;
  // This releases only this font's share of the glyph records. They live on while a font assigned
  // from this one still holds the store.
  m_glyphStore.reset();
  FreeTexture();
  MemoryManager::Free(m_pAlpha);
  m_pAlpha = nullptr;
  m_alphaSize = 0;
  m_size = 12.0f;
  m_xscale = m_yscale = 1.0f;
  m_ascenderOffset = 0;
  m_bold = m_italic = false;
  // The defaults are characters 32 to 128, size 12 and unit scale.
  m_first = 32;
  m_last = 128;
  m_margin = 0.0f;
  m_spriteIndex = -1;
  m_textureId = -1;
  m_lineHeight = 0;
}

void CFontTW::ComputeLineHeight() {
  // The line height is the tallest record's h, skipping empty entries; a font with no glyphs gets
  // 0.
  m_lineHeight = 0;
  for (int i = 0; i < m_glyphCount; ++i)
    if (m_glyphs[i] != nullptr) m_lineHeight = std::max<int32_t>(m_lineHeight, m_glyphs[i]->h);
}

// Takes a block of packed records and one byte offset per glyph into it; a negative offset makes
// an empty entry.
void CFontTW::UseGlyphBlock(std::shared_ptr<uint8_t[]> block, int count, const int32_t* offsets) {
  m_glyphStore = std::move(block);
  m_glyphCount = count;
  m_glyphs = static_cast<const QJGlyph2**>(
      MemoryManager::Alloc(static_cast<size_t>(std::max(count, 1)) * sizeof(QJGlyph2*), MX_TAG, true));
  for (int i = 0; i < count; ++i)
    m_glyphs[i] = offsets[i] < 0 ? nullptr : reinterpret_cast<const QJGlyph2*>(m_glyphStore.get() + offsets[i]);
  // This runs after the pointers are set, because the height reads the records through them.
  ComputeLineHeight();
}

void CFontTW::Assign(const CFontTW* other) {
  // Clear runs before the null and self checks, so Assign(nullptr) leaves an empty font.
  Clear();
  if (other == nullptr || other == this) return;
  m_pName = other->m_pName != nullptr ? QJStrDup(other->m_pName) : nullptr;
  m_size = other->m_size;
  m_ascenderOffset = other->m_ascenderOffset;
  m_bold = other->m_bold;
  m_italic = other->m_italic;
  m_charset = other->m_charset;
  m_antialias = other->m_antialias;
  m_first = other->m_first;
  m_last = other->m_last;
  m_spriteIndex = other->m_spriteIndex;
  m_lineHeight = other->m_lineHeight;
  // The glyph records are shared (the store keeps them alive for both fonts); the pointer array is our own.
  m_glyphStore = other->m_glyphStore;
  m_glyphCount = other->m_glyphCount;
  m_glyphs = static_cast<const QJGlyph2**>(
      MemoryManager::Alloc(static_cast<size_t>(std::max(m_glyphCount, 1)) * sizeof(QJGlyph2*), MX_TAG, true));
  // The pointers are copied so both fonts point into the same shared records. m_glyphSlots stays
  // null from Clear, so the copy never acts as a run-time font.
  if (m_glyphCount > 0) std::memcpy(m_glyphs, other->m_glyphs, static_cast<size_t>(m_glyphCount) * sizeof(QJGlyph2*));
  // Alpha bytes and image size are copied only for non-sprite fonts; InitTexture builds no texture
  // for a sprite font anyway.
  if (m_spriteIndex < 0) {
    m_imageWidth = other->m_imageWidth;
    m_imageHeight = other->m_imageHeight;
    if (other->m_pAlpha != nullptr && other->m_alphaSize > 0) {
      m_alphaSize = other->m_alphaSize;
      m_pAlpha = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<size_t>(m_alphaSize), MX_TAG, false));
      std::memcpy(m_pAlpha, other->m_pAlpha, static_cast<size_t>(m_alphaSize));
    }
  }
  // Builds a texture of its own from the copied alpha bytes rather than sharing the other font's
  // id.
  InitTexture();
}

namespace {
// The table position of the glyph of ch, or -1.
int Search(const QJGlyph2* const* table, int count, int ch) {
  // Binary search over records sorted by character code.
  int low = 0, high = count - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const QJGlyph2* g = table[middle];
    // An empty entry gives no code to compare, so the rest of the range [low, high] is scanned one
    // by one.
    if (g == nullptr) {
      // An empty entry: look on both sides of it.
      for (int i = low; i <= high; ++i)
        if (table[i] != nullptr && table[i]->ch == ch) return i;
      return -1;
    }
    if (g->ch == ch) return middle;
    if (g->ch > ch)
      high = middle - 1;
    else
      low = middle + 1;
  }
  return -1;
}
constexpr int kMissingGlyph = 0x25AF;
}  // namespace

const QJGlyph2* CFontTW::GetGlyph(int ch) const {
  if (m_glyphs == nullptr) return nullptr;
  int at = Search(m_glyphs, m_glyphCount, ch);
  // An unknown character falls back to the kMissingGlyph record; if that one is missing too, the
  // result is null.
  if (at < 0 && ch != kMissingGlyph) at = Search(m_glyphs, m_glyphCount, kMissingGlyph);
  if (at < 0) return nullptr;
  const QJGlyph2* g = m_glyphs[at];
  if (m_glyphSlots != nullptr) {
    // A run-time font's records live in its own writable block: the cache writes the cell position there.
    if (g->x == -1 && g->y == -1)
      m_glyphSlots[at] = m_cache.GetLRUSlot(const_cast<QJGlyph2*>(g), GraphicsPerf::ms_frameCount, m_antialias != 0);
    // Each look-up stamps the current frame, so glyphs in use are not the ones the cache picks as
    // least recently used.
    if (m_glyphSlots[at] != nullptr) m_glyphSlots[at]->frame = GraphicsPerf::ms_frameCount;
  }
  return g;
}

int CFontTW::GetShift(int ch) const {
  const QJGlyph2* g = GetGlyph(ch);
  // A character with no glyph advances by 0.
  return g != nullptr ? g->shift : 0;
}

int CFontTW::TextWidth(const uint16_t* line) const {
  if (line == nullptr) return 0;
  int w = 0;
  // Each step truncates to int, so fractions are lost character by character. Two shifts of 5 at
  // xscale 1.5 give 7, then 14, not 15.
  for (; *line != 0; ++line) w = static_cast<int>(static_cast<float>(w) + static_cast<float>(GetShift(*line)) * m_xscale);
  return w;
}

int CFontTW::TextHeight(const uint16_t*) const {
  // The text is not looked at: the height is one line of the tallest glyph times yscale.
  return static_cast<int>(static_cast<float>(m_lineHeight) * m_yscale);
}

// -- the older default font -------------------------------------------------------------------------------

CFontTW::CFontTW(const unsigned char* table, int first, int last, int texture) {
  Clear();
  m_pName = QJStrDup("debug");
  m_size = 10.0f;
  m_charset = 0;
  m_antialias = 3;
  m_first = first;
  m_last = last;
  m_margin = 0.5f;
  // When last is below first there are no glyphs, though a one-record block is still allocated.
  const int count = std::max(0, last - first + 1);
  std::shared_ptr<uint8_t[]> block(new uint8_t[static_cast<size_t>(std::max(count, 1)) * sizeof(QJGlyph2)]());
  std::vector<int32_t> offsets(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    QJGlyph2 g{};
    g.ch = static_cast<uint16_t>(first + i);
    // Each character has four table bytes, x, y, w and h, in the 256 by 128 page, and its advance
    // equals its width.
    g.x = table[4 * i];
    g.y = table[4 * i + 1];
    g.w = table[4 * i + 2];
    g.h = table[4 * i + 3];
    g.shift = g.w;
    std::memcpy(block.get() + i * sizeof(QJGlyph2), &g, sizeof g);
    // Records are packed in ascending character order, which the binary search needs.
    offsets[static_cast<size_t>(i)] = static_cast<int32_t>(i * sizeof(QJGlyph2));
  }
  UseGlyphBlock(std::move(block), count, offsets.data());
  // The page entry covers the whole 256 by 128 texture `texture`. m_pTPE points at it, so
  // GetTexture returns this entry.
  m_ownTPE = {0, 0, 256, 128, 0, 0, 256, 128, 256, 128, static_cast<int16_t>(texture)};
  m_pTPE = &m_ownTPE;
  m_imageWidth = 256;
  m_imageHeight = 128;
}

// -- the newer default font -------------------------------------------------------------------------------

CFontTW::CFontTW(const QJEmbeddedFont* d) {
  Clear();
  // A null description leaves the cleared defaults.
  if (d == nullptr) return;
  const int slot = GR_Texture_Create(d->png, d->pngLength, false, false);
  // Kept apart from m_textureId so that FreeTexture never frees it; only the destructor does.
  m_ownedPageTexture = slot;
  if (const TextureSlot* s = GR_Texture_Get(slot)) {
    m_imageWidth = s->width;
    m_imageHeight = s->height;
  }
  m_ownTPE = {0,
              0,
              static_cast<int16_t>(m_imageWidth),
              static_cast<int16_t>(m_imageHeight),
              0,
              0,
              static_cast<int16_t>(m_imageWidth),
              static_cast<int16_t>(m_imageHeight),
              static_cast<int16_t>(m_imageWidth),
              static_cast<int16_t>(m_imageHeight),
              static_cast<int16_t>(slot)};
  m_pTPE = &m_ownTPE;
  m_size = static_cast<float>(d->size);
  m_bold = d->bold;
  m_italic = d->italic;
  // The low 16 bits give the first character. The next 8 give the charset (0 keeps it), and the
  // top 8 give antialias plus one (0 keeps it). For example, 0x03000020 gives first 32 and
  // antialias 2.
  m_first = static_cast<int32_t>(d->firstCharsetAntialias & 0xFFFF);
  if (((d->firstCharsetAntialias >> 16) & 0xFF) != 0) m_charset = static_cast<int32_t>((d->firstCharsetAntialias >> 16) & 0xFF);
  if ((d->firstCharsetAntialias >> 24) != 0) m_antialias = static_cast<int32_t>(d->firstCharsetAntialias >> 24) - 1;
  m_last = d->last;
  m_xscale = d->xscale;
  m_yscale = d->yscale;
  // One block: each record followed directly by its kerning pairs.
  const int count = std::max(0, d->glyphCount);
  // The first pass sizes the block: each record plus its kerning pairs, with a negative count
  // taken as 0.
  size_t bytes = 0;
  for (int i = 0; i < count; ++i)
    bytes += sizeof(QJGlyph2) + sizeof(QJKerningPair) * static_cast<size_t>(std::max<int16_t>(0, d->glyphs[i].glyph.kerningCount));
  std::shared_ptr<uint8_t[]> block(new uint8_t[std::max<size_t>(bytes, 1)]());
  std::vector<int32_t> offsets(static_cast<size_t>(count));
  size_t at = 0;
  for (int i = 0; i < count; ++i) {
    const QJEmbeddedGlyph& e = d->glyphs[i];
    offsets[static_cast<size_t>(i)] = static_cast<int32_t>(at);
    std::memcpy(block.get() + at, &e.glyph, sizeof(QJGlyph2));
    at += sizeof(QJGlyph2);
    const size_t pairs = static_cast<size_t>(std::max<int16_t>(0, e.glyph.kerningCount));
    // A null kerning pointer still reserves its pairs' space, which stays zeroed.
    if (pairs > 0 && e.kerning != nullptr) std::memcpy(block.get() + at, e.kerning, pairs * sizeof(QJKerningPair));
    at += pairs * sizeof(QJKerningPair);
  }
  UseGlyphBlock(std::move(block), count, offsets.data());
  m_pName = QJStrDup(d->fontName != nullptr ? d->fontName : "");
}

// -- sprite fonts ---------------------------------------------------------------------------------------

namespace {
// The horizontal extent [left, right) of a frame: its page entry's trimmed box, else the visible pixels of
// its own bitmap, else the whole frame.
void FrameExtent(CSprite* sprite, int frame, int* left, int* right) {
  *left = 0;
  *right = sprite->m_width;
  // A frame index at or past the frame count keeps the full width [0, m_width).
  if (frame >= sprite->m_numb) return;
  // Vector sprites skip the page entries and go straight to the bitmaps.
  if (sprite->m_type != SPRITE_TYPE_VECTOR && frame < static_cast<int>(sprite->m_ppTPE.size()) &&
      sprite->m_ppTPE[static_cast<size_t>(frame)] != nullptr) {
    const QJTPageEntry* e = sprite->m_ppTPE[static_cast<size_t>(frame)];
    *left = e->XOffset;
    *right = e->XOffset + e->CropWidth;
    return;
  }
  if (frame < static_cast<int>(sprite->m_bitmaps.size()) && sprite->m_bitmaps[static_cast<size_t>(frame)] != nullptr) {
    int* box = sprite->m_bitmaps[static_cast<size_t>(frame)]->BoundingBox();
    if (box != nullptr) {
      *left = box[0];
      *right = box[2] + 1;
      MemoryManager::Free(box);
    }
  }
}
}  // namespace

CFontTW::CFontTW(int spriteIndex, char const* map, bool proportional, int separation) {
  Clear();
  CSprite* sprite = Sprite_Data(spriteIndex);
  // A missing sprite leaves a cleared font with sprite index -1.
  if (sprite == nullptr) return;
  m_spriteIndex = spriteIndex;
  std::vector<uint16_t> chars;
  bool hasSpace = false;
  if (map != nullptr) {
    const char* p = map;
    while (*p != 0) {
      // Map characters are UTF-8 decoded into 16-bit codes in frame order, so the i-th character
      // belongs to frame i.
      const uint16_t c = utf8_extract_char(&p);
      if (c == 32) hasSpace = true;
      chars.push_back(c);
    }
  }
  // Characters past the frame count are dropped; for example, a 10-character map on 8 frames keeps
  // 8.
  int n = std::min(static_cast<int>(chars.size()), std::max(sprite->m_numb, 0));
  chars.resize(static_cast<size_t>(n));
  const bool addSpace = !hasSpace;
  // When the map has no space, a glyph for 32 is appended after the map's characters.
  if (addSpace) {
    chars.push_back(32);
    ++n;
  }
  std::vector<QJGlyph2> glyphs(static_cast<size_t>(n));
  int16_t widest = 0;
  for (int i = 0; i < n; ++i) {
    QJGlyph2& g = glyphs[static_cast<size_t>(i)];
    g.ch = chars[static_cast<size_t>(i)];
    // w holds the frame index rather than a width. The sort below moves records, and this field
    // keeps each record tied to its frame.
    g.w = static_cast<int16_t>(i);
    g.h = static_cast<int16_t>(sprite->m_height);
    if (!proportional) {
      // Monospaced: every glyph advances by the frame width plus separation.
      g.shift = static_cast<int16_t>(sprite->m_width + separation);
      g.offset = 0;
    } else {
      int left = 0, right = sprite->m_width;
      FrameExtent(sprite, i, &left, &right);
      // Proportional: the advance is the visible extent plus separation, and the offset moves
      // drawing left past the blank columns. For example, extent [2, 9) with separation 1 gives
      // shift 8 and offset -2.
      g.shift = static_cast<int16_t>(right + separation - left);
      g.offset = static_cast<int16_t>(-left);
    }
    // The appended space is left out of the widest measure so that it can take the widest real
    // glyph's advance.
    if (!(addSpace && i == n - 1)) widest = std::max(widest, g.shift);
  }
  if (addSpace) {
    // A map with no characters has no other glyph to measure by: the space is as wide as a frame.
    glyphs.back().shift = n > 1 ? widest : static_cast<int16_t>(sprite->m_width + separation);
  }
  // Sorted by character for the binary search; the sort is stable, so duplicate characters keep
  // their map order.
  std::stable_sort(glyphs.begin(), glyphs.end(), [](const QJGlyph2& a, const QJGlyph2& b) { return a.ch < b.ch; });
  std::shared_ptr<uint8_t[]> block(new uint8_t[static_cast<size_t>(std::max(n, 1)) * sizeof(QJGlyph2)]());
  std::vector<int32_t> offsets(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    std::memcpy(block.get() + i * sizeof(QJGlyph2), &glyphs[static_cast<size_t>(i)], sizeof(QJGlyph2));
    offsets[static_cast<size_t>(i)] = static_cast<int32_t>(i * sizeof(QJGlyph2));
  }
  UseGlyphBlock(std::move(block), n, offsets.data());
  if (n > 0) {
    m_first = glyphs.front().ch;
    // m_last is m_first plus the glyph count, not the highest character code.
    m_last = m_first + n;
  }
}

// -- texture ---------------------------------------------------------------------------------------------

void CFontTW::InitTexture() {
  if (m_glyphSlots != nullptr) return;  // a run-time font's cache owns its texture
  FreeTexture();
  // Sprite fonts, fonts without a name and fonts without alpha bytes get no texture of their own.
  if (m_spriteIndex >= 0 || m_pName == nullptr || m_pName[0] == 0 || m_pAlpha == nullptr) return;
  if (m_imageWidth <= 0 || m_imageHeight <= 0) return;
  m_textureId = GR_Texture_Create_Bytes(m_imageWidth, m_imageHeight, m_pAlpha);
}

void CFontTW::FreeTexture() {
  if (m_glyphSlots != nullptr) return;
  if (m_textureId >= 0 && GR_Texture_Exists(m_textureId)) GR_Texture_Free(m_textureId);
  m_textureId = -1;
}

int64_t CFontTW::GetTexture() const {
  // A page entry wins: its address is returned as the handle. Only fonts without one return the
  // texture id.
  if (m_pTPE != nullptr) return reinterpret_cast<int64_t>(m_pTPE);
  return m_textureId;
}

TFont* CFontTW::GetFont() {
  // Each call allocates a new TFont. Bold sets style bit 1 and italic sets bit 2.
  auto* font = new TFont(this);
  font->SetName(m_pName);
  font->SetSize(m_size);
  font->SetStyle((m_bold ? 1u : 0u) | (m_italic ? 2u : 0u));
  return font;
}

// -- wrappers --------------------------------------------------------------------------------------------

namespace {
CFontTW* F(void* font) { return static_cast<CFontTW*>(font); }
}  // namespace

void* CFont_Create() { return new CFontTW(); }
void CFont_Free(void* font) { delete F(font); }
// The wrappers accept null and return 0, false or null for it. Any other pointer is taken to be a
// CFontTW.
const char* CFont_GetName(void* font) { return font != nullptr ? F(font)->GetName() : nullptr; }
float CFont_GetSize(void* font) { return font != nullptr ? F(font)->GetSize() : 0.0f; }
bool CFont_GetBold(void* font) { return font != nullptr && F(font)->GetBold(); }
bool CFont_GetItalic(void* font) { return font != nullptr && F(font)->GetItalic(); }
int CFont_GetFirst(void* font) { return font != nullptr ? F(font)->GetFirst() : 0; }
int CFont_GetLast(void* font) { return font != nullptr ? F(font)->GetLast() : 0; }
void CFont_Clear(void*) {}
void CFont_Assign(void* font, void* other) {
  // A null `other` still empties the target, because Assign clears before its checks.
  if (font != nullptr) F(font)->Assign(F(other));
}
bool CFont_LoadFromStream(void* font, CStream* stream) { return font != nullptr && F(font)->LoadFromStream(stream); }
void CFont_InitTexture(void* font) {
  if (font != nullptr) F(font)->InitTexture();
}
void CFont_FreeTexture(void* font) {
  if (font != nullptr) F(font)->FreeTexture();
}
void CFont_Draw_String(void* font, float x, float y, const uint16_t* line, uint32_t colour, float alpha) {
  if (font != nullptr) F(font)->Draw_String(x, y, line, colour, alpha);
}
void CFont_Draw_String_Transformed(void* font, float x, float y, const uint16_t* line, float xscale, float yscale,
                                   float angle, uint32_t colour, float alpha) {
  if (font != nullptr) F(font)->Draw_String_Transformed(x, y, line, xscale, yscale, angle, colour, alpha);
}
void CFont_Draw_String_Color(void* font, float x, float y, const uint16_t* line, uint32_t c1, uint32_t c2,
                             uint32_t c3, uint32_t c4, float alpha) {
  if (font != nullptr) F(font)->Draw_String_Color(x, y, line, c1, c2, c3, c4, alpha);
}
void CFont_Draw_String_Transformed_Color(void* font, float x, float y, const uint16_t* line, float xscale,
                                         float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                         uint32_t c4, float alpha) {
  if (font != nullptr) F(font)->Draw_String_Transformed_Color(x, y, line, xscale, yscale, angle, c1, c2, c3, c4, alpha);
}
int CFont_TextWidth(void* font, const uint16_t* line) { return font != nullptr ? F(font)->TextWidth(line) : 0; }
int CFont_TextHeight(void* font, const uint16_t* line) { return font != nullptr ? F(font)->TextHeight(line) : 0; }
