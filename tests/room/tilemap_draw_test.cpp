// Drawing tile maps and single tiles, recorded through the drawing back end: which cells are visited, the
// quads and texture coordinates written into the batch, the blocks reserved, part drawing for trimmed page
// regions, and the draw_tile and draw_tilemap built-ins with their messages.
#include <string>
#include <vector>

#include "draw_recorder.h"
#include "gfx/texture_page.h"
#include "gfx/texture_table.h"
#include "resource/background.h"
#include "room/layer_calls.h"
#include "room/room_draw_elements.h"
#include "room/tile_data_functions.h"

namespace {
constexpr uint32_t kMirror = TILE_MIRROR, kFlip = TILE_FLIP, kRotate = TILE_ROTATE;

// Image tile 5 of the 80 x 40 image (16 x 16 tiles, borders 2, 4 per row): column 1, row 1.
constexpr float kLeft = 0.275f, kRight = 0.475f, kTop = 0.55f, kBottom = 0.95f;

class TilemapDraw : public LayerCalls {
 protected:
  TilemapDraw() {
    draw_recorder::Install();
    layer_ = CLayerManager::AddLayer(room(), 0, "L");
  }
  ~TilemapDraw() override {
    RoomDrawBackend_Reset();
    Background_Init();
    GR_Texture_End();
    CLayerManager::m_TiledataMask = 0x7FFFFFFFu;
    g_roomExtents = {0, 0, 0, 0};
  }

  // Tile set 0 (replacing the one before): an 80 x 40 image that is a texture of its own (texture 3), 16 x 16
  // tiles with borders of 2, 4 per row; `ids` is the id table of `count` indices of `frames` frames each.
  CBackground* Tileset(int count, int frames, std::vector<int32_t> ids) {
    ids_ = std::move(ids);
    auto* b = new CBackground();
    b->m_width = 80;
    b->m_height = 40;
    b->m_texture = 3;
    b->m_tileWidth = b->m_tileHeight = 16;
    b->m_borderX = b->m_borderY = 2;
    b->m_tileColumns = 4;
    b->m_framesPerTile = frames;
    b->m_tileCount = count;
    b->m_pTileIds = ids_.data();
    if (g_Backgrounds.count == 0)
      MemoryManager_SetLength(&g_Backgrounds.items, sizeof(CBackground*), MX_TAG);
    else
      delete g_Backgrounds.items[0];
    g_Backgrounds.items[0] = b;
    g_Backgrounds.count = 1;
    return b;
  }
  // The usual tile set: index 1 shows image tile 5, index 2 has no image, 3 indices of one frame.
  CBackground* Tileset() { return Tileset(3, 1, {0, 5, 0}); }

  // A width x height map of tile set 0 on the layer, every cell holding `word`.
  CLayerTilemapElement* Map(int width, int height, uint32_t word) {
    const double id =
        Num("layer_tilemap_create", {Str("L"), Real(0), Real(0), Real(0), Real(width), Real(height)});
    auto* map =
        static_cast<CLayerTilemapElement*>(CLayerManager::GetElementFromID(room(), static_cast<int>(id)));
    if (map->m_pTiles != nullptr) std::fill(map->m_pTiles, map->m_pTiles + width * height, word);
    return map;
  }
  void Draw(CLayerTilemapElement* map, tagQJRECT rect = {0, 0, 1000, 1000}) {
    DrawLayerTilemapElement(rect, layer_, map, 0, 0, 0);
  }
  static const std::vector<SVertex>& Vertices() { return draw_recorder::Vertices(); }
  static std::vector<std::string>& Lines() { return draw_recorder::Lines(); }

