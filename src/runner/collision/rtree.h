#pragma once
// RTree: a two-dimensional R-tree of data items with inclusive integer boxes, quadratic split, nodes of at
// most MAXNODES and (except the root) at least MINNODES branches. Nodes come from a pool of blocks that the
// tree releases all at once when it is destroyed; released nodes go to a free list and are reused.
//
// The exact order of operations is observable by callers (which entry a search reports first, which
// instances a split puts together), so every choice below follows fixed rules: least-enlargement descent
// with ties to the smaller area then the first branch, the quadratic split's seed and distribution rules,
// removal by moving the last branch into the hole, re-insertion nearest-to-root first, and depth-first
// slot-order search.
//
// Each node knows its parent and the tree keeps the leaf of each data item, so an entry known to be its
// item's only one is removed by walking up from its leaf, which leaves the tree the search would leave.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

#include "core/hash_map.h"
#include "core/memory_manager.h"
#include "runner/instance/spread_pointer_key.h"

template <class DATATYPE, class ELEMTYPE, class ELEMTYPEREAL, int TMAXNODES, int TMINNODES>
class RTree {
  static_assert(std::is_pointer_v<DATATYPE>, "the leaf index is keyed by the data pointer");

 public:
  static constexpr int MAXNODES = TMAXNODES;
  static constexpr int MINNODES = TMINNODES;
  // Deepest removal path whose nodes can be queued for re-insertion: a tree of minimum fill 2 this deep
  // would hold more entries than memory allows.
  static constexpr int MAX_REINSERT = 64;
  static constexpr int kLineBytes = 64;

  struct Rect {
    ELEMTYPE m_min[2];
    ELEMTYPE m_max[2];
  };
  struct Node;
  // A node's branches hold children (internal nodes) or data (leaves), never both: the two share storage,
  // which keeps a node at 16 + 24 x MAXNODES bytes.
  struct Branch {
    Rect m_rect;
    union {
      Node* m_child;    // internal nodes
      DATATYPE m_data;  // leaves
    };
  };
  struct Node {
    int m_count;
    int m_level;     // 0 for a leaf; the root has the highest level; -1 while on the free list
    Node* m_parent;  // null for the root
    Branch m_branch[MAXNODES];
    bool IsInternalNode() const { return m_level > 0; }
    bool IsLeaf() const { return m_level == 0; }
  };
  // A segment for the line search: the start, a non-negative x extent and a signed y extent.
  struct ListNode {
    ListNode* m_next;
    Node* m_node;
  };
  struct PartitionVars {
    int m_partition[MAXNODES + 1];  // -1 not yet taken, else the group 0 or 1
    int m_total;
    int m_minFill;
    int m_count[2];
    Rect m_cover[2];
    ELEMTYPEREAL m_area[2];
    Branch m_branchBuf[MAXNODES + 1];
    int m_branchCount;
    Rect m_coverSplit;
    ELEMTYPEREAL m_coverSplitArea;
  };
  using Callback = bool (*)(DATATYPE data, void* user);
  // The leaf index (data -> the leaf its latest entered entry sits in) is a hash map of the tree's own,
  // unless the tree is given a slot in each data item to keep it in: then each item may be in this tree
  // only (a slot left by another tree is never read before the item is entered here), and removal by entry
  // (RemoveEntered) is only asked for items entered in this tree.
  using LeafSlot = void** (*)(DATATYPE data);

  explicit RTree(int blockSize) : m_blockSize(blockSize) {
    m_root = AllocNode();
    m_root->m_level = 0;
  }
  // Releases every block at once; the nodes are not walked.
  virtual ~RTree() {
    for (int i = 0; i < m_blockCount; ++i) MemoryManager::Free(m_blocks[i]);
    MemoryManager::Free(m_blocks);
  }
  // Only while the tree is empty.
  void KeepLeavesInSlots(LeafSlot slot) { m_leafSlot = slot; }
  RTree(const RTree&) = delete;
  RTree& operator=(const RTree&) = delete;

