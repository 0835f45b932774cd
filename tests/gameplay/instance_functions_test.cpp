// The instance built-ins, called by name: creation with its failures, the destroy forms and their events,
// counting and finding, copying, changing, and the object results of the script object model. Objects 0 and
// 1 record their Destroy, Clean Up, Pre-Create and Create events as codes 1, 12, 14, 0 and 2, 13, 15, 3.
#include "gameplay/instance_functions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "code/error.h"
#include "code/qjrvalue.h"
#include "core/code_variable.h"
#include "core/context_stack.h"
#include "game_table.h"
#include "room/layer.h"
#include "room/layer_manager.h"
#include "room/room_load.h"
#include "runner/event/event_perform.h"
#include "runner/object/object_type.h"
#include "runner/step/instance_change.h"
#include "support/compiled_events.h"
#include "support/error_capture.h"
#include "support/query_world.h"

namespace {

// Objects 0 and 1 carry the recorded events; object 2 has none.
enum { kObj = 0, kOtherObj = 1, kBare = 2 };
// room_maxid is set one below this in SetUp, so the first instance made in a test gets id 200001.
constexpr int kFirstNewId = 200001;

class InstanceFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The world is built without the collision tree, which is used only by the tree test below.
    // Each of the two objects gets its four events from the code table, so a run appends its code
    // to CompiledEvents::Codes().
    g_ActiveListDirty = g_DeactiveListDirty = false;
    world = std::make_unique<QueryWorld>(false);
    const int codes[2][4] = {{1, 12, 14, 0}, {2, 13, 15, 3}};
    const int types[4] = {EVENT_DESTROY, EVENT_CLEANUP, EVENT_PRE_CREATE, EVENT_CREATE};
    for (int o = 0; o < 2; ++o) {
      CObjectTW* object = world->Object(o);
      for (int k = 0; k < 4; ++k) object->SetEvent(types[k], 0, CompiledEvents::Event(codes[o][k], o));
    }
    // Object 2 is made to exist with no events set.
    world->Object(kBare);
    room_maxid = kFirstNewId - 1;
  }
  // The world goes first, since it deletes the instances it holds, then the globals the tests
  // change are returned to zero.
  void TearDown() override {
    world.reset();
    CInstance::ms_markedCount = 0;
    g_ActiveListDirty = g_DeactiveListDirty = false;
    room_maxid = 0;
    g_nInstanceVariables = 0;
  }

  double Call(const char* name, CInstance* self, std::vector<double> args, CInstance* other = nullptr) {
    return CallGame(name, self, other, std::move(args));
  }
  // The instance with this id, handed to the world for deletion.
  CInstance* Adopt(double id) {
    CInstance* inst = CInstance::ms_ID2Instance.Find(static_cast<int>(id));
    if (inst != nullptr) world->made.push_back(inst);
    return inst;
  }

  // Declared before `world`, so they are still alive when the world is destroyed.
  CompiledEvents compiled;
  GameFunctionTable table;
  std::unique_ptr<QueryWorld> world;
};

TEST_F(InstanceFunctions, CreateForms) {
  const double id = Call("instance_create", nullptr, {40, 50, kObj});
  EXPECT_EQ(id, kFirstNewId);
  CInstance* inst = Adopt(id);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->i_x, 40.0f);
  // Creation runs object 0's Pre-Create (14) and then Create (0), and marks the instance as
  // created.
  EXPECT_EQ(CompiledEvents::Codes(), (std::vector<int>{14, 0}));
  EXPECT_NE(inst->m_InstFlags & INSTANCE_FLAG_CREATED, 0u);

  CInstance* deep = Adopt(Call("instance_create_depth", nullptr, {1, 2, 300, kOtherObj}));
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(deep->i_depth, 300.0f);
  EXPECT_EQ(deep->i_objectindex, kOtherObj);

  const int compiledId = QJZSL_instance_create(5, 6, kBare);
  EXPECT_EQ(Adopt(compiledId)->i_y, 6.0f);

  // Recorded calls are cleared so the end of the test can show that failed creations ran no
  // events.
  CompiledEvents::Calls().clear();
  std::string out = CaptureErrorOutput([&] {
    EXPECT_EQ(Call("instance_create", nullptr, {0, 0, 9999}), -1);
  });
  EXPECT_TRUE(IsLoggedReport(out, "Creating instance for non-existing object: 9999")) << out;
  out = CaptureErrorOutput([&] { EXPECT_EQ(Call("instance_create_depth", nullptr, {0, 0, 0, 9999}), -1); });
  EXPECT_TRUE(IsLoggedReport(out, "Creating instance for non-existing object: 9999")) << out;
  CLayerManager::AddLayer(&world->room, 0, "Instances");
  out = CaptureErrorOutput([&] {
    ArgList args{MakeReal(0), MakeReal(0), MakeString("Instances"), MakeReal(9999)};
    RValue result = CallByName("instance_create_layer", nullptr, nullptr, args);
    // The layer form reports a failed creation as -4, where the other two forms give -1.
    EXPECT_EQ(result.val, -4);
  });
  EXPECT_TRUE(IsLoggedReport(out, "Creating instance for non-existing object: 9999")) << out;
  CaptureErrorOutput([&] { EXPECT_EQ(QJZSL_instance_create(0, 0, 9999), -1); });
  EXPECT_TRUE(CompiledEvents::Calls().empty());
  // Three successful creations took 200001 to 200003, so room_maxid stands at 200003 and none of
  // the four failures advanced it.
  EXPECT_EQ(room_maxid, kFirstNewId + 2);  // failures take no id
}

