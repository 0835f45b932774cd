// The legacy tile functions on the current room's tile list, called by name.
#include "room/legacy_tile_functions.h"

#include "draw/draw_lifecycle.h"
#include "resource/background.h"
#include "room/layer_calls.h"

namespace {
// Fixture that puts one background into the global table, so tile_add with background 0 succeeds.
// Any other index is missing, which is why tile_add with index 5 reports "Background does not
// exist.".
class LegacyTileFunctions : public LayerCalls {
 protected:
  LegacyTileFunctions() {
    InitGraphicFunctions();
    // A zeroed array with room for one background pointer; count 1 makes index 0 the only valid
    // background.
    g_Backgrounds.items =
        static_cast<CBackground**>(MemoryManager::Alloc(sizeof(CBackground*), MX_TAG, true));
    g_Backgrounds.items[0] = new CBackground();
    g_Backgrounds.count = 1;
  }
  ~LegacyTileFunctions() override {
    // The room's tiles are cleared before the background table is reinitialised, so the next test
    // starts with a room without tiles and the table as Background_Init leaves it.
    room()->ClearTiles();
    Background_Init();
  }
  // tile_add(background 0, left, top, width 16, height 16, x, y, depth).
  static double Add(double x, double y, double depth) {
    // The arguments are background, left, top, width, height, x, y, depth, so every added tile
    // reads back left 1, top 2 and a 16 x 16 size. The result is the new tile's id, or -1 when the
    // tile could not be added.
    return Num("tile_add", {Real(0), Real(1), Real(2), Real(16), Real(16), Real(x), Real(y), Real(depth)});
  }
};
}  // namespace

// Checks the registration rows: 35 of them from tile_get_x to tile_layer_depth, and the argument
// counts of two of them.
TEST_F(LegacyTileFunctions, RegistrationSegment) {
  ASSERT_EQ(LEGACY_TILE_FUNCTION_COUNT, 35);
  EXPECT_STREQ(g_LegacyTileFunctionRows[0].name, "tile_get_x");
  EXPECT_STREQ(g_LegacyTileFunctionRows[34].name, "tile_layer_depth");
  // The flag is set on one row only, tile_set_blend, and is clear on each of the other 34 rows.
  for (const BuiltinRegistration& row : g_LegacyTileFunctionRows)
    EXPECT_EQ(row.flag, std::string(row.name) == "tile_set_blend") << row.name;
  EXPECT_EQ(g_LegacyTileFunctionRows[15].argc, 5);  // tile_set_region
  EXPECT_EQ(g_LegacyTileFunctionRows[25].argc, 8);  // tile_add
}

TEST_F(LegacyTileFunctions, AddedTilesReadBackAndChange) {
  const double id = Add(10, 20, 5);
  // Ids are handed out in sequence: the next tile added gets the previous id plus one.
  EXPECT_EQ(Add(0, 0, 5), id + 1);
  struct Reading {
    const char* name;
    double value;
  };
  // The values a fresh tile starts with: scales 1, alpha 1, visible, and blend 16777215 (0xFFFFFF,
  // white).
  const Reading readings[] = {{"tile_get_x", 10},     {"tile_get_y", 20},      {"tile_get_left", 1},
                              {"tile_get_top", 2},    {"tile_get_width", 16},  {"tile_get_depth", 5},
                              {"tile_get_xscale", 1}, {"tile_get_yscale", 1},  {"tile_get_blend", 16777215},
                              {"tile_get_alpha", 1},  {"tile_get_visible", 1}, {"tile_get_background", 0}};
  for (const Reading& r : readings) EXPECT_EQ(Num(r.name, {Real(id)}), r.value) << r.name;
  Call("tile_set_position", {Real(id), Real(3), Real(4)});
  Call("tile_set_scale", {Real(id), Real(2), Real(-1)});
  // The region arguments follow tile_add's order (left, top, width, height), so the tile's height
  // reads back as 8.
  Call("tile_set_region", {Real(id), Real(5), Real(6), Real(7), Real(8)});
  Call("tile_set_visible", {Real(id), Bool(false)});
  // A blend of -1 is stored as given and reads back as -1.
  Call("tile_set_blend", {Real(id), Real(-1)});
  Call("tile_set_alpha", {Real(id), Real(0.5)});
  Call("tile_set_background", {Real(id), Real(99)});  // any index is stored
  EXPECT_EQ(Num("tile_get_y", {Real(id)}), 4.0);
  EXPECT_EQ(Num("tile_get_yscale", {Real(id)}), -1.0);
  EXPECT_EQ(Num("tile_get_height", {Real(id)}), 8.0);
  EXPECT_EQ(Num("tile_get_visible", {Real(id)}), 0.0);
  EXPECT_EQ(Num("tile_get_blend", {Real(id)}), -1.0);
  EXPECT_EQ(Num("tile_get_alpha", {Real(id)}), 0.5);
  EXPECT_EQ(Num("tile_get_background", {Real(id)}), 99.0);
  EXPECT_EQ(Num("tile_exists", {Real(id)}), 1.0);
  Call("tile_delete", {Real(id)});
  EXPECT_EQ(Num("tile_exists", {Real(id)}), 0.0);
  // A deleted id reads as 0 and reports that the tile does not exist.
  std::string report = ErrorReport([&] { EXPECT_EQ(Num("tile_get_x", {Real(id)}), 0.0); });
  EXPECT_TRUE(Reports(report, "Tile does not exist.")) << report;
  report = ErrorReport([&] {
    // Background index 5 is past the one-entry table, so the tile is refused with -1 and a report.
    EXPECT_EQ(Num("tile_add", {Real(5), Real(0), Real(0), Real(1), Real(1), Real(0), Real(0), Real(0)}),
              -1.0);
  });
  EXPECT_TRUE(Reports(report, "Background does not exist.")) << report;
}

