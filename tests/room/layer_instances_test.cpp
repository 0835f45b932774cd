// Instances on layers: placement by layer id or depth, activation order, removal, depth changes, and the
// runtime data of a room's layers.
#include <cstring>

#include "room/layer_world.h"
#include "support/recording_console.h"

namespace {
using LayerInstances = LayerWorld;

// Returns the instance element that the room's lookup holds for an instance id, or null when it
// holds none.
CLayerInstanceElement* ElementOf(CRoom* room, int id) {
  CLayerInstanceElement** e = room->m_InstanceElementLookup.Find(id);
  return e != nullptr ? *e : nullptr;
}
}  // namespace

// Instances placed by depth go to a dynamic layer at that depth even though a named layer at 0
// exists. Depth 0.9 is truncated to 0, so b joins a's layer and its i_depth is rewritten to 0.
TEST_F(LayerInstances, ByDepthOnlyDynamicLayersAreChosen) {
  CLayer* named = CLayerManager::AddLayer(room(), 0, "Named");
  CInstance* a = Instance(100001, 0.0f);
  CInstance* b = Instance(100002, 0.9f);  // truncated to 0
  CLayerManager::AddInstance(room(), a);
  CLayerManager::AddInstance(room(), b);
  CLayer* dynamic = CLayerManager::GetLayerFromID(room(), a->m_nLayerID);
  ASSERT_NE(dynamic, nullptr);
  EXPECT_NE(dynamic, named);
  EXPECT_TRUE(dynamic->m_dynamic);
  EXPECT_EQ(b->m_nLayerID, a->m_nLayerID);
  EXPECT_EQ(b->i_depth, 0.0f);
  EXPECT_EQ(named->m_elements.m_Count, 0);
  EXPECT_EQ(ElementIds(dynamic).size(), 2u);
  // Placing an instance sets INSTANCE_FLAG_ON_LAYER on it.
  EXPECT_NE(a->m_InstFlags & INSTANCE_FLAG_ON_LAYER, 0u);
  // A layer id that names a layer of the room wins over the depth.
  CInstance* c = Instance(100003, 0.0f);
  c->m_nLayerID = named->m_id;
  CLayerManager::AddInstance(room(), c);
  EXPECT_EQ(named->m_elements.m_Count, 1);
  // The older generation keeps no instances on layers.
  g_isVorn = false;
  CInstance* d = Instance(100004);
  CLayerManager::AddInstance(room(), d);
  // With g_isVorn false, the instance keeps layer id -1.
  EXPECT_EQ(d->m_nLayerID, -1);
}

TEST_F(LayerInstances, ADepthChangeMovesALoneDynamicLayerOrRehomesTheInstance) {
  // Each case starts a fresh room with one instance alone on a dynamic layer at 0. For 10, 10.7
  // and -19.5 the same layer moves to the truncated depth (10, 10, -19); for 25 the instance gets
  // a different layer at 25. Either way one layer remains, and removing the instance removes that
  // layer.
  struct Case {
    float to;
    bool layerMoves;  // the instance's layer is the same layer, at the new truncated depth
    int depthAfter;
  };
  const Case cases[] = {{10.0f, true, 10}, {25.0f, false, 25}, {10.7f, true, 10}, {-19.5f, true, -19}};
  for (const Case& c : cases) {
    CRoom* r = NewRoom();
    // The case's index, found by pointer difference, keeps the instance ids apart, from 100001 to
    // 100004.
    CInstance* inst = Instance(100001 + static_cast<int>(&c - cases), 0.0f);
    CLayerManager::AddInstance(r, inst);
    CLayer* layer = CLayerManager::GetLayerFromID(r, inst->m_nLayerID);
    const int layerId = layer->m_id;
    inst->i_depth = c.to;
    CLayerManager::ChangeInstanceDepth(r, inst);
    CLayer* now = CLayerManager::GetLayerFromID(r, inst->m_nLayerID);
    ASSERT_NE(now, nullptr) << c.to;
    EXPECT_EQ(now->m_id == layerId, c.layerMoves) << c.to;
    EXPECT_EQ(now->m_depth, c.depthAfter) << c.to;
    EXPECT_TRUE(now->m_dynamic);
    EXPECT_EQ(CLayerManager::GetNumLayersInRoom(r), 1) << c.to;  // the emptied layer went
    CLayerManager::RemoveInstance(r, inst);
    EXPECT_EQ(CLayerManager::GetNumLayersInRoom(r), 0) << c.to;
  }
}