TEST_F(InstanceFunctions, CreateLayerTakesANameIgnoringCaseOrAnId) {
  // The name "instances" matches the layer "Instances" ignoring case, and the new instance takes
  // the layer's depth of 100.
  CLayer* layer = CLayerManager::AddLayer(&world->room, 100, "Instances");
  ArgList byName{MakeReal(7), MakeReal(8), MakeString("instances"), MakeReal(kObj)};
  RValue result = CallByName("instance_create_layer", nullptr, nullptr, byName);
  CInstance* named = Adopt(result.val);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->m_nLayerID, layer->m_id);
  EXPECT_EQ(named->i_depth, 100.0f);

  // A number as the third argument is taken as a layer id.
  CInstance* byId =
      Adopt(Call("instance_create_layer", nullptr, {1, 1, static_cast<double>(layer->m_id), kObj}));
  ASSERT_NE(byId, nullptr);
  EXPECT_EQ(byId->m_nLayerID, layer->m_id);

  // An unknown layer id gives -4 with a message on stdout, while an unknown layer name ends the
  // process with code 1, which EXPECT_EXIT runs in a child.
  testing::internal::CaptureStdout();
  EXPECT_EQ(Call("instance_create_layer", nullptr, {1, 1, 12345, kObj}), -4);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Specified layer does not exist"), std::string::npos);

  ArgList unknown{MakeReal(0), MakeReal(0), MakeString("Rocks"), MakeReal(kObj)};
  EXPECT_EXIT(CallByName("instance_create_layer", nullptr, nullptr, unknown), ::testing::ExitedWithCode(1),
              "instance_create_layer :: specified layer \"Rocks\" does not exist");
}

TEST_F(InstanceFunctions, DestroyInTheCreateEventRunsDestroyAndCleanUpOnce) {
  // The hook's index is the event's code: 0 is object 0's Create, 1 its Destroy.
  auto destroySelf = [](CInstance* self, CInstance* other) {
    ArgList none;
    CallByName("instance_destroy", self, other, none);
  };
  CompiledEvents::Hooks()[0] = destroySelf;  // Create
  CompiledEvents::Hooks()[1] = destroySelf;  // Destroy: a second destroy does nothing
  CInstance* inst = Adopt(Call("instance_create", nullptr, {0, 0, kObj}));
  ASSERT_NE(inst, nullptr);
  // Pre-Create, Create, then Destroy and Clean Up once, even though the Destroy hook destroys the
  // instance again.
  EXPECT_EQ(CompiledEvents::Codes(), (std::vector<int>{14, 0, 1, 12}));
  EXPECT_TRUE(inst->IsMarked());
  EXPECT_EQ(CInstance::ms_markedCount, 1);
  // The destroyed instance is marked but still counted in the active list.
  EXPECT_EQ(world->room.m_Active.m_Count, 1);  // it leaves the room at the end of the step
}

