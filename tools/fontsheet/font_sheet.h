#pragma once
// The one font-sheet rasteriser of the build: a TrueType face drawn by FreeType into a sheet of white glyphs
// in alpha, with one record per character (its cell on the sheet, its advance and its pen offset). Glyphs
// are laid out left to right in rows of cells one pixel apart; every cell is the glyph's advance wide and
// `cellHeight` rows high with the baseline on the same row of every cell, and a glyph that reaches below
// the cell gets `tallCellHeight` rows instead. The same face, options and FreeType always give the same
// bytes. It feeds the built-in debug font, the compiled-in default font and the data-file fonts.
#include <cstdint>
#include <string>
#include <vector>

namespace fontsheet {

struct Options {
  int pixelSize = 12;       // FreeType's nominal pixel size
  int first = 32;           // characters first..last (inclusive)
  int last = 126;
  int sheetWidth = 256;
  int sheetHeight = 128;    // 0: as tall as the rows need
  int cellHeight = 13;
  int tallCellHeight = 15;  // cells of glyphs reaching below cellHeight; also the row pitch (plus one)
  // Rows kept above the tallest glyph top of the printable ASCII range (the baseline sits that far below
  // it, but never lower than cellHeight - 2 rows).
  int topMargin = 1;
};

struct Glyph {
  uint16_t ch = 0;
  int16_t x = 0, y = 0, w = 0, h = 0;
  int16_t shift = 0;   // advance
  int16_t offset = 0;  // pen to the cell's left edge
};

struct Sheet {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> alpha;  // width x height, rows from the top
  std::vector<Glyph> glyphs;   // first..last in order
  int lineHeight = 0;          // the tallest cell
  // White RGBA pixels with the alpha, rows from the top.
  std::vector<uint8_t> Rgba() const;
};

// False with a message when the face cannot be loaded or the glyphs do not fit the sheet.
bool Rasterise(const std::string& fontPath, const Options& options, Sheet* sheet, std::string* error);

}  // namespace fontsheet
