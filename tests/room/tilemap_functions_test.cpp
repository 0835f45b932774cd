// Tile maps and tile data words through their script functions, called by name.
#include <cmath>
#include <utility>

#include "core/memory_manager.h"
#include "resource/background.h"
#include "room/layer_calls.h"
#include "room/room_table.h"
#include "support/memory_refusal.h"

namespace {
// Each test builds tile set 0 and a 3 x 2 map on layer "L" through the fixture, then drives the
// map only through script functions called by name, checking results and debug-console lines.
class TilemapFunctions : public LayerCalls {
 protected:
  // Tests change the global tile data mask through tilemap_set_global_mask, so it is put back to
  // 0x7FFFFFFF here, along with the background table, so that no later test sees a mask of 0 or
  // all bits.
  ~TilemapFunctions() override {
    Background_Init();
    CLayerManager::m_TiledataMask = 0x7FFFFFFFu;
  }
  // Tileset 0: 16 x 16 tiles, `count` of them.
  static CBackground* Tileset(int count) {
    auto* b = new CBackground();
    b->m_tileWidth = b->m_tileHeight = 16;
    b->m_tileCount = count;
    // One frame per index, so an index is valid exactly when it is below `count`: with count 10,
    // index 9 is accepted and 10 is refused.
    b->m_framesPerTile = 1;
    MemoryManager_SetLength(&g_Backgrounds.items, sizeof(CBackground*), MX_TAG);
    g_Backgrounds.items[0] = b;
    g_Backgrounds.count = 1;
    return b;
  }
  // A 3 x 2 map of tileset 0 on layer "L" (at the given offsets), the map at (mx, my).
  double Map(float layerX = 0, float layerY = 0, double mx = 0, double my = 0) {
    // The layer offsets set here are added to the map's own position by the at-pixel lookups:
    // offsets (100, 50) and map (10, 20) put the top-left cell at (110, 70).
    CLayer* layer = CLayerManager::AddLayer(room(), 0, "L");
    layer->m_xoffset = layerX;
    layer->m_yoffset = layerY;
    // The arguments are layer name, x, y, tile set, width and height; the result is the new
    // element's id, which every tilemap_* call takes as its first argument.
    return Num("layer_tilemap_create", {Str("L"), Real(mx), Real(my), Real(0), Real(3), Real(2)});
  }
};
}  // namespace

TEST_F(TilemapFunctions, ANewMapIsEmptyAndSetStoresWholeWordsWithinTheTileset) {
  Tileset(10);
  const double map = Map();
  EXPECT_EQ(Num("tilemap_get_width", {Real(map)}), 3.0);
  // The default map mask, 0x7FFFFFFF, has every bit but bit 31.
  EXPECT_EQ(Num("tilemap_get_mask", {Real(map)}), 2147483647.0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Num("tilemap_get", {Real(map), Real(x), Real(y)}), 0.0);
  EXPECT_EQ(Num("tile_get_empty", {Real(Num("tilemap_get", {Real(map), Real(0), Real(0)}))}), 1.0);
  // Index 10 equals the tile count of 10, so the set is refused with 0 and a console line.
  EXPECT_EQ(Num("tilemap_set", {Real(map), Real(10), Real(0), Real(0)}), 0.0);
  EXPECT_EQ(consoles_.debug.All(), "tilemap_set() - tile index outside tile set size\n");
  EXPECT_EQ(Num("tilemap_set", {Real(map), Real(9), Real(0), Real(0)}), 1.0);
  // Bits beyond the index round-trip; the masks take bit 31 out of the index check.
  const double word = 0x8FF80000u + 0x70000000u + 5;  // bit 31, bits 19-27, flags, index 5
  // 0x8FF80000 + 0x70000000 + 5 is 0xFFF80005; only the index, 5, is checked against the tile set,
  // and the whole word is stored and read back.
  EXPECT_EQ(Num("tilemap_set", {Real(map), Real(word), Real(2), Real(1)}), 1.0);
  EXPECT_EQ(Num("tilemap_get", {Real(map), Real(2), Real(1)}), word);
  // Column 3 of a 3-wide map is outside: the get gives -1, and like the set below it writes
  // nothing to the console, as the single message counted further down shows.
  EXPECT_EQ(Num("tilemap_get", {Real(map), Real(3), Real(0)}), -1.0);
  EXPECT_EQ(Num("tilemap_set", {Real(map), Real(1), Real(3), Real(0)}), 0.0);  // outside: silent
  Call("tilemap_set_global_mask", {Real(0)});
  // With a global mask of 0, no index bits survive the check, so 1000 is stored even though the
  // tile set has 10 tiles.
  EXPECT_EQ(Num("tilemap_set", {Real(map), Real(1000), Real(1), Real(1)}), 1.0);
  EXPECT_EQ(Num("tilemap_get", {Real(map), Real(1), Real(1)}), 1000.0);
  Call("tilemap_set_global_mask", {Real(-1)});
  // A mask of -1 reads back as the unsigned 32-bit 4294967295, and the extra argument is ignored.
  EXPECT_EQ(Num("tilemap_get_global_mask", {Real(1), Real(2)}), 4294967295.0);  // any count
  EXPECT_EQ(consoles_.debug.messages.size(), 1u);
  Num("tilemap_set", {Real(999), Real(1), Real(0), Real(0)});
  EXPECT_EQ(consoles_.debug.messages.back(), "tilemap_set() - couldn't find specified tilemap\n");
  std::string report = ErrorReport([&] { Num("tilemap_set", {Real(map)}); });
  EXPECT_TRUE(Reports(report, "tilemap_set() - wrong number of arguments\n")) << report;
}