TEST_F(InstanceFunctions, DestroyForms) {
  CInstance* a = world->Make(kObj, 0, 0);
  CInstance* b = world->Make(kOtherObj, 0, 0);
  CInstance* c = world->Make(kOtherObj, 0, 0);
  CInstance* asleep = world->Make(kOtherObj, 0, 0);
  asleep->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;

  // A second argument of 0 skips the Destroy event, so only Clean Up (12) runs.
  Call("instance_destroy", nullptr, {static_cast<double>(a->i_id), 0});  // without the Destroy event
  EXPECT_EQ(CompiledEvents::Codes(), std::vector<int>{12});
  EXPECT_TRUE(a->IsMarked());
  EXPECT_EQ(CInstance::ms_markedCount, 1);
  EXPECT_TRUE(g_ActiveListDirty);
  Call("instance_destroy", nullptr, {static_cast<double>(a->i_id)});  // already gone: nothing
  EXPECT_EQ(CompiledEvents::Codes(), std::vector<int>{12});

  CompiledEvents::Calls().clear();
  // Given object 1, the call destroys b and c, each with Destroy (2) and Clean Up (13). The
  // deactivated instance is left alone and the extra 99 changes nothing.
  Call("instance_destroy", nullptr, {kOtherObj, 1, 99});  // an object: each live instance, with its event
  EXPECT_EQ(CompiledEvents::Codes(), (std::vector<int>{2, 13, 2, 13}));
  EXPECT_TRUE(b->IsMarked() && c->IsMarked());
  EXPECT_FALSE(asleep->IsMarked());
  EXPECT_EQ(CInstance::ms_markedCount, 3);

  CInstance* d = world->Make(kObj, 0, 0);
  CInstance* e = world->Make(kObj, 0, 0);
  CompiledEvents::Calls().clear();
  // With no arguments the compiled form destroys its caller d (1, 12); with e and 0 it destroys e
  // with Clean Up only (12).
  QJZSL_instance_destroy(d, nullptr, 0, nullptr);  // self
  QJRValue target = QJRValue::Real(e->i_id), quiet = QJRValue::Real(0);
  QJRValue* args[] = {&target, &quiet};
  QJZSL_instance_destroy(d, nullptr, 2, args);
  EXPECT_EQ(CompiledEvents::Codes(), (std::vector<int>{1, 12, 12}));
  EXPECT_TRUE(d->IsMarked() && e->IsMarked());
  // a, b, c, d and e are marked: five.
  EXPECT_EQ(CInstance::ms_markedCount, 5);
}

TEST_F(InstanceFunctions, CountingAndFinding) {
  CInstance* first = world->Make(kObj, 10, 0);
  CInstance* gone = world->Make(kObj, 20, 0);
  CInstance* second = world->Make(kObj, 300, 0);
  CInstance* elsewhere = world->Make(kOtherObj, 40, 0);
  // A marked instance counts as destroyed for the counting and finding calls below.
  gone->m_InstFlags |= INSTANCE_FLAG_MARKED;

  // -4 counts nothing; -1 counts the caller unless it is marked; -2 counts the other instance, 0
  // when there is none; object 0 counts first and second; -3 counts all three live instances.
  EXPECT_EQ(Call("instance_number", first, {-4}), 0);
  EXPECT_EQ(Call("instance_number", first, {-1}), 1);
  EXPECT_EQ(Call("instance_number", gone, {-1}), 0);
  EXPECT_EQ(Call("instance_number", first, {-2}), 0);  // no other
  EXPECT_EQ(Call("instance_number", first, {-2}, elsewhere), 1);
  EXPECT_EQ(Call("instance_number", nullptr, {kObj}), 2);
  EXPECT_EQ(QJZSL_instance_number(nullptr, nullptr, -3), 3);

  EXPECT_EQ(Call("instance_exists", nullptr, {kObj}), 1);
  EXPECT_EQ(Call("instance_exists", nullptr, {kBare}), 0);
  EXPECT_EQ(Call("instance_exists", nullptr, {static_cast<double>(gone->i_id)}), 0);
  EXPECT_TRUE(QJZSL_instance_exists(first, nullptr, -1));
  EXPECT_FALSE(QJZSL_instance_exists(first, nullptr, -2));

  EXPECT_EQ(Call("instance_find", nullptr, {kObj, 0}), first->i_id);
  // instance_find skips the marked instance, so index 1 is `second`; index 2, the count, and -1
  // both give -4.
  EXPECT_EQ(Call("instance_find", nullptr, {kObj, 1}), second->i_id);  // the destroyed one is skipped
  const double count = Call("instance_number", nullptr, {kObj});
  EXPECT_EQ(Call("instance_find", nullptr, {kObj, count}), -4);
  EXPECT_EQ(Call("instance_find", nullptr, {kObj, -1}), -4);
  EXPECT_EQ(Call("instance_find", first, {-1, 0}), first->i_id);

  // From (35, 0), `first` at 10 is 25 away and `second` at 300 is 265 away. Over all instances,
  // `elsewhere` at 40 is nearest at 5. An instance id as the third argument gives -4, as does an
  // object with no instances.
  EXPECT_EQ(Call("instance_nearest", nullptr, {35, 0, kObj}), first->i_id);
  EXPECT_EQ(Call("instance_nearest", nullptr, {35, 0, -3}), elsewhere->i_id);
  EXPECT_EQ(Call("instance_nearest", nullptr, {35, 0, static_cast<double>(first->i_id)}), -4);
  EXPECT_EQ(Call("instance_furthest", nullptr, {35, 0, kObj}), second->i_id);
  EXPECT_EQ(Call("instance_furthest", nullptr, {35, 0, kBare}), -4);

  // instance_id_get indexes every active instance, the marked one included: 0 is `first`, 1
  // `gone`, 2 `second`, 3 `elsewhere`, and 4 or -1 give -4.
  EXPECT_EQ(Call("instance_id_get", nullptr, {0}), first->i_id);
  EXPECT_EQ(Call("instance_id_get", nullptr, {3}), elsewhere->i_id);
  EXPECT_EQ(Call("instance_id_get", nullptr, {4}), -4);
  EXPECT_EQ(Call("instance_id_get", nullptr, {-1}), -4);
}

