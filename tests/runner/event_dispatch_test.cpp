// Event dispatch through object types whose handlers are compiled entries: the nesting limit, the filter
// while a room change is pending, the event built-ins, the event context, passes over the room and
// time-line moments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/code.h"
#include "code/error.h"
#include "core/memory_manager.h"
#include "gameplay/timeline.h"
#include "room/room.h"
#include "runner/event/event.h"
#include "runner/event/event_context.h"
#include "runner/event/event_functions.h"
#include "runner/event/event_perform.h"
#include "runner/instance/instance.h"
#include "runner/object/object_load.h"
#include "runner/object/object_type.h"
#include "runner/run/run_state.h"
#include "support/builtin_call.h"
#include "support/compiled_events.h"
#include "support/recording_console.h"
#include "support/value_cells.h"

namespace {

class EventDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryManager::Init();
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    RunState_Reset();
    Run_Room = &room;
  }
  void TearDown() override {
    for (CInstance* inst : instances) delete inst;
    room.m_Active = CInstanceList();
    Run_Room = nullptr;
    TimeLine_FreeAll();
    FINALIZE_Object_Main();
    RunState_Reset();
    INITIALIZE_Code_Error();
    Argument_Relative = false;
  }
  static CObjectTW* Make(int index, int parent = -1) {
    auto* o = new CObjectTW(index, "obj");
    o->m_parent = parent;
    Object_Insert(o);
    return o;
  }
  // An own handler running code index `code`.
  static void On(CObjectTW* o, int type, int number, int code) {
    o->SetEvent(type, number, CompiledEvents::Event(code, o->m_ID));
  }
  CInstance* Instance(int objectIndex, bool inRoom = false) {
    auto* inst = new CInstance(0, 0, 100001 + static_cast<int>(instances.size()), objectIndex, false);
    inst->m_pObject = g_ObjectHash.Find(objectIndex);
    instances.push_back(inst);
    if (inRoom) room.m_Active.Append(inst);
    return inst;
  }
  static std::string LastError() { return Display_Error_Message != nullptr ? Display_Error_Message->get() : ""; }

  CompiledEvents compiled;
  ConsoleRecording consoles;
  CRoom room;
  std::vector<CInstance*> instances;
};

TEST_F(EventDispatch, AHandlerRaisingItsOwnEventStopsAt32) {
  On(Make(0), 3, 0, 0);
  PatchParents();
  CInstance* self = Instance(0);
  CompiledEvents::Hooks()[0] = [](CInstance* s, CInstance* o) { Perform_Event(s, o, 3, 0); };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    CompiledEvents::Calls().clear();
    Perform_Event(self, self, 3, 0);
    EXPECT_EQ(CompiledEvents::Calls().size(), 32u);
    EXPECT_NE(LastError().find("PerformEvent recursion depth failure - check for infinite loops, check objects "
                               "for parenting"),
              std::string::npos);
    EXPECT_EQ(New_Room, ROOM_CHANGE_STOP);
    // The counter unwound: after the error state is cleared the same chain goes 32 deep again.
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    New_Room = ROOM_CHANGE_NONE;
  }
  CompiledEvents::Hooks()[0] = nullptr;
  CompiledEvents::Calls().clear();
  Perform_Event(self, self, 3, 0);
  EXPECT_EQ(CompiledEvents::Calls().size(), 1u);
}

TEST_F(EventDispatch, PendingRoomChangeFiltersByPersistence) {
  CObjectTW* object = Make(0);
  for (int type = 0; type <= 14; ++type) On(object, type, 0, 0);
  PatchParents();
  CInstance* plain = Instance(0);
  CInstance* persistent = Instance(0);
  persistent->m_InstFlags |= INSTANCE_FLAG_PERSISTENT;
  auto ran = [&](CInstance* inst, int type) {
    CompiledEvents::Calls().clear();
    Perform_Event(inst, inst, type, 0);
    return CompiledEvents::Calls().size() == 1;
  };
  New_Room = 3;
  for (int type = 0; type <= 14; ++type) {
    SCOPED_TRACE(type);
    const bool persistentGets = type == 0 || type == 1 || type == 2 || type == 7 || type == 12 || type == 14;
    EXPECT_EQ(ran(plain, type), type == 12);
    EXPECT_EQ(ran(persistent, type), persistentGets);
    room.m_persistent = true;
    EXPECT_EQ(ran(plain, type), persistentGets);
    room.m_persistent = false;
  }
  // After a runtime error clean-up is skipped, with or without a room change.
  Code_Error_Occured = true;
  EXPECT_FALSE(ran(persistent, 12));
  New_Room = ROOM_CHANGE_NONE;
  EXPECT_FALSE(ran(plain, 12));
  Code_Error_Occured = false;
  // No instance, no object, no handler: nothing.
  Perform_Event(nullptr, plain, 3, 0);
  Perform_Event_Object(plain, plain, 9, 3, 0);
  Perform_Event(plain, plain, 3, 5);
  EXPECT_TRUE(CompiledEvents::Calls().empty());
}

