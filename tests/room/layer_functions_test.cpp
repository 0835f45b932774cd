// The layer script functions, called by name.
#include "room/layer_calls.h"
#include "room/room_table.h"
#include "runner/event/event_perform.h"
#include "runner/step/instance_change.h"
#include "runner/step/instance_change_depth.h"
#include "support/compiled_events.h"

namespace {
using LayerFunctions = LayerCalls;
}  // namespace

// Each sampled name must be found in the function table and must report the expected argument
// count and a flag of 1.
TEST_F(LayerFunctions, RegistrationHoldsEveryNameInOrderWithItsCount) {
  struct Row {
    const char* name;
    int argc;
  };
  // Samples along the order: the first and last of each group.
  const Row rows[] = {{"layer_get_id", 1},
                      {"layer_get_forced_depth", 0},
                      {"layer_background_get_id", 1},
                      {"layer_background_get_speed", 1},
                      {"layer_sprite_get_id", 2},
                      {"layer_sprite_get_y", 1},
                      {"instance_activate_layer", 1},
                      {"instance_deactivate_layer", 1},
                      {"layer_tilemap_get_id", 1},
                      {"tile_get_rotate", 1},
                      {"layer_tile_exists", 2},
                      {"layer_tile_get_visible", 1},
                      {"layer_instance_get_instance", 1},
                      {"tilemap_set_width", 2},
                      {"tilemap_set_height", 2}};
  // previous holds the last checked index, so the samples must come in ascending table order. The
  // two tilemap_set_* names are checked for count and flag only, not for their place in that
  // order.
  int previous = -1;
  for (const Row& r : rows) {
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(r.name, &index)) << r.name;
    const char* name = nullptr;
    BuiltinRoutine routine = nullptr;
    // argc starts at -2, which no sample expects, so a lookup that fails to write it cannot pass
    // the count check.
    int argc = -2, flag = 0;
    Code_Function_GET_the_function(index, &name, &routine, &argc, &flag);
    EXPECT_EQ(argc, r.argc) << r.name;
    EXPECT_EQ(flag, 1) << r.name;
    if (std::string(r.name) != "tilemap_set_width" && std::string(r.name) != "tilemap_set_height") {
      EXPECT_GT(index, previous) << r.name;
      previous = index;
    }
  }
  // The last sample in the order check, layer_instance_get_instance, must sit at index 155.
  EXPECT_EQ(previous, 155);  // 156 names from index 0
  // Two names share one routine, so both lookups must give the same function pointer.
  EXPECT_EQ(RegisteredRoutine("layer_background_change"), RegisteredRoutine("layer_background_sprite"));
}

// Named layers are found by name, ignoring case. The two dynamic layers have no name and are
// absent from the depth and listing results below.
TEST_F(LayerFunctions, FindingLayersByNameIdAndDepth) {
  CLayer* instances = CLayerManager::AddLayer(room(), 0, "Instances");
  CLayer* five = CLayerManager::AddLayer(room(), 10, "5");
  CLayer* other = CLayerManager::AddLayer(room(), 10, "Other");
  CLayerManager::AddDynamicLayer(room(), 10);
  CLayerManager::AddDynamicLayer(room(), 20);
  EXPECT_EQ(Num("layer_get_id", {Str("instances")}), instances->m_id);
  EXPECT_EQ(Num("layer_get_id", {Real(5)}), five->m_id);  // a number is looked up as a name
  EXPECT_EQ(Num("layer_get_id", {Str("none")}), -1.0);
  // At depth 10 the two named layers come back in list order, without the dynamic layer at that
  // depth. Depth 20 holds only a dynamic layer and yields a one-element row of -1, not an empty
  // row.
  EXPECT_EQ(Row("layer_get_id_at_depth", {Real(10)}),
            (std::vector<double>{double(five->m_id), double(other->m_id)}));
  EXPECT_EQ(Row("layer_get_id_at_depth", {Real(20)}), std::vector<double>{-1});
  EXPECT_EQ(Num("layer_get_depth", {Real(other->m_id)}), 10.0);
  EXPECT_EQ(Num("layer_exists", {Str("OTHER")}), 1.0);
  EXPECT_EQ(Num("layer_exists", {Real(999)}), 0.0);
  EXPECT_EQ(Row("layer_get_all", {}),
            (std::vector<double>{double(instances->m_id), double(five->m_id), double(other->m_id)}));
  // A second argument is rejected through the error display, yet the result is still the row
  // holding -1.
  std::string out = ErrorReport([&] {
    EXPECT_EQ(Row("layer_get_id_at_depth", {Real(10), Real(1)}), std::vector<double>{-1});
  });
  EXPECT_TRUE(Reports(out, "layer_get_id_at_depth() - takes a single argument")) << out;
  // With no current room the lookup returns -1. The final check shows that none of these calls
  // wrote to the debug console.
  Run_Room = nullptr;
  EXPECT_EQ(Num("layer_get_id", {Str("Instances")}), -1.0);
  EXPECT_TRUE(consoles_.debug.messages.empty());
}