TEST_F(InstanceFunctions, CopyTakesTheCallersStateUnderItsOwnId) {
  // Two instance variables, so slot 1 exists to be copied.
  g_nInstanceVariables = 2;
  CInstance* source = world->Make(kObj, 30, 40);
  source->m_slots[1] = MakeReal(2.5);
  source->SetTimer(3, 7);
  source->SetSpeed(2.0f);

  // A copy with 0 runs no events, takes the next id 200001 and advances room_maxid to it, while
  // taking the caller's variables, timers, speed and position.
  const double id = Call("instance_copy", source, {0});
  EXPECT_EQ(id, kFirstNewId);
  EXPECT_EQ(room_maxid, kFirstNewId);
  CInstance* copy = Adopt(id);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, source);
  EXPECT_EQ(copy->i_id, kFirstNewId);
  EXPECT_EQ(CInstance::ms_ID2Instance.Find(source->i_id), source);  // the caller keeps its entry
  EXPECT_EQ(copy->m_slots[1].val, 2.5);
  EXPECT_EQ(copy->GetTimer(3), 7);
  EXPECT_EQ(copy->i_speed, 2.0f);
  EXPECT_EQ(copy->i_x, 30.0f);
  EXPECT_TRUE(CompiledEvents::Calls().empty());
  EXPECT_EQ(world->room.m_Active.m_Count, 2);
  EXPECT_EQ(Call("instance_number", nullptr, {kObj}), 2);

  // With 1, the copy runs Pre-Create and Create itself, with the copy as self.
  CInstance* withEvents = Adopt(Call("instance_copy", source, {1}));
  ASSERT_NE(withEvents, nullptr);
  EXPECT_EQ(CompiledEvents::Codes(), (std::vector<int>{14, 0}));
  EXPECT_EQ(CompiledEvents::Calls()[0].self, withEvents);
  EXPECT_NE(withEvents->m_InstFlags & INSTANCE_FLAG_CREATED, 0u);
}

TEST(InstanceCopyInTheTree, TheCopyEntersTheCollisionTreeOfItsOwn) {
  // In tree mode the caller's box is in the collision tree; the copy stands on the same box and must enter
  // the tree itself rather than pass for being there already.
  GameFunctionTable table;
  QueryWorld world(true);
  // Object 0 is solid, so place_free from the probe fails wherever an instance of it stands.
  world.Object(kObj, OBJECT_FLAG_SOLID);
  world.Object(kOtherObj);
  room_maxid = kFirstNewId - 1;
  CInstance* source = world.Make(kObj, 100, 100);
  CInstance* probe = world.Make(kOtherObj, 300, 300);
  ASSERT_NE(source->m_InstFlags & INSTANCE_FLAG_IN_COLLISION_TREE, 0u);
  const double id = CallGame("instance_copy", source, nullptr, {0});
  CInstance* copy = CInstance::ms_ID2Instance.Find(static_cast<int>(id));
  ASSERT_NE(copy, nullptr);
  world.made.push_back(copy);
  // After the source moves to (500, 400), (100, 100) is still blocked by the copy, (500, 400) by
  // the source, and (300, 100) is free.
  source->SetPosition(500, 400);
  EXPECT_EQ(CallGame("place_free", probe, nullptr, {100, 100}), 0);  // the copy is still there
  EXPECT_EQ(CallGame("place_free", probe, nullptr, {500, 400}), 0);
  EXPECT_EQ(CallGame("place_free", probe, nullptr, {300, 100}), 1);
  // This test has no fixture, so it resets room_maxid itself.
  room_maxid = 0;
}