  void Insert(const ELEMTYPE min[2], const ELEMTYPE max[2], const DATATYPE& data) {
    Branch branch{};
    branch.m_rect = MakeRect(min, max);
    branch.m_data = data;
    InsertRect(branch, &m_root, 0);
  }
  // Removes the entry of `data` found under the rect; when it is not found there and `retry` is set, the
  // whole tree is searched (an entry whose stored box is stale). True when removed.
  bool Remove(const ELEMTYPE min[2], const ELEMTYPE max[2], const DATATYPE& data, bool retry) {
    Rect rect = MakeRect(min, max);
    bool missing = RemoveRect(&rect, data, &m_root, false);
    if (missing && retry && m_root->m_count > 0) {
      Rect cover = NodeCover(m_root);
      missing = RemoveRect(&cover, data, &m_root, false);
    }
    return !missing;
  }
  // Remove for an entry known to be the only one of `data`: the entry is taken from the leaf the tree
  // recorded for it when every branch above that leaf contains the rect, which is exactly when a search down
  // the branches containing the rect reaches it; the re-insertions and the tree that results are the ones
  // that search gives. False (the tree unchanged) when it would find no entry.
  bool RemoveEntered(const ELEMTYPE min[2], const ELEMTYPE max[2], const DATATYPE& data) {
    Rect rect = MakeRect(min, max);
    Node* leaf = RecordedLeaf(data);
    if (leaf == nullptr || leaf->m_level != 0) return false;
    const int slot = FindSlot(leaf, [&data](const Branch& b) { return b.m_data == data; });
    if (slot == leaf->m_count) return false;
    // The entry's own box is held by every branch above it (each branch rect is its child's cover: every
    // change recomputes or widens it), so the search by that box reaches the leaf and nothing needs checking.
    // Another box is checked branch by branch up to the root: index[d] is the branch, in its parent, of the
    // node d levels above the leaf (0: the leaf itself).
    const bool ownBox = SameRect(leaf->m_branch[slot].m_rect, rect);
    int index[MAX_REINSERT + 1];
    if (!ownBox) {
      int depth = 0;
      for (Node* node = leaf; node != m_root; node = node->m_parent) {
        Node* parent = node->m_parent;
        if (parent == nullptr || depth == MAX_REINSERT) return false;
        int i = 0;
        while (i < parent->m_count && parent->m_branch[i].m_child != node) ++i;
        if (i == parent->m_count || !Contains(&parent->m_branch[i].m_rect, &rect)) return false;
        index[depth++] = i;
      }
    }
    ForgetLeaf(data);
    DisconnectBranch(leaf, slot);
    // Back up as the search unwinds: underfull children are queued at the list's front. Once a child keeps
    // its count and its cover, no node further up changes (each branch rect is its child's cover) and the
    // walk stops there.
    ListNode* reinsert = nullptr;
    m_listNodesUsed = 0;
    Node* child = leaf;
    for (int d = 0; child != m_root; ++d) {
      Node* parent = child->m_parent;
      int i = 0;
      if (ownBox) {
        i = FindSlot(parent, [child](const Branch& b) { return b.m_child == child; });
      } else {
        i = index[d];
      }
      if (child->m_count >= MINNODES) {
        const Rect cover = NodeCover(child);
        Rect& held = parent->m_branch[i].m_rect;
        if (SameRect(held, cover)) break;
        held = cover;
      } else {
        ListNode* item = &m_listNodes[m_listNodesUsed++];
        item->m_node = child;
        item->m_next = reinsert;
        reinsert = item;
        DisconnectBranch(parent, i);
      }
      child = parent;
    }
    Reinsert(reinsert, &m_root);
    return true;
  }
  // The first slot whose branch `is` accepts, else the count: every slot is tested, those past the count
  // masked off, so that where the branch sits decides no jump.
  template <typename Is>
  static int FindSlot(const Node* node, const Is& is) {
    unsigned found = 0;
    for (int i = 0; i < MAXNODES; ++i) found |= static_cast<unsigned>(is(node->m_branch[i])) << i;
    const unsigned count = static_cast<unsigned>(node->m_count);
    return __builtin_ctz((found & ((1u << count) - 1)) | (1u << count));
  }
  // Memory hints ahead of RemoveEntered for `data`, with no effect on the tree, given a few removals ahead in
  // turn so that the memory waits of coming removals overlap the work of the current one: the recorded leaf
  // of `data`, returned; then the nodes above it one by one (each reading the node below, asked for earlier).
  const Node* PrefetchLeaf(const DATATYPE& data) {
    const Node* leaf = m_leafSlot != nullptr || m_leaves.HasBuckets() ? RecordedLeaf(data) : nullptr;
    if (leaf != nullptr) PrefetchNode(leaf);
    return leaf;
  }
  static const Node* PrefetchParent(const Node* node) {
    const Node* parent = node->m_parent;
    if (parent != nullptr) PrefetchNode(parent);
    return parent;
  }
  static void PrefetchNode(const Node* node) {
    const char* bytes = reinterpret_cast<const char*>(node);
    for (size_t offset = 0; offset < sizeof(Node); offset += 64) PrefetchLine(bytes + offset);
  }
  // A read hint that stays in the program: the compiler drops a plain hint whose caller has no other effect.
  static void PrefetchLine(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 (%0)" : : "r"(p));
#else
    __builtin_prefetch(p);
#endif
  }