TEST_F(LayerInstances, ADepthChangeLeavesANamedOrSharedLayerForADynamicOne) {
  CLayer* named = CLayerManager::AddLayer(room(), 0, "Named");
  CInstance* a = Instance(100001);
  CLayerManager::AddInstanceToLayer(room(), named, a);
  // a starts on the named layer, and changing its depth moves it to a dynamic layer at 5.
  a->i_depth = 5.0f;
  CLayerManager::ChangeInstanceDepth(room(), a);
  CLayer* moved = CLayerManager::GetLayerFromID(room(), a->m_nLayerID);
  EXPECT_TRUE(moved->m_dynamic);
  EXPECT_EQ(moved->m_depth, 5);
  EXPECT_EQ(CLayerManager::GetLayerFromID(room(), named->m_id), named);  // a named layer stays when emptied
  // Two instances on one dynamic layer: the changed one leaves; the other keeps the layer.
  CInstance* b = Instance(100002, 5.0f);
  CLayerManager::AddInstance(room(), b);
  ASSERT_EQ(b->m_nLayerID, moved->m_id);
  // Moving b to 4 takes it off the shared layer, which keeps depth 5 for a.
  b->i_depth = 4.0f;
  CLayerManager::ChangeInstanceDepth(room(), b);
  EXPECT_NE(b->m_nLayerID, moved->m_id);
  EXPECT_EQ(moved->m_depth, 5);
  // Moving a lone dynamic layer back onto another dynamic layer's depth merges them.
  b->i_depth = 5.0f;
  const int bLayer = b->m_nLayerID;
  CLayerManager::ChangeInstanceDepth(room(), b);
  EXPECT_EQ(b->m_nLayerID, moved->m_id);
  // b's own layer is removed once b leaves it, and moved now holds both elements.
  EXPECT_EQ(CLayerManager::GetLayerFromID(room(), bLayer), nullptr);
  EXPECT_EQ(moved->m_elements.m_Count, 2);
}

TEST_F(LayerInstances, ActivationMovesTheElementToTheEndAndBack) {
  CLayer* layer = CLayerManager::AddLayer(room(), 0, "L");
  CInstance* a = Instance(100001);
  CInstance* b = Instance(100002);
  CLayerManager::AddInstanceToLayer(room(), layer, a);
  CLayerManager::AddInstanceToLayer(room(), layer, b);
  CLayerManager::AddNewElement(room(), layer, CLayerManager::GetNewSpriteElement(), false);
  CLayerInstanceElement* ea = ElementOf(room(), 100001);
  // New instance elements are added at the front, so b, added last, stands first.
  ASSERT_EQ(layer->m_elements.m_pFirst, ElementOf(room(), 100002));
  // Deactivating b moves its element to the end, which makes a's element first. Reactivating puts
  // b back at the front, and the count stays 3 throughout.
  b->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
  CLayerManager::UpdateInstanceActivation(room(), b);
  EXPECT_EQ(layer->m_elements.m_pLast, ElementOf(room(), 100002));
  EXPECT_EQ(layer->m_elements.m_pFirst, ea);
  EXPECT_EQ(layer->m_elements.m_Count, 3);
  b->m_InstFlags &= ~INSTANCE_FLAG_DEACTIVATED;
  CLayerManager::UpdateInstanceActivation(room(), b);
  EXPECT_EQ(layer->m_elements.m_pFirst, ElementOf(room(), 100002));
  EXPECT_EQ(layer->m_elements.m_Count, 3);
  // A deactivated instance added to a layer goes last.
  CInstance* c = Instance(100003);
  c->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
  CLayerManager::AddInstanceToLayer(room(), layer, c);
  EXPECT_EQ(layer->m_elements.m_pLast, ElementOf(room(), 100003));
}

