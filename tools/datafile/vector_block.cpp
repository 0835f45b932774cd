/*
 * Serialises a vector Block into a flat little-endian byte stream through the Out buffer. It
 * writes a header with the JPEG table length and version, then the items, then the block's frame
 * and mask counts and bounds, then the frames with their placed objects, and last the masks. The
 * version passed down to WriteFill and WriteMesh decides which optional words appear, so the same
 * Block gives different bytes per version. PackMask and SquareMesh build inputs for a Block, and
 * WriteQJSFile saves WriteBlock's bytes.
 */
#include "datafile/vector_block.h"

#include <cstring>

#include "core/safe_file_writer.h"

namespace vectorblock {
namespace {

// Accumulates output in `bytes`. Every writer except Padded adds a multiple of four bytes, so
// padding to the buffer's length also aligns each padded field.
class Out {
 public:
  void Word(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  void U32(uint32_t v) { Word(static_cast<int32_t>(v)); }
  void F32(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    U32(bits);
  }
  // Counts are written as signed words.
  void Count(size_t n) { Word(static_cast<int32_t>(n)); }
  void Padded(const std::vector<uint8_t>& data) {
    bytes.insert(bytes.end(), data.begin(), data.end());
    while (bytes.size() % 4 != 0) bytes.push_back(0);
  }
  // Nine words: a, c, tx, b, d, ty, then three zeros.
  void Affine(const vectorblock::Affine& m) {
    F32(m.a), F32(m.c), F32(m.tx), F32(m.b), F32(m.d), F32(m.ty);
    Word(0), Word(0), Word(0);
  }
  void Floats(const std::vector<float>& v) {
    for (const float f : v) F32(f);
  }
  // Each 16-bit value takes a whole word.
  void Shorts(const std::vector<uint16_t>& v) {
    for (const uint16_t s : v) Word(s);
  }
  std::vector<uint8_t> bytes;
};

// Kinds other than 1, 2 and 3 write just the kind word.
void WriteFill(Out& o, const Fill& f, int version) {
  o.Word(f.kind);
  if (f.kind == 1) {
    o.U32(f.colour);
  } else if (f.kind == 2) {
    o.Word(f.gradientKind);
    if (version >= 8) o.Word(f.entry);
    o.Affine(f.matrix);
    o.Count(f.stops.size());
    for (const auto& [ratio, colour] : f.stops) o.Word(ratio), o.U32(colour);
  } else if (f.kind == 3) {
    o.Word(f.bitmapFillKind), o.Word(f.bitmapId);
    o.Affine(f.matrix);
  }
}

void WriteMesh(Out& o, const Mesh& m, int version) {
  o.Word(m.stored), o.Word(m.fill), o.Word(m.line);
  // Counts are in vertices, pairs or triangles, not array elements: 8 fillVerts floats give 4, and
  // 6 fillTris indices give 2. A leftover element is dropped from the count but still written
  // below.
  o.Count(m.fillVerts.size() / 2), o.Count(m.pairs.size() / 2), o.Count(m.fillTris.size() / 3);
  o.Count(m.lineVerts.size() / 2), o.Count(m.lineTris.size() / 3);
  // Version 5 adds the fill fringe counts and arrays, and version 6 adds the line fringes; all
  // counts come before all arrays.
  if (version >= 5) o.Count(m.fillEdges.size() / 2), o.Count(m.fillOffsets.size() / 2);
  if (version >= 6) o.Count(m.lineEdges.size() / 2), o.Count(m.lineOffsets.size() / 2);
  o.Floats(m.fillVerts), o.Shorts(m.pairs), o.Shorts(m.fillTris), o.Floats(m.lineVerts), o.Shorts(m.lineTris);
  if (version >= 5) o.Shorts(m.fillEdges), o.Floats(m.fillOffsets);
  if (version >= 6) o.Shorts(m.lineEdges), o.Floats(m.lineOffsets);
}

}  // namespace

std::vector<uint8_t> WriteBlock(const Block& b) {
  Out o;
  const auto tables = static_cast<int32_t>(b.jpegTables.size());
  // Up to version 4 the first word is the JPEG table length alone. Later versions set bit 31 on it
  // and follow it with the version word, so version 6 with no tables writes 0x80000000 then 6.
  if (b.version <= 4) {
    o.Word(tables);
  } else {
    o.U32(static_cast<uint32_t>(tables) | 0x80000000u);
    o.Word(b.version);
  }
  o.Padded(b.jpegTables);
  o.Count(b.items.size());
  for (const Item& item : b.items) {
    o.Word(item.type), o.Word(item.id);
    if (item.type == 2) {
      o.Word(item.bitmapKind), o.Word(item.width), o.Word(item.height);
      if (b.version >= 8) {
        o.Word(item.entry);
      } else {
        // Before version 8 the three lengths are written, then image, alpha and palette as one
        // run, padded once at its end.
        o.Count(item.image.size()), o.Count(item.alpha.size()), o.Count(item.palette.size());
        std::vector<uint8_t> data = item.image;
        data.insert(data.end(), item.alpha.begin(), item.alpha.end());
        data.insert(data.end(), item.palette.begin(), item.palette.end());
        o.Padded(data);
      }
    } else if (item.type == 1) {
      for (const float f : item.bounds) o.F32(f);
      o.Count(item.subShapes.size());
      for (const SubShape& s : item.subShapes) {
        o.Count(s.fills.size()), o.Count(s.lines.size()), o.Count(s.meshes.size());
        for (const Fill& f : s.fills) WriteFill(o, f, b.version);
        for (const uint32_t c : s.lines) o.U32(c);
        for (const Mesh& m : s.meshes) WriteMesh(o, m, b.version);
      }
    }
  }
  o.Word(b.kept), o.Count(b.frames.size());
  for (const float f : b.bounds) o.F32(f);
  // The mask count is written here, although the masks themselves follow all the frames.
  o.Count(b.masks.size()), o.Word(b.maskWidth), o.Word(b.maskHeight);
  for (const Frame& f : b.frames) {
    o.Count(f.objects.size());
    for (const float v : f.bounds) o.F32(v);
    for (const Object& obj : f.objects) {
      o.Word(obj.hasItem), o.Word(obj.item), o.Word(obj.depth), o.Word(obj.clipDepth);
      for (const int32_t v : obj.mul) o.Word(v);
      for (const int32_t v : obj.add) o.Word(v);
      for (const float v : obj.bounds) o.F32(v);
      o.Affine(obj.matrix);
    }
  }
  for (const std::vector<uint8_t>& mask : b.masks) {
    o.Count(mask.size());
    o.Padded(mask);
  }
  return o.bytes;
}

std::vector<uint8_t> PackMask(const std::vector<uint8_t>& mask) {
  std::vector<uint8_t> out;
  // Any nonzero byte counts as 1. For example, 0,0,0,1 gives 0x02 then 0x80, and 300 zeros give
  // 0x7F, 0x7F, 0x2B. An empty mask gives no bytes.
  for (size_t i = 0; i < mask.size();) {
    const uint8_t value = mask[i] != 0 ? 1 : 0;
    size_t run = 1;
    while (run < 128 && i + run < mask.size() && (mask[i + run] != 0 ? 1 : 0) == value) ++run;
    out.push_back(static_cast<uint8_t>((value << 7) | (run - 1)));
    i += run;
  }
  return out;
}

Mesh SquareMesh(float x, float y, float side, int32_t fill) {
  Mesh m;
  m.fill = fill;
  // Pixels become twips: x 1, y 2 and side 3 give corners at (20, 40) and (80, 100).
  const float x0 = x * 20, y0 = y * 20, x1 = (x + side) * 20, y1 = (y + side) * 20;
  m.fillVerts = {x0, y0, x1, y0, x1, y1, x0, y1};
  // The two triangles share the 0–2 diagonal; the edges run around the four sides in corner order.
  m.fillTris = {0, 1, 2, 0, 2, 3};
  m.fillEdges = {0, 1, 1, 2, 2, 3, 3, 0};
  // Outward along both axes at the corners (one unit each; drawing scales it to about a pixel).
  m.fillOffsets = {-1, -1, 1, -1, 1, 1, -1, 1};
  return m;
}

bool WriteQJSFile(const std::string& path, const Block& block) {
  const std::vector<uint8_t> bytes = WriteBlock(block);
  // Returns what SafeFileWriter::Save reports for the whole byte buffer.
  return SafeFileWriter::Save(path.c_str(), bytes.data(), bytes.size());
}

}  // namespace vectorblock
