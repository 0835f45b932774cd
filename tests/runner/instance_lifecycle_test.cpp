// Instances: the record's defaults, binding to an object type, object changes with their relinking,
// deactivation, copying one instance onto another, and the id table.
#include <gtest/gtest.h>

#include <vector>

#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/load/game_flags.h"
#include "runner/object/object_load.h"
#include "runner/object/object_type.h"
#include "runner/step/instance_change.h"
#include "runner/step/instance_change_depth.h"
#include "support/recording_console.h"
#include "support/value_cells.h"

namespace {

// Each test starts from a fresh memory manager with Run_Room pointing at the fixture's room, and
// TearDown puts the shared globals back so one case's instances, queues and flags never reach the
// next.
class InstanceLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryManager::Init();
    Run_Room = &room;
    g_isVorn = false;
  }
  // Instances are deleted while their object types still exist, since FINALIZE_Object_Main runs
  // only afterwards; the room's active list is then replaced by an empty one so it holds no
  // pointers to the deleted instances.
  void TearDown() override {
    for (CInstance* inst : made) delete inst;
    room.m_Active = CInstanceList();
    Run_Room = nullptr;
    InstanceQueues_Clear();
    g_InstanceChangeDepth.Clear();
    g_ActiveListDirty = g_DeactiveListDirty = false;
    FINALIZE_Object_Main();
    g_isVorn = false;
    g_nInstanceVariables = 0;
    CInstance::ms_CurrentCreateCounter = 0;
  }
  // Registers an object type under the given index; the mask 7 set here is what SetObjectIndex
  // copies into i_maskindex.
  static CObjectTW* Object(int index, uint32_t flags = OBJECT_FLAGS_FRESH, int depth = 0) {
    auto* o = new CObjectTW(index, "obj");
    o->m_Flags = flags;
    o->m_depth = depth;
    o->m_maskindex = 7;
    Object_Insert(o);
    return o;
  }
  // Ids start at 100001 and grow with the number made, so each instance in a case has its own id;
  // every instance is kept in made so TearDown can delete it.
  CInstance* Make(int objectIndex, bool add = true, float x = 0, float y = 0) {
    auto* inst = new CInstance(x, y, 100001 + static_cast<int>(made.size()), objectIndex, add);
    made.push_back(inst);
    return inst;
  }
  // Reads the active list in link order, so the result shows where a relinked instance was placed.
  std::vector<float> RoomDepths() const {
    std::vector<float> depths;
    for (CInstance* i = room.m_Active.m_pFirst; i != nullptr; i = i->m_pNext) depths.push_back(i->i_depth);
    return depths;
  }

  ConsoleRecording consoles;
  CRoom room;
  // Instances owned by the fixture and deleted in TearDown.
  std::vector<CInstance*> made;
};

TEST_F(InstanceLifecycle, NewInstanceDefaults) {
  // The constructor copies this counter into m_CreateCounter, so 41 must be set before Make.
  CInstance::ms_CurrentCreateCounter = 41;
  // x 12.5 and y -3 seed the start and previous positions; index -5 is kept as given, unlike -1 in
  // the next case.
  CInstance* inst = Make(-5, false, 12.5f, -3.0f);
  EXPECT_EQ(inst->m_CreateCounter, 41);
  EXPECT_EQ(inst->i_gravitydir, 270.0f);
  for (int i = 0; i < INSTANCE_ALARM_COUNT; ++i) EXPECT_EQ(inst->GetTimer(i), -1);
  EXPECT_EQ(inst->i_imagescalex, 1.0f);
  EXPECT_EQ(inst->i_imagescaley, 1.0f);
  EXPECT_EQ(inst->i_imagealpha, 1.0f);
  EXPECT_EQ(inst->i_imageblend, 0xFFFFFFu);
  EXPECT_EQ(inst->i_xstart, 12.5f);
  EXPECT_EQ(inst->i_xprevious, 12.5f);
  EXPECT_EQ(inst->i_yprevious, -3.0f);
  EXPECT_EQ(inst->m_nMouseOver, 2);
  EXPECT_EQ(inst->m_nLayerID, -1);
  EXPECT_EQ(inst->m_nSkeletonFrameCount, -1.0f);
  EXPECT_EQ(inst->m_collisionTestStamp, -1);
  EXPECT_EQ(inst->m_pPathAndTimeline, nullptr);
  EXPECT_EQ(inst->m_pObject, nullptr);
  EXPECT_EQ(inst->i_objectindex, -5);
  // Timers outside 0..11.
  EXPECT_EQ(inst->GetTimer(12), -1);
  // Indices 12 and -1 fall outside the alarms; the loop after shows that neither call changed any
  // real alarm.
  inst->SetTimer(12, 5);
  inst->SetTimer(-1, 5);
  for (int i = 0; i < INSTANCE_ALARM_COUNT; ++i) EXPECT_EQ(inst->GetTimer(i), -1);
}