TEST_F(EventDispatch, ContextIsTheDefiningObjectAndIsRestored) {
  CObjectTW* parent = Make(0);
  Make(1, 0);
  On(parent, 8, 0, 0);
  PatchParents();
  CInstance* self = Instance(1);
  CInstance* other = Instance(0);
  bool relativeInside = true;
  CompiledEvents::Hooks()[0] = [&](CInstance*, CInstance*) { relativeInside = Argument_Relative; };
  Current_Object = 77;
  Current_Event_Type = 88;
  Current_Event_Number = 99;
  Argument_Relative = true;
  Perform_Event(self, other, 8, 0);
  ASSERT_EQ(CompiledEvents::Calls().size(), 1u);
  const CompiledEvents::Call& call = CompiledEvents::Calls()[0];
  EXPECT_EQ(call.self, self);
  EXPECT_EQ(call.other, other);
  EXPECT_EQ(call.object, 0);  // the parent that defines the handler, not the instance's object
  EXPECT_EQ(call.type, 8);
  EXPECT_EQ(call.number, 0);
  EXPECT_FALSE(relativeInside);
  EXPECT_TRUE(Argument_Relative);
  EXPECT_EQ(Current_Object, 77);
  EXPECT_EQ(Current_Event_Type, 88);
  EXPECT_EQ(Current_Event_Number, 99);
  int owner = -1;
  EXPECT_NE(Find_Event(1, 8, 0, &owner), nullptr);
  EXPECT_EQ(owner, 0);
  EXPECT_EQ(Find_Event(1, 3, 0, &owner), nullptr);
  EXPECT_EQ(owner, 1);
}

TEST_F(EventDispatch, EventBuiltins) {
  // grand(0, code 1) <- parent(1, none) <- child(2, code 2 calling event_inherited); lone(3, code 3 calling it)
  // grand2(4, code 4) <- mid(5, code 5 calling it) <- leaf(6, none).
  CObjectTW* grand = Make(0);
  Make(1, 0);
  CObjectTW* child = Make(2, 1);
  CObjectTW* lone = Make(3);
  CObjectTW* grand2 = Make(4);
  CObjectTW* mid = Make(5, 4);
  Make(6, 5);
  On(grand, 0, 0, 1);
  On(child, 0, 0, 2);
  On(lone, 0, 0, 3);
  On(grand2, 0, 0, 4);
  On(mid, 0, 0, 5);
  On(lone, 7, 13, 6);
  On(lone, 3, 2, 7);
  On(grand, 8, 64, 8);
  PatchParents();
  auto inherited = [](CInstance* s, CInstance* o) {
    ArgList none;
    RValue result = Undefined();
    F_EventInherited(result, s, o, 0, none.data());
  };
  for (int code : {2, 3, 5}) CompiledEvents::Hooks()[code] = inherited;

  const struct {
    int object;
    std::vector<int> codes;
  } cases[] = {
      {2, {2, 1}},  // the grandparent's handler when the parent has none
      {3, {3}},     // no parent: nothing more
      {6, {5, 4}},  // inside an inherited handler it goes one level further up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    CompiledEvents::Calls().clear();
    CInstance* inst = Instance(c.object);
    Perform_Event(inst, inst, 0, 0);
    EXPECT_EQ(CompiledEvents::Codes(), c.codes);
  }

  CInstance* self = Instance(3);
  CInstance* other = Instance(0);
  // event_user(3) raises other 13; event_perform(step, end); event_perform_object(grand, draw, GUI).
  const struct {
    BuiltinRoutine routine;
    std::vector<double> args;
    int code;
  } calls[] = {{F_EventUser, {3}, 6}, {F_EventPerform, {3, 2}, 7}, {F_EventObject, {0, 8, 64}, 8}};
  for (const auto& c : calls) {
    SCOPED_TRACE(c.code);
    CompiledEvents::Calls().clear();
    std::vector<RValue> cells;
    for (double d : c.args) cells.push_back(Real(d));
    RValue result = Undefined();
    c.routine(result, self, other, static_cast<int>(cells.size()), cells.data());
    EXPECT_EQ(CompiledEvents::Codes(), std::vector<int>{c.code});
    EXPECT_EQ(KindOf(&result), VALUE_UNDEFINED);
    ASSERT_EQ(CompiledEvents::Calls().size(), 1u);
    EXPECT_EQ(CompiledEvents::Calls()[0].self, self);
    EXPECT_EQ(CompiledEvents::Calls()[0].other, other);
  }
}