TEST_F(LayerInstances, MisuseIsReportedOnTheDebugConsoleAndChangesNothing) {
  ConsoleRecording consoles;
  CLayer* one = CLayerManager::AddLayer(room(), 0, "one");
  CLayer* two = CLayerManager::AddLayer(room(), 1, "two");
  CInstance* inst = Instance(100007);
  CLayerManager::AddInstanceToLayer(room(), one, inst);
  // On a layer already: nothing; an element bound to it while it claims to be on none: the message.
  CLayerManager::AddInstanceToLayer(room(), two, inst);
  EXPECT_TRUE(consoles.debug.messages.empty());
  inst->m_InstFlags &= ~INSTANCE_FLAG_ON_LAYER;
  // With the flag cleared, adding finds the instance's element still in the lookup and logs the
  // "multiple times" line, which has no trailing newline.
  CLayerManager::AddInstanceToLayer(room(), two, inst);
  inst->m_InstFlags |= INSTANCE_FLAG_ON_LAYER;
  // Removing from a layer that does not hold the instance logs the integrity line; neither call
  // moves the element.
  CLayerManager::RemoveInstanceFromLayer(room(), two, inst);
  EXPECT_EQ(consoles.debug.messages,
            (std::vector<std::string>{"Attempting to add instance 100007 multiple times to a layer",
                                      "Layer system integrity compromised, instance 100007 not on layer " +
                                          std::to_string(two->m_id) + "\n"}));
  EXPECT_EQ(one->m_elements.m_Count, 1);
  EXPECT_EQ(two->m_elements.m_Count, 0);
  EXPECT_EQ(inst->m_nLayerID, one->m_id);
  // The last instance leaving a named layer leaves the layer in place.
  CLayerManager::RemoveInstance(room(), inst);
  EXPECT_EQ(one->m_elements.m_Count, 0);
  EXPECT_EQ(CLayerManager::GetLayerFromID(room(), one->m_id), one);
  EXPECT_EQ(inst->m_InstFlags & INSTANCE_FLAG_ON_LAYER, 0u);
  EXPECT_EQ(ElementOf(room(), 100007), nullptr);
}

// A table room holds an element for instance id 100050 with no instance behind it.
TEST_F(LayerInstances, StoredInstancesLeaveATableRoomWithoutAnInstance) {
  CRoom* table = NewRoom();
  CLayer* dynamic = CLayerManager::AddDynamicLayer(table, 3);
  CLayerInstanceElement* e = CLayerManager::GetNewInstanceElement();
  e->m_instanceID = 100050;
  CLayerManager::AddNewElement(table, dynamic, e, false);
  // An id of -1 matches no element, so nothing is removed.
  CLayerManager::RemoveStorageInstanceFromLayer(table, dynamic, -1);
  EXPECT_EQ(dynamic->m_elements.m_Count, 1);
  // Removing 100050 empties the dynamic layer, which is then dropped, and the id no longer maps to
  // any layer.
  CLayerManager::RemoveStorageInstanceFromLayer(table, dynamic, 100050);
  EXPECT_EQ(CLayerManager::GetNumLayersInRoom(table), 0);
  EXPECT_EQ(CLayerManager::GetLayerIDForInstance(table, 100050), -1);
}