TEST_F(InstanceLifecycle, SetObjectIndexTakesTheObjectsSettings) {
  // The visible flag is not among these flags, so the instance's visible bit stays clear; the
  // depth of 25 becomes i_depth.
  Object(0, OBJECT_FLAG_SOLID | OBJECT_FLAG_PERSISTENT | OBJECT_FLAG_COLLISIONS, 25);
  CInstance* inst = Make(-1, false);
  EXPECT_EQ(inst->i_objectindex, 0);  // -1 is stored as 0 ...
  EXPECT_EQ(inst->m_pObject, nullptr);  // ... but binds no object
  // Binding with true also enters the instance into the object's instance list, which the count of
  // 1 below shows.
  inst->SetObjectIndex(0, true);
  EXPECT_EQ(inst->m_pObject, g_ObjectHash.Find(0));
  EXPECT_EQ(inst->m_InstFlags & (INSTANCE_FLAG_SOLID | INSTANCE_FLAG_BBOX_DIRTY),
            INSTANCE_FLAG_SOLID | INSTANCE_FLAG_BBOX_DIRTY);
  EXPECT_EQ(inst->m_InstFlags & INSTANCE_FLAG_VISIBLE, 0u);
  EXPECT_NE(inst->m_InstFlags & INSTANCE_FLAG_PERSISTENT, 0u);
  EXPECT_EQ(inst->i_depth, 25.0f);
  EXPECT_EQ(inst->i_maskindex, 7);
  EXPECT_EQ(g_ObjectHash.Find(0)->m_Instances.m_Count, 1);
  inst->SetObjectIndex(-1, true);  // leaves the lists; index 0 names object 0 only through the lookup of -1
  EXPECT_EQ(g_ObjectHash.Find(0)->m_Instances.m_Count, 0);
  EXPECT_EQ(inst->m_pObject, nullptr);
}

TEST_F(InstanceLifecycle, ObjectChangeKeepsTheFirstObjectAndRelinksOnce) {
  CObjectTW* first = Object(0);
  Object(1, OBJECT_FLAGS_FRESH, 40);
  CObjectTW* third = Object(2, OBJECT_FLAGS_FRESH, 5);
  CInstance* inst = Make(0);
  // Two changes before any relink leave one queued entry, and the object before the first change
  // stays in m_pPrevObject.
  inst->ChangeObjectIndex(1);
  inst->ChangeObjectIndex(2);
  EXPECT_EQ(g_InstanceChangeArray.count, 1);
  EXPECT_EQ(inst->m_pPrevObject, first);
  EXPECT_EQ(inst->m_pObject, third);
  EXPECT_EQ(inst->i_depth, 5.0f);  // the legacy model takes the new depth and queues one depth change
  EXPECT_EQ(g_InstanceChangeDepth.count, 1);
  EXPECT_EQ(first->m_Instances.m_Count, 1);  // lists untouched until the relink

  // The room holds depths 0, 5, 10: the relinked instance lands between 5 and 10.
  for (float depth : {0.0f, 5.0f, 10.0f}) {
    // These three join object 0 as well, so it holds 4 instances until the relink takes inst out
    // and leaves 3.
    CInstance* other = Make(0);
    // Both depths are set because the relink places inst by depth among these neighbours.
    other->i_depth = other->m_fSortedDepth = depth;
    room.m_Active.Append(other);
  }
  // Inserting after nullptr puts inst at the head, so the order 5, 0, 5, 10 can only become 0, 5,
  // 5, 10 if the relink moves it.
  room.m_Active.InsertAfter(nullptr, inst);
  inst->RelinkObjectTypes();
  EXPECT_EQ(first->m_Instances.m_Count, 3);
  EXPECT_EQ(third->m_Instances.m_Count, 1);
  EXPECT_EQ(inst->m_pPrevObject, nullptr);
  EXPECT_EQ(RoomDepths(), (std::vector<float>{0, 5, 5, 10}));
  // inst is the third node, after the depth-5 instance that was already there: an equal depth goes
  // behind the existing one.
  EXPECT_EQ(room.m_Active.m_pFirst->m_pNext->m_pNext, inst);

  // The layer model keeps the depth.
  g_isVorn = true;
  // The queue is emptied so that a count of 0 afterwards shows this change queued nothing.
  g_InstanceChangeDepth.Clear();
  inst->ChangeObjectIndex(1);
  EXPECT_EQ(inst->i_depth, 5.0f);
  EXPECT_EQ(g_InstanceChangeDepth.count, 0);
}

