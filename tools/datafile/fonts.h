#pragma once
// Writer of the fonts chunk "FONT": a table of font records by slot (an absent font gives offset 0). The
// newer record (files of version 17 and above) carries the ascender offset before the glyph count; the
// older one does not. A fractional size is written as the f32 with its sign bit set (newer records only);
// glyph records follow their font, each 16 bytes with a kerning count of 0.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datafile/atlas.h"
#include "datafile/writer.h"
#include "fontsheet/font_sheet.h"

namespace datafile {

struct FontGlyphDesc {
  uint16_t ch = 0;
  int16_t x = 0, y = 0, w = 0, h = 0, shift = 0, offset = 0;
};

struct FontDesc {
  std::string name;      // the resource name the font table keeps
  std::string fontName;  // the typeface
  float size = 12.0f;
  bool bold = false, italic = false;
  int32_t first = 32;
  int32_t charset = 0;    // 0: not given
  int32_t antialias = -1; // -1: not given
  int32_t last = 127;
  float xscale = 1.0f, yscale = 1.0f;
  int32_t ascenderOffset = 0;  // newer records only
  int pageEntry = -1;          // position in the page-entry list handed to WriteFonts (-1: none)
  // In ascending character order; an absent glyph is written as offset 0.
  std::vector<std::optional<FontGlyphDesc>> glyphs{};
};

// Writes "FONT" for a file of version `wadVersion`. Page entries are positions in `*pageEntries`, which must
// hold the TPAG entry pieces by the time the file is finished. A WriterError for a fractional size in an
// older record, glyphs out of order or an entry position outside the list.
Handle WriteFonts(Writer& w, const std::vector<std::optional<FontDesc>>& fonts, int32_t wadVersion,
                  const std::vector<Handle>* pageEntries);

// The atlas image of a rasterised sheet (kept whole) and a font description of its glyphs on page entry
// `pageEntry`.
AtlasImage FontSheetImage(const fontsheet::Sheet& sheet);
FontDesc FontFromSheet(const fontsheet::Sheet& sheet, const std::string& name, const std::string& fontName,
                       float size, bool bold, bool italic, int pageEntry);

}  // namespace datafile