TEST_F(LayerFunctions, CreatingNamingAndListing) {
  // A layer created from a depth alone reads back an empty name.
  const double unnamed = Num("layer_create", {Real(100)});
  EXPECT_EQ(Text("layer_get_name", {Real(unnamed)}), "");
  const double a1 = Num("layer_create", {Real(100), Str("A")});
  const double a2 = Num("layer_create", {Real(50), Str("A")});
  EXPECT_EQ(Text("layer_get_name", {Real(a1)}), "A");
  EXPECT_EQ(Num("layer_get_id", {Str("a")}), a2);  // first in list order: depth 50 stands first
  // For an unknown id, layer_get_name returns the real -1 instead of text, so Num reads it.
  EXPECT_EQ(Num("layer_get_name", {Real(12345)}), -1.0);
  // Each misuse goes to the error display and returns -1: create with no depth, get_all with an
  // argument, and layer_x given the id without a value.
  std::string out = ErrorReport([&] { EXPECT_EQ(Num("layer_create", {}), -1.0); });
  EXPECT_TRUE(Reports(out, "layer_create() - must have at least 1 argument")) << out;
  out = ErrorReport([&] { EXPECT_EQ(Num("layer_get_all", {Real(1)}), -1.0); });
  EXPECT_TRUE(Reports(out, "layer_get_all() - doesn't take any arguments")) << out;
  out = ErrorReport([&] { EXPECT_EQ(Num("layer_x", {Real(a1)}), -1.0); });
  EXPECT_TRUE(Reports(out, "layer_x() - wrong number of arguments")) << out;

  // Instance 100001 goes through AddInstance, which places it by depth on a dynamic layer, so it
  // is not on a1. Instance 100002 is put on a1 directly.
  CInstance* inst = Instance(100001);
  CLayerManager::AddInstance(room(), inst);
  CLayer* layer = CLayerManager::GetLayerFromID(room(), static_cast<int>(a1));
  const int sprite = CLayerManager::AddNewElement(room(), layer, CLayerManager::GetNewSpriteElement(), false);
  CLayerManager::AddInstanceToLayer(room(), layer, Instance(100002));
  const int instanceElement = (*room()->m_InstanceElementLookup.Find(100002))->m_id;
  // The instance element stands first and the sprite after it, although the sprite was added
  // first.
  EXPECT_EQ(Row("layer_get_all_elements", {Real(a1)}),
            (std::vector<double>{double(instanceElement), double(sprite)}));
  // An unknown layer gives -1 and one debug-console line.
  EXPECT_EQ(Num("layer_get_all_elements", {Real(999)}), -1.0);
  EXPECT_EQ(consoles_.debug.All(), "layer_get_all_elements() - can't find specified layer\n");
  EXPECT_EQ(Row("layer_get_all", {}).size(), 3u);  // the dynamic layer of the first instance is not listed
}