TEST_F(InstanceLifecycle, DeactivationMarksTheListsOnlyOnChange) {
  CInstance* inst = Make(0, false);
  // The first call changes the state, so both list flags are raised.
  inst->SetDeactivated(true);
  EXPECT_TRUE(g_ActiveListDirty && g_DeactiveListDirty);
  g_ActiveListDirty = g_DeactiveListDirty = false;
  // The state is already deactivated, so no flag is raised.
  inst->SetDeactivated(true);
  EXPECT_FALSE(g_ActiveListDirty || g_DeactiveListDirty);
  inst->SetDeactivated(false);
  EXPECT_TRUE(g_ActiveListDirty);
  EXPECT_FALSE(inst->IsDeactivated());
}

TEST_F(InstanceLifecycle, AssignCopiesStateButNotTheIdMapOrPathStart) {
  CObjectTW* object = Object(0);
  // Two instance variables make slot 1 available for the string below.
  g_nInstanceVariables = 2;
  CInstance* source = Make(0, true, 30, 40);
  source->i_id = 100050;
  source->i_hspeed = 3;
  source->i_imageangle = 45;
  source->m_InstFlags = 0x1234;
  source->m_nLayerID = 9;
  source->SetTimer(4, 17);
  source->Assign_Path(-1, 0, 1, 0, false, 0);  // makes the record
  // 99 is set only so that the copy's 0 shows the path start is not carried over, while the
  // timeline speed is.
  source->m_pPathAndTimeline->i_pathxstart = 99;
  source->m_pPathAndTimeline->i_timelinespeed = 2;
  RValue text = Str("kept");
  COPY_RValue(&source->m_slots[1], &text);
  // The count is taken before Assign, so the +1 below shows the copy holds a second reference to
  // the same string.
  const int before = text.pRefString->m_refCount;

  // Made with -1 and no object; Assign binds it to the source's object, which brings that object's
  // count to 2.
  CInstance* copy = Make(-1, false);
  copy->Assign(source, true);
  EXPECT_EQ(copy->i_id, 100050);
  EXPECT_EQ(CInstance::ms_ID2Instance.Find(100050), nullptr);
  EXPECT_EQ(copy->i_x, 30.0f);
  EXPECT_EQ(copy->i_hspeed, 3.0f);
  EXPECT_EQ(copy->i_imageangle, 45.0f);
  EXPECT_EQ(copy->m_InstFlags, 0x1234u);
  EXPECT_EQ(copy->m_nLayerID, 9);
  EXPECT_EQ(copy->GetTimer(4), 17);
  EXPECT_EQ(copy->m_pObject, object);
  EXPECT_EQ(object->m_Instances.m_Count, 2);
  ASSERT_NE(copy->m_pPathAndTimeline, nullptr);
  EXPECT_EQ(copy->m_pPathAndTimeline->i_timelinespeed, 2.0f);
  EXPECT_EQ(copy->m_pPathAndTimeline->i_pathxstart, 0.0f);
  EXPECT_EQ(text.pRefString->m_refCount, before + 1);
  FREE_RValue(&text);
}

TEST_F(InstanceLifecycle, IdTableBucketsAndSetID) {
  CInstance* a = Make(0, false);
  CInstance* b = Make(0, false);
  // 100000 & 511 and 100512 & 511 are both 160, so the two ids share one bucket.
  a->SetID(100000, true);
  b->SetID(100512, true);
  auto* head = CInstance::ms_ID2Instance.BucketFirst(100000);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->m_pObj, a);  // one bucket (id & 511), in insertion order
  EXPECT_EQ(head->m_pNext->m_pObj, b);
  // With true the old key leaves the table and the new one enters it.
  a->SetID(100700, true);
  EXPECT_EQ(CInstance::ms_ID2Instance.Find(100000), nullptr);
  EXPECT_EQ(CInstance::ms_ID2Instance.Find(100700), a);
  b->SetID(100900, false);  // only the field changes
  EXPECT_EQ(CInstance::ms_ID2Instance.Find(100512), b);
  EXPECT_EQ(b->i_id, 100900);
  // Both remaining entries are removed so the static table keeps no pointer to instances deleted
  // in TearDown; 100900 was never entered.
  CInstance::ms_ID2Instance.Delete(100700);
  CInstance::ms_ID2Instance.Delete(100512);
}

}  // namespace