// Widths of 0 or below and a 70000 x 70000 grid, whose 4.9 billion cells pass 2^32, all yield a 0
// x 0 map. Setting a cell then logs a line and returns 0, while getting one raises an error
// report.
TEST_F(TilemapFunctions, MapsWithoutCells) {
  Tileset(10);
  CLayerManager::AddLayer(room(), 0, "L");
  struct Size {
    double w, h;
  };
  for (Size s : {Size{0, 5}, Size{-2, 3}, Size{70000, 70000}}) {
    const double map =
        Num("layer_tilemap_create", {Str("L"), Real(0), Real(0), Real(0), Real(s.w), Real(s.h)});
    EXPECT_EQ(Num("tilemap_get_width", {Real(map)}), 0.0);
    EXPECT_EQ(Num("tilemap_get_height", {Real(map)}), 0.0);
    consoles_.debug.messages.clear();
    EXPECT_EQ(Num("tilemap_set", {Real(map), Real(1), Real(0), Real(0)}), 0.0);
    EXPECT_EQ(consoles_.debug.All(), "tilemap_set() - tilemap is 0 by 0, not setting anything\n");
    std::string report = ErrorReport([&] { Num("tilemap_get", {Real(map), Real(0), Real(0)}); });
    EXPECT_TRUE(Reports(report, "tilemap_get() - tilemap element corrupted")) << report;
  }
  Num("layer_tilemap_create", {Str("none"), Real(0), Real(0), Real(0), Real(1), Real(1)});
  EXPECT_EQ(consoles_.debug.messages.back(),
            "layer_tilemap_create() - could not find specified layer in current room\n");
}

