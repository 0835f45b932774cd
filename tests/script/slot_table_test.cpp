// The table of registered objects.
#include "script_fixture.h"
#include "support/memory_refusal.h"

using SlotObjects = ScriptObjectsTest;

// Each growth adds half the capacity: the 129th object grows 128 to 192 and the 193rd grows 192 to
// 288. Slots are handed out in order, so every entry i holds the object with slot index i.
TEST_F(SlotObjects, GrowsByHalfWhenTheCountReachesTheCapacity) {
  EXPECT_EQ(g_slotObjects.m_capacity, 128);
  for (int i = 0; i < 128; ++i) NewObject();
  EXPECT_EQ(g_slotObjects.m_capacity, 128);
  QJObjectBase* o129 = NewObject();
  EXPECT_EQ(g_slotObjects.m_capacity, 192);
  EXPECT_EQ(o129->m_slotIndex, 128);
  for (int i = 129; i < 192; ++i) NewObject();
  EXPECT_EQ(g_slotObjects.m_capacity, 192);
  NewObject();
  EXPECT_EQ(g_slotObjects.m_capacity, 288);
  EXPECT_EQ(g_slotObjects.m_count, 193);
  for (int i = 0; i < 193; ++i) ASSERT_EQ(g_slotObjects.At(i)->m_slotIndex, i);
}

// Slots 0 to 40 are filled, leaving the hint at 40. Freeing slot 5, which is below the hint,
// empties that entry, sets the object's index to -1 and moves the hint to 5, so the next
// registration reuses slot 5.
TEST_F(SlotObjects, FreeingAnEntryBelowTheHintMakesItTheNextOne) {
  QJObjectBase* objs[41];
  for (auto& o : objs) o = NewObject();
  EXPECT_EQ(g_slotObjects.m_hint, 40);
  QJObjectBase::Free(objs[5], false);
  EXPECT_EQ(objs[5]->m_slotIndex, -1);
  EXPECT_EQ(g_slotObjects.At(5), nullptr);
  EXPECT_EQ(g_slotObjects.m_hint, 5);
  EXPECT_EQ(g_slotObjects.m_count, 40);
  QJObjectBase* again = NewObject();
  EXPECT_EQ(again->m_slotIndex, 5);
  EXPECT_EQ(again, objs[5]);  // the pooled object came back
}

// While collection is on, registering widens generation 0's slot range to cover the new object.
// With it off, the range stays as it was.
TEST_F(SlotObjects, RegistrationWidensGenerationZerosRangeOnlyWithTheCollectorOn) {
  QJObjectBase* a = NewObject();
  QJObjectBase* b = NewObject();
  EXPECT_EQ(g_GCGens[0].m_minSlot, a->m_slotIndex);
  EXPECT_EQ(g_GCGens[0].m_maxSlot, b->m_slotIndex);
  g_fJSGarbageCollection = false;
  NewObject();
  EXPECT_EQ(g_GCGens[0].m_maxSlot, b->m_slotIndex);
}

// With all 128 entries full, each of three registrations needs growth and is refused once. The
// object is still made, but gets index -1 and changes neither capacity nor count.
TEST_F(SlotObjects, AnObjectThatGetsNoSlotIsNotCounted) {
  for (int i = 0; i < 128; ++i) NewObject();
  {
    // The growth to 192 entries (1536 bytes) is refused; object blocks are smaller and still made.
    MemoryRefusal refusal(1024);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(NewObject()->m_slotIndex, -1);
    EXPECT_EQ(MemoryRefusal::Reports().size(), 3u);
    EXPECT_EQ(g_slotObjects.m_capacity, 128);
    EXPECT_EQ(g_slotObjects.m_count, 128);
  }
  // An entry emptied twice is counted out once.
  QJObjectBase::Free(g_slotObjects.At(7), false);
  EXPECT_EQ(g_slotObjects.m_count, 127);
  g_slotObjects.Unregister(7);
  // Unregistering an entry that is already empty leaves the count alone, so an entry cannot be
  // counted out twice.
  EXPECT_EQ(g_slotObjects.m_count, 127) << "an entry already empty";
  NewObject();
  NewObject();
  EXPECT_EQ(g_slotObjects.m_capacity, 192);
  EXPECT_EQ(g_slotObjects.m_count, 129);
  int occupied = 0;
  for (int i = 0; i < g_slotObjects.m_capacity; ++i) occupied += g_slotObjects.At(i) != nullptr;
  // Objects left with index -1 hold no entry, so the occupied entries match the count.
  EXPECT_EQ(occupied, g_slotObjects.m_count);
}

// After finalizing, the table has no array. The first registration then needs 128 entries; when
// that allocation is refused, the table stays at zero entries, and the next registration builds it
// normally and takes slot 0.
TEST_F(SlotObjects, ARefusedFirstArrayLeavesATableOfNoEntries) {
  FINALIZE_SlotObjects();
  {
    MemoryRefusal refusal(512);  // the first 128 entries (1024 bytes) are refused
    EXPECT_EQ(NewObject()->m_slotIndex, -1);
    EXPECT_EQ(g_slotObjects.m_capacity, 0);
    EXPECT_EQ(g_slotObjects.m_count, 0);
  }
  EXPECT_EQ(NewObject()->m_slotIndex, 0);
  EXPECT_EQ(g_slotObjects.m_capacity, 128);
  EXPECT_EQ(g_slotObjects.m_count, 1);
}