  // Calls back every entry overlapping the rect (inclusive); the number of entries reported.
  int Search(const ELEMTYPE min[2], const ELEMTYPE max[2], Callback callback, void* user) {
    Rect rect = MakeRect(min, max);
    int hits = 0;
    Walk(m_root, [&rect](const Rect& box) { return Overlap(&rect, &box); }, hits, callback, user);
    return hits;
  }
  // Insert a branch at a level (0 for data); true when the root split.
  bool InsertRect(const Branch& branch, Node** root, int level) {
    Node* newNode = nullptr;
    if (!InsertRectRec(branch, *root, &newNode, level)) return false;
    Node* newRoot = AllocNode();
    newRoot->m_level = (*root)->m_level + 1;
    Branch b{};
    b.m_rect = NodeCover(*root);
    b.m_child = *root;
    AddBranch(&b, newRoot, nullptr);
    b.m_rect = NodeCover(newNode);
    b.m_child = newNode;
    AddBranch(&b, newRoot, nullptr);
    *root = newRoot;
    return true;
  }
  // False when the entry was found and removed.
  bool RemoveRect(Rect* rect, const DATATYPE& data, Node** root, bool contained) {
    ListNode* reinsert = nullptr;
    m_listNodesUsed = 0;
    if (RemoveRectRec(rect, data, *root, &reinsert, contained)) return true;
    Reinsert(reinsert, root);
    return false;
  }
  // Depth first in slot order through the branches whose rect `reaches` accepts; false when a callback
  // stopped the search.
  template <typename Reaches>
  bool Walk(Node* node, const Reaches& reaches, int& hits, Callback callback, void* user) {
    for (int i = 0; i < node->m_count; ++i) {
      if (!reaches(node->m_branch[i].m_rect)) continue;
      if (node->IsInternalNode()) {
        if (!Walk(node->m_branch[i].m_child, reaches, hits, callback, user)) return false;
      } else {
        ++hits;
        if (!callback(node->m_branch[i].m_data, user)) return false;
      }
    }
    return true;
  }

  // Whether `outer` holds all of `inner`.
  static bool Contains(const Rect* outer, const Rect* inner) {
    for (int k = 0; k < 2; ++k)
      if (outer->m_min[k] > inner->m_min[k] || outer->m_max[k] < inner->m_max[k]) return false;
    return true;
  }
  static bool SameRect(const Rect& a, const Rect& b) {
    return a.m_min[0] == b.m_min[0] && a.m_min[1] == b.m_min[1] && a.m_max[0] == b.m_max[0] && a.m_max[1] == b.m_max[1];
  }
  // Inclusive: touching rects overlap.
  static bool Overlap(const Rect* a, const Rect* b) {
    for (int k = 0; k < 2; ++k)
      if (a->m_min[k] > b->m_max[k] || b->m_min[k] > a->m_max[k]) return false;
    return true;
  }
  // Width x height without +1 (a one-pixel box has area 0), in the area type.
  static ELEMTYPEREAL CalcRectVolume(const Rect* r) {
    return static_cast<ELEMTYPEREAL>(r->m_max[0] - r->m_min[0]) * static_cast<ELEMTYPEREAL>(r->m_max[1] - r->m_min[1]);
  }
  static Rect CombineRect(const Rect* a, const Rect* b) {
    Rect r;
    for (int k = 0; k < 2; ++k) {
      r.m_min[k] = std::min(a->m_min[k], b->m_min[k]);
      r.m_max[k] = std::max(a->m_max[k], b->m_max[k]);
    }
    return r;
  }
  static Rect NodeCover(const Node* node) {
    Rect r = node->m_branch[0].m_rect;
    for (int i = 1; i < node->m_count; ++i) r = CombineRect(&r, &node->m_branch[i].m_rect);
    return r;
  }

  // A node from the free list, else from the newest block, else from a new block; count 0, level -1, no
  // parent.
  Node* AllocNode() {
    Node* node;
    if (m_freeList != nullptr) {
      node = m_freeList;
      m_freeList = node->m_branch[0].m_child;
    } else {
      if (m_blockCount == 0 || m_usedInBlock == m_blockSize) {
        MemoryManager_SetLength(&m_blocks, sizeof(Node*) * (m_blockCount + 1), MX_TAG);
        // Blocks start on a cache line: with nodes of 160 bytes each node then spans exactly three lines.
        // They start zeroed, so the slots past a node's count that FindSlot reads hold defined values.
        m_blocks[m_blockCount++] =
            static_cast<Node*>(MemoryManager::AllocAligned(sizeof(Node) * m_blockSize, kLineBytes, MX_TAG, true));
        m_usedInBlock = 0;
      }
      node = &m_blocks[m_blockCount - 1][m_usedInBlock++];
    }
    node->m_count = 0;
    node->m_level = -1;
    node->m_parent = nullptr;
    return node;
  }
  // Back to the free list (never to the system until the tree is destroyed), no longer a leaf or a parent.
  void FreeNode(Node* node) {
    node->m_branch[0].m_child = m_freeList;
    node->m_count = 0;
    node->m_level = -1;
    m_freeList = node;
  }