TEST_F(TilemapFunctions, CellsAtRoomPositions) {
  Tileset(10);
  // The map's 3 columns of 16 pixels span x 110 to 158, exclusive at the right, and its 2 rows
  // span y 70 to 102.
  const double map = Map(100, 50, 10, 20);  // the map's left edge at x 110, top at y 70
  Num("tilemap_set", {Real(map), Real(7), Real(2), Real(0)});
  Num("tilemap_set", {Real(map), Real(8), Real(0), Real(1)});
  struct Case {
    double x, y;
    double column, row, word;
  };
  // 109.5 lies half a pixel left of the map, giving -1 rather than the column 0 that truncating
  // -0.5 / 16 toward zero would produce. The outside test therefore comes before any conversion to
  // a column.
  const Case cases[] = {
      {110, 70, 0, 0, 0},         {110 + 47.99, 70, 2, 0, 7},  // just inside the right edge: same row
      {110 + 48, 70, -1, -1, -1},                              // the right edge itself
      {109.5, 70, -1, -1, -1},    {110, 70 + 16, 0, 1, 8},    {110, 69.9, -1, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Num("tilemap_get_cell_x_at_pixel", {Real(map), Real(c.x), Real(c.y)}), c.column)
        << c.x << "," << c.y;
    EXPECT_EQ(Num("tilemap_get_cell_y_at_pixel", {Real(map), Real(c.x), Real(c.y)}), c.row)
        << c.x << "," << c.y;
    EXPECT_EQ(Num("tilemap_get_at_pixel", {Real(map), Real(c.x), Real(c.y)}), c.word) << c.x << "," << c.y;
  }
  // (130 - 110) / 16 = 1.25 and (90 - 70) / 16 = 1.25, so cell (1, 1) receives the word.
  EXPECT_EQ(Num("tilemap_set_at_pixel", {Real(map), Real(3), Real(130), Real(90)}), 1.0);
  EXPECT_EQ(Num("tilemap_get", {Real(map), Real(1), Real(1)}), 3.0);
  EXPECT_EQ(Num("tilemap_set_at_pixel", {Real(map), Real(10), Real(130), Real(90)}), 0.0);
  EXPECT_EQ(consoles_.debug.All(), "tilemap_set_at_pixel() - tile index outside tile set count\n");
  // Pointing the map at tile set 5, which does not exist, makes the lookups that need tile sizes
  // raise errors. Tile set 0 is restored afterwards for the height query.
  Num("tilemap_tileset", {Real(map), Real(5)});
  std::string report = ErrorReport([&] { Num("tilemap_get_at_pixel", {Real(map), Real(130), Real(90)}); });
  EXPECT_TRUE(Reports(report, "tilemap_get_at_pixel() - could not find tileset for this map")) << report;
  report = ErrorReport([&] { Num("tilemap_get_tile_width", {Real(map)}); });
  EXPECT_TRUE(Reports(report, "tilemap_get_tile_width() - could not find tileset for this map")) << report;
  Num("tilemap_tileset", {Real(map), Real(0)});
  EXPECT_EQ(Num("tilemap_get_tile_height", {Real(map)}), 16.0);
}

// A position that is not a number lies in no cell: every comparison with NaN is false, so the outside test
// has to be written to fail for it, and its conversion to a column would be undefined. GCC's sanitizer does
// not flag float-to-int casts, so the answers themselves are checked.
TEST_F(TilemapFunctions, PositionsThatAreNotNumbersOrInfiniteAreOutsideEveryCell) {
  Tileset(10);
  // Cells hold 1 to 6 so that any write through a bad position would show in the check after the
  // loop.
  const double map = Map();
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 3; ++column)
      Num("tilemap_set", {Real(map), Real(1 + column + 3 * row), Real(column), Real(row)});
  const double nan = std::nan(""), inf = HUGE_VAL;
  const std::pair<double, double> positions[] = {{nan, nan}, {nan, 0}, {0, nan}, {inf, 0}, {0, -inf}};
  for (const auto& [x, y] : positions) {
    EXPECT_EQ(Num("tilemap_get_cell_x_at_pixel", {Real(map), Real(x), Real(y)}), -1.0) << x << "," << y;
    EXPECT_EQ(Num("tilemap_get_cell_y_at_pixel", {Real(map), Real(x), Real(y)}), -1.0) << x << "," << y;
    EXPECT_EQ(Num("tilemap_get_at_pixel", {Real(map), Real(x), Real(y)}), -1.0) << x << "," << y;
    EXPECT_EQ(Num("tilemap_set_at_pixel", {Real(map), Real(9), Real(x), Real(y)}), 0.0) << x << "," << y;
  }
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 3; ++column)
      EXPECT_EQ(Num("tilemap_get", {Real(map), Real(column), Real(row)}), 1 + column + 3 * row) << column << "," << row;
  // A layer offset that is not a number moves the whole map out of reach.
  CLayerManager::GetLayerFromName(room(), "L")->m_xoffset = static_cast<float>(nan);
  EXPECT_EQ(Num("tilemap_get_cell_x_at_pixel", {Real(map), Real(5), Real(5)}), -1.0);
  EXPECT_EQ(Num("tilemap_set_at_pixel", {Real(map), Real(9), Real(5), Real(5)}), 0.0);
  EXPECT_EQ(Num("tilemap_get", {Real(map), Real(0), Real(0)}), 1.0);
}

