// Run-time fonts: reading a font file through FreeType into glyph records and a glyph cache whose cells
// are rasterised on first use and taken over oldest-filled first.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/load_save.h"
#include "gfx/gl_capabilities.h"
#include "gfx/graphics_flush.h"
#include "gfx/texture.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_batch.h"
#include "resource/font.h"
#include "resource/font_freetype.h"
#include "resource/font_glyph_bitmap.h"

// The CFontTW constructor reads this flag: nonzero gives fonts created afterwards antialias mode
// 3, and zero gives them 0.
uint8_t g_FontAntialias = 1;

namespace {
// Each cell is reset to this value before a glyph is drawn, so nothing of the previous owner's
// pixels remains.
constexpr uint32_t kClearPixel = 0x00FFFFFFu;  // white, alpha 0
// Each glyph keeps at most this many kerning pairs, taken from characters earlier in map order.
constexpr int kMaxKerningPairs = 128;
// Pixels added to the cell width and height when estimating how many cells a texture side holds.
constexpr int kCellAllowance = 4;

// A 26.6 value rounded up to whole pixels.
int64_t Ceil26(int64_t v) { return (v + 63) >> 6; }
// Saturates instead of wrapping: 40000 becomes 32767.
int16_t Clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

void OpenError(int error, const char* name) {
  dbg_csol->Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", static_cast<unsigned>(error),
                   error, name);
}

// The face's size metrics, rounded up to pixels.
int64_t CellWidth(FT_Face face) { return Ceil26(face->size->metrics.max_advance); }
int64_t CellHeight(FT_Face face) { return Ceil26(face->size->metrics.height); }

struct Record {
  QJGlyph2 glyph;
  std::vector<QJKerningPair> kerning;
};
}  // namespace

int GlyphBitmapAlpha(const FT_Bitmap& bitmap, int row, int column) {
  // A negative pitch stores the rows bottom up.
  const ptrdiff_t pitch = bitmap.pitch;
  // Example: with 10 rows and pitch -4, row 0 starts at byte 36 of the buffer.
  const unsigned char* line = pitch >= 0 ? bitmap.buffer + row * pitch
                                         : bitmap.buffer + (static_cast<ptrdiff_t>(bitmap.rows) - 1 - row) * -pitch;
  switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
      // Eight pixels per byte, leftmost in the high bit: column 10 reads byte 1 with mask 0x20.
      return (line[column >> 3] & (0x80 >> (column & 7))) != 0 ? 255 : 0;
    case FT_PIXEL_MODE_GRAY:
    case FT_PIXEL_MODE_LCD:
    case FT_PIXEL_MODE_LCD_V:
      return line[column];
    case FT_PIXEL_MODE_GRAY2:
      // Four pixels per byte starting from the high end: column 5 reads bits 4 and 5 of byte 1,
      // and a value of 3 gives 189.
      return ((line[column >> 2] >> (6 - 2 * (column & 3))) & 3) * 63;
    case FT_PIXEL_MODE_GRAY4:
      // Two pixels per byte, with even columns in the high nibble; a value of 15 gives 105.
      return ((line[column >> 1] >> ((column & 1) != 0 ? 0 : 4)) & 15) * 7;
    default:
      return -1;
  }
}

// -- the cache --------------------------------------------------------------------------------------------