  Node* m_root;

 private:
  // Branch i of the node now lives there: its child's parent, or the leaf recorded for its data.
  void Adopt(Node* node, int i) {
    if (node->IsInternalNode()) node->m_branch[i].m_child->m_parent = node;
    else RecordLeaf(node->m_branch[i].m_data, node);
  }
  Node* RecordedLeaf(const DATATYPE& data) {
    if (m_leafSlot != nullptr) return static_cast<Node*>(*m_leafSlot(data));
    Node** recorded = m_leaves.Find(data);
    return recorded == nullptr ? nullptr : *recorded;
  }
  void RecordLeaf(const DATATYPE& data, Node* leaf) {
    if (m_leafSlot != nullptr) *m_leafSlot(data) = leaf;
    else m_leaves.Insert(data, leaf);
  }
  void ForgetLeaf(const DATATYPE& data) {
    if (m_leafSlot != nullptr) *m_leafSlot(data) = nullptr;
    else m_leaves.Delete(data);
  }

  // Queued nodes, nearest the root first: their branches go back in at the node's level; then a root left
  // with one child gives way to it.
  void Reinsert(ListNode* reinsert, Node** root) {
    for (ListNode* item = reinsert; item != nullptr; item = item->m_next) {
      Node* node = item->m_node;
      for (int i = 0; i < node->m_count; ++i) InsertRect(node->m_branch[i], root, node->m_level);
      FreeNode(node);
    }
    if ((*root)->m_count == 1 && (*root)->IsInternalNode()) {
      Node* child = (*root)->m_branch[0].m_child;
      FreeNode(*root);
      *root = child;
      child->m_parent = nullptr;
    }
  }

  static Rect MakeRect(const ELEMTYPE min[2], const ELEMTYPE max[2]) {
    Rect r;
    for (int k = 0; k < 2; ++k) r.m_min[k] = min[k], r.m_max[k] = max[k];
    return r;
  }

  bool InsertRectRec(const Branch& branch, Node* node, Node** newNode, int level) {
    if (node->m_level > level) {
      Node* other = nullptr;
      const int index = PickBranch(&branch.m_rect, node);
      if (!InsertRectRec(branch, node->m_branch[index].m_child, &other, level)) {
        node->m_branch[index].m_rect = CombineRect(&branch.m_rect, &node->m_branch[index].m_rect);
        return false;
      }
      node->m_branch[index].m_rect = NodeCover(node->m_branch[index].m_child);
      Branch b{};
      b.m_child = other;
      b.m_rect = NodeCover(other);
      return AddBranch(&b, node, newNode);
    }
    if (node->m_level == level) return AddBranch(&branch, node, newNode);
    return false;
  }

