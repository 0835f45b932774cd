// The collision R-tree: split, removal with re-insertion and collapse, stale entries, searches, and a
// randomized comparison with brute force that also checks the tree's shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "core/memory_manager.h"
#include "runner/collision/collision.h"

namespace {

using Tree = CollisionTree;
using Node = Tree::Node;

// Distinct fake instances: the tree stores and compares the pointers only.
CInstance* Item(int i) { return reinterpret_cast<CInstance*>(static_cast<uintptr_t>(i + 1) * 64); }

struct Box {
  int x0, y0, x1, y1;
};

void Insert(Tree& tree, int i, const Box& b) {
  const int min[2] = {b.x0, b.y0}, max[2] = {b.x1, b.y1};
  tree.Insert(min, max, Item(i));
}
bool Remove(Tree& tree, int i, const Box& b, bool retry = true) {
  const int min[2] = {b.x0, b.y0}, max[2] = {b.x1, b.y1};
  return tree.Remove(min, max, Item(i), retry);
}
bool Collect(CInstance* data, void* user) {
  static_cast<std::vector<CInstance*>*>(user)->push_back(data);
  return true;
}
std::vector<CInstance*> Search(Tree& tree, const Box& b) {
  std::vector<CInstance*> found;
  const int min[2] = {b.x0, b.y0}, max[2] = {b.x1, b.y1};
  tree.Search(min, max, Collect, &found);
  return found;
}
std::vector<int> LeafItems(const Node* leaf) {
  std::vector<int> items;
  for (int i = 0; i < leaf->m_count; ++i)
    items.push_back(static_cast<int>(reinterpret_cast<uintptr_t>(leaf->m_branch[i].m_data) / 64) - 1);
  return items;
}

class CollisionRTree : public ::testing::Test {
 protected:
  void SetUp() override { MemoryManager::Init(); }
};

// Seven small boxes worked by hand through the split: the seeds are the pair wasting the most area (0 and 2);
// the distribution takes the largest preference difference, and in the round where boxes 1 and 3 tie, box 3
// wins because its group has fewer members, which sends every later box to group 1 as well (without the tie
// rule the groups would be {0, 1, 3, 4} and {2, 5, 6}).
TEST_F(CollisionRTree, SeventhInsertSplitsByTheSeedAndTieRules) {
  const Box boxes[7] = {{10, 40, 12, 42}, {10, 5, 12, 7}, {60, 15, 62, 16}, {0, 5, 2, 6},
                        {5, 35, 6, 37},   {25, 5, 27, 6}, {15, 15, 16, 16}};
  Tree tree(COLLISION_TREE_BLOCK_SIZE);
  for (int i = 0; i < 6; ++i) Insert(tree, i, boxes[i]);
  Node* leaf = tree.m_root;
  EXPECT_EQ(leaf->m_level, 0);
  EXPECT_EQ(leaf->m_count, 6);
  Insert(tree, 6, boxes[6]);
  Node* root = tree.m_root;
  ASSERT_NE(root, leaf);
  EXPECT_EQ(root->m_level, 1);
  ASSERT_EQ(root->m_count, 2);
  EXPECT_EQ(root->m_branch[0].m_child, leaf);  // the old node keeps group 0, the new node takes group 1
  EXPECT_EQ(LeafItems(root->m_branch[0].m_child), (std::vector<int>{0, 4}));
  EXPECT_EQ(LeafItems(root->m_branch[1].m_child), (std::vector<int>{1, 2, 3, 5, 6}));
  EXPECT_EQ(root->m_branch[1].m_child->m_level, 0);
}

TEST_F(CollisionRTree, UnderfullNodeIsReinsertedFreedAndTheRootCollapses) {
  const Box boxes[7] = {{0, 0, 1, 1},   {10, 0, 11, 1}, {20, 0, 21, 1},  {90, 0, 91, 1},
                        {80, 0, 81, 1}, {50, 0, 51, 1}, {100, 0, 101, 1}};
  Tree tree(COLLISION_TREE_BLOCK_SIZE);
  for (int i = 0; i < 7; ++i) Insert(tree, i, boxes[i]);
  Node* oldRoot = tree.m_root;
  Node* left = oldRoot->m_branch[0].m_child;
  Node* right = oldRoot->m_branch[1].m_child;
  // Taking 3 out of {3, 4, 6} leaves two: the node stays. Taking 4 leaves one: the node is queued, its
  // entry goes back in (into the left leaf), and the root, left with one child, collapses onto it.
  EXPECT_TRUE(Remove(tree, 3, boxes[3]));
  EXPECT_EQ(tree.m_root, oldRoot);
  EXPECT_TRUE(Remove(tree, 4, boxes[4]));
  EXPECT_EQ(tree.m_root, left);
  EXPECT_EQ(left->m_level, 0);
  EXPECT_EQ(LeafItems(left), (std::vector<int>{0, 1, 2, 5, 6}));
  // Released nodes are reused before fresh ones, the last released first.
  EXPECT_EQ(tree.AllocNode(), oldRoot);
  EXPECT_EQ(tree.AllocNode(), right);
}

TEST_F(CollisionRTree, StaleEntryIsRemovedThroughTheRetryAndTouchingBoxesAreFound) {
  Tree tree(COLLISION_TREE_BLOCK_SIZE);
  for (int i = 0; i < 20; ++i) Insert(tree, i, {i * 10, 0, i * 10 + 5, 5});
  // The stored box of 7 is (70, 0, 75, 5); asked with a box elsewhere it is found only by the retry.
  EXPECT_FALSE(Remove(tree, 7, {500, 500, 505, 505}, false));
  EXPECT_TRUE(Remove(tree, 7, {500, 500, 505, 505}, true));
  EXPECT_TRUE(Search(tree, {70, 0, 75, 5}).empty());
  EXPECT_FALSE(Remove(tree, 7, {70, 0, 75, 5}, true));
  // Bounds are inclusive: a box touching 8's right column or bottom row finds it.
  EXPECT_EQ(Search(tree, {85, 5, 89, 9}), std::vector<CInstance*>{Item(8)});
  EXPECT_TRUE(Search(tree, {86, 6, 89, 9}).empty());
}

// The line (start at the end with smaller x, extents DX >= 0 and signed DY) against the box (10, 10)-(20, 20).
// Node checks: fill, levels, covers containing children, leaves at level 0; collects the items.
void CheckNode(const Node* node, bool isRoot, std::multiset<CInstance*>& items) {
  if (!isRoot) {
    EXPECT_GE(node->m_count, Tree::MINNODES);
  }
  EXPECT_LE(node->m_count, Tree::MAXNODES);
  for (int i = 0; i < node->m_count; ++i) {
    const Tree::Branch& b = node->m_branch[i];
    if (node->IsLeaf()) {
      items.insert(b.m_data);
      continue;
    }
    ASSERT_EQ(b.m_child->m_level, node->m_level - 1);
    const Tree::Rect cover = Tree::NodeCover(b.m_child);
    EXPECT_TRUE(b.m_rect.m_min[0] <= cover.m_min[0] && b.m_rect.m_min[1] <= cover.m_min[1] &&
                b.m_rect.m_max[0] >= cover.m_max[0] && b.m_rect.m_max[1] >= cover.m_max[1]);
    CheckNode(b.m_child, false, items);
  }
}

TEST_F(CollisionRTree, RandomizedAgainstBruteForce) {
  std::mt19937 rng(20261212);
  auto coord = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto randomBox = [&] {
    const int x = coord(-200, 1000), y = coord(-200, 1000);
    return Box{x, y, x + coord(0, 60), y + coord(0, 60)};
  };
  Tree tree(COLLISION_TREE_BLOCK_SIZE);
  std::map<int, Box> live;
  int next = 0, moves = 0, removals = 0;
  for (int batch = 0; batch < 40; ++batch) {
    for (int op = 0; op < 60; ++op) {
      const int kind = coord(0, 9);
      if (kind < 5 || live.size() < 10) {
        Box b = randomBox();
        Insert(tree, next, b);
        live[next++] = b;
      } else {
        auto it = live.begin();
        std::advance(it, coord(0, static_cast<int>(live.size()) - 1));
        if (kind < 8) {
          // A move: the old entry out by its box, the new one in.
          ASSERT_TRUE(Remove(tree, it->first, it->second, false));
          it->second = randomBox();
          Insert(tree, it->first, it->second);
          ++moves;
        } else {
          ASSERT_TRUE(Remove(tree, it->first, it->second, false));
          live.erase(it);
          ++removals;
        }
      }
    }
    std::multiset<CInstance*> items;
    CheckNode(tree.m_root, true, items);
    std::multiset<CInstance*> expected;
    for (const auto& [i, b] : live) expected.insert(Item(i));
    ASSERT_EQ(items, expected);  // each live entry exactly once
    for (int q = 0; q < 20; ++q) {
      const Box query = randomBox();
      std::set<CInstance*> brute;
      for (const auto& [i, b] : live)
        if (b.x0 <= query.x1 && query.x0 <= b.x1 && b.y0 <= query.y1 && query.y0 <= b.y1) brute.insert(Item(i));
      const std::vector<CInstance*> found = Search(tree, query);
      EXPECT_EQ(std::set<CInstance*>(found.begin(), found.end()), brute);
      EXPECT_EQ(found.size(), brute.size());
    }
  }
  // The mix really ran: many inserts (splits), moves and removals (re-insertions, collapses).
  EXPECT_GT(next, 1000);
  EXPECT_GT(moves, 300);
  EXPECT_GT(removals, 100);
}

}  // namespace