TEST_F(InstanceFunctions, ChangeAndSprite) {
  CInstance* inst = world->Make(kObj, 0, 0);
  // With 0 the change runs no events. The compiled form with true runs object 1's Destroy (2) and
  // Clean Up (13), then object 0's Pre-Create (14) and Create (0).
  Call("instance_change", inst, {kOtherObj, 0});
  EXPECT_EQ(inst->i_objectindex, kOtherObj);
  EXPECT_TRUE(CompiledEvents::Calls().empty());
  QJZSL_instance_change(inst, kObj, true);
  EXPECT_EQ(CompiledEvents::Codes(), (std::vector<int>{2, 13, 14, 0}));
  std::string out = CaptureErrorOutput([&] { Call("instance_change", inst, {9999, 1}); });
  EXPECT_TRUE(IsLoggedReport(out, "Asking to change into non-existing object: 9999")) << out;

  // AddTestSprite makes sprite 1. Setting sprite 7 logs a report and keeps sprite 1.
  AddTestSprite(8, 8, 0, 1);  // sprite 1
  Call("instance_sprite", inst, {1});
  EXPECT_EQ(inst->i_spriteindex, 1);
  out = CaptureErrorOutput([&] { Call("instance_sprite", inst, {7}); });
  EXPECT_TRUE(IsLoggedReport(out, "Setting instance to non-existing sprite: 7")) << out;
  EXPECT_EQ(inst->i_spriteindex, 1);
}

TEST_F(InstanceFunctions, ObjectResultsWhenTheObjectModelManagesInstances) {
  // The flag is turned back off on any exit from the test, including an assertion that returns
  // early.
  g_fJSGarbageCollection = true;
  struct Restore {
    ~Restore() { g_fJSGarbageCollection = false; }
  } restore;
  CLayerManager::AddLayer(&world->room, 0, "Instances");
  // The argument cells are freed after the call and the result is returned to be checked.
  auto call = [&](const char* name, std::vector<RValue> cells) {
    RValue result = MakeUndefined();
    RegisteredRoutine(name)(result, nullptr, nullptr, static_cast<int>(cells.size()), cells.data());
    for (RValue& cell : cells) FREE_RValue(&cell);
    return result;
  };
  // Creation now answers an object that points at the new instance rather than its id.
  RValue made = call("instance_create", {MakeReal(0), MakeReal(0), MakeReal(kBare)});
  ASSERT_EQ(made.kind, VALUE_OBJECT);
  CInstance* inst = Adopt(kFirstNewId);
  EXPECT_EQ(made.pObj, inst);
  RValue deep = call("instance_create_depth", {MakeReal(0), MakeReal(0), MakeReal(5), MakeReal(kBare)});
  EXPECT_EQ(deep.kind, VALUE_OBJECT);
  EXPECT_EQ(deep.pObj, Adopt(kFirstNewId + 1));
  RValue layered =
      call("instance_create_layer", {MakeReal(0), MakeReal(0), MakeString("INSTANCES"), MakeReal(kBare)});
  EXPECT_EQ(layered.kind, VALUE_OBJECT);
  EXPECT_EQ(layered.pObj, Adopt(kFirstNewId + 2));
  RValue found = call("instance_find", {MakeReal(kBare), MakeReal(0)});
  EXPECT_EQ(found.kind, VALUE_OBJECT);
  EXPECT_EQ(found.pObj, inst);

  // Index 5 is past the three instances: the answer is an object with a null pointer, and a failed
  // creation answers the same way.
  RValue none = call("instance_find", {MakeReal(kBare), MakeReal(5)});
  EXPECT_EQ(none.kind, VALUE_OBJECT);
  EXPECT_EQ(none.pObj, nullptr);
  CaptureErrorOutput([&] {
    RValue failed = call("instance_create", {MakeReal(0), MakeReal(0), MakeReal(9999)});
    EXPECT_EQ(failed.kind, VALUE_OBJECT);
    EXPECT_EQ(failed.pObj, nullptr);
  });
  // Counting still answers numbers.
  RValue number = call("instance_number", {MakeReal(kBare)});
  EXPECT_EQ(number.kind, VALUE_REAL);
  EXPECT_EQ(number.val, 3);
}

}  // namespace
