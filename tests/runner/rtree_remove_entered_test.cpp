// Removal of an entry by the box it was entered with: the same entry goes, and the tree left behind is the
// same, as with the removal by an overlapping box, shown on two trees built alike in a crowded area where
// entries keep moving (removed and entered again), as the instances of a busy room do.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "core/memory_manager.h"
#include "runner/collision/collision.h"

namespace {

CInstance* Entry(int i) { return reinterpret_cast<CInstance*>(static_cast<uintptr_t>(i + 1) * 64); }

struct Box {
  int min[2];
  int max[2];
};

bool Collect(CInstance* data, void* user) {
  static_cast<std::vector<CInstance*>*>(user)->push_back(data);
  return true;
}
// Every entry in the tree's walk order, which follows its shape.
std::vector<CInstance*> WalkOrder(CollisionTree& tree) {
  std::vector<CInstance*> found;
  const int min[2] = {-100000, -100000}, max[2] = {100000, 100000};
  tree.Search(min, max, Collect, &found);
  return found;
}

TEST(CollisionRTreeRemoveEntered, LeavesTheTreeTheOverlapRemovalLeavesWhileEntriesMove) {
  MemoryManager::Init();
  CollisionTree byOverlap(COLLISION_TREE_BLOCK_SIZE), byEntry(COLLISION_TREE_BLOCK_SIZE);
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> place(0, 200), step(-2, 2), size(1, 40);
  std::vector<Box> boxes(400);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const int x = place(rng), y = place(rng);
    boxes[i] = Box{{x, y}, {x + size(rng), y + size(rng)}};
    byOverlap.Insert(boxes[i].min, boxes[i].max, Entry(static_cast<int>(i)));
    byEntry.Insert(boxes[i].min, boxes[i].max, Entry(static_cast<int>(i)));
  }
  for (int round = 0; round < 20; ++round) {
    for (size_t i = 0; i < boxes.size(); ++i) {
      CInstance* e = Entry(static_cast<int>(i));
      ASSERT_TRUE(byOverlap.Remove(boxes[i].min, boxes[i].max, e, true));
      ASSERT_TRUE(byEntry.RemoveEntered(boxes[i].min, boxes[i].max, e));
      const int dx = step(rng), dy = step(rng);
      boxes[i] = Box{{boxes[i].min[0] + dx, boxes[i].min[1] + dy}, {boxes[i].max[0] + dx, boxes[i].max[1] + dy}};
      byOverlap.Insert(boxes[i].min, boxes[i].max, e);
      byEntry.Insert(boxes[i].min, boxes[i].max, e);
    }
    ASSERT_EQ(WalkOrder(byEntry), WalkOrder(byOverlap)) << "round " << round;
  }
  // Emptied one by one, the trees stay alike down to the last entry.
  for (size_t i = 0; i < boxes.size(); ++i) {
    ASSERT_TRUE(byOverlap.Remove(boxes[i].min, boxes[i].max, Entry(static_cast<int>(i)), true));
    ASSERT_TRUE(byEntry.RemoveEntered(boxes[i].min, boxes[i].max, Entry(static_cast<int>(i))));
    ASSERT_EQ(WalkOrder(byEntry), WalkOrder(byOverlap)) << "after removing " << i;
  }
}

// The whole shape (levels, counts, branch boxes and entries in slot order) folded into one FNV-1a digest.
uint64_t ShapeDigest(const CollisionTree& tree) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](int64_t v) {
    for (int b = 0; b < 8; ++b) h = (h ^ static_cast<uint64_t>((v >> (8 * b)) & 0xFF)) * 1099511628211ull;
  };
  std::function<void(const CollisionTree::Node*)> visit = [&](const CollisionTree::Node* node) {
    mix(node->m_level);
    mix(node->m_count);
    for (int i = 0; i < node->m_count; ++i) {
      const CollisionTree::Branch& b = node->m_branch[i];
      for (int k = 0; k < 2; ++k) mix(b.m_rect.m_min[k]), mix(b.m_rect.m_max[k]);
      if (node->IsInternalNode()) visit(b.m_child);
      else mix(static_cast<int64_t>(reinterpret_cast<uintptr_t>(b.m_data)));
    }
  };
  visit(tree.m_root);
  return h;
}

// A crowded room's worth of entries moving every round, removed by their entered box and entered again, some
// jumping across the area as wrapping instances do: the tree's shape after each phase is the one recorded
// when this workload was first run. Changes to how the tree stores or finds its nodes must leave these
// digests as they are; a change of the insertion, split or removal rules shows here.
TEST(CollisionRTreeRemoveEntered, ShapeOfABusyTreeIsTheRecordedOne) {
  MemoryManager::Init();
  CollisionTree tree(COLLISION_TREE_BLOCK_SIZE);
  std::mt19937 rng(77);
  std::uniform_int_distribution<int> place(0, 700), step(-2, 2), size(4, 32), jump(0, 49);
  std::vector<Box> boxes(3000);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const int x = place(rng), y = place(rng), w = size(rng);
    boxes[i] = Box{{x, y}, {x + w, y + w}};
    tree.Insert(boxes[i].min, boxes[i].max, Entry(static_cast<int>(i)));
  }
  EXPECT_EQ(ShapeDigest(tree), 9927607476505780298ull) << "after entering";
  for (int round = 0; round < 10; ++round) {
    for (size_t i = 0; i < boxes.size(); ++i) {
      CInstance* e = Entry(static_cast<int>(i));
      ASSERT_TRUE(tree.RemoveEntered(boxes[i].min, boxes[i].max, e));
      int dx = step(rng), dy = step(rng);
      if (jump(rng) == 0) dx += 350;
      const int w = boxes[i].max[0] - boxes[i].min[0];
      int x = (boxes[i].min[0] + dx) % 720, y = boxes[i].min[1] + dy;
      boxes[i] = Box{{x, y}, {x + w, y + w}};
      tree.Insert(boxes[i].min, boxes[i].max, e);
    }
  }
  EXPECT_EQ(ShapeDigest(tree), 6731398240265824569ull) << "after moving";
  for (size_t i = 0; i < boxes.size(); i += 2)
    ASSERT_TRUE(tree.RemoveEntered(boxes[i].min, boxes[i].max, Entry(static_cast<int>(i))));
  EXPECT_EQ(ShapeDigest(tree), 3076754819713667758ull) << "after removing half";
}

TEST(CollisionRTreeRemoveEntered, ABoxNoBranchHoldsRemovesNothing) {
  MemoryManager::Init();
  CollisionTree tree(COLLISION_TREE_BLOCK_SIZE);
  for (int i = 0; i < 50; ++i) {
    const int min[2] = {i * 10, 0}, max[2] = {i * 10 + 8, 8};
    tree.Insert(min, max, Entry(i));
  }
  const std::vector<CInstance*> before = WalkOrder(tree);
  const int away[2][2] = {{5000, 5000}, {5008, 5008}};
  EXPECT_FALSE(tree.RemoveEntered(away[0], away[1], Entry(10)));
  EXPECT_EQ(WalkOrder(tree), before);
  const int own[2][2] = {{100, 0}, {108, 8}};
  EXPECT_TRUE(tree.RemoveEntered(own[0], own[1], Entry(10)));
  EXPECT_EQ(WalkOrder(tree).size(), before.size() - 1);
}

}  // namespace
