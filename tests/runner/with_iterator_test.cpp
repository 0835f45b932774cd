// Object types and the with-statement iterator: which instances a target denotes.
#include <gtest/gtest.h>

#include <vector>

#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "room/room.h"
#include "runner/instance.h"
#include "runner/object_type.h"
#include "runner/with_iterator.h"
#include "support/instance_world.h"

namespace {

class WithIterator : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryManager::Init();
    m_base = m_world.Object(0, "obj_base");
    m_mid = m_world.Object(1, "obj_mid");
    m_leaf = m_world.Object(2, "obj_leaf");
    m_other = m_world.Object(5, "obj_other");
    m_mid->m_pParent = m_base;
    m_leaf->m_pParent = m_mid;
  }
  void TearDown() override { m_world.Clear(); }
  CInstance* Make(int id, CObjectTW* object) { return m_world.Make(id, object); }
  static std::vector<int> Ids(int target, CInstance* self, CInstance* other) {
    std::vector<int> ids;
    for (WithObjIterator it(target, self, other, false); *it != nullptr; it.Next()) ids.push_back((*it)->i_id);
    return ids;
  }

  InstanceWorld m_world;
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
  EXPECT_EQ(Ids(0, a, c), (std::vector<int>{100001, 100004, 100002}));  // with descendants, object by object
  EXPECT_EQ(Ids(1, a, c), (std::vector<int>{100004, 100002}));
  EXPECT_EQ(Ids(2, a, c), (std::vector<int>{100002}));
  EXPECT_EQ(Ids(-3, a, c), (std::vector<int>{100001, 100002, 100003, 100004}));
  EXPECT_EQ(Ids(-1, a, c), (std::vector<int>{100001}));
  EXPECT_EQ(Ids(-2, a, c), (std::vector<int>{100003}));
  EXPECT_EQ(Ids(100003, a, c), (std::vector<int>{100003}));
  EXPECT_TRUE(Ids(100009, a, c).empty());
  EXPECT_TRUE(Ids(-4, a, c).empty());
  EXPECT_TRUE(Ids(-1, nullptr, c).empty());
  EXPECT_TRUE(Ids(3, a, c).empty());
}

TEST_F(WithIterator, ObjectNamesAndAncestry) {
  EXPECT_STREQ(Object_Name(2), "obj_leaf");
  EXPECT_STREQ(Object_Name(3), "<undefined>");
  EXPECT_STREQ(Object_Name(-1), "<undefined>");
  EXPECT_TRUE(Object_Exists(5));
  EXPECT_FALSE(Object_Exists(4));
  EXPECT_EQ(g_ObjectNumber, 6);
  EXPECT_TRUE(m_leaf->IsDescendantOf(0));
  EXPECT_FALSE(m_base->IsDescendantOf(2));
  m_base->m_pParent = m_leaf;  // a cycle in the parent links still ends
  EXPECT_FALSE(m_leaf->IsDescendantOf(5));
  m_base->m_pParent = nullptr;
  CInstance* a = Make(100001, m_base);
  m_base->RemoveInstance(a);
  EXPECT_EQ(m_base->m_InstanceCount, 0);
  EXPECT_EQ(m_base->m_pInstancesFirst, nullptr);
}

}  // namespace