TEST_F(EventDispatch, PerformEventAllFiltersEachInstance) {
  CObjectTW* object = Make(0);
  On(object, 7, 4, 0);
  PatchParents();
  CInstance* dead = Instance(0, true);
  dead->m_InstFlags |= INSTANCE_FLAG_MARKED;
  CInstance* off = Instance(0, true);
  off->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
  CInstance* first = Instance(0, true);
  CInstance* second = Instance(0, true);
  CInstance* third = Instance(0, true);
  third->m_InstFlags |= INSTANCE_FLAG_PERSISTENT;
  // The first handler unlinks its instance (as a removal would) and requests a room change.
  CompiledEvents::Hooks()[0] = [&](CInstance* s, CInstance*) {
    if (s != first) return;
    s->m_pNext = nullptr;
    New_Room = 2;
  };
  Perform_Event_All(7, 4);
  std::vector<CInstance*> reached;
  for (const auto& call : CompiledEvents::Calls()) reached.push_back(call.self);
  EXPECT_EQ(reached, (std::vector<CInstance*>{first, third}));  // second: filtered; third: persistent
  first->m_pNext = second;
  CompiledEvents::Calls().clear();
  Perform_Event_All(7, 4);  // a room change is pending: no pass
  EXPECT_TRUE(CompiledEvents::Calls().empty());
}

TEST_F(EventDispatch, TimeLineMomentRunsOutsideTheNestingCount) {
  On(Make(0), 3, 0, 0);
  PatchParents();
  auto* line = new CTimeLine();
  line->AddMoment(5, 0);
  auto* event = new CEvent();
  event->m_pCode = new CCode(1, false);
  line->AddMoment(9, reinterpret_cast<uintptr_t>(event));
  TimeLine_Insert(3, line);
  CInstance* self = Instance(0);
  // The moment's handler starts a self-raising chain: all 32 levels are still available to it.
  CompiledEvents::Hooks()[0] = [](CInstance* s, CInstance* o) { Perform_Event(s, o, 3, 0); };
  CompiledEvents::Hooks()[1] = [](CInstance* s, CInstance* o) { Perform_Event(s, o, 3, 0); };
  Current_Event_Type = 3;
  Perform_Event_TimeLine(self, self, 3, 1);
  ASSERT_EQ(CompiledEvents::Calls().size(), 33u);
  const CompiledEvents::Call& moment = CompiledEvents::Calls()[0];
  EXPECT_EQ(moment.code, 1);
  EXPECT_EQ(moment.type, EVENT_TYPE_TIMELINE);
  EXPECT_EQ(moment.object, 3);
  EXPECT_EQ(moment.number, 9);
  EXPECT_EQ(Current_Event_Type, 3);
  // A moment without a handler, a missing time line or a pending room change: nothing.
  INITIALIZE_Code_Error();
  g_fNoErrorWindow = true;
  New_Room = ROOM_CHANGE_NONE;
  CompiledEvents::Calls().clear();
  Perform_Event_TimeLine(self, self, 3, 0);
  Perform_Event_TimeLine(self, self, 4, 1);
  New_Room = 1;
  Perform_Event_TimeLine(self, self, 3, 1);
  EXPECT_TRUE(CompiledEvents::Calls().empty());
}

}  // namespace