  CLayer* layer_ = nullptr;
  std::vector<int32_t> ids_;
};

// Calls a drawing built-in by name; its result (always -1).
double CallDrawing(const char* name, CInstance* self, std::initializer_list<double> values) {
  std::vector<RValue> cells;
  for (double v : values) cells.push_back(MakeReal(v));
  RValue r = MakeUndefined();
  if (BuiltinRoutine routine = RegisteredRoutine(name))
    routine(r, self, nullptr, static_cast<int>(cells.size()), cells.data());
  const double result = r.val;
  FREE_RValue(&r);
  return result;
}

// The texture coordinates of the six vertices of a quad, from its corners top-left, top-right, bottom-left,
// bottom-right.
struct UV {
  float u, v;
};
std::vector<UV> QuadUVs(UV tl, UV tr, UV bl, UV br) { return {tl, tr, bl, bl, tr, br}; }

void ExpectQuad(const SVertex* v, float x0, float y0, float x1, float y1, float z,
                const std::vector<UV>& uvs) {
  const float xs[6] = {x0, x1, x0, x0, x1, x1};
  const float ys[6] = {y0, y0, y1, y1, y0, y1};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(v[i].x, xs[i]);
    EXPECT_EQ(v[i].y, ys[i]);
    EXPECT_EQ(v[i].z, z);
    EXPECT_EQ(v[i].colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(v[i].u, uvs[i].u);
    EXPECT_FLOAT_EQ(v[i].v, uvs[i].v);
  }
}
}  // namespace

TEST_F(TilemapDraw, OnlyCellsMeetingTheRectangleAreVisitedFromTheTruncatedPosition) {
  Tileset();
  CLayerTilemapElement* map = Map(10, 10, 1);
  g_RoomDrawBackend.set3DDepth(5);
  Lines().clear();
  Draw(map, {20, 0, 50, 30});
  // Columns 1-3 of rows 0-1, row by row, at the current depth, in one block.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"alloc 4 3 24 36"}));
  ASSERT_EQ(Vertices().size(), 36u);
  const std::vector<UV> plain = QuadUVs({kLeft, kTop}, {kRight, kTop}, {kLeft, kBottom}, {kRight, kBottom});
  for (int cell = 0; cell < 6; ++cell) {
    const float x = 16.0f * static_cast<float>(1 + cell % 3), y = 16.0f * static_cast<float>(cell / 3);
    ExpectQuad(&Vertices()[cell * 6], x, y, x + 16, y + 16, 5, plain);
  }
  // The layer offset is added to the map's position and the sum truncated: 13.75 places column 0 at 13, and
  // the rectangle now takes columns 0-2.
  draw_recorder::Install();
  layer_->m_xoffset = 10.5f;
  map->m_x = 3.25f;
  Draw(map, {20, 0, 50, 15});
  ASSERT_EQ(Vertices().size(), 18u);
  EXPECT_EQ(Vertices()[0].x, 13.0f);
  EXPECT_EQ(Vertices()[17].x, 61.0f);
}

TEST_F(TilemapDraw, MirrorFlipAndRotationPlaceTheTextureCorners) {
  Tileset();
  struct Case {
    uint32_t flags;
    std::vector<UV> uvs;
  };
  const UV lt{kLeft, kTop}, rt{kRight, kTop}, lb{kLeft, kBottom}, rb{kRight, kBottom};
  const Case cases[] = {
      {0, QuadUVs(lt, rt, lb, rb)},
      {kMirror, QuadUVs(rt, lt, rb, lb)},
      {kFlip, QuadUVs(lb, rb, lt, rt)},
      {kRotate, QuadUVs(lb, lt, rb, rt)},
      {kMirror | kFlip | kRotate, QuadUVs(rt, rb, lt, lb)},
  };
  CInstance* self = Instance(100001, -3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // The same quad from a map cell and from draw_tile.
    draw_recorder::Install();
    Draw(Map(1, 1, 1 | c.flags));
    ASSERT_EQ(Vertices().size(), 6u);
    ExpectQuad(Vertices().data(), 0, 0, 16, 16, 0, c.uvs);
    draw_recorder::Install();
    EXPECT_EQ(CallDrawing("draw_tile", self, {0, static_cast<double>(1 | c.flags), 0, 8, 4}), -1.0);
    ASSERT_EQ(Vertices().size(), 6u);
    ExpectQuad(Vertices().data(), 8, 4, 24, 20, -3, c.uvs);
    EXPECT_EQ(Lines().front(), "alloc 4 3 24 6");
  }
}