void QJFTGlyphCache::Init(int width, int height, int, FT_FaceRec_* face, int maxGlyphs) {
  // Releasing first lets Init run again on a live cache without leaking its texture or its slots.
  Release();
  m_face = face;
  m_gapX = m_gapY = 2;
  m_cellWidth = static_cast<int32_t>(std::clamp<int64_t>(CellWidth(face), 1, MAX_TEXTURE_SIZE));
  m_cellHeight = static_cast<int32_t>(std::clamp<int64_t>(CellHeight(face), 1, MAX_TEXTURE_SIZE));
  m_textureWidth = width;
  m_textureHeight = height;
  // Cells per row times rows, each cell with a 2-pixel gap and 4 pixels kept for the edges.
  // Example: a 256 by 256 texture with 20 by 24 cells holds 11 * 9 = 99.
  const int64_t capacity = int64_t{std::max(0, (width - 4) / (m_cellWidth + 2))} *
                           std::max(0, (height - 4) / (m_cellHeight + 2));
  // At most maxGlyphs slots, and at least one even when no cell fits; GetLRUSlot clips its writes
  // to the texture.
  m_slotCount = static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>(maxGlyphs, capacity)));
  m_textureId = GR_Texture_Create_Empty(width, height, false, false, 4);
  m_texture = GR_Texture_Get_Surface(m_textureId);
  if (m_texture != nullptr && m_texture->pixels != nullptr) {
    auto* pixels = reinterpret_cast<uint32_t*>(m_texture->pixels);
    std::fill(pixels, pixels + static_cast<size_t>(m_texture->width) * static_cast<size_t>(m_texture->height),
              kClearPixel);
  }
  m_slots = static_cast<QJFTSlot*>(
      MemoryManager::Alloc(static_cast<size_t>(m_slotCount) * sizeof(QJFTSlot), MX_TAG, true));
  int x = m_gapX, y = m_gapY;
  // Slots are linked head to tail in layout order, and m_head and m_tail must be null here, as
  // Release leaves them. A row wraps once the next cell would pass the right edge: with width 256
  // and cells 20 wide, x runs 2, 24, ... 222, then 244 exceeds 236 and wraps.
  for (int i = 0; i < m_slotCount; ++i) {
    QJFTSlot* s = &m_slots[i];
    s->x = x;
    s->y = y;
    s->frame = -1;
    s->prev = m_tail;
    if (m_tail != nullptr) m_tail->next = s;
    if (m_head == nullptr) m_head = s;
    m_tail = s;
    x += m_cellWidth + m_gapX;
    if (x > width - m_cellWidth) {
      x = m_gapX;
      y += m_cellHeight + m_gapY;
    }
  }
}

void QJFTGlyphCache::Release() {
  // Quads still queued sample this texture: draw them before it goes (a font deleted in the frame it drew).
  if (m_texture != nullptr && g_pLastTexture == m_texture && g_LastPrimType != -1) Graphics::Flush();
  // The texture is freed only while its id still resolves to this cache's surface; the fields are
  // reset in every case.
  if (m_textureId >= 0 && GR_Texture_Exists(m_textureId) && GR_Texture_Get_Surface(m_textureId) == m_texture)
    GR_Texture_Free(m_textureId);
  m_textureId = -1;
  m_texture = nullptr;
  MemoryManager::Free(m_slots);
  m_slots = nullptr;
  m_head = m_tail = nullptr;
  m_slotCount = 0;
}

