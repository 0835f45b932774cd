// Particle systems on the layers of the current room: placement at creation, by depth and by layer, and the
// room end and start.
#include <gtest/gtest.h>

#include "particle/particle_counts.h"
#include "particle/particle_effects.h"
#include "code/function_table.h"
#include "support/builtin_call.h"
#include "support/value_cells.h"
#include "particle/particle_emitter.h"
#include "particle/particle_lifecycle.h"
#include "particle/particle_system.h"
#include "room/layer_world.h"
#include "room/room_table.h"
#include "runner/step/update_active_lists.h"

namespace {

// Each test starts with fresh particle state. The destructor also empties the depth-change queue,
// resets the target room to -1 and clears g_RoomItems, because tests change all three.
class ParticleLayers : public LayerWorld {
 protected:
  ParticleLayers() { INITIALIZE_Particle_Main(); }
  ~ParticleLayers() override {
    FINALIZE_Particle_Main();
    g_ParticleDepthChange.Clear();
    CLayerManager::m_nTargetRoom = -1;
    g_RoomItems = RoomItems{};
  }
  // The layer holding the system's element, or null.
  CLayer* LayerOf(int system) {
    CLayer* layer = nullptr;
    CLayerManager::GetElementFromID(room(), partsystems[system]->m_elementID, &layer);
    return layer;
  }
  CLayerParticleElement* ElementOf(int system) {
    return static_cast<CLayerParticleElement*>(CLayerManager::GetElementFromID(room(), partsystems[system]->m_elementID));
  }
};

// With no layer given, the system gets an element on a dynamic layer at depth 0, and GetLayer
// still reports -1. Creating it persistent leaves m_volatile false. Destroying it takes the
// emptied dynamic layer with it.
TEST_F(ParticleLayers, ASystemWithoutALayerGetsAnElementAtDepthZero) {
  const int s = ParticleSystem_Create(-1, true);
  CLayer* layer = LayerOf(s);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->m_depth, 0);
  EXPECT_TRUE(layer->m_dynamic);
  EXPECT_EQ(ElementOf(s)->m_systemID, s);
  EXPECT_EQ(ParticleSystem_GetLayer(s), -1);
  EXPECT_FALSE(partsystems[s]->m_volatile);
  ParticleSystem_Destroy(s);
  EXPECT_EQ(room()->m_Layers.m_Count, 0) << "the emptied dynamic layer went with the element";
}

// A non-persistent system on a named layer is volatile and takes that layer's depth of 300. A
// layer id the room lacks returns -1 and creates nothing.
TEST_F(ParticleLayers, ASystemOnALayerTakesItsDepth) {
  CLayer* named = CLayerManager::AddLayer(room(), 300, "fx");
  const int s = ParticleSystem_Create(named->m_id, false);
  EXPECT_EQ(LayerOf(s), named);
  EXPECT_EQ(partsystems[s]->depth, 300.0f);
  EXPECT_EQ(ParticleSystem_GetLayer(s), named->m_id);
  EXPECT_TRUE(partsystems[s]->m_volatile);

  EXPECT_EQ(ParticleSystem_Create(named->m_id + 50, true), -1) << "a layer the room lacks";
  EXPECT_EQ(CountParticleSystems(), 1);
}

// The layer belongs to room 0 of g_RoomItems, the target room but not the current one. The system
// is placed at depth 0 in the current room while GetLayer reports the requested id. A later Layer
// call to that layer removes the element from the current room but keeps its id. Setting a depth
// with the target reset puts the system back on a layer.
TEST_F(ParticleLayers, ALayerOfAnotherTargetRoomPlacesTheSystemInTheCurrentRoom) {
  CRoom* other = NewRoom();
  g_RoomItems.count = 1;
  g_RoomItems.items = &other;
  CLayer* there = CLayerManager::AddLayer(other, 40, "there");
  CLayerManager::m_nTargetRoom = 0;
  const int s = ParticleSystem_Create(there->m_id, false);
  ASSERT_NE(s, -1);
  EXPECT_EQ(LayerOf(s)->m_depth, 0) << "at depth 0 of the current room";
  EXPECT_EQ(there->m_elements.m_Count, 0);
  EXPECT_EQ(ParticleSystem_GetLayer(s), there->m_id);

  // Moving to a layer of a room that is not current keeps the old id and adds no element.
  const int oldID = partsystems[s]->m_elementID;
  ParticleSystem_Layer(s, there->m_id);
  EXPECT_EQ(partsystems[s]->m_elementID, oldID);
  EXPECT_EQ(LayerOf(s), nullptr);
  EXPECT_EQ(there->m_elements.m_Count, 0);
  CLayerManager::m_nTargetRoom = -1;
  ParticleSystem_Depth(s, 12.0f);
  ParticleSystem_ChangeDepth(s);
  EXPECT_EQ(LayerOf(s)->m_depth, 12) << "a depth puts it back on a layer";
}

// Depth only queues the move; ChangeParticleDepths applies it. -20.75 lands on a layer of depth
// -20. A system moved by depth reports no layer, and its old named layer is left empty.
TEST_F(ParticleLayers, DepthAndLayerMoveTheElement) {
  CLayer* named = CLayerManager::AddLayer(room(), 500, "back");
  const int s = ParticleSystem_Create(named->m_id, true);
  ParticleSystem_Depth(s, -20.75f);
  EXPECT_EQ(LayerOf(s), named) << "the move waits for the queue";
  ChangeParticleDepths();
  EXPECT_EQ(LayerOf(s)->m_depth, -20);
  EXPECT_EQ(ParticleSystem_GetLayer(s), -1);
  EXPECT_EQ(named->m_elements.m_Count, 0);

  ParticleSystem_Layer(s, named->m_id);
  EXPECT_EQ(LayerOf(s), named);
  EXPECT_EQ(ParticleSystem_GetLayer(s), named->m_id);
  EXPECT_EQ(ElementOf(s)->m_systemID, s);
}

