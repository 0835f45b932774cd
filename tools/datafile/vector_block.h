#pragma once
// Writer of vector-data blocks, the data of a vector sprite (kind 1): the same bytes go after the kind body
// of an SPRT record (SpriteDesc::vectorBlock) and make a ".qjs" file. Every version's layout: version 4 has
// no version word and no fringe arrays, 5 adds fill fringes, 6 line fringes, 8 and above name frame entries
// for bitmaps and gradients instead of carrying their data. Positions are twips; colours are colour words.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vectorblock {

// The block's 2 x 3 affine: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
  float a = 1, c = 0, tx = 0, b = 0, d = 1, ty = 0;
};

struct Fill {
  int32_t kind = 1;  // 1 solid, 2 gradient, 3 bitmap; any other value is written as that word alone
  uint32_t colour = 0xFFFFFFFF;
  int32_t gradientKind = 0;                         // 0 linear, 1 radial
  int32_t entry = -1;                               // version 8 and above: the gradient's frame entry
  std::vector<std::pair<int32_t, uint32_t>> stops;  // ratio, colour
  int32_t bitmapFillKind = 0;
  int32_t bitmapId = 0;
  Affine matrix;
};

struct Mesh {
  int32_t stored = 0;
  int32_t fill = -1, line = -1;
  std::vector<float> fillVerts;  // x, y pairs
  std::vector<uint16_t> pairs;   // two values per entry
  std::vector<uint16_t> fillTris;
  std::vector<float> lineVerts;
  std::vector<uint16_t> lineTris;
  std::vector<uint16_t> fillEdges;  // two values per edge (version 5 and above)
  std::vector<float> fillOffsets;   // x, y per fill vertex
  std::vector<uint16_t> lineEdges;  // version 6 and above
  std::vector<float> lineOffsets;
};

struct SubShape {
  std::vector<Fill> fills;
  std::vector<uint32_t> lines;
  std::vector<Mesh> meshes;
};

struct Item {
  int32_t type = 1;  // 1 shape, 2 bitmap, anything else an empty item
  int32_t id = 0;
  std::array<float, 4> bounds{};
  std::vector<SubShape> subShapes;
  // Bitmap.
  int32_t bitmapKind = 6;
  int32_t width = 0, height = 0;
  int32_t entry = -1;                          // version 8 and above
  std::vector<uint8_t> image, alpha, palette;  // before version 8
};

struct Object {
  int32_t hasItem = 1, item = 0, depth = 1, clipDepth = 0;
  std::array<int32_t, 4> mul{256, 256, 256, 256};
  std::array<int32_t, 4> add{};
  std::array<float, 4> bounds{};  // min x, max x, min y, max y in twips
  Affine matrix;
};

struct Frame {
  std::array<float, 4> bounds{};
  std::vector<Object> objects;
};

struct Block {
  int32_t version = 6;
  std::vector<uint8_t> jpegTables;
  std::vector<Item> items;
  int32_t kept = 0;
  std::array<float, 4> bounds{};  // min x, max x, min y, max y in twips
  std::vector<Frame> frames;
  int32_t maskWidth = 0, maskHeight = 0;
  std::vector<std::vector<uint8_t>> masks;  // run-length bytes (PackMask)
};

// The block's bytes.
std::vector<uint8_t> WriteBlock(const Block& block);
// Run-length bytes of a mask of 0 and 1 bytes: each byte is (value << 7) | (run - 1), runs of at most 128.
std::vector<uint8_t> PackMask(const std::vector<uint8_t>& mask);
// A square of `side` pixels (twips = 20 x pixels) at (x, y) pixels as two triangles, with fringe offsets
// pointing outward (edges along its border).
Mesh SquareMesh(float x, float y, float side, int32_t fill);
// Writes the block to a ".qjs" file; false when the file cannot be written.
bool WriteQJSFile(const std::string& path, const Block& block);

}  // namespace vectorblock