TEST_F(LayerInstances, RuntimeDataBindsPlacesAndSortsThenCleaningUndoesIt) {
  // Elements for 100002, 100001 and 100099 are added in that order, and since new elements go to
  // the front, 100002 ends last. 100003 has no element and is placed by its depth 7 during the
  // build.
  CRoom* r = NewRoom();
  CLayer* layer = CLayerManager::AddLayer(r, 0, "L");
  CInstance* bound = Instance(100001);
  CInstance* asleep = Instance(100002);
  CInstance* loose = Instance(100003, 7.0f);
  asleep->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
  for (int id : {100002, 100001, 100099}) {  // 100099 has no instance: stays unbuilt
    CLayerInstanceElement* e = CLayerManager::GetNewInstanceElement();
    e->m_instanceID = id;
    CLayerManager::AddNewElement(r, layer, e, false);
  }
  ASSERT_EQ(ElementOf(r, 100002), layer->m_elements.m_pLast);
  // An old-style tile block of 33 tiles.
  constexpr int kTiles = 33;
  // Each 48-byte record holds nine 32-bit integers in bytes 0 to 35, two floats at 36 and a 32-bit
  // colour at 44. For tile i the integers are i, 2i, 3 to 8, and 1000+i.
  std::vector<uint8_t> records(48 * kTiles);
  for (int i = 0; i < kTiles; ++i) {
    const int32_t fields[] = {i, 2 * i, 3, 4, 5, 6, 7, 8, 1000 + i};
    std::memcpy(&records[48 * i], fields, sizeof fields);
    const float scales[] = {1.0f, 2.0f};
    std::memcpy(&records[48 * i + 36], scales, sizeof scales);
    const uint32_t colour = 0x80112233u;
    std::memcpy(&records[48 * i + 44], &colour, 4);
  }
  CLayerOldTilemapElement* old = CLayerManager::GetNewOldTilemapElement();
  // The tile block is a 32-bit count followed by one 8-byte pointer per record; each pointer's own
  // bytes are copied in.
  old->m_pTiles = static_cast<uint8_t*>(MemoryManager::Alloc(4 + 8 * kTiles, MX_TAG, true));
  const int32_t count = kTiles;
  std::memcpy(old->m_pTiles, &count, 4);
  for (int i = 0; i < kTiles; ++i) {
    const uint8_t* p = &records[48 * i];
    std::memcpy(old->m_pTiles + 4 + 8 * i, &p, 8);
  }
  CLayerManager::AddNewElement(r, layer, old, false);
  // The free slab count is taken before the build so the test can measure how many slabs the build
  // takes.
  const int32_t freeSlabs = CLayerManager::m_TilePool.m_Free.m_Count;

  // The build binds 100001's element to its instance and sets that instance's layer id and flag.
  // It leaves 100099 uninitialised, keeps the deactivated instance's element last, and puts the
  // loose instance on a layer at depth 7.
  CLayerManager::BuildRoomLayerRuntimeData(r);
  EXPECT_EQ(ElementOf(r, 100001)->m_pInstance, bound);
  EXPECT_EQ(bound->m_nLayerID, layer->m_id);
  EXPECT_NE(bound->m_InstFlags & INSTANCE_FLAG_ON_LAYER, 0u);
  EXPECT_FALSE(ElementOf(r, 100099)->m_bRuntimeDataInitialised);
  EXPECT_EQ(layer->m_elements.m_pLast, ElementOf(r, 100002));  // the deactivated instance's element last
  CLayer* placed = CLayerManager::GetLayerFromID(r, loose->m_nLayerID);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->m_depth, 7);
  // The 33 old tiles become two slabs, 32 tiles in the first and 1 in the second, both taken from
  // the pool.
  EXPECT_EQ(old->m_tiles.m_Count, 2);
  EXPECT_EQ(old->m_tiles.m_pFirst->m_count, 32);
  EXPECT_EQ(old->m_tiles.m_pLast->m_count, 1);
  // Tile 32 traced through: its integers 32, 64, 3 to 8 and 1032 give x 32, y 64, depth 8 and id
  // 1032. The second float gives yscale 2, and colour 0x80112233 splits into blend 0x112233 and an
  // alpha built from the top byte, 128.
  const RTile& t = old->m_tiles.m_pLast->tiles[0];
  EXPECT_EQ(t.x, 32.0f);
  EXPECT_EQ(t.y, 64.0f);
  EXPECT_EQ(t.depth, 8.0f);
  EXPECT_EQ(t.id, 1032);
  EXPECT_EQ(t.yscale, 2.0f);
  EXPECT_EQ(t.blend, 0x112233);
  EXPECT_EQ(t.alpha, 128 * 0.003921569f);
  EXPECT_TRUE(t.visible);
  EXPECT_EQ(CLayerManager::m_TilePool.m_Free.m_Count, freeSlabs - 2);

  // A script instance is made first so the clean can be seen to drop it.
  CLayerManager::EnsureScriptInstance();
  // Cleaning unbinds the instance, clears its layer id and flag, returns the tile slabs to the
  // pool and clears the script instance. The two layers, L and the dynamic one at 7, remain.
  CLayerManager::CleanRoomLayerRuntimeData(r);
  EXPECT_EQ(bound->m_InstFlags & INSTANCE_FLAG_ON_LAYER, 0u);
  EXPECT_EQ(bound->m_nLayerID, -1);
  EXPECT_EQ(ElementOf(r, 100001)->m_pInstance, nullptr);
  EXPECT_EQ(old->m_tiles.m_Count, 0);
  EXPECT_EQ(CLayerManager::m_TilePool.m_Free.m_Count, freeSlabs);
  EXPECT_EQ(CLayerManager::m_pScriptInstance, nullptr);
  EXPECT_EQ(CLayerManager::GetNumLayersInRoom(r), 2);  // layers and elements stay
}
