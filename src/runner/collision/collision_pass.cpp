#include "runner/collision/collision_pass.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/memory_manager.h"
#include "resource/game_options.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/collision/collision.h"
#include "runner/event/event_perform.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_pool.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_type.h"
#include "runner/step/event_pass.h"
#include "runner/step/profile_node.h"

SCollisionArray s_collisions;
int32_t s_collisionTestNumber = 0;
int32_t g_collisions = 0;

void SCollisionArray::push_back(const SCollision& pair) {
  if (used == capacity) {
    const int64_t grownCapacity = 2 * int64_t{std::max(32, capacity)};
    // A refused block (reported by the manager) keeps the pairs and capacity; the pair is dropped.
    void* grown = grownCapacity <= INT32_MAX
                      ? MemoryManager::ReAlloc(items, sizeof(SCollision) * static_cast<size_t>(grownCapacity),
                                               MX_TAG, true)
                      : nullptr;
    if (grown == nullptr) return;
    items = static_cast<SCollision*>(grown);
    capacity = static_cast<int32_t>(grownCapacity);
  }
  items[used++] = pair;
}

void FreeCollisionPairs() {
  MemoryManager::Free(s_collisions.items);
  s_collisions = SCollisionArray{};
}

namespace {
bool Solid(const CInstance* inst) { return (inst->m_InstFlags & INSTANCE_FLAG_SOLID) != 0; }

// Back to the previous position; a path goes back to its previous position too.
void StepBack(CInstance* inst) {
  inst->SetPosition(inst->i_xprevious, inst->i_yprevious);
  if (inst->m_pPathAndTimeline != nullptr) inst->m_pPathAndTimeline->i_pathposition = inst->m_pPathAndTimeline->i_pathpositionprevious;
}

// Solid rule and events of a colliding pair: back to the previous positions when either was solid, both
// Collision events, then, when either is solid now, one step of path and speed and back again if they still
// collide.
void ResolvePair(CInstance* a, CInstance* b, bool solidBefore) {
  if (solidBefore) {
    StepBack(a);
    StepBack(b);
  }
  Perform_Event(a, b, EVENT_COLLISION, b->i_objectindex);
  Perform_Event(b, a, EVENT_COLLISION, a->i_objectindex);
  if (!Solid(a) && !Solid(b)) return;
  a->Adapt_Path();
  b->Adapt_Path();
  a->SetPosition(a->i_x + a->i_hspeed, a->i_y + a->i_vspeed);
  b->SetPosition(b->i_x + b->i_hspeed, b->i_y + b->i_vspeed);
  if (a->Collision_Instance(b, true)) {
    StepBack(a);
    StepBack(b);
  }
}

void PairListPass() {
  for (int r = 0; r < obj_col_numb; ++r) {
    const ObjectCollisionPair& record = obj_col_pairs[r];
    if (record.flag == 0) continue;
    CObjectTW* first = g_ObjectHash.Find(record.first);
    CObjectTW* second = g_ObjectHash.Find(record.second);
    if (first == nullptr || second == nullptr || first->m_Instances.m_pFirst == nullptr) continue;
    // Instances created from here on carry a larger stamp and wait for the next pass.
    const int64_t limit = BeginEventPass();
    for (CObjectInstanceNode* na = first->m_Instances.m_pFirst; na != nullptr; na = na->m_pNext) {
      CInstance* a = na->m_pObj;
      if (a == nullptr || PassSkips(a, limit)) continue;
      for (CObjectInstanceNode* nb = second->m_Instances.m_pFirst; nb != nullptr; nb = nb->m_pNext) {
        CInstance* b = nb->m_pObj;
        if (b == nullptr || PassSkips(b, limit)) continue;
        if (!a->Collision_Instance(b, true)) continue;
        ResolvePair(a, b, Solid(a) || Solid(b));
      }
    }
  }
}

// An animated precise shape can change without its box moving, so such a tester is tested again next pass.
bool KeepsTesting(const CInstance* inst) {
  if ((inst->m_InstFlags & INSTANCE_FLAG_PRECISE) == 0) return false;
  const CSprite* sprite = Sprite_Data(inst->i_maskindex >= 0 ? inst->i_maskindex : inst->i_spriteindex);
  return sprite != nullptr && sprite->m_numb >= 2;
}

// Whether the tree search of `tester` gathers `candidate` (see collisionResult).
bool Gathers(const CInstance* tester, const CInstance* candidate) {
  if (candidate == tester || candidate->m_collisionTestStamp == s_collisionTestNumber) return false;
  CObjectTW* mine = tester->m_pObject;
  CObjectTW* theirs = candidate->m_pObject;
  if (mine == nullptr || theirs == nullptr) return false;
  return mine->HasEventRecursive(EVENT_COLLISION, candidate->i_objectindex) ||
         theirs->HasEventRecursive(EVENT_COLLISION, tester->i_objectindex);
}

// The object types whose instances a tester of one object type can pair with: those it has a Collision event
// for and those with a Collision event for it, with their instance count. Kept for one pass's gathering, in
// which no game code runs.
struct Partners {
  CObjectTW* tester = nullptr;
  int32_t testerIndex = -1;
  std::vector<CObjectTW*> objects;
  int64_t instances = 0;
};
std::vector<Partners> s_partners;

const Partners& PartnersOf(const CInstance* tester) {
  for (const Partners& p : s_partners)
    if (p.tester == tester->m_pObject && p.testerIndex == tester->i_objectindex) return p;
  Partners p;
  p.tester = tester->m_pObject;
  p.testerIndex = tester->i_objectindex;
  for (auto* n = g_ObjectHash.First(); n != nullptr; n = g_ObjectHash.Next(n)) {
    CObjectTW* object = n->m_pObj;
    if (!p.tester->HasEventRecursive(EVENT_COLLISION, object->m_ID) &&
        !object->HasEventRecursive(EVENT_COLLISION, p.testerIndex))
      continue;
    p.objects.push_back(object);
    p.instances += object->m_Instances.m_Count;
  }
  s_partners.push_back(std::move(p));
  return s_partners.back();
}

// While a tester is tested, the memory fetches the lines of the tester kTestLookahead places on (the links
// on the way were asked for in earlier turns, so walking them waits for nothing). Only reads.
constexpr int kTestLookahead = 4;
void PrefetchTesterAhead(const CollisionList& tests, const CInstance* tester) {
  const CollisionLink* link = &tester->m_collisionTestLink;
  for (int k = 0; k < kTestLookahead; ++k) {
    link = link->m_pNext;
    if (link == &tests.m_head) return;
  }
  link->m_pInstance->PrefetchTestLines();
}

// At most this many instances of partner types are visited one by one instead of searching the tree.
constexpr int64_t kFewPartners = 16;

// Gathers the pair of `tester` without searching the tree when the instances it could pair with are few and
// at most one of them is gathered: each is taken from its object's list and its tree entry is matched against
// the box. Several gathered pairs are left to the search, whose walk decides their order; false then, and
// whenever an instance's tree entry is not known exactly, or deactivated instances (in the tree, in no
// object's list) exist.
bool GatherFromFewPartners(CInstance* tester, const int min[2], const int max[2]) {
  if (tester->m_pObject == nullptr) return true;  // the search gathers nothing for it
  if (Run_Room == nullptr || Run_Room->m_Deactive.m_Count != 0) return false;
  const Partners& partners = PartnersOf(tester);
  if (partners.instances > kFewPartners) return false;
  CInstance* found = nullptr;
  for (CObjectTW* object : partners.objects) {
    for (CObjectInstanceNode* node = object->m_Instances.m_pFirst; node != nullptr; node = node->m_pNext) {
      CInstance* candidate = node->m_pObj;
      if (candidate == nullptr) continue;
      if (candidate->m_pObject != object || candidate->i_objectindex != object->m_ID) return false;
      int boxMin[2], boxMax[2];
      const int entries = CollisionTreeEntries(candidate, boxMin, boxMax);
      if (entries == 0) continue;
      if (entries != 1) return false;
      if (boxMin[0] > max[0] || min[0] > boxMax[0] || boxMin[1] > max[1] || min[1] > boxMax[1]) continue;
      if (!Gathers(tester, candidate)) continue;
      if (found != nullptr) return false;
      found = candidate;
    }
  }
  if (found != nullptr) s_collisions.push_back({tester, found});
  return true;
}

// Debug builds check the pairs gathered without the search against the search itself.
#ifdef NDEBUG
void CheckAgainstSearch(CInstance*, const int*, const int*, int32_t) {}
#else
void CheckAgainstSearch(CInstance* tester, const int min[2], const int max[2], int32_t firstPair) {
  struct Search {
    CInstance* tester;
    std::vector<CInstance*> gathered;
  } search{tester, {}};
  g_tree->Search(
      min, max,
      [](CInstance* candidate, void* user) {
        auto* s = static_cast<Search*>(user);
        if (Gathers(s->tester, candidate)) s->gathered.push_back(candidate);
        return true;
      },
      &search);
  std::vector<CInstance*> gathered;
  for (int32_t i = firstPair; i < s_collisions.used; ++i) gathered.push_back(s_collisions.items[i].second);
  if (search.gathered != gathered) {
    std::fprintf(stderr, "collision pass: the pairs gathered without the tree differ from its search\n");
    std::abort();
  }
}
#endif

void TreePass() {
  s_collisions.used = 0;
  s_partners.clear();
  CollisionList& tests = CollisionTestList();
  CollisionList keep;
  if (g_tree != nullptr) {
    UpdateTree();
    // Like the dirty list, the test list mostly runs in reverse creation order: the tester lines of the
    // instance made 16 before this one are asked for by address (see UpdateTree).
    const size_t poolBack = InstancePool_LookBackBytes();
    while (CInstance* tester = tests.First()) {
      PrefetchTesterAhead(tests, tester);
      tester->PrefetchTestLines(poolBack);
      if (!tester->IsActive()) {
        CollisionList::Unlink(&tester->m_collisionTestLink);
        continue;
      }
      int min[2], max[2];
      CollisionTreeRect(tester->i_bbox, min, max);
      const int32_t firstPair = s_collisions.used;
      if (GatherFromFewPartners(tester, min, max))
        CheckAgainstSearch(tester, min, max, firstPair);
      else
        g_tree->Search(min, max, collisionResult, tester);
      CollisionList::Unlink(&tester->m_collisionTestLink);
      if (KeepsTesting(tester)) keep.MoveToFront(&tester->m_collisionTestLink);
      tester->m_collisionTestStamp = s_collisionTestNumber;
    }
  }
  ++s_collisionTestNumber;
  g_collisions = 0;
  tests.Clear();
  while (CInstance* kept = keep.First()) tests.MoveToFront(&kept->m_collisionTestLink);
  for (int32_t i = 0; i < s_collisions.used; ++i) processCollision(&s_collisions.items[i]);
}
}  // namespace

bool collisionResult(CInstance* candidate, void* user) {
  auto* tester = static_cast<CInstance*>(user);
  if (Gathers(tester, candidate)) s_collisions.push_back({tester, candidate});
  return true;
}

void processCollision(SCollision* pair) {
  CInstance* a = pair->first;
  CInstance* b = pair->second;
  const bool solidBefore = Solid(a) || Solid(b);
  if (!a->Collision_Instance(b, true) || a->IsDeactivated() || b->IsDeactivated()) return;
  ++g_collisions;
  // A pair that keeps touching is found again next pass from the other side, even when neither moves.
  CollisionMarkTest(b);
  ResolvePair(a, b, solidBefore);
}

void HandleCollision() {
  ProfileNode node(PROFILE_ENGINE, PROFILE_HANDLE_COLLISION);
  if (option_use_fast_collision) TreePass();
  else PairListPass();
}