// A layer id counter at the top of its range (a loaded or script-made id) hands out the lowest free id
// instead of wrapping round to a negative one.
TEST_F(LayerFunctions, ANewLayerAfterTheLargestIdTakesTheLowestFreeId) {
  const double first = Num("layer_create", {Real(10)});
  CLayerManager::m_CurrentLayerID = INT32_MAX;
  const double next = Num("layer_create", {Real(20)});
  // The new id must be positive, must differ from the first layer's id and must name a layer in
  // the room. The create after it must hand out yet another id.
  EXPECT_GT(next, 0.0);
  EXPECT_NE(next, first);
  EXPECT_NE(CLayerManager::GetLayerFromID(room(), static_cast<int>(next)), nullptr);
  EXPECT_NE(Num("layer_create", {Real(30)}), next);
}

// Each setter returns -1, and the getter reads the value back through the name "l", so getters
// accept a lower-case name as well as an id.
TEST_F(LayerFunctions, FieldsOfALayer) {
  const double id = Num("layer_create", {Real(0), Str("L")});
  struct Field {
    const char* setter;
    const char* getter;
    double value;
  };
  const Field fields[] = {{"layer_x", "layer_get_x", 1.5},
                          {"layer_y", "layer_get_y", -2.0},
                          {"layer_hspeed", "layer_get_hspeed", 0.25},
                          {"layer_vspeed", "layer_get_vspeed", 3.0},
                          {"layer_shader", "layer_get_shader", 4.0},
                          {"layer_set_visible", "layer_get_visible", 0.0}};
  for (const Field& f : fields) {
    EXPECT_EQ(Num(f.setter, {Real(id), Real(f.value)}), -1.0) << f.setter;
    EXPECT_EQ(Num(f.getter, {Str("l")}), f.value) << f.getter;
  }
  // For id 999 the fallbacks differ. layer_get_x gives 0 and layer_get_shader gives -1, neither
  // with a debug line; layer_get_visible gives 0 and layer_get_depth gives -1, each logging its
  // own differently worded line.
  EXPECT_EQ(Num("layer_get_x", {Real(999)}), 0.0);  // silent
  EXPECT_EQ(Num("layer_get_shader", {Real(999)}), -1.0);
  EXPECT_TRUE(consoles_.debug.messages.empty());
  EXPECT_EQ(Num("layer_get_visible", {Real(999)}), 0.0);
  EXPECT_EQ(Num("layer_get_depth", {Real(999)}), -1.0);
  EXPECT_EQ(
      consoles_.debug.messages,
      (std::vector<std::string>{"layer_get_visible() - could not find specified layer in current room\n",
                                "layer_get_depth() - layer not found in current room\n"}));
  // No script instance exists until a layer script is set. The first layer_script_begin creates
  // one and layer_script_end reuses it; both script indexes then read back as set.
  EXPECT_EQ(CLayerManager::m_pScriptInstance, nullptr);
  Num("layer_script_begin", {Real(id), Real(3)});
  CInstance* script = CLayerManager::m_pScriptInstance;
  ASSERT_NE(script, nullptr);
  Num("layer_script_end", {Real(id), Real(4)});
  EXPECT_EQ(CLayerManager::m_pScriptInstance, script);
  EXPECT_EQ(Num("layer_get_script_begin", {Real(id)}), 3.0);
  EXPECT_EQ(Num("layer_get_script_end", {Real(id)}), 4.0);
}

TEST_F(LayerFunctions, DepthMovesTheLayerWithoutMergingAndQueuesItsInstancesOnce) {
  // The instance at depth 0 sits alone on a dynamic layer, and that layer's id is what every
  // layer_depth call below moves.
  CInstance* inst = Instance(100001, 0.0f);
  CLayerManager::AddInstance(room(), inst);
  const double moving = inst->m_nLayerID;
  CLayer* target = CLayerManager::AddDynamicLayer(room(), 40);
  // The queue is cleared so the count covers only the layer_depth calls.
  g_InstanceChangeDepth.Clear();
  Num("layer_depth", {Real(moving), Real(0)});
  // Setting the depth the layer already has queues nothing.
  EXPECT_EQ(g_InstanceChangeDepth.count, 0);
  // The next three moves go onto the depth of the existing dynamic layer, off it, and back onto
  // it; the two layers stay apart throughout.
  Num("layer_depth", {Real(moving), Real(40)});
  Num("layer_depth", {Real(moving), Real(41)});
  Num("layer_depth", {Real(moving), Real(40)});
  EXPECT_EQ(CLayerManager::GetNumLayersInRoom(room()), 2);  // not merged into the dynamic layer at 40
  EXPECT_EQ(Layers(room()).back()->m_id, target->m_id);     // before it: moved from 41 to 40
  EXPECT_EQ(inst->i_depth, 40.0f);
  // Three moves of the layer queue its instance only once.
  EXPECT_EQ(g_InstanceChangeDepth.count, 1);
  g_InstanceChangeDepth.Clear();
  Num("layer_depth", {Real(999), Real(1)});
  EXPECT_EQ(consoles_.debug.All(), "layer_depth() - can't find specified layer\n");
}

