// The table of registered objects.
#include "script_fixture.h"

using SlotObjects = ScriptObjectsTest;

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

TEST_F(SlotObjects, RegistrationWidensGenerationZerosRangeOnlyWithTheCollectorOn) {
  QJObjectBase* a = NewObject();
  QJObjectBase* b = NewObject();
  EXPECT_EQ(g_GCGens[0].m_minSlot, a->m_slotIndex);
  EXPECT_EQ(g_GCGens[0].m_maxSlot, b->m_slotIndex);
  g_fJSGarbageCollection = false;
  NewObject();
  EXPECT_EQ(g_GCGens[0].m_maxSlot, b->m_slotIndex);
}
