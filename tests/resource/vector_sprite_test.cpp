// Vector sprites without a GL context: blocks of every version layout made by the writer, the run-length
// masks, size, box and precise flag of ".qjs" sprites and data-file sprites, damaged blocks, gradient
// sampling, the shape hit test and draw_shape's mask objects as the render states see them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datafile/sprites.h"
#include "datafile/vector_block.h"
#include "gfx/render_state_manager.h"
#include "resource/sprite.h"
#include "runner/load_fixture.h"
#include "support/file_areas.h"
#include "support/recording_console.h"
#include "support/sprite_table.h"

using namespace vectorblock;

namespace {

// Item 0: an empty bitmap of a kind that makes no texture (before version 8 it carries 5 + 2 + 4 bytes of
// data); item 1: a shape with one solid fill and a square mesh with fringes; one frame placing item 1.
Block SampleBlock(int version) {
  Block b;
  b.version = version;
  // For version 4 the length of these five table bytes is the block's first word; later versions
  // start with a negative word instead.
  b.jpegTables = {1, 2, 3, 4, 5};
  Item bitmap;
  // The bitmap kind 99 makes no texture, so textureId reads back as -1; entry 4 is read as the
  // tpeIndex only from version 8 on.
  bitmap.type = 2, bitmap.id = 7, bitmap.bitmapKind = 99, bitmap.width = 3, bitmap.height = 2,
  bitmap.entry = 4;
  bitmap.image = {1, 2, 3, 4, 5}, bitmap.alpha = {6, 7}, bitmap.palette = {8, 9, 10, 11};
  Item shape;
  // Bounds are in twips at 20 to a pixel, ordered min x, max x, min y, max y, so 0..200 is a
  // 10-pixel square.
  shape.type = 1, shape.id = 9, shape.bounds = {0, 200, 0, 200};
  SubShape sub;
  sub.fills = {Fill{}};
  sub.lines = {0xFF00FF00u};
  // This mesh reads back as fill vertices 0,0 200,0 200,200 0,200, the two triangles 0,1,2 and
  // 0,2,3, and eight fill fringe edges and offsets once fill fringes are in the layout.
  Mesh m = SquareMesh(0, 0, 10, 0);
  m.line = 0;
  m.pairs = {1, 2};
  m.lineVerts = {0, 0, 20, 0, 0, 20};
  m.lineTris = {0, 1, 2};
  // Line fringes, 2 edges and 6 offsets, are only read back at version 6 and later.
  m.lineEdges = {0, 1};
  m.lineOffsets = {0, -1, 0, -1, 0, 0};
  sub.meshes = {m};
  shape.subShapes = {sub};
  Item empty;
  empty.type = 5, empty.id = 3;
  b.items = {bitmap, shape, empty};
  // The kept value is carried through unchanged to the timeline's kept field.
  b.kept = 77;
  b.bounds = {-40, 650, 10, 430};  // -2, 32.5, 0.5, 21.5 pixels
  Frame f;
  f.bounds = {0, 200, 0, 200};
  Object o;
  // Object bounds come back divided by 20 (min x 20 gives 1.0, max y 80 gives 4.0); the add's
  // fourth value is dropped from the fringe add, which becomes 10, 20, 30, 0.
  o.item = 1, o.depth = 1, o.add = {10, 20, 30, 40}, o.bounds = {20, 40, 60, 80};
  // Stored as a, b, tx, c, d, ty: it becomes transform m[0] = 2, m[5] = 3, m[12] = 100 and m[13] =
  // 50, with the translation kept in twips.
  o.matrix = {2, 0, 100, 0, 3, 50};
  f.objects = {o};
  b.frames = {f};
  return b;
}

std::vector<uint8_t> Bytes(const Block& b) { return WriteBlock(b); }

// The origin passed here becomes the sprite's origin; the result is true only when the whole block
// was accepted.
bool Build(CSprite& s, const std::vector<uint8_t>& bytes, int xo = 0, int yo = 0) {
  return s.BuildSWFData(reinterpret_cast<const char*>(bytes.data()), static_cast<int64_t>(bytes.size()), xo,
                        yo);
}

// Mask objects, render states and the sprite table are global, so they are reset around every
// test; otherwise one test's draw_shape calls would change what the next one sees.
class VectorSprite : public ::testing::Test {
 protected:
  void SetUp() override { SWF_ResetMaskObjects(); }
  void TearDown() override {
    SWF_ResetMaskObjects();
    g_States.Reset();
    Sprite_Init();
  }
};

TEST_F(VectorSprite, EachVersionReadsItsOwnLayout) {
  // Each flag gives whether a version's layout carries that field: the bitmap's entry from 8 on,
  // fill fringes from 5 on, line fringes from 6 on.
  struct Case {
    int version;
    bool bitmapEntry, fillFringes, lineFringes;
  } cases[] = {{4, false, false, false},
               {5, false, true, false},
               {6, false, true, true},
               {8, true, true, true},
               {9, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    std::vector<uint8_t> bytes = Bytes(SampleBlock(c.version));
    // Version 4 is the block whose first word (the tables' length) is not negative.
    int32_t first = 0;
    std::memcpy(&first, bytes.data(), 4);
    // Only version 4 writes a non-negative first word; every later version must write a negative
    // one.
    EXPECT_EQ(first < 0, c.version != 4);
    CSprite s;
    ASSERT_TRUE(Build(s, bytes));
    ASSERT_EQ(s.m_swfDictionary.size(), 3u);
    const SWF_DictionaryItem& bitmap = s.m_swfDictionary[0];
    EXPECT_EQ(bitmap.type, SWF_ITEM_BITMAP);
    EXPECT_EQ(bitmap.id, 7);
    EXPECT_EQ(bitmap.tpeIndex, c.bitmapEntry ? 4 : -1);
    EXPECT_EQ(bitmap.textureId, -1);
    const SWF_DictionaryItem& shape = s.m_swfDictionary[1];
    ASSERT_EQ(shape.type, SWF_ITEM_SHAPE);
    ASSERT_EQ(shape.subShapes.size(), 1u);
    const SWF_SubShape& sub = shape.subShapes[0];
    ASSERT_EQ(sub.fillStyles.size(), 1u);
    // A default-built fill reads back as solid opaque white.
    EXPECT_EQ(sub.fillStyles[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(sub.lineColours, std::vector<uint32_t>{0xFF00FF00u});
    const SWF_Mesh& m = sub.meshes[0];
    EXPECT_EQ(m.fillVerts, (std::vector<float>{0, 0, 200, 0, 200, 200, 0, 200}));
    EXPECT_EQ(m.pairs, (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(m.fillTris, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(m.lineTris, (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(m.fillAAEdges.size(), c.fillFringes ? 8u : 0u);
    EXPECT_EQ(m.fillAAOffsets.size(), c.fillFringes ? 8u : 0u);
    EXPECT_EQ(m.lineAAEdges.size(), c.lineFringes ? 2u : 0u);
    EXPECT_EQ(m.lineAAOffsets.size(), c.lineFringes ? 6u : 0u);
    // An item of unhandled type 5 still takes its dictionary slot, so later items keep their
    // indices.
    EXPECT_EQ(s.m_swfDictionary[2].type, 5);  // an empty item holds its place
    EXPECT_EQ(s.m_swfDictionary[2].id, 3);

    const SWF_Timeline* t = s.m_pSWFTimeline;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kept, 77);
    EXPECT_EQ(t->numFrames, 1);
    // -40 twips is -2 pixels and 430 twips is 21.5 pixels, the block bounds given in SampleBlock.
    EXPECT_FLOAT_EQ(t->minX, -2.0f);
    EXPECT_FLOAT_EQ(t->maxY, 21.5f);
    const SWF_TimelineObject& o = t->frames[0].objects[0];
    EXPECT_EQ(o.itemIndex, 1);
    EXPECT_FLOAT_EQ(o.minX, 1.0f);
    EXPECT_FLOAT_EQ(o.maxY, 4.0f);
    // The transform keeps its translation as stored; the fringe add is the colour add without alpha.
    EXPECT_FLOAT_EQ(o.transform.m[0], 2.0f);
    EXPECT_FLOAT_EQ(o.transform.m[5], 3.0f);
    EXPECT_FLOAT_EQ(o.transform.m[12], 100.0f);
    EXPECT_FLOAT_EQ(o.transform.m[13], 50.0f);
    EXPECT_EQ(std::vector<int32_t>(o.fringeAdd, o.fringeAdd + 4), (std::vector<int32_t>{10, 20, 30, 0}));
  }
}

TEST_F(VectorSprite, FillsOfEveryKindAndTheBitmapTheyName) {
  Block b = SampleBlock(8);
  Fill gradient;
  gradient.kind = 2, gradient.gradientKind = 1, gradient.entry = 2,
  gradient.stops = {{0, 0xFF0000FF}, {255, 0xFFFF0000}};
  gradient.matrix = {1, 0, 5, 0, 1, 6};
  Fill bitmapFill;
  bitmapFill.kind = 3, bitmapFill.bitmapFillKind = 2, bitmapFill.bitmapId = 7;
  Fill missing;
  missing.kind = 3, missing.bitmapId = 1234;
  Fill odd;
  odd.kind = 42;
  // An unknown fill kind (42) and a bitmap id that matches no item are both accepted rather than
  // making the block fail.
  b.items[1].subShapes[0].fills = {gradient, bitmapFill, missing, odd};
  CSprite s;
  ASSERT_TRUE(Build(s, Bytes(b)));
  const std::vector<SWF_FillStyle>& fills = s.m_swfDictionary[1].subShapes[0].fillStyles;
  ASSERT_EQ(fills.size(), 4u);
  EXPECT_EQ(fills[0].gradient.gradientKind, 1);
  EXPECT_EQ(fills[0].gradient.tpeIndex, 2);
  EXPECT_EQ(fills[0].gradient.stops.size(), 2u);
  EXPECT_EQ(fills[0].gradient.textureId, -1);  // at version 8 a gradient's texture is its frame entry's
  EXPECT_FLOAT_EQ(fills[0].gradient.matrix.m[12], 5.0f);
  // Bitmap id 7 is resolved to dictionary index 0, the bitmap item with that id; id 1234 matches
  // no item and resolves to -1.
  EXPECT_EQ(fills[1].bitmap.bitmapIndex, 0);
  EXPECT_EQ(fills[1].bitmap.fillKind, 2);
  EXPECT_EQ(fills[2].bitmap.bitmapIndex, -1);
  EXPECT_EQ(fills[3].kind, 42);
}

TEST_F(VectorSprite, MasksExpandTheirRunsAndSetTheSize) {
  Block b = SampleBlock(6);
  b.maskWidth = 4, b.maskHeight = 2;
  // Each run byte gives a length of its low seven bits plus one, with the top bit choosing 1 or 0:
  // 0x82 is three 1s, so the second mask is 0 followed by 1, 1, 1, then zeros where no run
  // reaches.
  b.masks = {{0x85, 0x00}, {0x00, 0x82}};
  CSprite s;
  // When masks are present they also switch on precise collision and set the width and height (4 x
  // 2) in place of the timeline bounds.
  ASSERT_TRUE(Build(s, Bytes(b), 3, 4));
  EXPECT_TRUE(s.m_preciseCollision);
  EXPECT_EQ(s.m_width, 4);
  EXPECT_EQ(s.m_height, 2);
  ASSERT_EQ(s.MaskCount(), 2);
  // 0x85: six bytes of 1; 0x00: one byte of 0; what no run reaches stays 0.
  EXPECT_EQ(s.m_masks[0], (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 0, 0}));
  EXPECT_EQ(s.m_masks[1], (std::vector<uint8_t>{0, 1, 1, 1, 0, 0, 0, 0}));
  // Packing is the reverse: six 1s become 0x85 and the single trailing 0 becomes 0x00.
  EXPECT_EQ(PackMask({1, 1, 1, 1, 1, 1, 0}), (std::vector<uint8_t>{0x85, 0x00}));
}

TEST_F(VectorSprite, WithoutMasksTheBoxIsTheTruncatedTimelineBounds) {
  CSprite s;
  // These are set before the build to show it overwrites them: the box mode becomes 0 and preload
  // becomes true.
  s.m_bboxMode = 2;
  s.m_preload = false;
  ASSERT_TRUE(Build(s, Bytes(SampleBlock(6)), 3, 4));
  EXPECT_FALSE(s.m_preciseCollision);
  EXPECT_FALSE(s.MasksPresent());
  // The size and box are the timeline bounds truncated toward zero: 32.5 becomes 32, 21.5 becomes
  // 21 and 0.5 becomes a top of 0, while -2 stays -2.
  EXPECT_EQ(s.m_width, 32);
  EXPECT_EQ(s.m_height, 21);
  EXPECT_EQ(s.m_bboxLeft, -2);
  EXPECT_EQ(s.m_bboxTop, 0);
  EXPECT_EQ(s.m_bboxRight, 32);
  EXPECT_EQ(s.m_bboxBottom, 21);
  EXPECT_EQ(s.m_bboxMode, 0);
  EXPECT_TRUE(s.m_preload);
  EXPECT_EQ(s.m_xOrigin, 3);
  EXPECT_EQ(s.m_yOrigin, 4);
  EXPECT_EQ(s.m_numb, 1);
  EXPECT_TRUE(s.m_transparent);
  // The farthest corner (32, 21) from (3, 4): sqrt(29^2 + 17^2) = 33.6.
  EXPECT_EQ(s.m_cullRadius, 33);
}

TEST_F(VectorSprite, QjsFilesLoadFromTheSaveAreaOrTheBundle) {
  FileAreas areas;
  const std::vector<uint8_t> bytes = Bytes(SampleBlock(6));
  // The file is written into the bundle as ship.qjs and requested below as ship.QJS, and the load
  // still finds it.
  ASSERT_TRUE(WriteQJSFile(areas.bundle() + "ship.qjs", SampleBlock(6)));
  CSprite* s = AddTestSprite(1, 1, 0, 0);
  // The 5 and 6 become the origin, and the sprite changes to the vector type.
  ASSERT_TRUE(s->LoadFromFile("ship.QJS", 1, true, true, false, false, 5, 6, false));
  EXPECT_EQ(s->m_type, SPRITE_TYPE_VECTOR);
  EXPECT_TRUE(s->HasSWFData());
  EXPECT_FALSE(s->m_preciseCollision);
  EXPECT_EQ(s->m_xOrigin, 5);
  // Loading leaves the sprite's existing name unchanged.
  EXPECT_STREQ(s->m_pName, "spr");
  EXPECT_FALSE(s->LoadFromQJSFile("none.qjs", 0, 0));
  // A damaged file is refused and the sprite stays as it was.
  areas.WriteSave("bad.qjs", std::string(bytes.begin(), bytes.begin() + 40));
  ConsoleRecording consoles;
  EXPECT_FALSE(s->LoadFromQJSFile("bad.qjs", 0, 0));
  // After a refused load the sprite keeps the vector data and origin from the earlier good load.
  EXPECT_TRUE(s->HasSWFData());
  EXPECT_EQ(s->m_xOrigin, 5);
  EXPECT_NE(consoles.debug.All().find("Vector sprite data damaged"), std::string::npos);
}

// Every prefix of a block, and blocks whose counts reach past their end, are refused with a console line
// and leave no vector data (AddressSanitizer sees any read outside).
TEST_F(VectorSprite, DamagedBlocksAreRefusedAndLeaveNoVectorData) {
  // Each version is cut at every length from 1 byte up to one byte short of the whole, so each
  // field's bounds check is reached at least once.
  for (const int version : {4, 6, 8}) {
    Block b = SampleBlock(version);
    b.maskWidth = 4, b.maskHeight = 2, b.masks = {{0x85}};
    const std::vector<uint8_t> bytes = Bytes(b);
    for (size_t n = 1; n < bytes.size(); ++n) {
      SCOPED_TRACE(std::to_string(version) + " cut at " + std::to_string(n));
      std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      CSprite s;
      ConsoleRecording consoles;
      ASSERT_FALSE(Build(s, cut));
      EXPECT_FALSE(s.HasSWFData());
      EXPECT_TRUE(s.m_swfDictionary.empty());
      EXPECT_NE(consoles.debug.All().find("Vector sprite data damaged at byte"), std::string::npos);
    }
  }
  struct Case {
    const char* what;
    void (*damage)(Block&);
  } cases[] = {
      {"a triangle index past the vertices",
       [](Block& b) { b.items[1].subShapes[0].meshes[0].fillTris[5] = 4; }},
      {"a fringe edge past the offsets",
       [](Block& b) { b.items[1].subShapes[0].meshes[0].fillOffsets.resize(4); }},
      {"masks too large", [](Block& b) { b.maskWidth = 1 << 20, b.maskHeight = 1 << 20, b.masks = {{0}}; }},
      {"a negative mask size", [](Block& b) { b.maskWidth = -1, b.masks = {{0}}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Block b = SampleBlock(6);
    c.damage(b);
    CSprite s;
    ConsoleRecording consoles;
    EXPECT_FALSE(Build(s, Bytes(b)));
    EXPECT_FALSE(s.HasSWFData());
  }
  // Huge counts in an otherwise short block.
  for (const size_t at : {16u, 32u}) {
    std::vector<uint8_t> bytes = Bytes(SampleBlock(6));
    const uint32_t huge = 0x7FFFFFFF;
    std::memcpy(bytes.data() + at, &huge, 4);  // the item count; the first bitmap's width (harmless)
    CSprite s;
    ConsoleRecording consoles;
    // A huge item count at offset 16 is refused, while a huge bitmap width at offset 32 does not
    // stop the build.
    EXPECT_EQ(Build(s, bytes), at != 16u);
  }
  CSprite s;
  // A null pointer with a length of zero is refused.
  EXPECT_FALSE(s.BuildSWFData(nullptr, 0, 0, 0));
}

class VectorDataFile : public LoaderTest {
 protected:
  void TearDown() override {
    Sprite_Init();
    LoaderTest::TearDown();
  }
  // A newer-generation data file holding just this one sprite and two page entries, enough for the
  // two frames each record names.
  static std::vector<uint8_t> File(const datafile::SpriteDesc& s) {
    datafile::Writer w;
    datafile::HeaderDesc h = Header(15);
    h.generation = 2;
    datafile::WriteHeader(w, h);
    std::vector<datafile::Handle> entries;
    datafile::WriteSprites(w, {s}, true, &entries);
    datafile::WriteTexturePages(w, {{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}, {4, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}},
                                &entries);
    return w.Finish();
  }
  static datafile::SpriteDesc Record(int version, bool precise, const Block& block) {
    datafile::SpriteDesc s;
    s.name = "spr_vector";
    s.width = 50, s.height = 40, s.left = 1, s.right = 45, s.bottom = 35, s.top = 2;
    s.collisionKind = precise ? 1 : 0;
    s.xOrigin = 6, s.yOrigin = 7;
    s.extended = true;
    s.kind = SPRITE_TYPE_VECTOR;
    // Two frames mean two page entries, so the loaded sprite's entry list has size 2.
    s.frames = {1, 0};
    s.vectorVersion = version;
    // The vector block is embedded in the record as the writer's bytes.
    s.vectorBlock = WriteBlock(block);
    return s;
  }
};

TEST_F(VectorDataFile, RecordsBuildTheirBlockKeepingTheRecordBoxUnlessPrecise) {
  Block block = SampleBlock(8);
  block.maskWidth = 2, block.maskHeight = 1, block.masks = {{0x81}};
  // The record is not precise, so the masks are left unread and the box and origin stay as the
  // record gives them; the width still comes from the block's mask width of 2.
  ASSERT_TRUE(Load(File(Record(8, false, block))));
  const CSprite* plain = Sprite_Data(0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->m_type, SPRITE_TYPE_VECTOR);
  EXPECT_TRUE(plain->HasSWFData());
  EXPECT_EQ(plain->m_ppTPE.size(), 2u);
  EXPECT_FALSE(plain->MasksPresent());  // not precise: the masks stay unread
  EXPECT_EQ(plain->m_width, 2);
  EXPECT_EQ(plain->m_bboxLeft, 1);
  EXPECT_EQ(plain->m_bboxBottom, 35);
  EXPECT_EQ(plain->m_xOrigin, 6);
  // The table and the loader are both reset before the second file is loaded into a clean state.
  Sprite_Init();
  ResetLoaderWorld();

  // When precise, the mask 0x81 expands to two 1s and the box comes from the block's truncated
  // timeline bounds (-2, 21), while the origin stays the record's (6).
  ASSERT_TRUE(Load(File(Record(8, true, block))));
  const CSprite* precise = Sprite_Data(0);
  ASSERT_NE(precise, nullptr);
  ASSERT_EQ(precise->MaskCount(), 1);
  EXPECT_EQ(precise->m_masks[0], (std::vector<uint8_t>{1, 1}));
  EXPECT_EQ(precise->m_bboxLeft, -2);
  EXPECT_EQ(precise->m_bboxBottom, 21);
  EXPECT_EQ(precise->m_xOrigin, 6);
}

TEST_F(VectorDataFile, ADamagedBlockLeavesTheSpriteWithoutVectorDataAndTheFileLoads) {
  datafile::SpriteDesc s = Record(6, false, SampleBlock(6));
  // Half a block fails to build, but only that sprite is affected: the file still loads and the
  // sprite keeps the vector type with no vector data.
  s.vectorBlock.resize(s.vectorBlock.size() / 2);
  ASSERT_TRUE(Load(File(s)));
  const CSprite* sprite = Sprite_Data(0);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->m_type, SPRITE_TYPE_VECTOR);
  EXPECT_FALSE(sprite->HasSWFData());
}

TEST_F(VectorSprite, GradientsSampleBetweenTheirStops) {
  SWF_GradientFillStyleData g;
  // A gradient with no stops samples as 0.
  EXPECT_EQ(CSprite::SampleGradient(&g, 10), 0u);
  g.stops = {{64, 0xFF0000FFu}, {192, 0x80FF0000u}};
  struct Case {
    int t;
    uint32_t colour;
  } cases[] = {
      {0, 0xFF0000FFu},   {63, 0xFF0000FFu},  {-5, 0xFF0000FFu},   // below the first stop: its colour
      {64, 0xFF0000FFu},  {255, 0x80FF0000u}, {999, 0x80FF0000u},  // above the last: the last colour
      {128, 0xBF7F007Fu},  // f = 128: each byte (i x 128) / 256 + (p x 128) / 256
      {192, 0x80FF0000u},
  };
  for (const Case& c : cases) EXPECT_EQ(CSprite::SampleGradient(&g, c.t), c.colour) << c.t;
  g.stops = {{100, 0xFF0000FFu}, {100, 0xFFFF0000u}};  // equal ratios: f = 0, the earlier colour
  EXPECT_EQ(CSprite::SampleGradient(&g, 100), 0xFF0000FFu);
}

// A right triangle (0, 0), (100, 0), (0, 100) in twips, i.e. 5 pixels on each side at scale 1.
Block TriangleBlock() {
  Block b;
  Item shape;
  shape.type = 1, shape.id = 40;
  SubShape sub;
  sub.fills = {Fill{}};
  Mesh m;
  m.fill = 0;
  m.fillVerts = {0, 0, 100, 0, 0, 100};
  m.fillTris = {0, 1, 2};
  Mesh unfilled = m;
  // This mesh has no fill (-1) and covers -50..50 pixels; the case at (-20, -20) shows it is never
  // hit-tested.
  unfilled.fill = -1;
  unfilled.fillVerts = {-1000, -1000, 1000, -1000, -1000, 1000};
  sub.meshes = {unfilled, m};
  shape.subShapes = {sub};
  Item bitmap;
  bitmap.type = 2, bitmap.id = 41, bitmap.bitmapKind = 99;
  b.items = {shape, bitmap};
  // One empty frame is enough for the block to build.
  b.frames = {Frame{}};
  return b;
}

TEST_F(VectorSprite, CollisionTestsThePlacedTrianglesOfTheItem) {
  CSprite s;
  ASSERT_TRUE(Build(s, Bytes(TriangleBlock())));
  struct Case {
    int id;
    float x, y, angle, xs, ys, px, py;
    bool hit;
  } cases[] = {
      {40, 10, 10, 0, 1, 1, 11, 11, true},
      {40, 10, 10, 0, 1, 1, 14.5f, 14.5f, false},  // past the hypotenuse
      {40, 10, 10, 0, 1, 1, 9, 11, false},
      {40, 10, 10, 0, 2, 2, 18, 11, true},  // scaled to 10 pixels
      {40, 10, 10, 0, -1, 1, 8, 11, true},  // mirrored
      {40, 10, 10, 180, 1, 1, 8, 8, true},  // half a turn
      {40, 10, 10, 180, 1, 1, 11, 11, false},
      {41, 10, 10, 0, 1, 1, 11, 11, false},  // a bitmap item
      {99, 10, 10, 0, 1, 1, 11, 11, false},  // no item has the id
      {40, 0, 0, 0, 1, 1, -20, -20, false},  // the unfilled mesh is not tested
  };
  // A point hits when it falls inside a filled triangle of the item placed at (x, y) with the
  // given angle and scales; for example (14.5, 14.5) is (4.5, 4.5) from the placement, a leg sum
  // of 9 past the hypotenuse at 5, while at scale 2 the point (18, 11) gives 8 + 1 = 9, which is
  // under 10.
  for (const Case& c : cases)
    EXPECT_EQ(s.Collision(c.id, c.x, c.y, c.angle, c.xs, c.ys, c.px, c.py), c.hit)
        << c.id << " at " << c.px << "," << c.py << " angle " << c.angle;
}

// A snapshot of the six stencil-related render states, compared byte for byte to check that they
// were restored exactly.
struct StencilStates {
  uint32_t v[6];
  static StencilStates Now() {
    return {{g_States.GetRenderState(eRS_StencilRef), g_States.GetRenderState(eRS_StencilEnable),
             g_States.GetRenderState(eRS_StencilFunc), g_States.GetRenderState(eRS_StencilPass),
             g_States.GetRenderState(eRS_ColorWriteEnable), g_States.GetRenderState(eRS_ZWriteEnable)}};
  }
  bool operator==(const StencilStates& o) const { return std::memcmp(v, o.v, sizeof v) == 0; }
};

void SetStencil(uint32_t ref, uint32_t enable, uint32_t func, uint32_t pass, uint32_t colour, uint32_t z) {
  g_States.SetRenderState(eRS_StencilRef, ref);
  g_States.SetRenderState(eRS_StencilEnable, enable);
  g_States.SetRenderState(eRS_StencilFunc, func);
  g_States.SetRenderState(eRS_StencilPass, pass);
  g_States.SetRenderState(eRS_ColorWriteEnable, colour);
  g_States.SetRenderState(eRS_ZWriteEnable, z);
}

TEST_F(VectorSprite, DrawShapeBeginsRecordsRemovesAndEndsMaskObjects) {
  CSprite s;
  ASSERT_TRUE(Build(s, Bytes(TriangleBlock())));
  // The begin call saves these values, and every end must restore them.
  SetStencil(0, 0, 8, 1, 15, 1);
  const StencilStates begun = StencilStates::Now();
  // An id of -1 begins a draw_shape pass and an id of -2 ends it; the other arguments are ignored
  // for both.
  s.DrawShape(-1, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
  // A clip depth of 1 or more records a mask object and tests against the count.
  s.DrawShape(40, 2, 5, 10, 10, 1, 1, 0, 0xFFFFFF, 0, 1);
  EXPECT_EQ(g_numActiveMaskObjects, 1);
  EXPECT_EQ(g_States.GetRenderState(eRS_StencilEnable), 1u);
  EXPECT_EQ(g_States.GetRenderState(eRS_StencilRef), 1u);
  EXPECT_EQ(g_States.GetRenderState(eRS_StencilFunc), 3u);
  EXPECT_EQ(g_States.GetRenderState(eRS_StencilPass), 1u);
  EXPECT_EQ(g_States.GetRenderState(eRS_ColorWriteEnable), 15u);
  // Inside its reach the mask stays; a greater depth removes it.
  s.DrawShape(40, 5, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 0, 1);
  EXPECT_EQ(g_numActiveMaskObjects, 1);
  EXPECT_EQ(g_States.GetRenderState(eRS_StencilEnable), 1u);
  s.DrawShape(40, 6, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 0, 1);
  EXPECT_EQ(g_numActiveMaskObjects, 0);
  EXPECT_EQ(g_States.GetRenderState(eRS_StencilRef), 0u);
  EXPECT_EQ(g_States.GetRenderState(eRS_StencilEnable), 0u);
  // The end restores what the begin saved, also with no mask object left.
  SetStencil(4, 1, 3, 7, 0, 0);
  s.DrawShape(-2, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1);
  EXPECT_TRUE(StencilStates::Now() == begun);
  // With masks active, the end undoes them too.
  s.DrawShape(40, 1, 3, 0, 0, 1, 1, 0, 0, 0, 1);
  s.DrawShape(40, 2, 3, 0, 0, 1, 1, 0, 0, 0, 1);
  EXPECT_EQ(g_numActiveMaskObjects, 2);
  s.DrawShape(-2, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1);
  EXPECT_EQ(g_numActiveMaskObjects, 0);
  EXPECT_TRUE(StencilStates::Now() == begun);
}

TEST_F(VectorSprite, TheMaskObjectPastTheLastIsRefusedLeavingTheStates) {
  CSprite s;
  ASSERT_TRUE(Build(s, Bytes(TriangleBlock())));
  s.DrawShape(-1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1);
  // Every mask has depth 1 and clip depth 100, so none removes another and the count climbs to the
  // maximum; since the ref follows the count, it reads 256.
  for (int i = 0; i < SWF_MAX_MASK_OBJECTS; ++i) s.DrawShape(40, 1, 100, 0, 0, 1, 1, 0, 0, 0, 1);
  ASSERT_EQ(g_numActiveMaskObjects, SWF_MAX_MASK_OBJECTS);
  const StencilStates before = StencilStates::Now();
  EXPECT_EQ(before.v[0], 256u);
  ConsoleRecording consoles;
  // The mask past the maximum is refused with a debug line, and the count and states stay as they
  // were.
  s.DrawShape(40, 1, 100, 0, 0, 1, 1, 0, 0, 0, 1);
  EXPECT_EQ(g_numActiveMaskObjects, SWF_MAX_MASK_OBJECTS);
  EXPECT_TRUE(StencilStates::Now() == before);
  EXPECT_NE(consoles.debug.All().find("too many mask objects"), std::string::npos);
  // A depth that frees them all is still taken.
  s.DrawShape(40, 200, 300, 0, 0, 1, 1, 0, 0, 0, 1);
  EXPECT_EQ(g_numActiveMaskObjects, 1);
  // Ending the pass clears the remaining mask.
  s.DrawShape(-2, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1);
}

TEST_F(VectorSprite, WithoutVectorDataNothingIsDrawnOrHit) {
  CSprite s;
  // Nonzero states are set so any change made by a draw call without vector data would show.
  SetStencil(2, 1, 3, 1, 15, 1);
  const StencilStates before = StencilStates::Now();
  s.DrawShape(-1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1);
  s.DrawShape(40, 1, 3, 0, 0, 1, 1, 0, 0, 0, 1);
  s.DrawSWF(0, 0, 0, 0, 0, 1, 1, 0, 0, 1);
  EXPECT_EQ(g_numActiveMaskObjects, 0);
  EXPECT_TRUE(StencilStates::Now() == before);
  EXPECT_FALSE(s.Collision(40, 0, 0, 0, 1, 1, 0, 0));
}

}  // namespace