TEST_F(TilemapDraw, WhichCellWordsDraw) {
  // Index 1 shows image tile 5 in frame 0 and 6 in frame 1; index 2 has no image in either.
  Tileset(3, 2, {0, 0, 5, 6, 0, 0});
  struct Case {
    const char* what;
    uint32_t word;
    uint32_t mapMask;
    uint32_t globalMask;
    float frame;
    float left;  // of the drawn tile, 0 when nothing is drawn
  };
  const Case cases[] = {
      {"index 1", 1, 0x7FFFFFFF, 0x7FFFFFFF, 0, kLeft},
      {"animation frame 1", 1, 0x7FFFFFFF, 0x7FFFFFFF, 1.75f, 0.525f},
      {"empty", 0, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0},
      {"entry without image", 2, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0},
      {"index at the tile count", 3, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0},
      {"largest index", 0x7FFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0},
      {"bit 31 masked away", 0x80000001, 0x7FFFFFFF, 0x7FFFFFFF, 0, kLeft},
      {"map mask takes index 3 to 1", 3, 0x7FFFFFFD, 0x7FFFFFFF, 0, kLeft},
      {"global mask 0", 1, 0x7FFFFFFF, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    draw_recorder::Install();
    CLayerTilemapElement* map = Map(1, 1, c.word);
    map->m_tiledataMask = c.mapMask;
    map->m_animationFrame = c.frame;
    CLayerManager::m_TiledataMask = c.globalMask;
    Draw(map);
    CLayerManager::m_TiledataMask = 0x7FFFFFFF;
    if (c.left == 0) {
      EXPECT_TRUE(Vertices().empty());
      EXPECT_TRUE(Lines().empty());
    } else {
      ASSERT_EQ(Vertices().size(), 6u);
      EXPECT_FLOAT_EQ(Vertices()[0].u, c.left);
    }
  }
}

TEST_F(TilemapDraw, QuadsAreReservedInBlocksBoundedByTheBatchAndTheRestHandedBack) {
  Tileset();
  CLayerTilemapElement* map = Map(3, 2, 1);
  // Two quads per block: cells 0 and 1 fill the first, 2 and 3 are empty, cell 4 reserves min(2, 2 cells
  // left) and cell 5 is empty, so one quad goes back.
  map->m_pTiles[2] = map->m_pTiles[3] = map->m_pTiles[5] = 2;
  draw_recorder::S().maxVertices = 12;
  Lines().clear();
  Draw(map);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"alloc 4 3 24 12", "alloc 4 3 24 12", "free 6"}));
  ASSERT_EQ(Vertices().size(), 18u);
  EXPECT_EQ(Vertices()[12].x, 16.0f);  // cell 4: column 1 of row 1
  EXPECT_EQ(Vertices()[12].y, 16.0f);
  // The last block never asks for more quads than cells are left.
  draw_recorder::Install();
  draw_recorder::S().maxVertices = 24;
  Draw(Map(3, 2, 1));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"alloc 4 3 24 24", "alloc 4 3 24 12"}));
}

