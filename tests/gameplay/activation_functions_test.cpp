// Instance activation and deactivation, called by name: all, by object, by region (with the keep and remove
// sets), the walks that see the activation queue, and the deferred move between the room's lists. Object 1
// descends from object 0; instances have the 32 x 32 centred sprite (box x - 16 .. x + 15).
#include "gameplay/activation_functions.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/rvalue.h"
#include "game_table.h"
#include "runner/event/event_perform.h"
#include "runner/object/object_load.h"
#include "runner/step/instance_change.h"
#include "runner/step/update_active_lists.h"
#include "support/compiled_events.h"
#include "support/query_world.h"

namespace {

enum { kParent = 0, kChild = 1, kLoner = 2, kCaller = 3 };
constexpr double kAll = -3, kSelf = -1, kOther = -2, kNoone = -4;

class Activation : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ActiveListDirty = g_DeactiveListDirty = true;  // the cached arrays belong to an earlier room
    world = std::make_unique<QueryWorld>(false);
    world->Object(kParent);
    world->Object(kChild, 0, kParent);
    world->Object(kLoner);
    world->Object(kCaller);
    PatchParents();
  }
  void TearDown() override {
    world.reset();
    g_ActiveListDirty = g_DeactiveListDirty = true;
  }

  double Call(const char* name, CInstance* self, std::vector<double> args, CInstance* other = nullptr) {
    return CallGame(name, self, other, std::move(args));
  }
  // The live instances among those given, in order.
  static std::vector<CInstance*> Live(const std::vector<CInstance*>& all) {
    std::vector<CInstance*> live;
    for (CInstance* inst : all)
      if (inst->IsActive()) live.push_back(inst);
    return live;
  }
  static std::vector<CInstance*> Items(const InstanceArray& array) {
    return std::vector<CInstance*>(array.items, array.items + array.count);
  }
  static std::vector<CInstance*> Listed(const CInstanceList& list) {
    std::vector<CInstance*> out;
    for (CInstance* i = list.m_pFirst; i != nullptr; i = i->m_pNext) out.push_back(i);
    return out;
  }

  GameFunctionTable table;
  std::unique_ptr<QueryWorld> world;
};

TEST_F(Activation, DeactivateAllKeepsTheCallerOnlyWithNotme) {
  CInstance* caller = world->Make(kCaller, 0, 0);
  CInstance* a = world->Make(kParent, 100, 100);
  CInstance* b = world->Make(kChild, 200, 100);
  Call("instance_deactivate_all", caller, {1});
  EXPECT_EQ(Live(world->made), std::vector<CInstance*>{caller});
  // The flags changed at once; the room's lists wait for the update.
  EXPECT_EQ(world->room.m_Active.m_Count, 3);
  UpdateActiveLists();
  EXPECT_EQ(Listed(world->room.m_Active), std::vector<CInstance*>{caller});
  EXPECT_EQ(Listed(world->room.m_Deactive), (std::vector<CInstance*>{a, b}));
  EXPECT_EQ(g_InstanceActivateDeactive.count, 0);

  Call("instance_activate_all", caller, {});
  EXPECT_EQ(Live(world->made), (std::vector<CInstance*>{caller, a, b}));
  Call("instance_deactivate_all", caller, {0});
  EXPECT_TRUE(Live(world->made).empty());
  UpdateActiveLists();
  EXPECT_EQ(world->room.m_Active.m_Count, 0);
}

// The caller deactivating everything, itself included, from its own event runs that event to its end.
TEST_F(Activation, DeactivatingTheCallerFromItsEventLetsTheEventFinish) {
  CompiledEvents compiled;
  world->room.m_Active = CInstanceList();
  CObjectTW* object = g_ObjectHash.Find(kCaller);
  object->SetEvent(EVENT_STEP, 0, CompiledEvents::Event(0, kCaller));
  CInstance* caller = world->Make(kCaller, 0, 0);
  CInstance* other = world->Make(kLoner, 50, 50);
  bool finished = false;
  CompiledEvents::Hooks()[0] = [&](CInstance* self, CInstance*) {
    CallGame("instance_deactivate_all", self, nullptr, {0});
    finished = self->IsDeactivated();
  };
  Perform_Event(caller, caller, EVENT_STEP, 0);
  EXPECT_TRUE(finished);
  EXPECT_TRUE(Live(world->made).empty());
  EXPECT_TRUE(other->IsDeactivated());
}

