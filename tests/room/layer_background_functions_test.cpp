// The layer background script functions, called by name.
#include "room/layer_calls.h"

using datafile::LayerDesc;

namespace {
using LayerBackgroundFunctions = LayerCalls;
}  // namespace

// A background layer named Sky is built in a table room and copied into the running room; the
// lookup with "sky" finding the element of "Sky" shows that names are matched without regard to
// case.
TEST_F(LayerBackgroundFunctions, FindingTheBackgroundOfABackgroundLayer) {
  LayerDesc bg;
  bg.name = "Sky";
  bg.id = 2;
  bg.kind = datafile::kLayerBackground;
  CRoom* table = TableRoom({bg});
  CLayerManager::DuplicateRoomLayers(room(), table);
  // The copied layer's only element is the background, so its id is the value the name lookup must
  // return.
  const int element = room()->m_Layers.m_pFirst->m_elements.m_pFirst->m_id;
  EXPECT_EQ(Num("layer_background_get_id", {Str("sky")}), element);
  const double made = Num("layer_create", {Real(0), Str("Made")});
  const double created = Num("layer_background_create", {Real(made), Real(3)});
  EXPECT_GE(created, 0.0);
  EXPECT_EQ(Num("layer_background_get_id", {Real(made)}), -1.0);  // a created element has no name
  EXPECT_EQ(Num("layer_background_get_id", {Real(999)}), -1.0);
  EXPECT_EQ(Num("layer_background_exists", {Real(made), Real(created)}), 1.0);
  EXPECT_EQ(Num("layer_background_exists", {Str("Sky"), Real(created)}), 0.0);  // on another layer
  // A sprite element on the Sky layer: the exists check rejects it because it is not a background,
  // even though the layer and the id match.
  const int sprite = CLayerManager::AddNewElement(room(), CLayerManager::GetLayerFromID(room(), 2),
                                                  CLayerManager::GetNewSpriteElement(), false);
  EXPECT_EQ(Num("layer_background_exists", {Real(2), Real(sprite)}), 0.0);
  EXPECT_TRUE(CLayerManager::GetElementFromID(room(), static_cast<int>(created))->m_bRuntimeDataInitialised);
  // Naming a layer that does not exist writes exactly this message to the debug console.
  Num("layer_background_create", {Str("none"), Real(1)});
  EXPECT_EQ(consoles_.debug.All(),
            "layer_background_create() - could not find specified layer in current room");
  // The destroy call accepts the sprite's id and removes that element from the room.
  Num("layer_background_destroy", {Real(sprite)});
  EXPECT_EQ(CLayerManager::GetElementFromID(room(), sprite), nullptr);
}

// Each row reads the default of a background created with sprite 5, sets a new value through the
// matching setter, which returns -1, and reads it back; the rows show that Bool(true) reads back
// as 1 and that a real 1 counts as true.
TEST_F(LayerBackgroundFunctions, ACreatedBackgroundReadsItsDefaultsAndEveryFieldRoundTrips) {
  const double layer = Num("layer_create", {Real(0)});
  const double id = Num("layer_background_create", {Real(layer), Real(5)});
  struct Field {
    const char* getter;
    double initial;
    const char* setter;
    RValue value;
    double read;
  };
  // The blend defaults to -1, while visible, both scales, alpha and speed default to 1.
  const Field fields[] = {
      {"layer_background_get_visible", 1, "layer_background_visible", Bool(false), 0},
      {"layer_background_get_sprite", 5, "layer_background_change", Real(7), 7},
      {"layer_background_get_htiled", 0, "layer_background_htiled", Bool(true), 1},
      {"layer_background_get_vtiled", 0, "layer_background_vtiled", Real(1), 1},
      {"layer_background_get_stretch", 0, "layer_background_stretch", Real(1), 1},
      {"layer_background_get_xscale", 1, "layer_background_xscale", Real(2.5), 2.5},
      {"layer_background_get_yscale", 1, "layer_background_yscale", Real(-1), -1},
      {"layer_background_get_blend", -1, "layer_background_blend", Real(0xFF8040), 0xFF8040},
      {"layer_background_get_alpha", 1, "layer_background_alpha", Real(0.5), 0.5},
      {"layer_background_get_index", 0, "layer_background_index", Real(3), 3},
      {"layer_background_get_speed", 1, "layer_background_speed", Real(0.25), 0.25},
  };
  for (const Field& f : fields) {
    EXPECT_EQ(Num(f.getter, {Real(id)}), f.initial) << f.getter;
    EXPECT_EQ(Num(f.setter, {Real(id), f.value}), -1.0) << f.setter;
    EXPECT_EQ(Num(f.getter, {Real(id)}), f.read) << f.getter;
  }
}

// Getters given a sprite element's id return the per-getter value in this table instead of reading
// a background, and calling any getter with no arguments returns -1 and reports an argument-count
// error.
TEST_F(LayerBackgroundFunctions, OtherElementsAndWrongCountsGiveTheTableValues) {
  const double layer = Num("layer_create", {Real(0)});
  const int sprite =
      CLayerManager::AddNewElement(room(), CLayerManager::GetLayerFromID(room(), static_cast<int>(layer)),
                                   CLayerManager::GetNewSpriteElement(), false);
  struct Getter {
    const char* name;
    double notFound;
  };
  const Getter getters[] = {{"layer_background_get_visible", 1}, {"layer_background_get_sprite", -1},
                            {"layer_background_get_htiled", 0},  {"layer_background_get_vtiled", 0},
                            {"layer_background_get_stretch", 0}, {"layer_background_get_xscale", 1},
                            {"layer_background_get_yscale", 1},  {"layer_background_get_blend", 0},
                            {"layer_background_get_alpha", 0},   {"layer_background_get_index", -1},
                            {"layer_background_get_speed", 0}};
  for (const Getter& g : getters) {
    EXPECT_EQ(Num(g.name, {Real(sprite)}), g.notFound) << g.name;
    // ErrorReport captures what the call reports, so the message can be checked.
    std::string report = ErrorReport([&] { EXPECT_EQ(Num(g.name), -1.0) << g.name; });
    EXPECT_TRUE(Reports(report, std::string(g.name) + "() - wrong number of arguments")) << report;
  }
  Num("layer_background_alpha", {Real(sprite), Real(0.5)});  // not a background: nothing changes
  // With only one argument the change call reports under the name layer_background_sprite, which
  // is the text the check expects.
  std::string report = ErrorReport([&] { Num("layer_background_change", {Real(sprite)}); });
  EXPECT_TRUE(Reports(report, "layer_background_sprite() - wrong number of arguments")) << report;
}