// Object 1 has object 0 as its parent. Instance 100001 is of object 1, while 100002 is made by
// Instance and placed on B directly.
TEST_F(LayerFunctions, InstancesOnLayers) {
  CObjectTW* child = NewObject(1, "child");
  child->m_parent = 0;
  CLayer* a = CLayerManager::AddLayer(room(), 0, "A");
  CLayer* b = CLayerManager::AddLayer(room(), 0, "B");
  CInstance* inst = InstanceOf(100001, child);
  CInstance* elsewhere = Instance(100002);
  CLayerManager::AddInstanceToLayer(room(), b, elsewhere);
  Num("layer_add_instance", {Str("A"), Real(100001)});
  EXPECT_EQ(inst->m_nLayerID, a->m_id);
  // Adding the instance to B moves it off A, leaving A with no elements.
  Num("layer_add_instance", {Str("B"), Real(100001)});
  EXPECT_EQ(inst->m_nLayerID, b->m_id);
  EXPECT_EQ(a->m_elements.m_Count, 0);
  // layer_has_instance takes an object index or an instance id and answers 1 or -1, never 0 here.
  // An unknown instance id also logs one debug line.
  EXPECT_EQ(Num("layer_has_instance", {Str("B"), Real(0)}), 1.0);  // the parent object
  EXPECT_EQ(Num("layer_has_instance", {Str("A"), Real(0)}), -1.0);
  EXPECT_EQ(Num("layer_has_instance", {Str("A"), Real(100002)}), -1.0);
  EXPECT_EQ(Num("layer_has_instance", {Str("B"), Real(100002)}), 1.0);
  EXPECT_EQ(Num("layer_has_instance", {Str("B"), Real(100099)}), -1.0);
  EXPECT_EQ(consoles_.debug.All(), "layer_has_instance() - could not find specified instance\n");
  // A missing layer or instance in layer_add_instance is reported through the error display, not
  // the debug console.
  std::string out = ErrorReport([&] { Num("layer_add_instance", {Str("none"), Real(100001)}); });
  EXPECT_TRUE(Reports(out, "layer_add_instance() - could not find specified layer in current room")) << out;
  out = ErrorReport([&] { Num("layer_add_instance", {Str("A"), Real(100077)}); });
  EXPECT_TRUE(Reports(out, "layer_add_instance() - could not find specified instance")) << out;
  // layer_instance_get_instance maps an instance element's id to its instance id; for a sprite
  // element it returns -4.
  EXPECT_EQ(Num("layer_instance_get_instance", {Real((*room()->m_InstanceElementLookup.Find(100001))->m_id)}),
            100001.0);
  const int sprite = CLayerManager::AddNewElement(room(), a, CLayerManager::GetNewSpriteElement(), false);
  EXPECT_EQ(Num("layer_instance_get_instance", {Real(sprite)}), -4.0);
}