TEST_F(Activation, ByObject) {
  CInstance* caller = world->Make(kCaller, 0, 0);
  CInstance* parent = world->Make(kParent, 100, 100);
  CInstance* child = world->Make(kChild, 200, 100);
  CInstance* loner = world->Make(kLoner, 300, 100);
  Call("instance_deactivate_object", caller, {kSelf});
  EXPECT_TRUE(caller->IsDeactivated());
  Call("instance_deactivate_object", caller, {kParent});  // with its descendants
  EXPECT_EQ(Live(world->made), std::vector<CInstance*>{loner});
  Call("instance_deactivate_object", caller, {kOther}, loner);
  EXPECT_TRUE(Live(world->made).empty());
  EXPECT_EQ(g_InstanceActivateDeactive.count, 4);
  UpdateActiveLists();

  Call("instance_activate_object", caller, {kNoone});
  Call("instance_activate_object", caller, {-7});
  Call("instance_activate_object", caller, {99});  // no such object
  EXPECT_TRUE(Live(world->made).empty());
  EXPECT_EQ(g_InstanceActivateDeactive.count, 0);
  // Reactivated instances are counted at once, found through the queue.
  Call("instance_activate_object", caller, {kParent});
  EXPECT_EQ(Live(world->made), (std::vector<CInstance*>{parent, child}));
  EXPECT_EQ(Call("instance_number", caller, {kChild}), 1);
  EXPECT_EQ(Call("instance_number", caller, {kLoner}), 0);
  EXPECT_TRUE(QJZSL_instance_waiting_for_activation(kParent));
  EXPECT_TRUE(QJZSL_instance_waiting_for_activation(kChild));
  EXPECT_FALSE(QJZSL_instance_waiting_for_activation(kLoner));
  Call("instance_activate_object", caller, {static_cast<double>(loner->i_id)});
  Call("instance_activate_object", caller, {kSelf});
  EXPECT_TRUE(loner->IsActive());
  EXPECT_TRUE(caller->IsActive());
  EXPECT_EQ(Call("instance_number", caller, {kLoner}), 1);
  UpdateActiveLists();
  EXPECT_EQ(world->room.m_Active.m_Count, 4);
  EXPECT_EQ(Call("instance_number", caller, {kParent}), 2);
  EXPECT_FALSE(QJZSL_instance_waiting_for_activation(kParent));
}

// Deactivation tests boxes against [left, left + width] x [top, top + height], edges touching counting as in.
TEST_F(Activation, DeactivateRegionEdges) {
  CInstance* touching = world->Make(kParent, 116, 50);  // box 100 .. 131
  CInstance* beside = world->Make(kParent, 117, 50);    // box 101 .. 132
  CInstance* below = world->Make(kParent, 50, 116);     // box top 100
  CInstance* caller = world->Make(kCaller, 50, 50);
  Call("instance_deactivate_region", caller, {0, 0, 100, 100, 1, 0});
  EXPECT_EQ(Live(world->made), std::vector<CInstance*>{beside});
  Call("instance_activate_all", caller, {});
  // Outside, keeping the caller: only the caller is inside but stays live anyway with notme.
  Call("instance_deactivate_region", caller, {0, 0, 100, 100, 0, 1});
  EXPECT_EQ(Live(world->made), (std::vector<CInstance*>{touching, below, caller}));
  Call("instance_deactivate_region", caller, {0, 0, 100, 100, 1, 1});
  EXPECT_EQ(Live(world->made), std::vector<CInstance*>{caller});
}

TEST_F(Activation, ActivateRegionUsesThePositionWithoutASprite) {
  CInstance* bare = world->Make(kLoner, 50, 50);
  bare->SetSpriteIndex(-1);
  CInstance* bareOut = world->Make(kLoner, 100.5f, 50);
  bareOut->SetSpriteIndex(-1);
  CInstance* boxed = world->Make(kLoner, 116, 50);  // position out, box touching x = 100
  Call("instance_deactivate_all", nullptr, {0});
  UpdateActiveLists();
  Call("instance_activate_region", nullptr, {0, 0, 100, 100, 1});
  EXPECT_EQ(Live(world->made), (std::vector<CInstance*>{bare, boxed}));
  Call("instance_activate_region", nullptr, {0, 0, 100, 100, 0});
  EXPECT_EQ(Live(world->made), (std::vector<CInstance*>{bare, bareOut, boxed}));
}