// At room end, the non-persistent system on a layer is destroyed. The persistent ones survive with
// element id -1. At room start, kept returns to the layer with its old id and free to its depth of
// 30. Once that layer is removed, kept is placed at 100, the depth it took from the layer.
TEST_F(ParticleLayers, RoomEndAndStart) {
  CLayer* named = CLayerManager::AddLayer(room(), 100, "fx");
  const int onLayer = ParticleSystem_Create(named->m_id, false);
  const int kept = ParticleSystem_Create(named->m_id, true);
  const int free = ParticleSystem_Create(-1, true);
  ParticleSystem_Depth(free, 30);
  ChangeParticleDepths();

  ParticleSystem_RemoveAllFromLayers();
  EXPECT_FALSE(ParticleSystem_Exists(onLayer)) << "made on a layer without persistence";
  ASSERT_TRUE(ParticleSystem_Exists(kept));
  ASSERT_TRUE(ParticleSystem_Exists(free));
  EXPECT_EQ(partsystems[kept]->m_elementID, -1);
  EXPECT_EQ(partsystems[free]->m_elementID, -1);
  EXPECT_EQ(named->m_elements.m_Count, 0);

  // The next room has the layer with that id for one system; the other goes to its depth.
  ParticleSystem_AddAllToLayers();
  EXPECT_EQ(LayerOf(kept), named);
  EXPECT_EQ(LayerOf(free)->m_depth, 30);
  CLayerManager::RemoveLayer(room(), named->m_id);
  ParticleSystem_RemoveAllFromLayers();
  ParticleSystem_AddAllToLayers();
  EXPECT_EQ(LayerOf(kept)->m_depth, 100) << "no such layer: placed at its depth";
}

// Without the layer model no element is made, the system is not volatile, and none of the layer
// steps creates a layer.
TEST_F(ParticleLayers, WithoutTheLayerModelSystemsHaveNoElements) {
  g_isVorn = false;
  const int s = ParticleSystem_Create(-1, false);
  EXPECT_EQ(partsystems[s]->m_elementID, -1);
  EXPECT_FALSE(partsystems[s]->m_volatile);
  ParticleSystem_Depth(s, 5);
  ChangeParticleDepths();
  ParticleSystem_AddAllToLayers();
  ParticleSystem_RemoveAllFromLayers();
  EXPECT_EQ(room()->m_Layers.m_Count, 0);
  EXPECT_TRUE(ParticleSystem_Exists(s));
}

}  // namespace

namespace {

// Kind 12 matches no recipe and only makes the systems. With layers, their depths are 50 and
// -15000, and both are persistent.
TEST_F(ParticleLayers, TheEffectSystemsSitBehindAndInFrontOfTheInstances) {
  Effect_Create(true, 12, 0, 0, 0.0f, 0.0f);
  EXPECT_EQ(partsystems[ps_below]->depth, 50.0f);
  EXPECT_EQ(partsystems[ps_above]->depth, -15000.0f);
  EXPECT_FALSE(partsystems[ps_below]->m_volatile) << "the effect systems outlive the room";
}

}  // namespace

namespace {

// Registers the script functions on top of the layer fixture. The destructor empties the table
// again for the next test.
class ParticleLayerFunctions : public ParticleLayers {
 protected:
  ParticleLayerFunctions() {
    FINALIZE_Code_Function();
    InitParticlesFunctions();
  }
  ~ParticleLayerFunctions() override { FINALIZE_Code_Function(); }
  // Takes RValues so layers can be passed by name as strings. It reads val without checking the
  // result's kind.
  static double Call(const char* name, std::vector<RValue> args) {
    RValue result = CallByName(name, args);
    const double answer = result.val;
    FREE_RValue(&result);
    return answer;
  }
};

// "effects" finds "Effects", so names match ignoring case. part_system_layer returns -1 whether or
// not the move succeeds. A missing name leaves the system where it was. A second argument of 1
// makes the system persistent.
TEST_F(ParticleLayerFunctions, LayersAreFoundByNameIgnoringCaseOrById) {
  CLayer* fx = CLayerManager::AddLayer(room(), 300, "Effects");
  EXPECT_EQ(Call("part_system_create_layer", {MakeString("nowhere")}), -1.0);
  EXPECT_EQ(CountParticleSystems(), 0) << "a layer the room lacks creates nothing";

  const int s = static_cast<int>(Call("part_system_create_layer", {MakeString("effects")}));
  ASSERT_GE(s, 0);
  EXPECT_EQ(LayerOf(s), fx);
  EXPECT_TRUE(partsystems[s]->m_volatile) << "not persistent unless asked";
  EXPECT_EQ(Call("part_system_get_layer", {MakeReal(s)}), fx->m_id);

  CLayer* other = CLayerManager::AddLayer(room(), 100, "other");
  EXPECT_EQ(Call("part_system_layer", {MakeReal(s), MakeReal(other->m_id)}), -1.0) << "-1 even on success";
  EXPECT_EQ(LayerOf(s), other);
  EXPECT_EQ(Call("part_system_layer", {MakeReal(s), MakeString("missing")}), -1.0);
  EXPECT_EQ(LayerOf(s), other);

  const int kept = static_cast<int>(Call("part_system_create_layer", {MakeReal(fx->m_id), MakeReal(1)}));
  EXPECT_FALSE(partsystems[kept]->m_volatile);
}

}  // namespace