TEST_F(LegacyTileFunctions, IdListsAndDepths) {
  // A room without tiles gives undefined rather than an empty array. An unknown depth in a room
  // that has tiles gives an empty row instead.
  RValue none = Call("tile_get_ids", {});
  EXPECT_EQ(KindOf(&none), static_cast<uint32_t>(VALUE_UNDEFINED));  // a room without tiles
  const double a = Add(0, 0, 10);
  const double b = Add(32, 0, 20);
  const double c = Add(64, 0, 10);
  EXPECT_EQ(Num("tile_get_count"), 3.0);
  // Indexes run from 0 to count - 1, so index 3 with three tiles gives -1, and index 1 gives the
  // second tile added.
  EXPECT_EQ(Num("tile_get_id", {Real(Num("tile_get_count"))}), -1.0);
  EXPECT_EQ(Num("tile_get_id", {Real(1)}), b);
  EXPECT_EQ(Row("tile_get_ids", {}), (std::vector<double>{a, b, c}));
  // Ids at one depth come back in the order the tiles were added: a before c.
  EXPECT_EQ(Row("tile_get_ids_at_depth", {Real(10)}), (std::vector<double>{a, c}));
  EXPECT_EQ(Row("tile_get_ids_at_depth", {Real(99)}), std::vector<double>{});
  // tile_get_ids takes no arguments, so one argument is an argument-count error.
  std::string report = ErrorReport([&] { Call("tile_get_ids", {Real(0)}); });
  EXPECT_TRUE(Reports(report, "Incorrect argument count")) << report;
  Call("tile_set_depth", {Real(c), Real(5)});
  EXPECT_EQ(Row("tile_get_ids", {}), (std::vector<double>{a, b, c}));  // not re-sorted here
  // Tile b spans x 32 to 48 and y 0 to 16 at depth 20, so the point (40, 8) finds it and the point
  // (0, 8) finds nothing.
  EXPECT_EQ(Num("tile_layer_find", {Real(20), Real(40), Real(8)}), b);
  EXPECT_EQ(Num("tile_layer_find", {Real(20), Real(0), Real(8)}), -1.0);
  // Every tile at depth 20 moves by (100, 0), so b's x goes from 32 to 132.
  Call("tile_layer_shift", {Real(20), Real(100), Real(0)});
  EXPECT_EQ(Num("tile_get_x", {Real(b)}), 132.0);
  // Depth 10 now holds only a, because c was moved to depth 5 above.
  Call("tile_layer_hide", {Real(10)});
  EXPECT_EQ(Num("tile_get_visible", {Real(a)}), 0.0);
  Call("tile_layer_show", {Real(10)});
  EXPECT_EQ(Num("tile_get_visible", {Real(a)}), 1.0);
  Call("tile_layer_depth", {Real(10), Real(30)});
  EXPECT_EQ(Num("tile_get_depth", {Real(a)}), 30.0);
  // Deletes the depth-30 tile covering (8, 8). That is a, now at depth 30 and spanning 0 to 16.
  Call("tile_layer_delete_at", {Real(30), Real(8), Real(8)});
  EXPECT_EQ(Num("tile_exists", {Real(a)}), 0.0);
  // Removes b, so only c is left.
  Call("tile_layer_delete", {Real(20)});
  EXPECT_EQ(Num("tile_get_count"), 1.0);
}

TEST_F(LegacyTileFunctions, WithoutACurrentRoomTheyActAsOnARoomWithoutTiles) {
  // With no current room the reads give the values of a room without tiles and the layer delete
  // does nothing. Setters on an id still report a missing tile.
  Run_Room = nullptr;
  EXPECT_EQ(Num("tile_get_count"), 0.0);
  EXPECT_EQ(Num("tile_get_id", {Real(0)}), -1.0);
  EXPECT_EQ(Num("tile_exists", {Real(10000001)}), 0.0);
  EXPECT_EQ(Num("tile_layer_find", {Real(0), Real(0), Real(0)}), -1.0);
  RValue ids = Call("tile_get_ids_at_depth", {Real(0)});
  EXPECT_EQ(KindOf(&ids), static_cast<uint32_t>(VALUE_UNDEFINED));
  Call("tile_layer_delete", {Real(0)});
  std::string report = ErrorReport([&] { EXPECT_EQ(Add(0, 0, 0), -1.0); });
  EXPECT_EQ(report, "");  // the background exists: no report, just no room
  report = ErrorReport([&] { Call("tile_set_alpha", {Real(1), Real(1)}); });
  EXPECT_TRUE(Reports(report, "Tile does not exist.")) << report;
}

// A layer in the room does not stop tiles being added to and found in its tile list.
TEST_F(LegacyTileFunctions, ARoomWithLayersKeepsItsTileListWorking) {
  CLayerManager::AddLayer(room(), 0, "L");
  const double id = Add(0, 0, 0);
  EXPECT_EQ(Num("tile_exists", {Real(id)}), 1.0);
}