TEST_F(LayerFunctions, AddingToATableRoomLeavesAnElementThatBindsWhenPlayed) {
  // g_RoomItems is pointed at a one-entry table whose room 0 is table, a room separate from the
  // current one.
  CRoom* table = NewRoom();
  g_RoomItems.count = 1;
  g_RoomItems.items = &table;
  CLayer* layer = CLayerManager::AddLayer(table, 0, "T");
  // After layer_set_target_room(0), the layer functions act on table instead of the current room.
  Call("layer_set_target_room", {Real(0)});
  EXPECT_EQ(Num("layer_get_target_room"), 0.0);
  // No instance 100050 was created, yet on the target room an element is still added with no
  // instance bound, and its layer is recorded for that id.
  Num("layer_add_instance", {Str("T"), Real(100050)});
  ASSERT_EQ(layer->m_elements.m_Count, 1);
  EXPECT_EQ(static_cast<CLayerInstanceElement*>(layer->m_elements.m_pFirst)->m_pInstance, nullptr);
  EXPECT_EQ(CLayerManager::GetLayerIDForInstance(table, 100050), layer->m_id);
  const double created = Num("layer_create", {Real(5), Str("made")});
  EXPECT_NE(CLayerManager::GetLayerFromID(table, static_cast<int>(created)), nullptr);
  // After the reset the target reads -1, and the layer made in table is not in the current room.
  Call("layer_reset_target_room", {});
  EXPECT_EQ(Num("layer_get_target_room"), -1.0);
  EXPECT_EQ(CLayerManager::GetLayerFromID(room(), static_cast<int>(created)), nullptr);
  // A target index with no room: the functions act on the current room.
  Call("layer_set_target_room", {Real(99)});
  EXPECT_EQ(Num("layer_get_target_room"), 99.0);
  const double here = Num("layer_create", {Real(5)});
  EXPECT_NE(CLayerManager::GetLayerFromID(room(), static_cast<int>(here)), nullptr);
  Call("layer_reset_target_room", {});
  // g_RoomItems holds the address of the local table variable, so it is reset before the test
  // returns.
  g_RoomItems = RoomItems{};
}

TEST_F(LayerFunctions, DestroyingLayersAndTheirInstances) {
  CompiledEvents events;
  // The fixture object's destroy event is set to compiled code 1. The two entries expected below
  // are one for each active instance destroyed.
  object()->SetEvent(EVENT_DESTROY, 0, CompiledEvents::Event(1, 0));
  CInstance* active = Instance(100001);
  CInstance* asleep = Instance(100002);
  CInstance* second = Instance(100003);
  CLayer* dynamic = CLayerManager::AddDynamicLayer(room(), 7);
  for (CInstance* i : {active, asleep, second}) CLayerManager::AddInstanceToLayer(room(), dynamic, i);
  // UpdateInstanceActivation repositions the deactivated instance's element to match its flag.
  asleep->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
  CLayerManager::UpdateInstanceActivation(room(), asleep);
  const int sprite =
      CLayerManager::AddNewElement(room(), dynamic, CLayerManager::GetNewSpriteElement(), false);
  // Only the two active instances run their destroy event and are marked. The deactivated one is
  // left unmarked but is taken off the layer, with its layer id set to -1.
  Num("layer_destroy_instances", {Real(dynamic->m_id)});
  EXPECT_EQ(CompiledEvents::Codes(), (std::vector<int>{1, 1}));
  EXPECT_TRUE(active->IsMarked() && second->IsMarked());
  EXPECT_FALSE(asleep->IsMarked());
  EXPECT_EQ(asleep->m_nLayerID, -1);
  EXPECT_EQ(ElementIds(dynamic), std::vector<int>{sprite});  // the layer and its other element stay
  Num("layer_background_destroy", {Real(sprite)});           // any kind; the emptied dynamic layer goes
  EXPECT_EQ(CLayerManager::GetNumLayersInRoom(room()), 0);

  CLayer* named = CLayerManager::AddLayer(room(), 0, "N");
  CInstance* third = Instance(100004);
  CLayerManager::AddInstanceToLayer(room(), named, third);
  // layer_destroy, given the name in lower case, marks the layer's instance and removes the named
  // layer itself.
  Num("layer_destroy", {Str("n")});
  EXPECT_TRUE(third->IsMarked());
  EXPECT_EQ(CLayerManager::GetNumLayersInRoom(room()), 0);
  // Repeating both calls on the missing name logs one debug line each, worded differently.
  Num("layer_destroy", {Str("n")});
  Num("layer_destroy_instances", {Str("n")});
  EXPECT_EQ(consoles_.debug.messages,
            (std::vector<std::string>{"layer_destroy() - layer not found in current room\n",
                                      "layer_destroy_instances() - can't find specified layer\n"}));
}