  // The branch needing the least area increase; ties to the smaller area, then the first.
  static int PickBranch(const Rect* rect, const Node* node) {
#if defined(__SSE2__)
    if constexpr (std::is_same_v<ELEMTYPE, int> && std::is_same_v<ELEMTYPEREAL, float>) return PickBranchSse(rect, node);
#endif
    int best = 0;
    ELEMTYPEREAL bestIncrease = 0, bestArea = 0;
    for (int i = 0; i < node->m_count; ++i) {
      const Rect* current = &node->m_branch[i].m_rect;
      const ELEMTYPEREAL area = CalcRectVolume(current);
      const Rect combined = CombineRect(rect, current);
      const ELEMTYPEREAL increase = CalcRectVolume(&combined) - area;
      if (i == 0 || increase < bestIncrease || (increase == bestIncrease && area < bestArea)) {
        best = i;
        bestArea = area;
        bestIncrease = increase;
      }
    }
    return best;
  }

#if defined(__SSE2__)
  // PickBranch four branches at a time: the same integer differences, conversions, products and differences
  // of areas as the loop above (each lane rounds as the scalar operation does), then the same choice in
  // slot order.
  static __m128i MinInt32(__m128i a, __m128i b) {
    const __m128i greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, b), _mm_andnot_si128(greater, a));
  }
  static __m128i MaxInt32(__m128i a, __m128i b) {
    const __m128i greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
  }
  // Lanes of `a` where `mask` is set, of `b` elsewhere.
  static __m128 Select(__m128 mask, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
  }
  // The smallest of four lanes, in every lane.
  static __m128 LaneMin(__m128 v) {
    v = _mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
    return _mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)));
  }
  static int PickBranchSse(const Rect* rect, const Node* node) {
    static_assert(sizeof(Rect) == 16, "a rect loads as four 32-bit lanes");
    constexpr int kGroups = (MAXNODES + 3) / 4;
    __m128 increase[kGroups];
    __m128 area[kGroups];
    const int count = node->m_count;
    const int last = std::clamp(count, 1, MAXNODES) - 1;  // an internal node has at least one branch
    const __m128i minX = _mm_set1_epi32(rect->m_min[0]), minY = _mm_set1_epi32(rect->m_min[1]);
    const __m128i maxX = _mm_set1_epi32(rect->m_max[0]), maxY = _mm_set1_epi32(rect->m_max[1]);
    for (int g = 0; g < kGroups; ++g) {
      // Rows are branches (min x, min y, max x, max y); past the count the last branch repeats, so a lane
      // past it ties with that branch and loses to it as a later slot.
      const int base = std::min(4 * g, last);
      __m128 r0 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&node->m_branch[base].m_rect)));
      __m128 r1 = _mm_castsi128_ps(_mm_loadu_si128(
          reinterpret_cast<const __m128i*>(&node->m_branch[std::min(4 * g + 1, last)].m_rect)));
      __m128 r2 = _mm_castsi128_ps(_mm_loadu_si128(
          reinterpret_cast<const __m128i*>(&node->m_branch[std::min(4 * g + 2, last)].m_rect)));
      __m128 r3 = _mm_castsi128_ps(_mm_loadu_si128(
          reinterpret_cast<const __m128i*>(&node->m_branch[std::min(4 * g + 3, last)].m_rect)));
      _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
      const __m128i x0 = _mm_castps_si128(r0), y0 = _mm_castps_si128(r1);
      const __m128i x1 = _mm_castps_si128(r2), y1 = _mm_castps_si128(r3);
      const __m128 own = _mm_mul_ps(_mm_cvtepi32_ps(_mm_sub_epi32(x1, x0)), _mm_cvtepi32_ps(_mm_sub_epi32(y1, y0)));
      const __m128 combined =
          _mm_mul_ps(_mm_cvtepi32_ps(_mm_sub_epi32(MaxInt32(maxX, x1), MinInt32(minX, x0))),
                     _mm_cvtepi32_ps(_mm_sub_epi32(MaxInt32(maxY, y1), MinInt32(minY, y0))));
      area[g] = own;
      increase[g] = _mm_sub_ps(combined, own);
    }
    // The first slot of the least (increase, area), without a branch per slot: the least increase, then
    // the least area among the slots with it, then the first slot with both. The values are finite
    // products and differences of integers, so the comparisons order them as the loop's would.
    __m128 least = increase[0];
    for (int g = 1; g < kGroups; ++g) least = _mm_min_ps(least, increase[g]);
    least = LaneMin(least);
    __m128 tied[kGroups], tiedArea[kGroups];
    const __m128 none = _mm_set1_ps(std::numeric_limits<float>::infinity());
    __m128 leastArea = none;
    for (int g = 0; g < kGroups; ++g) {
      tied[g] = _mm_cmpeq_ps(increase[g], least);
      tiedArea[g] = Select(tied[g], area[g], none);
      leastArea = _mm_min_ps(leastArea, tiedArea[g]);
    }
    leastArea = LaneMin(leastArea);
    unsigned mask = 0;
    for (int g = 0; g < kGroups; ++g)
      mask |= static_cast<unsigned>(_mm_movemask_ps(_mm_and_ps(tied[g], _mm_cmpeq_ps(tiedArea[g], leastArea)))) << (4 * g);
    return __builtin_ctz(mask);
  }