TEST_F(TilemapDraw, TileSetsAndMapsThatCannotBeDrawnWriteNothing) {
  struct Case {
    const char* what;
    bool tilesetSpoilt;  // draw_tile writes nothing either
    void (*spoil)(CBackground*, CLayerTilemapElement*);
  };
  const Case cases[] = {
      {"tile width 0", true, [](CBackground* b, CLayerTilemapElement*) { b->m_tileWidth = 0; }},
      {"tile height negative", true, [](CBackground* b, CLayerTilemapElement*) { b->m_tileHeight = -16; }},
      {"no columns", true, [](CBackground* b, CLayerTilemapElement*) { b->m_tileColumns = 0; }},
      {"no frames per tile", true, [](CBackground* b, CLayerTilemapElement*) { b->m_framesPerTile = 0; }},
      {"no texture", true, [](CBackground* b, CLayerTilemapElement*) { b->m_texture = -1; }},
      {"image without size", true, [](CBackground* b, CLayerTilemapElement*) { b->m_width = 0; }},
      {"no id table", true, [](CBackground* b, CLayerTilemapElement*) { b->m_pTileIds = nullptr; }},
      {"missing tile set", false, [](CBackground*, CLayerTilemapElement* m) { m->m_backgroundIndex = 4; }},
      {"batch too small for a quad", false,
       [](CBackground*, CLayerTilemapElement*) { draw_recorder::S().maxVertices = 5; }},
      {"no batch", true,
       [](CBackground*, CLayerTilemapElement*) {
         g_RoomDrawBackend.allocVerts = [](int, int, int, int) -> void* { return nullptr; };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    draw_recorder::Install();
    CLayerTilemapElement* map = Map(2, 2, 1);
    c.spoil(Tileset(), map);
    Draw(map);
    EXPECT_TRUE(Vertices().empty());
    EXPECT_TRUE(Lines().empty());
    if (!c.tilesetSpoilt) continue;
    CallDrawing("draw_tile", nullptr, {0, 1, 0, 0, 0});
    EXPECT_TRUE(Vertices().empty());
  }
  // A map without cells.
  Tileset();
  draw_recorder::Install();
  Draw(Map(0, 3, 1));
  EXPECT_TRUE(Lines().empty());
}

TEST_F(TilemapDraw, AnUntrimmedPageRegionUsesThePagesTexels) {
  CBackground* tileset = Tileset();
  const int page = GR_Texture_Add(nullptr, 256, 128);  // texels of 1/256 x 1/128
  struct Case {
    int16_t w, h;  // the region's size on the page, of an 80 x 40 image
    float left, right, top, bottom;
  };
  const Case cases[] = {
      {80, 40, 0.3359375f, 0.3984375f, 0.421875f, 0.546875f},
      {40, 20, 0.29296875f, 0.32421875f, 0.3359375f, 0.3984375f},  // stored at half size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    QJTPageEntry region{64, 32, c.w, c.h, 0, 0, 80, 40, 80, 40, static_cast<int16_t>(page)};
    tileset->m_pTPE = &region;
    draw_recorder::Install();
    Draw(Map(1, 1, 1));
    ASSERT_EQ(Vertices().size(), 6u);
    EXPECT_EQ(Lines().front(), "alloc 4 " + std::to_string(page) + " 24 6");
    ExpectQuad(Vertices().data(), 0, 0, 16, 16, 0,
               QuadUVs({c.left, c.top}, {c.right, c.top}, {c.left, c.bottom}, {c.right, c.bottom}));
  }
  tileset->m_pTPE = nullptr;
}

TEST_F(TilemapDraw, TrimmedPageRegionsDrawEachTileThroughPartDrawing) {
  CBackground* tileset = Tileset();
  // Stored at half width, trimmed by 2 pixels on the left: trim factors 0.5 and 1.
  QJTPageEntry region{0, 0, 40, 40, 2, 0, 78, 40, 80, 40, 0};
  tileset->m_pTPE = &region;
  layer_->m_xoffset = 100;
  layer_->m_yoffset = 50;
  CLayerTilemapElement* map = Map(4, 1, 1 | kMirror);
  map->m_pTiles[1] = 1 | kRotate | kFlip;
  map->m_pTiles[2] = 0;
  map->m_pTiles[3] = 1 | kRotate | kMirror;
  Lines().clear();
  // Every cell is visited, whatever the rectangle; image tile 5's part starts at (22 x 0.5, 22).
  Draw(map, {0, 0, 1, 1});
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "general 11 22 8 16 116 50 -2 1 0 1",    // mirror: moved right by a tile width
                         "general 11 22 8 16 116 50 2 -1 -90 1",  // rotated and flipped
                         "general 11 22 8 16 164 66 -2 1 -90 1",  // rotated and mirrored
                     }));
  EXPECT_TRUE(Vertices().empty());
  // draw_tile takes the same road.
  Lines().clear();
  CallDrawing("draw_tile", nullptr, {0, static_cast<double>(1 | kFlip), 0, 10, 20});
  EXPECT_EQ(Lines(), (std::vector<std::string>{"general 11 22 8 16 10 36 2 -1 0 1"}));
  tileset->m_pTPE = nullptr;
}

