// Instances as script objects, and the instance id map at shutdown.
#include <gtest/gtest.h>

#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "runner/instance/instance.h"
#include "script/slot_table.h"

// A constructed instance is a script object of instance kind, not yet in the slot table (index
// -1). Its slots are sized by the instance-variable count at construction and all start unset.
TEST(CInstance, IsAnUnregisteredObjectOfKindOneWithUnsetSlots) {
  MemoryManager::Init();
  g_nInstanceVariables = 3;
  CInstance inst(1.0f, 2.0f, 100007, 4, false);
  EXPECT_EQ(inst.m_kind, OBJECT_KIND_INSTANCE);
  EXPECT_EQ(inst.m_newSlotKind, static_cast<int>(VALUE_UNSET));
  EXPECT_EQ(inst.m_slotIndex, -1);
  ASSERT_NE(inst.m_slots, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(KindOf(&inst.m_slots[i]), VALUE_UNSET);
  EXPECT_EQ(inst.i_id, 100007);
  // The count is global, so it is reset for later tests.
  g_nInstanceVariables = 0;
}

// Ids 100000 to 100599 fill the map.
TEST(CInstance, FinalizeDeletesEveryInstanceOfTheIdMap) {
  MemoryManager::Init();
  for (int id = 100000; id < 100600; ++id) {
    auto* inst = new CInstance(0, 0, id, 0, false);
    inst->Add("s", "text", 0);  // its properties go with it (LeakSanitizer checks)
    CInstance::ms_ID2Instance.Insert(id, inst);
  }
  EXPECT_EQ(CInstance::ms_ID2Instance.Count(), 600);
  EXPECT_EQ(CInstance::ms_ID2Instance.Find(100513)->i_id, 100513);
  CInstance* removed = CInstance::ms_ID2Instance.Find(100513);
  EXPECT_TRUE(CInstance::ms_ID2Instance.Delete(100513));
  // Delete only takes the entry out of the map, so the test frees the instance itself.
  delete removed;
  EXPECT_EQ(CInstance::ms_ID2Instance.Find(100513), nullptr);
  EXPECT_EQ(CInstance::ms_ID2Instance.Find(100001)->i_id, 100001);  // same bucket as 100513
  // Empties the map and deletes the 599 instances still in it.
  FINALIZE_Instance_Class();
  EXPECT_EQ(CInstance::ms_ID2Instance.Count(), 0);
  FINALIZE_Code_Variable();
}
