// Seeds of the vector-block target: blocks of versions 4, 5, 6 and 8 from the vector-block writer, with
// every fill kind, bitmaps of raw and palette kinds (before version 8), a clip layer, two frames and masks.
#include "datafile/vector_block.h"
#include "seeds.h"

using namespace vectorblock;

namespace {

// Each block holds a raw bitmap, a palette bitmap, a shape using every fill kind, and a second
// shape. Two frames place objects, and masks are added only when asked.
Block Sample(int version, bool masks) {
  Block b;
  b.version = version;
  b.jpegTables = {0xFF, 0xD8, 0xFF, 0xD9};
  Item raw;
  raw.type = 2, raw.id = 1, raw.bitmapKind = 6, raw.width = 2, raw.height = 2, raw.entry = 0;
  // Sixteen bytes for 2 by 2 pixels gives four bytes a pixel.
  raw.image = std::vector<uint8_t>(16, 0x80);
  Item palette = raw;
  palette.id = 2, palette.bitmapKind = 5, palette.width = 3, palette.height = 2, palette.entry = 1;
  palette.image = {0, 1, 2, 0, 2, 1, 0, 0};
  // Twelve bytes are three entries of four, and every index in the image stays within 0 to 2.
  palette.palette = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128};
  Item shape;
  shape.type = 1, shape.id = 3;
  SubShape sub;
  Fill solid;
  solid.colour = 0xFF4080C0;
  Fill linear;
  linear.kind = 2, linear.stops = {{0, 0xFF0000FF}, {255, 0xFFFF0000}};
  linear.matrix = {27.3f, 0, -16384, 0, 1, 0};
  // The radial fill copies the linear fill's stops and matrix and differs only in gradientKind.
  Fill radial = linear;
  radial.gradientKind = 1;
  Fill bitmap;
  bitmap.kind = 3, bitmap.bitmapId = 2, bitmap.matrix = {0.01f, 0, 0, 0, 0.01f, 0};
  sub.fills = {solid, linear, radial, bitmap};
  sub.lines = {0xFF000000};
  // There are four meshes at x = 0, 12, 24 and 36. Only the first carries line data: three
  // vertices, one triangle and one offset pair per vertex.
  for (int i = 0; i < 4; ++i) {
    Mesh m = SquareMesh(static_cast<float>(i * 12), 0, 10, i);
    if (i == 0) {
      m.line = 0;
      m.lineVerts = {0, 0, 200, 0, 0, 20};
      m.lineTris = {0, 1, 2};
      m.lineEdges = {0, 1};
      m.lineOffsets = {0, -1, 0, -1, 0, 1};
    }
    sub.meshes.push_back(m);
  }
  shape.subShapes = {sub};
  Item clip;
  clip.type = 1, clip.id = 4;
  SubShape cs;
  cs.fills = {solid};
  cs.meshes = {SquareMesh(0, 0, 30, 0)};
  clip.subShapes = {cs};
  b.items = {raw, palette, shape, clip};
  b.bounds = {0, 1000, 0, 400};
  Frame f0;
  Object layer;
  layer.item = 3, layer.depth = 1, layer.clipDepth = 2;
  Object drawn;
  drawn.item = 2, drawn.depth = 2, drawn.add = {10, 0, 0, 0};
  Object above;
  above.item = 2, above.depth = 3, above.matrix = {0.7f, -0.7f, 100, 0.7f, 0.7f, 50};
  f0.objects = {layer, drawn, above};
  Frame f1;
  f1.objects = {above};
  b.frames = {f0, f1};
  if (masks) {
    b.maskWidth = 50, b.maskHeight = 20;
    // The first mask packs 50 × 20 = 1000 values, all 1; the second is three raw bytes.
    b.masks = {PackMask(std::vector<uint8_t>(1000, 1)), {0x85, 0x00, 0xFF}};
  }
  return b;
}

}  // namespace

void VectorBlockSeeds(SeedSink& out) {
  // Four versions, each with and without masks, give eight seeds.
  for (const int version : {4, 5, 6, 8})
    for (const bool masks : {false, true}) out.Add(WriteBlock(Sample(version, masks)));
}
