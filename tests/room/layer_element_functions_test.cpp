// The sprite-element and tile-element script functions, called by name.
#include "room/layer_calls.h"

namespace {
using LayerElementFunctions = LayerCalls;
}  // namespace

// "LAYER" finds the layer named "Layer" because name lookups ignore case. The new sprite element
// is expected to have its runtime data initialised as soon as it is created.
TEST_F(LayerElementFunctions, ACreatedSpriteReadsBackAndEveryFieldRoundTrips) {
  CLayerManager::AddLayer(room(), 0, "Layer");
  const double id = Num("layer_sprite_create", {Str("LAYER"), Real(12.5), Real(-3), Real(9)});
  ASSERT_GE(id, 0.0);
  EXPECT_EQ(Num("layer_sprite_exists", {Str("layer"), Real(id)}), 1.0);
  EXPECT_TRUE(CLayerManager::GetElementFromID(room(), static_cast<int>(id))->m_bRuntimeDataInitialised);
  // Each row holds a getter, its value just after creation, its setter and a value to write. The
  // last entry is what the getter returns for id 999, which names no element, and that fallback
  // differs from getter to getter (-1, 0 or 1).
  struct Field {
    const char* getter;
    double initial;
    const char* setter;
    double value;
    double notFound;
  };
  const Field fields[] = {
      {"layer_sprite_get_sprite", 9, "layer_sprite_change", 4, -1},
      {"layer_sprite_get_index", 0, "layer_sprite_index", 2.5, -1},
      {"layer_sprite_get_speed", 1, "layer_sprite_speed", 0.5, 0},
      {"layer_sprite_get_xscale", 1, "layer_sprite_xscale", 2, 1},
      {"layer_sprite_get_yscale", 1, "layer_sprite_yscale", -1, 1},
      {"layer_sprite_get_angle", 0, "layer_sprite_angle", 90, 0},
      {"layer_sprite_get_blend", 4294967295.0, "layer_sprite_blend", 0xFF00FF, 0},
      {"layer_sprite_get_alpha", 1, "layer_sprite_alpha", 0.25, 0},
      {"layer_sprite_get_x", 12.5, "layer_sprite_x", 1, 0},
      {"layer_sprite_get_y", -3, "layer_sprite_y", 2, 0},
  };
  // For each field the test reads the initial value, then writes a new one (the setter returns
  // -1), then reads it back, then reads with the unknown id. Each failure names the function at
  // fault.
  for (const Field& f : fields) {
    EXPECT_EQ(Num(f.getter, {Real(id)}), f.initial) << f.getter;
    EXPECT_EQ(Num(f.setter, {Real(id), Real(f.value)}), -1.0) << f.setter;
    EXPECT_EQ(Num(f.getter, {Real(id)}), f.value) << f.getter;
    EXPECT_EQ(Num(f.getter, {Real(999)}), f.notFound) << f.getter;
  }
  // A missing layer on create is reported by one debug-console line only; the returned id is not
  // checked here.
  Num("layer_sprite_create", {Str("none"), Real(0), Real(0), Real(0)});
  EXPECT_EQ(consoles_.debug.All(),
            "layer_sprite_create() - could not find specified layer in current room\n");
  // With no arguments the getter reports through the error display, which ErrorReport captures,
  // and it still returns -1.
  std::string report = ErrorReport([&] { EXPECT_EQ(Num("layer_sprite_get_alpha", {}), -1.0); });
  EXPECT_TRUE(Reports(report, "layer_sprite_get_alpha() - wrong number of arguments")) << report;
}

TEST_F(LayerElementFunctions, FindingByNameStopsAtTheFirstElementOfThatName) {
  CLayer* layer = CLayerManager::AddLayer(room(), 0, "L");
  CLayerSpriteElement* sprite = CLayerManager::GetNewSpriteElement();
  sprite->m_pName = "rock";
  CLayerManager::AddNewElement(room(), layer, sprite, false);
  // The name lookup matches "ROCK" against "rock" whatever the case.
  EXPECT_EQ(Num("layer_sprite_get_id", {Str("L"), Str("ROCK")}), sprite->m_id);
  CLayerTileElement* tile = CLayerManager::GetNewTileElement();
  tile->m_pName = "rock";
  CLayerManager::AddNewElement(room(), layer, tile, false);  // stands before the sprite
  // The name walk meets the tile first and answers -1, because the first element called "rock" is
  // not a sprite.
  EXPECT_EQ(Num("layer_sprite_get_id", {Str("L"), Str("rock")}), -1.0);
  EXPECT_EQ(Num("layer_sprite_get_id", {Str("none"), Str("rock")}), -1.0);
  sprite->m_pName = tile->m_pName = nullptr;
}

