// The with-statement iterator: which instances a target denotes, phase by phase.
#include <gtest/gtest.h>

#include <vector>

#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/instance/with_iterator.h"
#include "runner/object/object_load.h"
#include "runner/object/object_type.h"
#include "runner/step/instance_change.h"
#include "support/recording_console.h"

namespace {

// Objects get indices 0, 1, 2 and 5, so indices 3 and 4 name no object, and targets there must
// yield nothing.
class WithIterator : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryManager::Init();
    // The iterator finds active and deactivated instances through Run_Room, so the room must be
    // set before any Make call.
    Run_Room = &m_room;
    // base <- mid <- leaf; other alone.
    m_base = Add(0, "obj_base", -1);
    m_mid = Add(1, "obj_mid", 0);
    m_leaf = Add(2, "obj_leaf", 1);
    m_other = Add(5, "obj_other", -1);
    PatchParents();
  }
  void TearDown() override {
    InstanceQueues_Clear();
    // The id map owns the instances here: the room forgets them before they go.
    m_room.m_Active = CInstanceList{};
    m_room.m_Deactive = CInstanceList{};
    // Instances are finalised before objects, while the object table the instances point at still
    // exists.
    FINALIZE_Instance_Class();
    FINALIZE_Object_Main();
    Run_Room = nullptr;
  }
  static CObjectTW* Add(int index, const char* name, int parent) {
    auto* o = new CObjectTW(index, name);
    o->m_parent = parent;
    Object_Insert(o);
    return o;
  }
  // An instance registered by id; in its object's lists and the room's active list unless `loose`.
  CInstance* Make(int id, CObjectTW* object, bool loose = false) {
    // Registering the id in ms_ID2Instance is what lets an id target find the instance. A loose
    // instance is found only through that map or the queues.
    auto* inst = new CInstance(0, 0, id, object->m_ID, false);
    inst->m_pObject = object;
    CInstance::ms_ID2Instance.Insert(id, inst);
    if (!loose) {
      object->AddInstance(inst);
      m_room.m_Active.Append(inst);
    }
    return inst;
  }
  // Collects ids until the iterator yields null. The deactivated flag is passed straight to the
  // iterator.
  static std::vector<int> Ids(int target, CInstance* self, CInstance* other, bool deactivated = false) {
    std::vector<int> ids;
    for (WithObjIterator it(target, self, other, deactivated); *it != nullptr; it.Next()) ids.push_back((*it)->i_id);
    return ids;
  }

  ConsoleRecording consoles;
  CRoom m_room;
  CObjectTW* m_base = nullptr;
  CObjectTW* m_mid = nullptr;
  CObjectTW* m_leaf = nullptr;
  CObjectTW* m_other = nullptr;
};

TEST_F(WithIterator, TargetsDenoteTheirInstances) {
  CInstance* a = Make(100001, m_base);
  Make(100002, m_leaf);
  CInstance* c = Make(100003, m_other);
  Make(100004, m_mid);
  // An object's all-instances list holds its descendants' instances in the order they joined.
  EXPECT_EQ(Ids(0, a, c), (std::vector<int>{100001, 100002, 100004}));
  EXPECT_EQ(Ids(1, a, c), (std::vector<int>{100002, 100004}));
  EXPECT_EQ(Ids(2, a, c), (std::vector<int>{100002}));
  // -3 yields every active room instance in room order. -1 yields self, -2 yields other, and a
  // registered id yields just that instance. An unknown id, -4, and a null self all yield nothing.
  EXPECT_EQ(Ids(-3, a, c), (std::vector<int>{100001, 100002, 100003, 100004}));
  EXPECT_EQ(Ids(-1, a, c), (std::vector<int>{100001}));
  EXPECT_EQ(Ids(-2, a, c), (std::vector<int>{100003}));
  EXPECT_EQ(Ids(100003, a, c), (std::vector<int>{100003}));
  EXPECT_TRUE(Ids(100009, a, c).empty());
  EXPECT_TRUE(Ids(-4, a, c).empty());
  EXPECT_TRUE(Ids(-1, nullptr, c).empty());
  EXPECT_TRUE(Ids(3, a, c).empty());  // no object at 3
  // m_Instances counts only direct instances (1 for base). m_InstancesRecursive also counts
  // descendants' instances (3).
  EXPECT_EQ(m_base->m_Instances.m_Count, 1);
  EXPECT_EQ(m_base->m_InstancesRecursive.m_Count, 3);
}

TEST_F(WithIterator, QueuedChangesAndActivationsOfExactlyTheObject) {
  CInstance* listed = Make(100001, m_other);
  CInstance* activated = Make(100002, m_other, true);
  CInstance* changed = Make(100003, m_other, true);
  CInstance* leafActivated = Make(100004, m_leaf, true);
  InstanceQueue_Add(g_InstanceActivateDeactive, activated);
  InstanceQueue_Add(g_InstanceActivateDeactive, leafActivated);
  InstanceQueue_Add(g_InstanceChangeArray, changed);
  // The listed instance comes first, then the change queue, then the activation queue. The leaf's
  // queued activation is left out because its object index is 2, not 5.
  EXPECT_EQ(Ids(5, nullptr, nullptr), (std::vector<int>{100001, 100003, 100002}));
  // Queues compare the object index exactly: the leaf's activation is not base's.
  EXPECT_TRUE(Ids(0, nullptr, nullptr).empty());
  // An object without listed instances still yields a pending activation.
  m_other->RemoveInstance(listed);
  EXPECT_EQ(Ids(5, nullptr, nullptr), (std::vector<int>{100003, 100002}));
}

TEST_F(WithIterator, DeactivatedDescendantsOnlyWhenAsked) {
  Make(100001, m_base);
  CInstance* off = Make(100002, m_leaf, true);
  CInstance* unrelated = Make(100003, m_other, true);
  m_room.m_Deactive.Append(unrelated);
  m_room.m_Deactive.Append(off);
  // Without the flag, the deactivated leaf instance is skipped. With it, the leaf instance follows
  // the active ones because it descends from base. 100003 belongs to object 5, so target 0 never
  // yields it.
  EXPECT_EQ(Ids(0, nullptr, nullptr), (std::vector<int>{100001}));
  EXPECT_EQ(Ids(0, nullptr, nullptr, true), (std::vector<int>{100001, 100002}));
  EXPECT_EQ(Ids(2, nullptr, nullptr, true), (std::vector<int>{100002}));
  m_room.m_Deactive.Remove(unrelated);
  m_room.m_Deactive.Remove(off);
}

TEST_F(WithIterator, InstanceListsFollowAncestorsAndRemoval) {
  CInstance* a = Make(100001, m_leaf);
  CInstance* b = Make(100002, m_leaf);
  EXPECT_EQ(m_mid->m_InstancesRecursive.m_Count, 2);
  // Removing from the leaf also removes the instance from the recursive lists of mid and base.
  // Each ancestor is left holding b alone.
  m_leaf->RemoveInstance(a);
  for (CObjectTW* o : {m_base, m_mid, m_leaf}) {
    EXPECT_EQ(o->m_InstancesRecursive.m_Count, 1);
    EXPECT_EQ(o->m_InstancesRecursive.m_pFirst->m_pObj, b);
  }
  EXPECT_EQ(m_leaf->m_Instances.m_Count, 1);
  // Clears the direct and recursive lists of every object, not just their counts.
  Object_ClearAllInstanceInfo();
  EXPECT_EQ(m_base->m_InstancesRecursive.m_pFirst, nullptr);
  EXPECT_EQ(m_leaf->m_Instances.m_Count, 0);
}

}  // namespace