TEST_F(TilemapFunctions, ResizingKeepsCellsAtTheirColumnAndRow) {
  Tileset(100);
  const double map = Map();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) Num("tilemap_set", {Real(map), Real(10 * y + x + 1), Real(x), Real(y)});
  // A width of 0 is raised to 1. Column 0 keeps its cells, so (0, 1) still reads 11.
  Num("tilemap_set_width", {Real(map), Real(0)});
  EXPECT_EQ(Num("tilemap_get_width", {Real(map)}), 1.0);
  EXPECT_EQ(Num("tilemap_get", {Real(map), Real(0), Real(1)}), 11.0);
  // Growing to 4 x 3 keeps the old cells at their column and row and fills every new cell with 0.
  Num("tilemap_set_width", {Real(map), Real(4)});
  Num("tilemap_set_height", {Real(map), Real(3)});
  EXPECT_EQ(Num("tilemap_get", {Real(map), Real(0), Real(0)}), 1.0);
  EXPECT_EQ(Num("tilemap_get", {Real(map), Real(0), Real(1)}), 11.0);
  for (auto [x, y] : {std::pair{1, 0}, std::pair{3, 1}, std::pair{0, 2}})
    EXPECT_EQ(Num("tilemap_get", {Real(map), Real(x), Real(y)}), 0.0) << x << "," << y;
  // A 1 x 1 map resized to (0, 0) gets a fresh 1 x 1 copy; a map without cells stays without.
  CLayerTilemapElement one;
  one.m_mapWidth = one.m_mapHeight = 1;
  one.m_pTiles = static_cast<uint32_t*>(MemoryManager::Alloc(4, MX_TAG, false));
  one.m_pTiles[0] = 42;
  one.m_tilesOwned = true;
  uint32_t* before = one.m_pTiles;
  // The element owns its cells. Resizing to (0, 0) gives it a new block holding a copy of the one
  // cell, which the test frees itself.
  one.Resize(0, 0);
  EXPECT_NE(one.m_pTiles, before);
  EXPECT_EQ(one.m_pTiles[0], 42u);
  MemoryManager::Free(one.m_pTiles);
  CLayerTilemapElement none;
  none.Resize(0, 0);
  EXPECT_EQ(none.m_pTiles, nullptr);
  // A grid past 32 bits of cells leaves the map alone.
  Num("tilemap_set_width", {Real(map), Real(1 << 30)});
  EXPECT_EQ(Num("tilemap_get_width", {Real(map)}), 4.0);
}

// Grids whose cells fit in 32 bits but not in the largest block the memory manager serves: the refusal is
// reported, a new map has no cells and a resized one keeps its size and cells.
TEST_F(TilemapFunctions, AGridTheMemoryManagerRefusesLeavesTheMapAsItWas) {
  Tileset(100);
  const double map = Map();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) Num("tilemap_set", {Real(map), Real(10 * y + x + 1), Real(x), Real(y)});
  struct Row {
    const char* what;
    const char* function;
    double size;
  } rows[] = {{"wider", "tilemap_set_width", 1 << 28}, {"taller", "tilemap_set_height", 1 << 28}};
  for (const Row& row : rows) {
    // The refusal object lives only for one loop pass, and each pass checks that the refusal was
    // reported and the 3 x 2 map kept cell (2, 1) = 13.
    MemoryRefusal reports(0);  // no limit of its own: only the manager's largest block
    Num(row.function, {Real(map), Real(row.size)});
    EXPECT_FALSE(MemoryRefusal::Reports().empty()) << row.what;
    EXPECT_EQ(Num("tilemap_get_width", {Real(map)}), 3.0) << row.what;
    EXPECT_EQ(Num("tilemap_get_height", {Real(map)}), 2.0) << row.what;
    EXPECT_EQ(Num("tilemap_get", {Real(map), Real(2), Real(1)}), 13.0) << row.what;
  }
  // This object stays alive to the end of the test. Because it has no limit of its own, the small
  // growth to width 5 below still succeeds.
  MemoryRefusal reports(0);
  const double huge =
      Num("layer_tilemap_create", {Str("L"), Real(0), Real(0), Real(0), Real(40000), Real(40000)});
  EXPECT_FALSE(MemoryRefusal::Reports().empty());
  EXPECT_EQ(Num("tilemap_get_width", {Real(huge)}), 0.0);
  EXPECT_EQ(Num("tilemap_get_height", {Real(huge)}), 0.0);
  // Once memory is there the map grows as usual.
  Num("tilemap_set_width", {Real(map), Real(5)});
  EXPECT_EQ(Num("tilemap_get_width", {Real(map)}), 5.0);
  EXPECT_EQ(Num("tilemap_get", {Real(map), Real(2), Real(1)}), 13.0);
}