// Hands out the tail slot, the one assigned longest ago or never, and moves it to the head, so
// slots are reused in the order they were filled. Returns null before Init or after Release.
QJFTSlot* QJFTGlyphCache::GetLRUSlot(QJGlyph2* glyph, int frame, bool antialias) {
  QJFTSlot* slot = m_tail;
  if (slot == nullptr) return nullptr;
  if (slot != m_head) {
    m_tail = slot->prev;
    m_tail->next = nullptr;
    slot->prev = nullptr;
    slot->next = m_head;
    m_head->prev = slot;
    m_head = slot;
  }
  // The previous owner loses its cell. An x and y of -1 mark a glyph as not cached, which is also
  // how CreateFromMemory sets them at first.
  if (slot->glyph != nullptr) {
    // Quads already queued may sample this cell: draw them before its pixels change.
    if (slot->frame == frame) Graphics::Flush();
    slot->glyph->x = slot->glyph->y = -1;
  }
  slot->glyph = glyph;
  glyph->x = static_cast<int16_t>(slot->x);
  glyph->y = static_cast<int16_t>(slot->y);

  // The texture may have been freed behind the cache's back (a renderer reset): write nothing then.
  Texture* texture = GR_Texture_Get_Surface(m_textureId) == m_texture ? m_texture : nullptr;
  if (texture == nullptr || texture->pixels == nullptr) return slot;
  // The cell clipped to the texture.
  const int left = std::max(slot->x, 0), top = std::max(slot->y, 0);
  const int right = std::min(slot->x + m_cellWidth, texture->width);
  const int bottom = std::min(slot->y + m_cellHeight, texture->height);
  auto* pixels = reinterpret_cast<uint32_t*>(texture->pixels);
  const auto at = [&](int x, int y) -> uint32_t& {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(texture->width) + static_cast<size_t>(x)];
  };
  // The clipped cell is cleared first, so a glyph that fails to load or render leaves an empty
  // cell.
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) at(x, y) = kClearPixel;

  FT_Face face = m_face;
  // Without a face or a library, the cleared cell is still uploaded below.
  if (face != nullptr && g_FreeTypeLibrary != nullptr) {
    const FT_UInt index = FT_Get_Char_Index(face, glyph->ch);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
        FT_Render_Glyph(face->glyph, antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      if (bitmap.rows > 0 && bitmap.buffer != nullptr) {
        // The number of rows from the cell top down to the glyph's top: the ascender minus the
        // bearing, rounded up and never negative. Example: ascender 768 and bearing 640 in 26.6
        // give (768 + 63 - 640) >> 6 = 2.
        const int64_t yo = std::max<int64_t>(
            0, (face->size->metrics.ascender + 63 - face->glyph->metrics.horiBearingY) >> 6);
        // Rows are cut off at the clipped cell bottom, so a glyph taller than its cell loses its
        // lower rows.
        const int rows = static_cast<int>(std::min<int64_t>(bitmap.rows, std::max<int64_t>(0, bottom - slot->y - yo)));
        // Columns are cut at the clipped right edge, so a wider glyph loses its right columns.
        const int columns = std::min(static_cast<int>(bitmap.width), right - slot->x);
        for (int r = 0; r < rows; ++r) {
          const int y = slot->y + static_cast<int>(yo) + r;
          if (y < top) continue;
          for (int c = std::max(0, left - slot->x); c < columns; ++c) {
            const int alpha = GlyphBitmapAlpha(bitmap, r, c);
            if (alpha < 0) break;
            at(slot->x + c, y) = 0x00FFFFFFu | static_cast<uint32_t>(alpha) << 24;
          }
        }
      }
    }
  }
  Graphics::UpdateRegion(texture, slot->x, slot->y, m_cellWidth, m_cellHeight);
  return slot;
}

// -- creating a run-time font -----------------------------------------------------------------------------

CFontTW::CFontTW(char const* file, float size, bool bold, bool italic, int first, int last) {
  Clear();
  m_pName = QJStrDup(file != nullptr ? file : "");
  m_size = size;
  m_bold = bold;
  m_italic = italic;
  // The range is held to 0..255: a first of -5 becomes 0, and a last of 1000 becomes 255.
  m_first = std::max(first, 0);
  m_last = std::min(last, 255);
  m_charset = 0;
  // A font's antialias mode is fixed when the font is created, from the setting at that moment.
  m_antialias = g_FontAntialias != 0 ? 3 : 0;
  CreateIt();
}

// A save-area file is used before a bundled file of the same name. The bytes read are handed to
// CreateFromMemory, which owns them from then on.
bool CFontTW::CreateIt() {
  const char* name = m_pName != nullptr ? m_pName : "";
  int length = 0;
  char* bytes = nullptr;
  if (LoadSave::SaveFileExists(name))
    bytes = LoadSave::ReadSaveFile(name, &length);
  else if (LoadSave::BundleFileExists(name))
    bytes = LoadSave::ReadBundleFile(name, &length);
  if (bytes == nullptr) {
    dbg_csol->Output("FreeType :: unable to find font file %s\n", name);
    return false;
  }
  return CreateFromMemory(reinterpret_cast<uint8_t*>(bytes), length);
}