TEST_F(LayerElementFunctions, TileElements) {
  CLayerManager::AddLayer(room(), 0, "Tiles");
  // After the layer name come seven numbers; the last four (4, 5, 6, 7) are what
  // layer_tile_get_region later returns as one row.
  const double tile =
      Num("layer_tile_create", {Str("tiles"), Real(1), Real(2), Real(3), Real(4), Real(5), Real(6), Real(7)});
  const double sprite = Num("layer_sprite_create", {Str("tiles"), Real(0), Real(0), Real(0)});
  EXPECT_EQ(Num("layer_tile_get_visible", {Real(tile)}), 1.0);
  EXPECT_EQ(Row("layer_tile_get_region", {Real(tile)}), (std::vector<double>{4, 5, 6, 7}));
  // For an unknown id the region getter returns the real -1, not an array, so Num reads it instead
  // of Row.
  EXPECT_EQ(Num("layer_tile_get_region", {Real(999)}), -1.0);
  Num("layer_tile_region", {Real(tile), Real(8), Real(9), Real(10), Real(11)});
  EXPECT_EQ(Row("layer_tile_get_region", {Real(tile)}), (std::vector<double>{8, 9, 10, 11}));
  EXPECT_EQ(Num("layer_tile_exists", {Real(sprite)}), 1.0);  // any element with that id
  // Given a layer as well, only a tile element on that layer counts, so the sprite on the same
  // layer gives 0.
  EXPECT_EQ(Num("layer_tile_exists", {Str("tiles"), Real(sprite)}), 0.0);
  EXPECT_EQ(Num("layer_tile_exists", {Str("tiles"), Real(tile)}), 1.0);
  EXPECT_EQ(Num("layer_tile_exists", {Real(999)}), 0.0);
  // Three arguments are rejected through the error display, and the call still returns 0.
  std::string report = ErrorReport([&] {
    EXPECT_EQ(Num("layer_tile_exists", {Real(1), Real(2), Real(3)}), 0.0);
  });
  EXPECT_TRUE(Reports(report, "layer_tile_exists() - takes one or two parameters")) << report;

  Num("layer_tile_visible", {Real(tile), Real(0)});
  EXPECT_EQ(Num("layer_tile_get_visible", {Real(tile)}), 0.0);
  // Any non-zero value counts as visible: 0.5 reads back as 1.
  Num("layer_tile_visible", {Real(tile), Real(0.5)});
  EXPECT_EQ(Num("layer_tile_get_visible", {Real(tile)}), 1.0);
  Num("layer_tile_blend", {Real(tile), Real(16777215)});
  EXPECT_EQ(Num("layer_tile_get_blend", {Real(tile)}), 16777215.0);
  struct Field {
    const char* getter;
    const char* setter;
    double value;
    double notFound;
  };
  const Field fields[] = {{"layer_tile_get_sprite", "layer_tile_change", 12, -1},
                          {"layer_tile_get_xscale", "layer_tile_xscale", 2, 1},
                          {"layer_tile_get_yscale", "layer_tile_yscale", 3, 1},
                          {"layer_tile_get_alpha", "layer_tile_alpha", 0.5, 0},
                          {"layer_tile_get_x", "layer_tile_x", -4, 0},
                          {"layer_tile_get_y", "layer_tile_y", 8, 0}};
  for (const Field& f : fields) {
    Num(f.setter, {Real(tile), Real(f.value)});
    EXPECT_EQ(Num(f.getter, {Real(tile)}), f.value) << f.getter;
    EXPECT_EQ(Num(f.getter, {Real(sprite)}), f.notFound) << f.getter;  // another kind: not found
  }
  // The two argument-count messages differ in form: layer_tile_x's quotes the function name and
  // layer_tile_region's does not. Reports matches each text exactly as written.
  report = ErrorReport([&] { Num("layer_tile_x", {Real(tile)}); });
  EXPECT_TRUE(Reports(report, "\"layer_tile_x\"() - wrong number of arguments")) << report;
  report = ErrorReport([&] { Num("layer_tile_region", {Real(tile)}); });
  EXPECT_TRUE(Reports(report, "layer_tile_region() - wrong number of arguments")) << report;
}

// A dynamic layer at depth 5 holds a tilemap and a tile. Removing the tile leaves the tilemap, so
// the layer stays. Removing the tilemap through layer_sprite_destroy shows that either destroy
// function takes any element kind, and the emptied dynamic layer is then dropped.
TEST_F(LayerElementFunctions, DestroyingRemovesAnyKindAndAnEmptiedDynamicLayer) {
  CLayer* dynamic = CLayerManager::AddDynamicLayer(room(), 5);
  const int map = CLayerManager::AddNewElement(room(), dynamic, CLayerManager::GetNewTilemapElement(), false);
  const int tile = CLayerManager::AddNewElement(room(), dynamic, CLayerManager::GetNewTileElement(), false);
  Num("layer_tile_destroy", {Real(tile)});
  EXPECT_EQ(CLayerManager::GetNumLayersInRoom(room()), 1);
  Num("layer_sprite_destroy", {Real(map)});
  EXPECT_EQ(CLayerManager::GetNumLayersInRoom(room()), 0);
}