TEST_F(LayerFunctions, ActivationWalksStopAtTheFirstInstanceAlreadyInThatState) {
  CLayer* layer = CLayerManager::AddLayer(room(), 0, "L");
  std::vector<CInstance*> insts;
  for (int i = 0; i < 4; ++i) {
    insts.push_back(Instance(100001 + i));
    CLayerManager::AddInstanceToLayer(room(), layer, insts.back());
  }
  // List: 4, 3, 2, 1. Deactivate 1 (it goes last), then the layer: 4, 3, 2 are deactivated, 1 stops the walk.
  insts[0]->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
  CLayerManager::UpdateInstanceActivation(room(), insts[0]);
  // Clearing the queues makes the count below cover only the layer walk.
  InstanceQueues_Clear();
  // The call returns 0, and all four instances read as deactivated, the first of them by its own
  // earlier flag.
  EXPECT_EQ(Num("instance_deactivate_layer", {Str("L")}), 0.0);
  for (CInstance* i : insts) EXPECT_TRUE(i->IsDeactivated());
  EXPECT_EQ(g_InstanceActivateDeactive.count, 3);
  // Each element is repositioned for its now-deactivated state before the activating half begins.
  for (CInstance* i : insts) CLayerManager::UpdateInstanceActivation(room(), i);
  // One active instance at the front: activating walks back from the end and stops there.
  InstanceQueues_Clear();
  insts[3]->SetDeactivated(false);
  CLayerManager::UpdateInstanceActivation(room(), insts[3]);
  Num("instance_activate_layer", {Str("L")});
  // All four instances end active, while only three were queued.
  EXPECT_EQ(g_InstanceActivateDeactive.count, 3);
  for (CInstance* i : insts) EXPECT_FALSE(i->IsDeactivated());
  InstanceQueues_Clear();
}

TEST_F(LayerFunctions, ElementsTargetRoomAndForcedDepth) {
  CLayer* a = CLayerManager::AddLayer(room(), 0, "A");
  CLayer* b = CLayerManager::AddLayer(room(), 1, "B");
  const int sprite = CLayerManager::AddNewElement(room(), a, CLayerManager::GetNewSpriteElement(), false);
  // A sprite element reports type 4 and the layer it was added to.
  EXPECT_EQ(Num("layer_get_element_layer", {Real(sprite)}), a->m_id);
  EXPECT_EQ(Num("layer_get_element_type", {Real(sprite)}), 4.0);
  // Moving to an id that names no layer logs "can't find target layer"; the next move then puts
  // the sprite on B.
  Num("layer_element_move", {Real(sprite), Real(999)});  // an id that is no layer
  Num("layer_element_move", {Real(sprite), Real(b->m_id)});
  EXPECT_EQ(Num("layer_get_element_layer", {Real(sprite)}), b->m_id);
  Num("layer_get_element_type", {Real(999)});
  EXPECT_EQ(consoles_.debug.messages,
            (std::vector<std::string>{"layer_element_move() - can't find target layer\n",
                                      "layer_get_element_type() - can't find specified element\n"}));
  // A forced depth of 20000 reads back as 16000.
  Call("layer_force_draw_depth", {Bool(true), Real(20000)});
  EXPECT_EQ(Num("layer_get_forced_depth"), 16000.0);
  EXPECT_EQ(Num("layer_is_draw_depth_forced"), 1.0);
  // With one argument the call is rejected through the error display, and the forcing stays on.
  std::string out = ErrorReport([&] { Call("layer_force_draw_depth", {Bool(false)}); });
  EXPECT_TRUE(Reports(out, "layer_force_draw_depth() - takes two parameters")) << out;
  EXPECT_EQ(Num("layer_is_draw_depth_forced"), 1.0);
  // With no current room, moving an element logs that the room is invalid instead of acting.
  Run_Room = nullptr;
  consoles_.debug.messages.clear();
  Num("layer_element_move", {Real(sprite), Real(b->m_id)});
  EXPECT_EQ(consoles_.debug.All(), "layer_element_move() - room is invalid\n");
}