#endif

  // Appends the branch; a full node is split, the new node returned through newNode. True on a split.
  bool AddBranch(const Branch* branch, Node* node, Node** newNode) {
    if (node->m_count < MAXNODES) {
      node->m_branch[node->m_count++] = *branch;
      Adopt(node, node->m_count - 1);
      return false;
    }
    SplitNode(node, branch, newNode);
    return true;
  }

  void SplitNode(Node* node, const Branch* branch, Node** newNode) {
    PartitionVars vars;
    for (int i = 0; i < MAXNODES; ++i) vars.m_branchBuf[i] = node->m_branch[i];
    vars.m_branchBuf[MAXNODES] = *branch;
    vars.m_branchCount = MAXNODES + 1;
    vars.m_coverSplit = vars.m_branchBuf[0].m_rect;
    for (int i = 1; i < MAXNODES + 1; ++i) vars.m_coverSplit = CombineRect(&vars.m_coverSplit, &vars.m_branchBuf[i].m_rect);
    vars.m_coverSplitArea = CalcRectVolume(&vars.m_coverSplit);
    node->m_count = 0;
    ChoosePartition(&vars, MINNODES);
    *newNode = AllocNode();
    (*newNode)->m_level = node->m_level;
    // A branch that was in the node and stays there keeps its parent or recorded leaf: only the others are
    // adopted (each adoption of a leaf entry is a lookup in the leaf index).
    for (int i = 0; i < vars.m_total; ++i) {
      const bool stays = vars.m_partition[i] == 0;
      Node* target = stays ? node : *newNode;
      target->m_branch[target->m_count++] = vars.m_branchBuf[i];
      if (!stays || i == MAXNODES) Adopt(target, target->m_count - 1);
    }
  }

  void ChoosePartition(PartitionVars* vars, int minFill) {
    vars->m_total = vars->m_branchCount;
    vars->m_minFill = minFill;
    vars->m_count[0] = vars->m_count[1] = 0;
    vars->m_area[0] = vars->m_area[1] = 0;
    vars->m_cover[0] = vars->m_cover[1] = Rect{};  // each group's first member replaces it
    for (int i = 0; i < vars->m_total; ++i) vars->m_partition[i] = -1;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<ELEMTYPE, int> && std::is_same_v<ELEMTYPEREAL, float>) {
      if (vars->m_total == MAXNODES + 1) {
        ChoosePartitionSse(vars);
        return;
      }
    }
#endif
    PickSeeds(vars);
    while (vars->m_count[0] + vars->m_count[1] < vars->m_total && vars->m_count[0] < vars->m_total - vars->m_minFill &&
           vars->m_count[1] < vars->m_total - vars->m_minFill) {
      ELEMTYPEREAL biggestDiff = -1;
      int chosen = 0, betterGroup = 0;
      for (int i = 0; i < vars->m_total; ++i) {
        if (vars->m_partition[i] != -1) continue;
        const Rect rect0 = CombineRect(&vars->m_branchBuf[i].m_rect, &vars->m_cover[0]);
        const Rect rect1 = CombineRect(&vars->m_branchBuf[i].m_rect, &vars->m_cover[1]);
        const ELEMTYPEREAL growth0 = CalcRectVolume(&rect0) - vars->m_area[0];
        const ELEMTYPEREAL growth1 = CalcRectVolume(&rect1) - vars->m_area[1];
        ELEMTYPEREAL diff = growth1 - growth0;
        int group = 0;
        if (!(diff >= 0)) {
          group = 1;
          diff = -diff;
        }
        if (diff > biggestDiff) {
          biggestDiff = diff;
          chosen = i;
          betterGroup = group;
        } else if (diff == biggestDiff && vars->m_count[group] < vars->m_count[betterGroup]) {
          chosen = i;
          betterGroup = group;
        }
      }
      Classify(chosen, betterGroup, vars);
    }
    GiveTheRestToOneGroup(vars);
  }

  // Branches left when a group is full enough that the other must take the rest go all to that other group.
  static void GiveTheRestToOneGroup(PartitionVars* vars) {
    if (vars->m_count[0] + vars->m_count[1] == vars->m_total) return;
    const int group = vars->m_count[0] >= vars->m_total - vars->m_minFill ? 1 : 0;
    for (int i = 0; i < vars->m_total; ++i)
      if (vars->m_partition[i] == -1) Classify(i, group, vars);
  }

  // The pair wasting the most area when put together seeds the two groups.
  void PickSeeds(PartitionVars* vars) {
    ELEMTYPEREAL area[MAXNODES + 1];
    for (int i = 0; i < vars->m_total; ++i) area[i] = CalcRectVolume(&vars->m_branchBuf[i].m_rect);
    ELEMTYPEREAL worst = -vars->m_coverSplitArea - 1;
    int seed0 = 0, seed1 = 1;
    for (int a = 0; a < vars->m_total - 1; ++a) {
      for (int b = a + 1; b < vars->m_total; ++b) {
        const Rect one = CombineRect(&vars->m_branchBuf[a].m_rect, &vars->m_branchBuf[b].m_rect);
        const ELEMTYPEREAL waste = CalcRectVolume(&one) - area[a] - area[b];
        if (waste > worst) {
          worst = waste;
          seed0 = a;
          seed1 = b;
        }
      }
    }
    Classify(seed0, 0, vars);
    Classify(seed1, 1, vars);
  }