TEST_F(TilemapFunctions, ClearFindAndDestroy) {
  Tileset(4);
  const double map = Map();
  Num("tilemap_clear", {Real(999), Real(1)});
  EXPECT_TRUE(consoles_.debug.messages.empty());
  // tilemap_clear does not check the index against the tile set's 4 tiles: every cell takes 77.
  Num("tilemap_clear", {Real(map), Real(77)});  // beyond the tileset: stored anyway
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Num("tilemap_get", {Real(map), Real(x), Real(y)}), 77.0);
  CLayer* layer = CLayerManager::GetLayerFromName(room(), "L");
  EXPECT_EQ(Num("layer_tilemap_get_id", {Str("L")}), -1.0);  // a created map has no name
  CLayerSpriteElement* sprite = CLayerManager::GetNewSpriteElement();
  sprite->m_pName = "l";
  CLayerManager::AddNewElement(room(), layer, sprite, false);
  auto* named =
      static_cast<CLayerTilemapElement*>(CLayerManager::GetElementFromID(room(), static_cast<int>(map)));
  named->m_pName = "L";
  // With the sprite ahead of the map in the layer's element list, the lookup gives -1. Moving the
  // sprite behind the map makes the map's id come back.
  EXPECT_EQ(Num("layer_tilemap_get_id", {Str("L")}), -1.0);  // the sprite comes first
  layer->m_elements.Remove(sprite);
  layer->m_elements.Append(sprite);
  EXPECT_EQ(Num("layer_tilemap_get_id", {Str("L")}), map);
  EXPECT_EQ(Num("layer_tilemap_exists", {Str("L"), Real(map)}), 1.0);
  EXPECT_EQ(Num("layer_tilemap_exists", {Str("L"), Real(sprite->m_id)}), 0.0);
  // The names are cleared before destruction, so the elements no longer point at string literals.
  named->m_pName = sprite->m_pName = nullptr;
  // Destroying by the sprite's id removes the sprite as well, which leaves only the map on the
  // layer.
  Num("layer_tilemap_destroy", {Real(sprite->m_id)});
  EXPECT_EQ(layer->m_elements.m_Count, 1);
  Num("layer_tilemap_get_id", {Str("none")});
  EXPECT_EQ(consoles_.debug.All(), "layer_tilemap_get_id() - specified tilemap not found\n");
}

TEST_F(TilemapFunctions, EditsOfATableRoomsMapLandInTheImageAndReachTheNextCopy) {
  Tileset(100);
  datafile::LayerDesc desc;
  desc.name = "Ground";
  desc.id = 4;
  desc.kind = datafile::kLayerTilemap;
  desc.width = 2;
  desc.height = 1;
  desc.cells = {1, 2};
  CRoom* table = TableRoom({desc});
  // The table room's map takes its cells from the layer description; the test points it at tile
  // set 0, which the description does not name.
  auto* map = static_cast<CLayerTilemapElement*>(table->m_Layers.m_pFirst->m_elements.m_pFirst);
  map->m_backgroundIndex = 0;
  g_RoomItems.count = 1;
  g_RoomItems.items = &table;
  Call("layer_set_target_room", {Real(0)});
  EXPECT_EQ(Num("tilemap_set", {Real(map->m_id), Real(9), Real(1), Real(0)}), 1.0);
  // The set writes into cells that still lie in the data file's memory. DuplicateRoomLayers then
  // carries the 9 into the current room's copy.
  EXPECT_TRUE(MemoryInWad(map->m_pTiles));
  CLayerManager::DuplicateRoomLayers(room(), table);
  auto* copy = static_cast<CLayerTilemapElement*>(room()->m_Layers.m_pFirst->m_elements.m_pFirst);
  EXPECT_EQ(copy->m_pTiles[1], 9u);
  Num("tilemap_set_width", {Real(map->m_id), Real(3)});
  EXPECT_FALSE(MemoryInWad(map->m_pTiles));  // a resize gives the table room's map its own cells
  EXPECT_EQ(map->m_pTiles[1], 9u);
  Call("layer_reset_target_room", {});
  // g_RoomItems held the address of the local `table`, so it is emptied before the test returns.
  g_RoomItems = RoomItems{};
}