// keep names objects (with descendants) and instances that stay live outside the region; remove names
// those deactivated wherever they are, and wins over keep.
TEST_F(Activation, DeactivateRegionSpecialKeepAndRemove) {
  CInstance* parent = world->Make(kParent, 500, 500);
  CInstance* child = world->Make(kChild, 500, 500);
  CInstance* farLoner = world->Make(kLoner, 500, 500);
  CInstance* nearLoner = world->Make(kLoner, 50, 50);
  auto array = [](std::vector<double> members) {
    RValue value = g_undefined;
    for (int i = 0; i < static_cast<int>(members.size()); ++i) {
      RValue v = Real(members[i]);
      SET_RValue(&value, &v, i);
    }
    return value;
  };
  RValue keep = array({kParent});
  RValue none = Real(0);  // not an array: an empty set
  auto special = [&](RValue* keepSet, RValue* removeSet) {
    RValue args[8] = {Real(0), Real(0), Real(100), Real(100), Real(0), Real(0), *keepSet, *removeSet};
    RValue result = g_undefined;
    RegisteredRoutine("instance_deactivate_region_special")(result, nullptr, nullptr, 8, args);
  };
  special(&keep, &none);
  EXPECT_EQ(Live(world->made), (std::vector<CInstance*>{parent, child, nearLoner}));
  Call("instance_activate_all", nullptr, {});

  RValue remove = array({static_cast<double>(nearLoner->i_id), kChild});
  special(&keep, &remove);
  EXPECT_EQ(Live(world->made), std::vector<CInstance*>{parent});
  EXPECT_TRUE(farLoner->IsDeactivated());
  // The sets held their references only during the call.
  EXPECT_EQ(keep.pRefArray->m_refCount, 1);
  FREE_RValue(&keep);
  FREE_RValue(&remove);
}

TEST_F(Activation, ObjectSetMatchesIdsObjectsAndAncestors) {
  CInstance* child = world->Make(kChild, 0, 0);
  CInstance* loner = world->Make(kLoner, 0, 0);
  RValue value = g_undefined;
  RValue parentIndex = Real(kParent), missing = Real(77);
  SET_RValue(&value, &missing, 0);
  SET_RValue(&value, &parentIndex, 1);
  {
    CObjectSet set(&value);
    EXPECT_TRUE(set.IsSet());
    EXPECT_EQ(value.pRefArray->m_refCount, 2);
    EXPECT_TRUE(set.Contains(child));
    EXPECT_FALSE(set.Contains(loner));
  }
  EXPECT_EQ(value.pRefArray->m_refCount, 1);
  RValue id = Real(loner->i_id);
  SET_RValue(&value, &id, 0);
  EXPECT_TRUE(CObjectSet(&value).Contains(loner));
  RValue text = Str("loner");
  CObjectSet unset(&text);
  EXPECT_FALSE(unset.IsSet());
  EXPECT_FALSE(unset.Contains(loner));
  FREE_RValue(&text);
  FREE_RValue(&value);
}

// The walks see the activation queue: instances changed earlier in the step count in their new state while
// they still sit on the other list.
TEST_F(Activation, WalksSeeQueuedChanges) {
  CInstance* a = world->Make(kParent, 100, 100);
  CInstance* b = world->Make(kParent, 200, 100);
  CInstance* c = world->Make(kParent, 300, 100);
  EXPECT_EQ(Items(GetActiveList(nullptr)), (std::vector<CInstance*>{a, b, c}));
  EXPECT_TRUE(Items(GetDeactiveList(nullptr)).empty());
  Call("instance_deactivate_object", nullptr, {static_cast<double>(b->i_id)});
  EXPECT_EQ(Items(GetActiveList(nullptr)), (std::vector<CInstance*>{a, c}));
  EXPECT_EQ(Items(GetDeactiveList(nullptr)), std::vector<CInstance*>{b});
  UpdateActiveLists();
  Call("instance_activate_object", nullptr, {static_cast<double>(b->i_id)});
  EXPECT_EQ(Items(GetActiveList(nullptr)), (std::vector<CInstance*>{a, c, b}));  // b is still on the deactivated list
  EXPECT_TRUE(Items(GetDeactiveList(nullptr)).empty());
  // A destroyed instance is in neither walk, and is never reactivated.
  c->m_InstFlags |= INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED;
  g_ActiveListDirty = g_DeactiveListDirty = true;
  EXPECT_EQ(Items(GetActiveList(nullptr)), (std::vector<CInstance*>{a, b}));
  Call("instance_activate_all", nullptr, {});
  Call("instance_activate_object", nullptr, {static_cast<double>(c->i_id)});
  EXPECT_TRUE(c->IsDeactivated());
  c->m_InstFlags &= ~INSTANCE_FLAG_MARKED;
}

// A region call that changes nothing still leaves the next call a true picture of the live instances: here
// the cached array last left out the loner, which is live again.
TEST_F(Activation, DeactivateAllAfterARegionCallThatChangedNothing) {
  CInstance* caller = world->Make(kCaller, 50, 50);
  CInstance* parent = world->Make(kParent, 500, 500);
  world->Make(kLoner, 600, 500);
  Call("instance_deactivate_object", caller, {kLoner});
  EXPECT_EQ(Items(GetActiveList(nullptr)), (std::vector<CInstance*>{caller, parent}));
  Call("instance_activate_object", caller, {kLoner});
  Call("instance_deactivate_region", caller, {1000, 1000, 10, 10, 1, 0});  // nothing there
  Call("instance_deactivate_all", caller, {0});
  EXPECT_TRUE(Live(world->made).empty());
}

}  // namespace