#if defined(__SSE2__)
  // The split buffer by coordinate (min x, min y, max x, max y) and area, four branches to a vector; lanes
  // past the buffer repeat its last branch and are masked off wherever they could be chosen.
  static constexpr int kSplitLanes = (MAXNODES + 1 + 3) / 4 * 4;
  static constexpr int kSplitGroups = kSplitLanes / 4;
  struct SplitLanes {
    alignas(16) int coord[4][kSplitLanes];
    alignas(16) float area[kSplitLanes];
  };
  // The area of the union of `rect` with lanes base..base+3, as CombineRect and CalcRectVolume give it.
  static __m128 UnionAreas(const SplitLanes& lanes, const Rect& rect, int base) {
    const auto at = [&](int k) { return _mm_load_si128(reinterpret_cast<const __m128i*>(&lanes.coord[k][base])); };
    const __m128i w = _mm_sub_epi32(MaxInt32(_mm_set1_epi32(rect.m_max[0]), at(2)), MinInt32(_mm_set1_epi32(rect.m_min[0]), at(0)));
    const __m128i h = _mm_sub_epi32(MaxInt32(_mm_set1_epi32(rect.m_max[1]), at(3)), MinInt32(_mm_set1_epi32(rect.m_min[1]), at(1)));
    return _mm_mul_ps(_mm_cvtepi32_ps(w), _mm_cvtepi32_ps(h));
  }
  static __m128 LaneMax(__m128 v) {
    v = _mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
    return _mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)));
  }
  // Lanes whose bit is set in `bits`, as a mask.
  static __m128 LanesOf(unsigned bits, int base) {
    const __m128i bit = _mm_setr_epi32(1 << base, 1 << (base + 1), 1 << (base + 2), 1 << (base + 3));
    return _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(static_cast<int>(bits)), bit), bit));
  }

  // ChoosePartition with every candidate's areas computed four at a time and the choices made by masks, with
  // the rules of the loops above: PickSeeds takes the first pair in order with the largest waste (when it is
  // above the starting value, else the first pair); a distribution round takes the largest preference, and
  // on an equal preference the later branch only when its group has fewer members than the chosen one's,
  // which comes to the first branch with the largest preference in the group with fewer members, else the
  // first with the largest preference.
  void ChoosePartitionSse(PartitionVars* vars) {
    constexpr int total = MAXNODES + 1;
    SplitLanes lanes;
    for (int i = 0; i < kSplitLanes; ++i) {
      const Rect& r = vars->m_branchBuf[std::min(i, total - 1)].m_rect;
      lanes.coord[0][i] = r.m_min[0], lanes.coord[1][i] = r.m_min[1];
      lanes.coord[2][i] = r.m_max[0], lanes.coord[3][i] = r.m_max[1];
      lanes.area[i] = CalcRectVolume(&r);
    }
    const __m128 none = _mm_set1_ps(-std::numeric_limits<float>::infinity());
    // Seeds: the waste of every pair (a, b), a < b.
    __m128 waste[total - 1][kSplitGroups];
    __m128 largest = none;
    for (int a = 0; a < total - 1; ++a) {
      const __m128 areaA = _mm_set1_ps(lanes.area[a]);
      const unsigned pairs = ((1u << total) - 1) & ~((2u << a) - 1);  // b from a + 1 to the last
      for (int g = 0; g < kSplitGroups; ++g) {
        const __m128 w = _mm_sub_ps(_mm_sub_ps(UnionAreas(lanes, vars->m_branchBuf[a].m_rect, 4 * g), areaA),
                                    _mm_load_ps(&lanes.area[4 * g]));
        const __m128 valid = LanesOf(pairs, 4 * g);
        waste[a][g] = Select(valid, w, none);
        largest = _mm_max_ps(largest, waste[a][g]);
      }
    }
    largest = LaneMax(largest);
    int seed0 = 0, seed1 = 1;
    if (_mm_cvtss_f32(largest) > -vars->m_coverSplitArea - 1) {
      for (int a = 0; a < total - 1; ++a) {
        unsigned hits = 0;
        for (int g = 0; g < kSplitGroups; ++g)
          hits |= static_cast<unsigned>(_mm_movemask_ps(_mm_cmpeq_ps(waste[a][g], largest))) << (4 * g);
        if (hits != 0) {
          seed0 = a;
          seed1 = __builtin_ctz(hits);
          break;
        }
      }
    }
    Classify(seed0, 0, vars);
    Classify(seed1, 1, vars);
    const __m128 signBit = _mm_set1_ps(-0.0f);
    while (vars->m_count[0] + vars->m_count[1] < total && vars->m_count[0] < total - vars->m_minFill &&
           vars->m_count[1] < total - vars->m_minFill) {
      unsigned untaken = 0;
      for (int i = 0; i < total; ++i) untaken |= static_cast<unsigned>(vars->m_partition[i] == -1) << i;
      const __m128 area0 = _mm_set1_ps(vars->m_area[0]), area1 = _mm_set1_ps(vars->m_area[1]);
      __m128 preference[kSplitGroups];
      unsigned toGroup1 = 0;
      __m128 best = none;
      for (int g = 0; g < kSplitGroups; ++g) {
        const __m128 growth0 = _mm_sub_ps(UnionAreas(lanes, vars->m_cover[0], 4 * g), area0);
        const __m128 growth1 = _mm_sub_ps(UnionAreas(lanes, vars->m_cover[1], 4 * g), area1);
        const __m128 diff = _mm_sub_ps(growth1, growth0);
        toGroup1 |= static_cast<unsigned>(_mm_movemask_ps(_mm_cmpnge_ps(diff, _mm_setzero_ps()))) << (4 * g);
        const __m128 valid = LanesOf(untaken, 4 * g);
        preference[g] = Select(valid, _mm_andnot_ps(signBit, diff), none);
        best = _mm_max_ps(best, preference[g]);
      }
      best = LaneMax(best);
      unsigned top = 0;
      for (int g = 0; g < kSplitGroups; ++g)
        top |= static_cast<unsigned>(_mm_movemask_ps(_mm_cmpeq_ps(preference[g], best))) << (4 * g);
      top &= untaken;
      const unsigned fewer = vars->m_count[0] < vars->m_count[1]   ? ~toGroup1
                             : vars->m_count[1] < vars->m_count[0] ? toGroup1
                                                                   : 0u;
      const unsigned preferred = top & fewer;
      const int chosen = __builtin_ctz(preferred != 0 ? preferred : top);
      Classify(chosen, static_cast<int>((toGroup1 >> chosen) & 1u), vars);
    }
    GiveTheRestToOneGroup(vars);
  }