TEST_F(TilemapFunctions, TileDataWords) {
  struct Case {
    const char* name;
    double word;
    double argument;
    double expected;
  };
  // tile_set_index replaces bits 0-18: 0x12345678 with the high bits 0x12300000 kept becomes
  // 0x12300005. An index of 0x80000 sets bit 19 itself.
  const Case cases[] = {
      {"tile_set_index", 0x12345678, 5, static_cast<int32_t>(0x12300005)},
      {"tile_set_index", 0, 0x80000, 0x80000},  // bit 19 set from the index itself
      {"tile_set_flip", 0x20000000, 0.5, 0},
      {"tile_set_flip", 0, 0.51, 0x20000000},
      {"tile_set_mirror", 0, 1, 0x10000000},
      {"tile_set_rotate", 0x40000001, 0, 1},
      {"tile_set_rotate", 0x3FFFFFFF, 1, 0x7FFFFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(Num(c.name, {Real(c.word), Real(c.argument)}), c.expected) << c.name;
  // tile_set_empty clears the index bits 0-18 and keeps the rest, so -1 becomes 0xFFF80000,
  // returned as a signed 32-bit value.
  EXPECT_EQ(Num("tile_set_empty", {Real(0x7007FFFF)}), static_cast<double>(0x70000000));
  EXPECT_EQ(Num("tile_set_empty", {Real(-1)}), static_cast<double>(static_cast<int32_t>(0xFFF80000u)));
  // 0x70000000 sets mirror, flip and rotate, and the index is 12.
  const double word = 0x70000000 + 12;
  EXPECT_EQ(Num("tile_get_index", {Real(word)}), 12.0);
  EXPECT_EQ(Num("tile_get_empty", {Real(word)}), 0.0);
  EXPECT_EQ(Num("tile_get_flip", {Real(word)}), 1.0);
  EXPECT_EQ(Num("tile_get_mirror", {Real(word)}), 1.0);
  EXPECT_EQ(Num("tile_get_rotate", {Real(12)}), 0.0);
  std::string report = ErrorReport([&] { EXPECT_EQ(Num("tile_get_index", {}), -1.0); });
  EXPECT_TRUE(Reports(report, "tilemap_tile_get_index() - wrong number of arguments")) << report;
}

TEST_F(TilemapFunctions, PropertiesAndMasks) {
  Tileset(10);
  const double map = Map();
  Num("tilemap_x", {Real(map), Real(4.5)});
  Num("tilemap_y", {Real(map), Real(-2)});
  // Positions are kept as given, fractions and negatives included; an unknown map id reads -1.
  EXPECT_EQ(Num("tilemap_get_x", {Real(map)}), 4.5);
  EXPECT_EQ(Num("tilemap_get_y", {Real(map)}), -2.0);
  EXPECT_EQ(Num("tilemap_get_tileset", {Real(map)}), 0.0);
  EXPECT_EQ(Num("tilemap_get_x", {Real(999)}), -1.0);
  // The map mask keeps all 32 bits, bit 31 included.
  Num("tilemap_set_mask", {Real(map), Real(4294967295.0)});
  EXPECT_EQ(Num("tilemap_get_mask", {Real(map)}), 4294967295.0);
  EXPECT_EQ(Num("tilemap_get_frame", {Real(map)}), 0.0);
  Num("tilemap_get_frame", {Real(999)});
  EXPECT_EQ(consoles_.debug.All(), "tilemap_get_frame() - couldn't find specified tilemap\n");
  std::string report = ErrorReport([&] { Num("tilemap_get_frame", {}); });
  EXPECT_TRUE(Reports(report, "tilemap_get_frame() - wrong number of arguments")) << report;
}

TEST_F(TilemapFunctions, TilesetQueries) {
  CBackground* tileset = Tileset(4);
  tileset->m_pName = "tiles";
  tileset->m_texture = 7;
  EXPECT_EQ(Text("tileset_get_name", {Real(0)}), "tiles");
  // Index 3 is past the single tile set, and gives the string "<undefined>".
  EXPECT_EQ(Text("tileset_get_name", {Real(3)}), "<undefined>");
  RValue texture = Call("tileset_get_texture", {Real(0)});
  EXPECT_EQ(KindOf(&texture), static_cast<uint32_t>(VALUE_PTR));
  // The texture comes back as a pointer-kind value whose bits are the texture number 7.
  EXPECT_EQ(reinterpret_cast<intptr_t>(texture.ptr), 7);
  // With no page region set, the UVs cover the whole texture, 0 to 1 on each axis, repeated twice.
  EXPECT_EQ(Row("tileset_get_uvs", {Real(0)}), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
  std::string report = ErrorReport([&] { Call("tileset_get_uvs", {Real(3)}); });
  EXPECT_TRUE(Reports(report, "Trying to get texture from non-existing background.")) << report;
  // The name points at a string literal, so it is cleared before teardown.
  tileset->m_pName = nullptr;
}
