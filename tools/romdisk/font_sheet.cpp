// The debug font sheet: DejaVu Sans Mono rasterised by FreeType at 12 pixels, white glyphs in alpha.
// Glyph cells are the advance wide and 13 rows high with the baseline on the same row for every glyph;
// glyphs that reach lower than the cell (the descenders) get a 15-row cell, so the font's line height is 15.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "artwork.h"

namespace romdisk {
namespace {

constexpr int kPixelSize = 12;
constexpr int kCellHeight = 13;
constexpr int kTallCellHeight = 15;
constexpr int kRowPitch = kTallCellHeight + 1;

struct Library {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Library() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

bool Render(FT_Face face, int c) {
  const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
  return index != 0 && FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0 &&
         face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
}

}  // namespace

bool DrawFontSheet(const std::string& fontPath, FontSheet* sheet, std::string* error) {
  Library ft;
  if (FT_Init_FreeType(&ft.library) != 0 || FT_New_Face(ft.library, fontPath.c_str(), 0, &ft.face) != 0 ||
      FT_Set_Pixel_Sizes(ft.face, 0, kPixelSize) != 0) {
    *error = "cannot load the font " + fontPath;
    return false;
  }
  // The baseline sits one row below the highest glyph top of the printable ASCII range, leaving a blank row
  // above every glyph; letters with descenders then reach past the 13-row cell.
  int tallest = 0;
  for (int c = 33; c < 127; ++c)
    if (Render(ft.face, c)) tallest = std::max(tallest, ft.face->glyph->bitmap_top);
  const int baseline = std::min(tallest + 1, kCellHeight - 2);

  sheet->alpha.assign(kSheetWidth * kSheetHeight, 0);
  sheet->table.clear();
  int x = 1;
  int y = 1;
  for (int c = kFirstChar; c <= kLastChar; ++c) {
    const bool drawn = Render(ft.face, c);
    const int advance = drawn ? static_cast<int>(ft.face->glyph->advance.x >> 6)
                              : static_cast<int>(ft.face->size->metrics.max_advance >> 6);
    if (x + advance + 1 > kSheetWidth) {
      x = 1;
      y += kRowPitch;
    }
    int height = kCellHeight;
    if (drawn) {
      const FT_GlyphSlot glyph = ft.face->glyph;
      const int top = baseline - glyph->bitmap_top;
      if (top + static_cast<int>(glyph->bitmap.rows) > kCellHeight) height = kTallCellHeight;
      for (int row = 0; row < static_cast<int>(glyph->bitmap.rows); ++row)
        for (int col = 0; col < static_cast<int>(glyph->bitmap.width); ++col) {
          const int cx = glyph->bitmap_left + col;
          const int cy = top + row;
          if (cx < 0 || cx >= advance || cy < 0 || cy >= height) continue;
          sheet->alpha[(y + cy) * kSheetWidth + x + cx] = glyph->bitmap.buffer[row * glyph->bitmap.pitch + col];
        }
    }
    sheet->table.insert(sheet->table.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                             static_cast<uint8_t>(advance), static_cast<uint8_t>(height)});
    x += advance + 1;
  }
  if (y + kRowPitch > kSheetHeight) {
    *error = "the glyphs do not fit the sheet";
    return false;
  }
  return true;
}

}  // namespace romdisk