#endif

  static void Classify(int index, int group, PartitionVars* vars) {
    vars->m_partition[index] = group;
    if (vars->m_count[group] == 0) vars->m_cover[group] = vars->m_branchBuf[index].m_rect;
    else vars->m_cover[group] = CombineRect(&vars->m_branchBuf[index].m_rect, &vars->m_cover[group]);
    vars->m_area[group] = CalcRectVolume(&vars->m_cover[group]);
    ++vars->m_count[group];
  }

  // False when found and removed. Underfull children on the way back are queued (at the list's front) and
  // their branch removed from the parent.
  bool RemoveRectRec(Rect* rect, const DATATYPE& data, Node* node, ListNode** reinsert, bool contained) {
    if (node->IsInternalNode()) {
      for (int i = 0; i < node->m_count; ++i) {
        if (contained ? !Contains(&node->m_branch[i].m_rect, rect) : !Overlap(rect, &node->m_branch[i].m_rect))
          continue;
        Node* child = node->m_branch[i].m_child;
        if (RemoveRectRec(rect, data, child, reinsert, contained)) continue;
        if (child->m_count >= MINNODES) {
          node->m_branch[i].m_rect = NodeCover(child);
        } else {
          ListNode* item = &m_listNodes[m_listNodesUsed++];
          item->m_node = child;
          item->m_next = *reinsert;
          *reinsert = item;
          DisconnectBranch(node, i);
        }
        return false;
      }
      return true;
    }
    for (int i = 0; i < node->m_count; ++i) {
      if (node->m_branch[i].m_data == data) {
        DisconnectBranch(node, i);
        ForgetLeaf(data);  // another entry of the same data, if any, is then found by searching
        return false;
      }
    }
    return true;
  }

  // Removes branch i by moving the last branch into its slot.
  static void DisconnectBranch(Node* node, int i) {
    node->m_branch[i] = node->m_branch[node->m_count - 1];
    --node->m_count;
  }

  int m_blockSize;
  Node** m_blocks = nullptr;
  int m_blockCount = 0;
  int m_usedInBlock = 0;
  Node* m_freeList = nullptr;
  ListNode m_listNodes[MAX_REINSERT];
  int m_listNodesUsed = 0;
  LeafSlot m_leafSlot = nullptr;
  CHashMap<SpreadPointerKey, Node*, 4> m_leaves;  // data -> the leaf its latest entered entry sits in
};
