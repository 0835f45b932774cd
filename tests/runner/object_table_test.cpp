// Object types in memory: the event map's hash and growth, the table operations, inheritance of handlers,
// the expansion of collision handlers to descendants, the per-event object lists and collision pairs, and the
// instance lists of an object.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "resource/game_options.h"
#include "runner/event/event.h"
#include "runner/load/game_flags.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_load.h"
#include "runner/object/object_type.h"
#include "support/recording_console.h"

namespace {

class ObjectTable : public ::testing::Test {
 protected:
  void SetUp() override { MemoryManager::Init(); }
  void TearDown() override {
    FINALIZE_Object_Lists();
    FINALIZE_Object_Main();
    option_use_fast_collision = false;
    g_FunctionClassifications = ~0ull;
  }
  // An object with a parent index, entered in the table.
  static CObjectTW* Make(int index, const char* name, int parent = -1) {
    auto* o = new CObjectTW(index, name);
    o->m_parent = parent;
    Object_Insert(o);
    return o;
  }
  // An own handler of the object (no code: these tests look at which record a key holds).
  static CEvent* Own(CObjectTW* o, int type, int number) {
    auto* e = new CEvent();
    e->m_OwnerObjectID = o->m_ID;
    o->SetEvent(type, number, e);
    return e;
  }
  ConsoleRecording consoles;
};

TEST_F(ObjectTable, EventMapHashAndGrowth) {
  EXPECT_EQ(CHashMapCalculateHash(EventKey(4, 1)), 459369230u);
  EXPECT_EQ(EventKey(4, 1), (4ull << 32) | 1);
  CObjectEventMap map;
  CEvent* e = nullptr;
  for (int n = 0; n < 5; ++n) map.Insert(EventKey(3, n), e);
  EXPECT_EQ(map.Size(), 8);
  EXPECT_EQ(map.Count(), 5);
  map.Insert(EventKey(3, 0), e);  // an existing key keeps the count
  EXPECT_EQ(map.Count(), 5);
  map.Insert(EventKey(3, 5), e);
  EXPECT_EQ(map.Size(), 16);
  EXPECT_EQ(map.Count(), 6);
  // Keys are compared, not only their hashes: (type 0, number n) and (type 1, number n) differ.
  map.Insert(EventKey(0, 7), e);
  EXPECT_EQ(map.Find(EventKey(1, 7)), nullptr);
}

TEST_F(ObjectTable, TableOperations) {
  CObjectTW fresh(3);
  EXPECT_EQ(fresh.m_Flags, 0x12u);
  EXPECT_EQ(fresh.m_spriteindex, -1);
  EXPECT_EQ(fresh.m_parent, -1);
  EXPECT_EQ(fresh.m_maskindex, -1);
  EXPECT_EQ(fresh.m_pName, nullptr);
  EXPECT_EQ(fresh.m_childrenMap.Size(), 4);
  EXPECT_EQ(fresh.m_eventsMap.Size(), 8);

  for (int i = 0; i < 10; ++i) Make(i, i == 4 ? "objectShip" : "obj");
  EXPECT_EQ(Object_Add(), 10);
  EXPECT_STREQ(Object_Name(10), "__newobject10");
  EXPECT_EQ(g_ObjectNumber, 11);
  EXPECT_EQ(Object_Find("objectShip"), 4);
  EXPECT_EQ(Object_Find("objectship"), -1);
  EXPECT_EQ(Object_Find("obj"), 0);  // the first in table order
  EXPECT_TRUE(Object_Delete(4));
  EXPECT_FALSE(Object_Delete(4));
  EXPECT_STREQ(Object_Name(4), "<undefined>");
}

TEST_F(ObjectTable, NearestAncestorWinsAndOwnHandlersStay) {
  CObjectTW* grand = Make(0, "grand");
  CObjectTW* parent = Make(1, "parent", 0);
  CObjectTW* child = Make(2, "child", 1);
  CObjectTW* stray = Make(3, "stray", 100000);  // a parent index at the limit names nothing
  CEvent* grandStep = Own(grand, 3, 0);
  Own(grand, 0, 0);
  CEvent* parentCreate = Own(parent, 0, 0);
  CEvent* childDraw = Own(child, 8, 0);
  CEvent* childStep = Own(child, 3, 0);
  PatchParents();
  EXPECT_EQ(child->GetEventRecursive(0, 0), parentCreate);
  EXPECT_EQ(parent->GetEventRecursive(3, 0), grandStep);
  EXPECT_EQ(child->GetEventRecursive(3, 0), childStep);
  EXPECT_EQ(child->GetEventDirect(3, 0), childStep);
  EXPECT_EQ(child->GetEventDirect(0, 0), nullptr);  // inherited
  EXPECT_EQ(child->GetEventDirect(8, 0), childDraw);
  EXPECT_TRUE(child->HasEventRecursive(0, 0));
  EXPECT_EQ(stray->m_pParent, nullptr);
  EXPECT_EQ(grand->m_childrenMap.Count(), 1);
  EXPECT_TRUE(child->IsDecendentOf(0));
  EXPECT_FALSE(child->IsDecendentOf(2));
  child->ClearParentEvents();
  EXPECT_EQ(child->m_eventsMap.Count(), 2);
  // Deleting an owner takes its shared handlers out of the maps that inherited them.
  EXPECT_TRUE(Object_Delete(1));
  EXPECT_EQ(child->m_pParent, nullptr);
  EXPECT_EQ(child->GetEventRecursive(0, 0), nullptr);
  EXPECT_TRUE(consoles.release.All().find("Collision Event time(microsecs)=") != std::string::npos);
}

// The collision handlers of `a` by the name of the other object, each by the name of the object it came
// from and the other object it was written for.
std::map<std::string, std::string> CollisionsOf(CObjectTW* a, const std::map<CEvent*, std::string>& names) {
  std::map<std::string, std::string> out;
  for (int i = 0; i < a->m_eventsMap.Size(); ++i) {
    if (!a->m_eventsMap.Used(i)) continue;
    const auto& e = a->m_eventsMap.Elements()[i];
    if (EventKeyType(e.k) == EVENT_COLLISION) out[Object_Name(EventKeyNumber(e.k))] = names.at(e.v);
  }
  return out;
}

TEST_F(ObjectTable, CollisionHandlersReachDescendantsWhateverTheIndexOrder) {
  // A collides with B and with K; B has children K and D, K has child E; C is A's child.
  const std::vector<std::vector<std::string>> orders = {{"A", "B", "K", "D", "E", "C"},
                                                        {"E", "D", "C", "K", "B", "A"},
                                                        {"K", "C", "A", "E", "B", "D"}};
  const std::map<std::string, std::string> parents = {{"K", "B"}, {"D", "B"}, {"E", "K"}, {"C", "A"}};
  std::map<std::string, std::string> expected = {{"B", "A:B"}, {"K", "A:K"}, {"D", "A:B"}, {"E", "A:K"}};
  for (const auto& order : orders) {
    SCOPED_TRACE(order[0]);
    FINALIZE_Object_Main();
    std::map<std::string, int> index;
    for (size_t i = 0; i < order.size(); ++i) index[order[i]] = static_cast<int>(i);
    std::map<std::string, CObjectTW*> objects;
    for (const auto& name : order) {
      const auto p = parents.find(name);
      objects[name] = Make(index[name], name.c_str(), p == parents.end() ? -1 : index[p->second]);
    }
    std::map<CEvent*, std::string> names;
    names[Own(objects["A"], EVENT_COLLISION, index["B"])] = "A:B";
    names[Own(objects["A"], EVENT_COLLISION, index["K"])] = "A:K";
    PatchParents();
    EXPECT_EQ(CollisionsOf(objects["A"], names), expected);
    EXPECT_EQ(CollisionsOf(objects["C"], names), expected);  // the child has its parent's expansion
    EXPECT_NE(objects["A"]->m_Flags & OBJECT_FLAG_EXPANDED, 0u);
    objects["C"]->ClearParentEvents();
    EXPECT_EQ(objects["C"]->m_eventsMap.Count(), 0);
  }
}

// The instance list against a plain list under random appends and removals, with repeated and null members:
// removal takes the first node holding the instance, order and both link directions stay whole, and the list
// works again after a clear.
TEST_F(ObjectTable, InstanceListRemovesTheFirstNodeHoldingTheInstance) {
  std::vector<long> cells(300);
  auto key = [&](int i) { return i == 0 ? nullptr : reinterpret_cast<CInstance*>(&cells[static_cast<size_t>(i)]); };
  auto same = [](const CObjectInstanceList& list, const std::list<CInstance*>& model) {
    std::vector<CInstance*> forward, backward;
    for (const CObjectInstanceNode* n = list.m_pFirst; n != nullptr; n = n->m_pNext) forward.push_back(n->m_pObj);
    for (const CObjectInstanceNode* n = list.m_pLast; n != nullptr; n = n->m_pPrev) backward.push_back(n->m_pObj);
    std::reverse(backward.begin(), backward.end());
    return forward == std::vector<CInstance*>(model.begin(), model.end()) && backward == forward &&
           list.m_Count == static_cast<int>(model.size());
  };
  CObjectInstanceList list;
  std::list<CInstance*> model;
  std::mt19937 rng(60);
  for (int round = 0; round < 2; ++round) {
    // Few keys at first (many repeats), then enough distinct ones to grow the index several times.
    const int keys = round == 0 ? 6 : 300;
    for (int op = 0; op < 4000; ++op) {
      CInstance* inst = key(static_cast<int>(rng() % static_cast<unsigned>(keys)));
      if (rng() % 5 < 3) {
        list.Append(inst);
        model.push_back(inst);
      } else {
        auto it = std::find(model.begin(), model.end(), inst);
        ASSERT_EQ(list.Remove(inst), it != model.end());
        if (it != model.end()) model.erase(it);
      }
      if (op % 97 == 0) { ASSERT_TRUE(same(list, model)) << "round " << round << " op " << op; }
    }
    ASSERT_TRUE(same(list, model));
    list.Clear();
    model.clear();
    EXPECT_TRUE(same(list, model));
    EXPECT_FALSE(list.Remove(key(1)));
  }
}

TEST_F(ObjectTable, SetInCollisionRecursiveStopsAtMarkedObjects) {
  CObjectTW* top = Make(0, "top");
  CObjectTW* mid = Make(1, "mid", 0);
  CObjectTW* leaf = Make(2, "leaf", 1);
  PatchParents();
  mid->m_Flags |= OBJECT_FLAG_COLLISION_EVENT;
  top->SetInCollisionRecursive();
  EXPECT_NE(top->m_Flags & OBJECT_FLAG_COLLISION_TRACKED, 0u);
  EXPECT_EQ(mid->m_Flags & OBJECT_FLAG_COLLISION_TRACKED, 0u);
  EXPECT_EQ(leaf->m_Flags & OBJECT_FLAG_COLLISION_TRACKED, 0u);
}

std::vector<int> List(int type, int number) {
  return {obj_has_event[type][number].objects, obj_has_event[type][number].objects + obj_numb_event[type][number]};
}

struct Pair {
  int first, second;
  bool operator==(const Pair&) const = default;
};
std::vector<Pair> Pairs() {
  std::vector<Pair> pairs;
  for (int i = 0; i < obj_col_numb; ++i) pairs.push_back({obj_col_pairs[i].first, obj_col_pairs[i].second});
  return pairs;
}

class ObjectLists : public ObjectTable {
 protected:
  void SetUp() override {
    ObjectTable::SetUp();
    for (int i = 0; i < 8; ++i) Make(i, "obj", i == 6 ? 7 : -1);
    CObjectTW* o0 = g_ObjectHash.Find(0);
    Own(g_ObjectHash.Find(1), EVENT_COLLISION, 3);
    Own(g_ObjectHash.Find(3), EVENT_COLLISION, 1);
    Own(g_ObjectHash.Find(5), EVENT_COLLISION, 2);
    Own(g_ObjectHash.Find(7), 3, 0);  // 6 inherits it
    for (auto [type, number] : {std::pair{2, 12}, {2, 13}, {3, 16}, {3, 17}, {5, 200}, {11, 0}, {12, 0}, {8, 77},
                                {8, 78}, {3, 0}})
      Own(o0, type, number);
    PatchParents();
  }
};

TEST_F(ObjectLists, ListsHoldObjectsWithAHandlerInAscendingIndex) {
  Create_Object_Lists();
  const struct {
    int type, number;
    std::vector<int> objects;
  } cases[] = {
      {3, 0, {0, 6, 7}}, {2, 12, {0}}, {2, 13, {}}, {3, 16, {0}}, {3, 17, {}}, {5, 200, {}},
      {11, 0, {}},       {12, 0, {}},  {8, 77, {0}}, {8, 78, {}}, {4, 3, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(List(c.type, c.number), c.objects) << c.type << "," << c.number;
  EXPECT_EQ(Pairs(), (std::vector<Pair>{{1, 3}, {5, 2}}));
  for (int i : {1, 2, 3, 5}) EXPECT_NE(g_ObjectHash.Find(i)->m_Flags & OBJECT_FLAG_COLLISION_EVENT, 0u) << i;
  EXPECT_EQ(g_ObjectHash.Find(0)->m_Flags & OBJECT_FLAG_COLLISION_EVENT, 0u);
  // A rebuild reuses the arrays and gives the same lists.
  Create_Object_Lists();
  EXPECT_EQ(List(3, 0), (std::vector<int>{0, 6, 7}));
  EXPECT_EQ(obj_col_numb, 2);
}

TEST_F(ObjectLists, FastCollisionKeepsPairsOnlyWithPhysicsOrBit57) {
  option_use_fast_collision = true;
  g_FunctionClassifications = ~(1ull << 57);
  CreateColPairs();
  EXPECT_TRUE(Pairs().empty());
  for (int i : {1, 2, 3, 5}) EXPECT_NE(g_ObjectHash.Find(i)->m_Flags & OBJECT_FLAG_COLLISION_EVENT, 0u) << i;

  g_ObjectHash.Find(4)->m_physicsObject = true;
  CreateColPairs();
  EXPECT_EQ(Pairs(), (std::vector<Pair>{{1, 3}, {5, 2}}));

  g_ObjectHash.Find(4)->m_physicsObject = false;
  g_FunctionClassifications = ~0ull;
  CreateColPairs();
  EXPECT_EQ(obj_col_numb, 2);
}

}  // namespace
