/*
 * Rasterise loads a FreeType face and finds the tallest glyph top among the printable characters
 * to fix one baseline for every cell. It then lays out every character's cell in a first pass, so
 * an open-height sheet knows its size, and renders each glyph again in a second pass into the
 * alpha buffer, clipped to its cell, recording one Glyph per character. Render is shared by all
 * passes and leaves its bitmap in face->glyph only until the next call, and Library releases
 * FreeType on every return.
 */
#include "fontsheet/font_sheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace fontsheet {
namespace {

// The destructor frees the face before the library that owns it, and frees only what was created,
// so an early return after a partial load is covered.
struct Library {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Library() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

// True only when the character has a glyph, it loads and renders, and the bitmap is 8-bit gray,
// which the one-byte-per-pixel copy in Rasterise depends on.
bool Render(FT_Face face, int c) {
  const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
  return index != 0 && FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0 &&
         face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
}

}  // namespace

std::vector<uint8_t> Sheet::Rgba() const {
  std::vector<uint8_t> out;
  out.reserve(alpha.size() * 4);
  // Each alpha byte becomes a white pixel: 128 gives 255, 255, 255, 128.
  for (const uint8_t a : alpha) out.insert(out.end(), {255, 255, 255, a});
  return out;
}

bool Rasterise(const std::string& fontPath, const Options& o, Sheet* sheet, std::string* error) {
  Library ft;
  if (FT_Init_FreeType(&ft.library) != 0 || FT_New_Face(ft.library, fontPath.c_str(), 0, &ft.face) != 0 ||
      FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(o.pixelSize)) != 0) {
    *error = "cannot load the font " + fontPath;
    return false;
  }
  int tallest = 0;
  for (int c = 33; c < 127; ++c)
    if (Render(ft.face, c)) tallest = std::max(tallest, ft.face->glyph->bitmap_top);
  // Example: tallest top 9, topMargin 1, cellHeight 13 gives min(10, 11) = 10.
  const int baseline = std::min(tallest + o.topMargin, o.cellHeight - 2);
  // Rows sit one pixel apart even for tall cells: tallCellHeight 15 gives a pitch of 16.
  const int pitch = o.tallCellHeight + 1;

  // Lay out first, so that a sheet of open height knows its size before drawing.
  struct Cell {
    int x, y, advance;
    bool drawn;
  };
  std::vector<Cell> cells;
  int x = 1, y = 1;
  for (int c = o.first; c <= o.last; ++c) {
    const bool drawn = Render(ft.face, c);
    // Advances are 26.6 fixed point, so >> 6 gives whole pixels; a character without a glyph still
    // gets a blank cell of the face's widest advance.
    const int advance = drawn ? static_cast<int>(ft.face->glyph->advance.x >> 6)
                              : static_cast<int>(ft.face->size->metrics.max_advance >> 6);
    // Example: width 256, x 250, advance 7 gives 258 > 256, so the cell moves to x 1 of the next
    // row.
    if (x + advance + 1 > o.sheetWidth) {
      x = 1;
      y += pitch;
    }
    cells.push_back({x, y, advance, drawn});
    x += advance + 1;
  }
  sheet->width = o.sheetWidth;
  // With an open height the last row always fits; with a fixed one, y 97 and pitch 16 need 113
  // rows.
  sheet->height = o.sheetHeight > 0 ? o.sheetHeight : y + pitch;
  if (y + pitch > sheet->height) {
    *error = "the glyphs do not fit the sheet";
    return false;
  }
  sheet->alpha.assign(static_cast<size_t>(sheet->width) * static_cast<size_t>(sheet->height), 0);
  sheet->glyphs.clear();
  sheet->lineHeight = 0;
  for (int c = o.first; c <= o.last; ++c) {
    const Cell& cell = cells[static_cast<size_t>(c - o.first)];
    int height = o.cellHeight;
    // The glyph is rendered again because face->glyph now holds the last character of the layout
    // pass.
    if (cell.drawn && Render(ft.face, c)) {
      const FT_GlyphSlot glyph = ft.face->glyph;
      const int top = baseline - glyph->bitmap_top;
      // Example: top 3 plus 12 rows gives 15 > 13, so the cell gets tallCellHeight rows.
      if (top + static_cast<int>(glyph->bitmap.rows) > o.cellHeight) height = o.tallCellHeight;
      for (int row = 0; row < static_cast<int>(glyph->bitmap.rows); ++row)
        for (int col = 0; col < static_cast<int>(glyph->bitmap.width); ++col) {
          const int cx = glyph->bitmap_left + col;
          const int cy = top + row;
          // Pixels left of the pen, past the advance, or outside the cell's rows are dropped.
          if (cx < 0 || cx >= cell.advance || cy < 0 || cy >= height) continue;
          sheet->alpha[static_cast<size_t>(cell.y + cy) * static_cast<size_t>(sheet->width) +
                       static_cast<size_t>(cell.x + cx)] = glyph->bitmap.buffer[row * glyph->bitmap.pitch + col];
        }
    }
    Glyph g;
    g.ch = static_cast<uint16_t>(c);
    g.x = static_cast<int16_t>(cell.x);
    g.y = static_cast<int16_t>(cell.y);
    g.w = static_cast<int16_t>(cell.advance);
    g.h = static_cast<int16_t>(height);
    // The cell starts at the pen, so its width and the shift are both the advance and the offset
    // is 0.
    g.shift = static_cast<int16_t>(cell.advance);
    g.offset = 0;
    sheet->glyphs.push_back(g);
    sheet->lineHeight = std::max(sheet->lineHeight, height);
  }
  return true;
}

}  // namespace fontsheet
