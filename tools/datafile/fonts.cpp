/*
 * Writes FONT records and turns a rasterised font sheet into an atlas image and a matching font
 * description. For each font, WriteFonts writes the glyph pieces before the font record and packs
 * the size, style flags, character range, charset and antialias into it. The record's page-entry
 * word is left as 0 and patched after placement with the offset of the chosen entry in
 * *pageEntries. FontFromSheet takes its glyph rectangles from the same sheet whose pixels
 * FontSheetImage returns.
 */
#include "datafile/fonts.h"

#include <cmath>
#include <cstring>

namespace datafile {

Handle WriteFonts(Writer& w, const std::vector<std::optional<FontDesc>>& fonts, int32_t wadVersion,
                  const std::vector<Handle>* pageEntries) {
  // Versions 17 and above get the ascender offset and may use the sign-bit size form.
  const bool newer = wadVersion > 16;
  return WriteTableChunk(w, "FONT", fonts, [&](Handle chunk, const FontDesc& f) {
    const Handle name = w.Text(chunk, f.name);
    const Handle fontName = w.Text(chunk, f.fontName);
    std::vector<Handle> glyphs;
    int previous = -1;
    for (const std::optional<FontGlyphDesc>& g : f.glyphs) {
      if (!g) {
        glyphs.push_back(kNone);
        continue;
      }
      // The order must be strictly ascending, so a repeated code is rejected too. Absent glyphs
      // skip the check, so previous holds the last present glyph.
      if (static_cast<int>(g->ch) <= previous) throw WriterError("font glyphs out of character order");
      previous = g->ch;
      const Handle piece = w.Piece(chunk);
      // Eight 16-bit words make 16 bytes; the final 0 is the kerning count.
      w.At(piece).U16(g->ch).S16(g->x).S16(g->y).S16(g->w).S16(g->h).S16(g->shift).S16(g->offset).S16(0);
      glyphs.push_back(piece);
    }
    const Handle record = w.Piece(chunk);
    PieceWriter r = w.At(record);
    r.Offset(name).Offset(fontName);
    // A whole, non-negative size is written as an int32, so 12.0 gives 12. Sizes such as 10.5, or
    // -3.0, take the f32 branch.
    if (f.size == std::floor(f.size) && f.size >= 0.0f) {
      r.S32(static_cast<int32_t>(f.size));
    } else {
      if (!newer) throw WriterError("a fractional font size needs a newer record");
      uint32_t bits;
      const float magnitude = std::fabs(f.size);
      std::memcpy(&bits, &magnitude, sizeof bits);
      // The magnitude's bits are stored with bit 31 set, so the remaining bits always read back as
      // a positive size.
      r.U32(bits | 0x80000000u);
    }
    r.U32(f.bold ? 1 : 0).U32(f.italic ? 1 : 0);
    const uint32_t charset = static_cast<uint32_t>(f.charset) & 0xFF;
    // The stored value is antialias plus one, so 0 can mean not given: antialias 2 gives 3 and -1
    // gives 0.
    const uint32_t antialias = f.antialias >= 0 ? static_cast<uint32_t>(f.antialias + 1) & 0xFF : 0;
    // The low 16 bits hold the first character, bits 16-23 the charset and bits 24-31 antialias+1.
    // For example, first 32, charset 1 and antialias 0 give 0x01010020.
    r.U32((static_cast<uint32_t>(f.first) & 0xFFFF) | charset << 16 | antialias << 24).S32(f.last);
    // Remembers where in the record the placeholder word sits, for the later patch.
    const uint32_t entryAt = r.Size();
    r.U32(0);
    if (f.pageEntry >= 0) {
      const int entry = f.pageEntry;
      // Entry offsets are known only after placement. The list is read in the callback, so it may
      // be filled after WriteFonts returns.
      w.AfterPlacement([record, entryAt, entry, pageEntries](Layout& layout) {
        if (pageEntries == nullptr || entry >= static_cast<int>(pageEntries->size()))
          throw WriterError("font names no page entry");
        layout.PutU32(layout.OffsetOf(record) + entryAt, layout.OffsetOf((*pageEntries)[static_cast<size_t>(entry)]));
      });
    }
    r.F32(f.xscale).F32(f.yscale);
    if (newer) r.S32(f.ascenderOffset);
    r.S32(static_cast<int32_t>(glyphs.size()));
    for (const Handle g : glyphs) r.Offset(g);
    return record;
  });
}

AtlasImage FontSheetImage(const fontsheet::Sheet& sheet) {
  AtlasImage image;
  image.width = sheet.width;
  image.height = sheet.height;
  image.rgba = sheet.Rgba();
  image.untrimmed = true;
  return image;
}

FontDesc FontFromSheet(const fontsheet::Sheet& sheet, const std::string& name, const std::string& fontName,
                       float size, bool bold, bool italic, int pageEntry) {
  FontDesc f;
  f.name = name;
  f.fontName = fontName;
  f.size = size;
  f.bold = bold;
  f.italic = italic;
  f.pageEntry = pageEntry;
  if (!sheet.glyphs.empty()) {
    f.first = sheet.glyphs.front().ch;
    f.last = sheet.glyphs.back().ch;
  }
  for (const fontsheet::Glyph& g : sheet.glyphs)
    f.glyphs.push_back(FontGlyphDesc{g.ch, g.x, g.y, g.w, g.h, g.shift, g.offset});
  return f;
}

}  // namespace datafile