bool CFontTW::CreateFromMemory(uint8_t* bytes, int length) {
  const char* name = m_pName != nullptr ? m_pName : "";
  // The bytes stay in m_pFontFile because a FreeType memory face reads from them for as long as
  // the face lives.
  m_pFontFile = bytes;
  m_fontFileSize = length;

  // Every failure releases the face, if there is one, and the file bytes, leaving the font without
  // a file.
  const auto refuse = [this](FT_Face face) {
    if (face != nullptr) FT_Done_Face(face);
    MemoryManager::Free(m_pFontFile);
    m_pFontFile = nullptr;
    m_fontFileSize = 0;
    return false;
  };
  // A zero error with a null library happens once the library has been closed at exit; both cases
  // are reported as a file that does not open.
  if (const int error = FreeType_Open(); error != 0 || g_FreeTypeLibrary == nullptr) {
    OpenError(error, name);
    return refuse(nullptr);
  }
  FT_Face face = nullptr;
  if (const FT_Error error = FT_New_Memory_Face(g_FreeTypeLibrary, m_pFontFile, length, 0, &face); error != 0) {
    OpenError(error, name);
    return refuse(nullptr);
  }
  // truncate(size * 64), kept within what the 26.6 argument holds.
  const double height26 = std::isfinite(m_size) ? std::clamp(std::trunc(double{m_size} * 64.0), -1.0e9, 1.0e9) : 0.0;
  // A width of 0 means the same as the height. At 96 dpi, a size of 12 is 768 in 26.6 and renders
  // 16 pixels high.
  if (const FT_Error error = FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(height26), 96, 96); error != 0) {
    dbg_csol->Output("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", static_cast<unsigned>(error),
                     error);
    return refuse(face);
  }
  // A damaged face may give no size to lay cells out by: refused as a file that does not open.
  if (CellWidth(face) <= 0 || CellHeight(face) <= 0) {
    OpenError(FT_Err_Invalid_File_Format, name);
    return refuse(face);
  }
  // Glyphs are looked up by Unicode code, so a face without a Unicode map is refused.
  if (const FT_Error error = FT_Select_Charmap(face, FT_ENCODING_UNICODE); error != 0) {
    dbg_csol->Output("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n",
                     static_cast<unsigned>(error), error);
    return refuse(face);
  }

  // The map's characters in map order with their glyph indices. Text is UTF-16 code units, so characters
  // beyond them could never be looked up (and would alias other characters as 16-bit codes): left out.
  std::vector<std::pair<uint16_t, FT_UInt>> map;
  FT_UInt index = 0;
  for (FT_ULong ch = FT_Get_First_Char(face, &index); index != 0; ch = FT_Get_Next_Char(face, ch, &index))
    if (ch <= 0xFFFF) map.emplace_back(static_cast<uint16_t>(ch), index);

  std::vector<Record> records;
  records.reserve(map.size() + 1);
  // Entry 0: a space made by hand, at (0, 0) so it never takes a cell.
  Record space{};
  space.glyph.ch = 32;
  if (FT_Load_Glyph(face, FT_Get_Char_Index(face, 32), FT_LOAD_DEFAULT) == 0)
    space.glyph.shift = Clamp16(Ceil26(face->glyph->metrics.horiAdvance));
  records.push_back(space);
  const bool kerning = FT_HAS_KERNING(face);
  const int64_t ascender = face->size->metrics.ascender;
  for (size_t i = 0; i < map.size(); ++i) {
    Record r{};
    r.glyph.ch = map[i].first;
    // -1 marks the glyph as not cached until GetLRUSlot gives it a cell; a glyph that fails to
    // load keeps zero size, shift and offset.
    r.glyph.x = r.glyph.y = -1;
    if (FT_Load_Glyph(face, map[i].second, FT_LOAD_DEFAULT) == 0) {
      const FT_Glyph_Metrics& m = face->glyph->metrics;
      r.glyph.w = Clamp16(Ceil26(m.width));
      // The height counts from the ascender line at the cell top down to the glyph's bottom,
      // matching GetLRUSlot's row offset. Example: height 640, ascender 768 and bearing 640 give
      // (640 + 768 + 63 - 640) >> 6 = 12.
      r.glyph.h = Clamp16((int64_t{m.height} + ascender + 63 - m.horiBearingY) >> 6);
      r.glyph.shift = Clamp16(Ceil26(m.horiAdvance));
      r.glyph.offset = Clamp16(Ceil26(m.horiBearingX));
    }
    if (kerning) {
      // Pairs take characters earlier in map order as the left character, at most 128 per glyph. A
      // repeated character code and zero kerning are skipped, and a face without kerning leaves
      // the count at 0.
      for (size_t j = 0; j < i && r.kerning.size() < kMaxKerningPairs; ++j) {
        if (map[j].first == map[i].first) continue;
        FT_Vector k{};
        if (FT_Get_Kerning(face, map[j].second, map[i].second, FT_KERNING_DEFAULT, &k) == 0 && k.x != 0)
          r.kerning.push_back({map[j].first, Clamp16(Ceil26(k.x))});
      }
      r.glyph.kerningCount = static_cast<int16_t>(r.kerning.size());
    }
    records.push_back(std::move(r));
  }
  // Records are sorted by character code. The sort is stable, so a character 32 from the map stays
  // after the hand-made space.
  std::stable_sort(records.begin(), records.end(),
                   [](const Record& a, const Record& b) { return a.glyph.ch < b.glyph.ch; });

  // One writable block owns every record (with its kerning pairs); fonts made by Assign share it.
  size_t total = 0;
  // Each record is followed directly by its pairs: a glyph with 3 pairs takes sizeof(QJGlyph2) + 3
  // * sizeof(QJKerningPair) bytes before the next record's offset.
  for (const Record& r : records) total += sizeof(QJGlyph2) + r.kerning.size() * sizeof(QJKerningPair);
  std::shared_ptr<uint8_t[]> block(new uint8_t[std::max<size_t>(total, 1)]());
  std::vector<int32_t> offsets(records.size());
  size_t at = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    offsets[i] = static_cast<int32_t>(at);
    std::memcpy(block.get() + at, &records[i].glyph, sizeof(QJGlyph2));
    at += sizeof(QJGlyph2);
    if (!records[i].kerning.empty())
      std::memcpy(block.get() + at, records[i].kerning.data(), records[i].kerning.size() * sizeof(QJKerningPair));
    at += records[i].kerning.size() * sizeof(QJKerningPair);
  }
  const int count = static_cast<int>(records.size());
  UseGlyphBlock(std::move(block), count, offsets.data());
  m_lineHeight = static_cast<int32_t>(std::clamp<int64_t>(CellHeight(face), 0, INT32_MAX));

  // The texture side: from the largest allowed, halved while it would hold far more cells than needed;
  // never beyond the texture limit and never too small for one cell.
  const int64_t cellArea = (CellWidth(face) + kCellAllowance) * (m_lineHeight + kCellAllowance);
  // The number of glyphs the cache must hold at once: the requested character range, or all
  // records when last is not above first. Example: first 32, last 127 and 500 records give n = 96.
  const int64_t range = m_last > m_first ? int64_t{m_last} - m_first : count;
  const int64_t n = std::min<int64_t>(count, range + 1);
  const int64_t largest = std::max(1, MAX_TEXTURE_SIZE);
  int64_t side = std::clamp<int64_t>(g_nFontTextureSize, 1, largest);
  while (side > 1 && side * side / cellArea > 4 * n) side /= 2;
  const int64_t oneCell = std::max(CellWidth(face), CellHeight(face)) + 3 * m_cache.m_gapX;
  // Raising the side to one cell's size comes after the halving, so a large cell can push the side
  // back up, though never past the limit.
  side = std::clamp<int64_t>(std::max(side, oneCell), 1, largest);

  m_cache.Init(static_cast<int>(side), static_cast<int>(side), 16, face, static_cast<int>(n));
  m_glyphSlots = static_cast<QJFTSlot**>(
      MemoryManager::Alloc(static_cast<size_t>(std::max(count, 1)) * sizeof(QJFTSlot*), MX_TAG, true));
  m_textureId = m_cache.m_textureId;
  m_margin = 0.0f;
  return true;
}

// Returns the index of the first face in the file whose bold and italic flags equal style exactly,
// or -1; other style flags are ignored. Example: style FT_STYLE_FLAG_BOLD matches a bold face but
// not a bold italic one.
int FindFaceIndex(unsigned char* data, int size, long style) {
  if (data == nullptr || size <= 0 || FreeType_Open() != 0 || g_FreeTypeLibrary == nullptr) return -1;
  FT_Face face = nullptr;
  // A face index of -1 opens the file only far enough to learn how many faces it holds.
  if (FT_New_Memory_Face(g_FreeTypeLibrary, data, size, -1, &face) != 0) return -1;
  const FT_Long faces = face->num_faces;
  FT_Done_Face(face);
  for (FT_Long i = 0; i < faces; ++i) {
    // A face that fails to open ends the search with -1, even if a later face would match.
    if (FT_New_Memory_Face(g_FreeTypeLibrary, data, size, i, &face) != 0) return -1;
    const long flags = face->style_flags & (FT_STYLE_FLAG_ITALIC | FT_STYLE_FLAG_BOLD);
    FT_Done_Face(face);
    if (flags == style) return static_cast<int>(i);
  }
  return -1;
}