TEST_F(TilemapDraw, DrawTileFramesAndMessages) {
  // Four frames per tile; index 1 shows image tiles 1, 2, 3 and 6; the last entry of index 0 holds 9.
  Tileset(3, 4, {0, 0, 0, 9, 1, 2, 3, 6, 0, 0, 0, 0});
  auto drawTile = [](double tileset, double word, double frame) {
    EXPECT_EQ(CallDrawing("draw_tile", nullptr, {tileset, word, frame, 0, 0}), -1.0);
  };
  drawTile(0, 1, 7);  // frame 3
  ASSERT_EQ(Vertices().size(), 6u);
  EXPECT_FLOAT_EQ(Vertices()[0].u, 0.525f);  // image tile 6: column 2
  struct Case {
    double tileset, word, frame;
    const char* line;  // on the debug console, "" for none
  };
  const Case cases[] = {
      {0, 0, 0, ""},
      {0, 3, 0, "draw_tile() - tile index outside tile set count\n"},
      {0, 0x7FFFF, 0, "draw_tile() - tile index outside tile set count\n"},
      {5, 1, 0, "draw_tile() - couldn't find specified tilemap\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    draw_recorder::Install();
    consoles_.debug.messages.clear();
    drawTile(c.tileset, c.word, c.frame);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(consoles_.debug.All(), c.line);
  }
  // A negative frame reads the entry that far before the tile's first frame: image tile 9 (column 1).
  draw_recorder::Install();
  drawTile(0, 1, -1);
  ASSERT_EQ(Vertices().size(), 6u);
  EXPECT_FLOAT_EQ(Vertices()[0].u, 0.275f);
  const std::string report = ErrorReport([] { CallDrawing("draw_tile", nullptr, {0, 1}); });
  EXPECT_TRUE(Reports(report, "draw_tile() - wrong number of arguments")) << report;
}

TEST_F(TilemapDraw, DrawTilemapPlacesTheTopLeftCellAtTheGivenPositionAndCallersDepth) {
  Tileset();
  layer_->m_xoffset = layer_->m_yoffset = 5;
  CLayerTilemapElement* map = Map(3, 3, 1);
  map->m_x = map->m_y = 100;
  CInstance* self = Instance(100001, -7);
  // Only cell (0, 0) meets the room area being drawn.
  g_roomExtents = {0, 0, 40, 20};
  EXPECT_EQ(CallDrawing("draw_tilemap", self, {static_cast<double>(map->m_id), 32, 16}), -1.0);
  ASSERT_EQ(Vertices().size(), 6u);
  ExpectQuad(Vertices().data(), 32, 16, 48, 32, -7,
             QuadUVs({kLeft, kTop}, {kRight, kTop}, {kLeft, kBottom}, {kRight, kBottom}));

  CallDrawing("draw_tilemap", self, {9999, 0, 0});
  EXPECT_EQ(consoles_.debug.All(), "draw_tilemap() - couldn't find specified tilemap\n");
  CLayerTilemapElement* empty = Map(0, 0, 0);
  const std::string report = ErrorReport([&] {
    CallDrawing("draw_tilemap", self, {static_cast<double>(empty->m_id), 0, 0});
  });
  EXPECT_TRUE(Reports(report, "draw_tilemap() - tilemap element corrupted")) << report;
  EXPECT_EQ(Vertices().size(), 6u);
}
