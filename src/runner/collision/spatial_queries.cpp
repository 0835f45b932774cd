#include "runner/collision/spatial_queries.h"

#include <algorithm>
#include <cmath>

#include "core/float_to_int.h"
#include "data/ds_list.h"
#include "resource/game_options.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/collision/collision.h"
#include "runner/instance/instance.h"
#include "runner/object/object_type.h"
#include "runner/step/instance_change.h"

namespace {
constexpr int kAll = -3;
constexpr int kFirstInstanceId = 100000;

// Shared by the tree-search callbacks: the queries are not re-entrant.
CInstance* s_instancePtr = nullptr;
CDS_List* s_instanceList = nullptr;
int s_isMeetingObjectInd = 0;
bool s_result = false;

// What a shape search's callback needs: the caller, the shape as given, and the flags.
struct ShapeQuery {
  CInstance* self;
  double x1, y1, x2, y2;
  bool prec, notme;
};


void Append(CDS_List* list, CInstance* inst) {
  RValue value{};
  value.kind = VALUE_PTR;
  value.ptr = inst;
  list->Add(&value);
}

// The instance belongs to obj: -3, its own object, or an object derived from obj.
bool OfObject(const CInstance* inst, int obj) {
  return obj == kAll || inst->i_objectindex == obj || (inst->m_pObject != nullptr && inst->m_pObject->IsDecendentOf(obj));
}

// The filters every tree callback starts with.
bool TreeCandidate(const CInstance* candidate) {
  const QJObjectBase* object = candidate;
  return candidate->IsActive() && object->m_kind == OBJECT_KIND_INSTANCE && OfObject(candidate, s_isMeetingObjectInd);
}

// A hit of a tree callback: appended (search on) or kept as the result (search over).
bool TreeHit(CInstance* candidate) {
  if (s_instanceList != nullptr) {
    Append(s_instanceList, candidate);
    return true;
  }
  s_instancePtr = candidate;
  return false;
}

// Calls visit(candidate) on the candidates of the object argument in order until it answers false.
template <typename Visit>
void ForEachCandidate(int obj, Visit visit) {
  if (obj == kAll) {
    for (CInstance* inst = Run_Room->m_Active.m_pFirst; inst != nullptr;) {
      CInstance* next = inst->m_pNext;
      if (!visit(inst)) return;
      inst = next;
    }
  } else if (obj >= kFirstInstanceId) {
    if (CInstance* inst = CInstance::ms_ID2Instance.Find(obj)) visit(inst);
  } else if (CObjectTW* type = g_ObjectHash.Find(obj)) {
    for (CObjectInstanceNode* n = type->m_InstancesRecursive.m_pFirst; n != nullptr; n = n->m_pNext)
      if (n->m_pObj != nullptr && !visit(n->m_pObj)) return;
  }
}

// The scan path of the shape and position queries.
template <typename Test>
CInstance* Scan(CInstance* self, int obj, bool notme, CDS_List* list, Test test) {
  if (obj >= kFirstInstanceId && notme && self != nullptr && self->i_id == obj) return nullptr;
  CInstance* hit = nullptr;
  ForEachCandidate(obj, [&](CInstance* candidate) {
    if (!candidate->IsActive() || (notme && candidate == self) || !test(candidate)) return true;
    if (list != nullptr) {
      Append(list, candidate);
      return true;
    }
    hit = candidate;
    return false;
  });
  return hit;
}

void StartTreeSearch(int obj, CDS_List* list) {
  UpdateTree();
  s_instancePtr = nullptr;
  s_instanceList = list;
  s_isMeetingObjectInd = obj;
}

// The shape searches' callback: the filters, then the instance's test of the query's shape.
template <bool (CInstance::*Test)(float, float, float, float, bool)>
bool ShapeResult(CInstance* candidate, void* user) {
  auto* q = static_cast<ShapeQuery*>(user);
  if (!TreeCandidate(candidate) || (q->notme && candidate == q->self)) return true;
  if (!(candidate->*Test)(static_cast<float>(q->x1), static_cast<float>(q->y1), static_cast<float>(q->x2),
                          static_cast<float>(q->y2), q->prec))
    return true;
  return TreeHit(candidate);
}
bool collisionResultCollisionRect(CInstance* candidate, void* user) {
  return ShapeResult<&CInstance::Collision_Rectangle>(candidate, user);
}
bool collisionResultCollisionLine(CInstance* candidate, void* user) {
  return ShapeResult<&CInstance::Collision_Line>(candidate, user);
}

// Searches the tree with the integer cells the rectangle spanned by (x1, y1) and (x2, y2) touches, rounded
// outward: the tree holds whole-pixel boxes, and the shape tests meet a box that a fractional edge only enters
// (a low edge of -1.5 reaches the box ending at column -2). Edges beyond the integer range are clamped, and a
// NaN edge opens its side of the axis, as the shape tests' comparisons with NaN do.
void SearchAround(float x1, float y1, float x2, float y2, CollisionTree::Callback callback, void* user) {
  const auto edge = [](double v, int ifNaN) {
    if (std::isnan(v)) return ifNaN;
    return static_cast<int>(std::clamp(v, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
  };
  const int min[2] = {edge(std::floor(std::min(x1, x2)), INT32_MIN), edge(std::floor(std::min(y1, y2)), INT32_MIN)};
  const int max[2] = {edge(std::ceil(std::max(x1, x2)), INT32_MAX), edge(std::ceil(std::max(y1, y2)), INT32_MAX)};
  g_tree->Search(min, max, callback, user);
}

// The rectangle and line queries: the scan with the instance's shape test, or the tree search `search`
// with the matching callback.
template <bool (CInstance::*Test)(float, float, float, float, bool), typename TreeSearch>
CInstance* ShapeCommand(CInstance* self, float x1, float y1, float x2, float y2, int obj, bool prec, bool notme,
                        CDS_List* list, TreeSearch search) {
  if (Run_Room == nullptr) return nullptr;
  const int path = ShouldUseFastCollision(obj, nullptr);
  if (path == -1) return nullptr;
  if (path == 2) return Scan(self, obj, notme, list, [&](CInstance* c) { return (c->*Test)(x1, y1, x2, y2, prec); });
  StartTreeSearch(obj, list);
  if (g_tree == nullptr) return nullptr;
  ShapeQuery query{self, x1, y1, x2, y2, prec, notme};
  search(query);
  return s_instancePtr;
}

bool collisionResultInstancePlace(CInstance* candidate, void* user) {
  auto* self = static_cast<CInstance*>(user);
  if (candidate == self || !TreeCandidate(candidate) || !candidate->Collision_Instance(self, true)) return true;
  return TreeHit(candidate);
}

// The free and empty tests: the first precise hit clears the result and ends the search.
bool Blocks(CInstance* candidate, CInstance* self) {
  const QJObjectBase* object = candidate;
  return candidate->IsActive() && object->m_kind == OBJECT_KIND_INSTANCE && candidate->i_id != self->i_id &&
         candidate->Collision_Instance(self, true);
}
bool collisionResultIsFree(CInstance* candidate, void* user) {
  if ((candidate->m_InstFlags & INSTANCE_FLAG_SOLID) == 0 || !Blocks(candidate, static_cast<CInstance*>(user))) return true;
  s_result = false;
  return false;
}
bool collisionResultIsEmpty(CInstance* candidate, void* user) {
  if (!OfObject(candidate, s_isMeetingObjectInd) || !Blocks(candidate, static_cast<CInstance*>(user))) return true;
  s_result = false;
  return false;
}

// Searches the tree with the caller's box.
void SearchWithBox(CInstance* self, CollisionTree::Callback callback) {
  if (g_tree == nullptr) return;
  int min[2], max[2];
  CollisionTreeRect(self->i_bbox, min, max);
  g_tree->Search(min, max, callback, self);
}

// Runs `body` with the caller moved to (x, y), then moves it back.
template <typename Body>
void AtProbe(CInstance* self, float x, float y, Body body) {
  const float kx = self->i_x, ky = self->i_y;
  self->SetPosition(x, y);
  body();
  self->SetPosition(kx, ky);
}

// The tree path of the free and empty tests.
bool TreeIsClear(CInstance* self, float x, float y, int obj, CollisionTree::Callback callback) {
  UpdateTree();
  s_isMeetingObjectInd = obj;
  s_result = true;
  AtProbe(self, x, y, [&] {
    if ((self->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY) != 0) self->Compute_BoundingBox(true);
    SearchWithBox(self, callback);
  });
  return s_result;
}

// Enters an instance the tree does not hold yet (its box computed first when out of date).
void EnterTree(CInstance* inst) {
  if ((inst->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY) != 0) inst->Compute_BoundingBox(false);
  CollisionTreeInsert(inst);
}
bool Enterable(const CInstance* inst) {
  return inst->IsActive() && (inst->m_InstFlags & INSTANCE_FLAG_IN_COLLISION_TREE) == 0;
}

float SquaredDistance(const CInstance* inst, float x, float y) {
  const float dx = inst->i_x - x, dy = inst->i_y - y;
  return dx * dx + dy * dy;
}

// Nearest (smaller) or furthest (larger): a candidate replaces the choice only when strictly better.
template <typename Better>
CInstance* Extreme(float x, float y, int obj, float start, Better better) {
  if (Run_Room == nullptr || obj >= kFirstInstanceId) return nullptr;
  CInstance* chosen = nullptr;
  float best = start;
  ForEachCandidate(obj, [&](CInstance* candidate) {
    if (!candidate->IsActive()) return true;
    const float d = SquaredDistance(candidate, x, y);
    if (better(d, best)) {
      best = d;
      chosen = candidate;
    }
    return true;
  });
  return chosen;
}
}  // namespace

int ShouldUseFastCollision(int obj, CObjectTW** type) {
  if (obj >= kFirstInstanceId || !option_use_fast_collision) return 2;
  if (obj == kAll) {
    if (g_fast_collision_add_all_objects) return 1;
    g_fast_collision_add_all_objects = true;
    for (auto* n = g_ObjectHash.First(); n != nullptr; n = g_ObjectHash.Next(n)) {
      CObjectTW* object = n->m_pObj;
      if ((object->m_Flags & (OBJECT_FLAG_COLLISION_EVENT | OBJECT_FLAG_COLLISION_TRACKED)) != 0) continue;
      object->m_Flags |= OBJECT_FLAG_COLLISION_TRACKED;
      for (CObjectInstanceNode* i = object->m_Instances.m_pFirst; i != nullptr; i = i->m_pNext) {
        CInstance* inst = i->m_pObj;
        if (inst == nullptr || !Enterable(inst)) continue;
        if (Sprite_Data(inst->i_maskindex >= 0 ? inst->i_maskindex : inst->i_spriteindex) == nullptr) continue;
        EnterTree(inst);
      }
    }
    return 1;
  }
  CObjectTW* found = g_ObjectHash.Find(obj);
  if (type != nullptr) *type = found;
  if (found == nullptr || found->m_InstancesRecursive.m_Count == 0) return -1;
  if (g_tree == nullptr || found->m_InstancesRecursive.m_Count < g_tree->m_root->m_level) return 2;
  if ((found->m_Flags & (OBJECT_FLAG_COLLISION_EVENT | OBJECT_FLAG_COLLISION_TRACKED)) != 0 ||
      g_fast_collision_add_all_objects)
    return 1;
  found->SetInCollisionRecursive();
  for (CObjectInstanceNode* i = found->m_InstancesRecursive.m_pFirst; i != nullptr; i = i->m_pNext)
    if (i->m_pObj != nullptr && Enterable(i->m_pObj)) EnterTree(i->m_pObj);
  return 1;
}

CInstance* Command_CollisionPoint(CInstance* self, float x, float y, int obj, bool prec, bool notme, CDS_List* list) {
  if (Run_Room == nullptr) return nullptr;
  return Scan(self, obj, notme, list, [&](CInstance* c) { return c->Collision_Point(x, y, prec); });
}

CInstance* Command_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, int obj, bool prec,
                                      bool notme, CDS_List* list) {
  return ShapeCommand<&CInstance::Collision_Rectangle>(self, x1, y1, x2, y2, obj, prec, notme, list, [&](ShapeQuery& q) {
    SearchAround(x1, y1, x2, y2, collisionResultCollisionRect, &q);
  });
}

CInstance* Command_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int obj, bool prec,
                                    bool notme, CDS_List* list) {
  if (Run_Room == nullptr) return nullptr;
  return Scan(self, obj, notme, list, [&](CInstance* c) { return c->Collision_Ellipse(x1, y1, x2, y2, prec); });
}

CInstance* Command_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, int obj, bool prec,
                                 bool notme, CDS_List* list) {
  // The segment's own box is the broad phase: every box the segment can cross meets it.
  return ShapeCommand<&CInstance::Collision_Line>(self, x1, y1, x2, y2, obj, prec, notme, list, [&](ShapeQuery& q) {
    SearchAround(x1, y1, x2, y2, collisionResultCollisionLine, &q);
  });
}

CInstance* Command_InstancePosition(float x, float y, int obj, CDS_List* list) {
  if (Run_Room == nullptr) return nullptr;
  return Scan(nullptr, obj, false, list, [&](CInstance* c) { return c->Collision_Point(x, y, true); });
}

bool Command_ObjectAt(float x, float y, int obj) { return Command_InstancePosition(x, y, obj, nullptr) != nullptr; }

CInstance* Command_InstancePlace(CInstance* self, float x, float y, int obj, CDS_List* list) {
  if (Run_Room == nullptr) return nullptr;
  const int path = ShouldUseFastCollision(obj, nullptr);
  if (path == -1) return nullptr;
  if (path == 1) {
    StartTreeSearch(obj, list);
    if ((self->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY) != 0) self->Compute_BoundingBox(true);
    const InstanceBBox kept = self->i_bbox;
    AtProbe(self, x, y, [&] {
      if ((self->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY) != 0) self->Compute_BoundingBox(false);
      SearchWithBox(self, collisionResultInstancePlace);
    });
    self->i_bbox = kept;
    return s_instancePtr;
  }
  CInstance* hit = nullptr;
  AtProbe(self, x, y, [&] {
    hit = Scan(self, obj, false, list, [&](CInstance* c) { return c->Collision_Instance(self, true); });
  });
  return hit;
}

bool Command_IsMeeting(CInstance* self, int obj, float x, float y) {
  return Command_InstancePlace(self, x, y, obj, nullptr) != nullptr;
}

bool Command_IsFree(CInstance* self, float x, float y) {
  if (Run_Room == nullptr) return true;
  if (option_use_fast_collision) return TreeIsClear(self, x, y, kAll, collisionResultIsFree);
  bool free = true;
  AtProbe(self, x, y, [&] {
    for (CInstance* inst = Run_Room->m_Active.m_pFirst; inst != nullptr && free; inst = inst->m_pNext)
      if ((inst->m_InstFlags & INSTANCE_FLAG_SOLID) != 0 && inst->Collision_Instance(self, true)) free = false;
  });
  return free;
}

bool Command_IsEmpty(CInstance* self, float x, float y, int obj) {
  if (Run_Room == nullptr) return true;
  if (ShouldUseFastCollision(obj, nullptr) == 1) return TreeIsClear(self, x, y, obj, collisionResultIsEmpty);
  if (obj != kAll && obj < kFirstInstanceId && g_ObjectHash.Find(obj) == nullptr) return true;
  bool empty = true;
  AtProbe(self, x, y, [&] {
    ForEachCandidate(obj, [&](CInstance* candidate) {
      if (obj >= kFirstInstanceId && !candidate->IsActive()) return true;
      if (candidate->Collision_Instance(self, true)) empty = false;
      return empty;
    });
  });
  return empty;
}

int Command_InstanceNumber(int obj) {
  if (Run_Room == nullptr) return 0;
  int count = 0;
  ForEachCandidate(obj, [&](CInstance* inst) {
    if (inst->IsActive()) ++count;
    return true;
  });
  if (obj == kAll || obj >= kFirstInstanceId || g_ObjectHash.Find(obj) == nullptr) return count;
  // Instances changed into the object or being activated are not in its lists yet.
  for (const List<CInstance*>* queue : {&g_InstanceChangeArray, &g_InstanceActivateDeactive}) {
    for (int k = 0; k < queue->count; ++k) {
      CInstance* inst = queue->items[k];
      if (inst != nullptr && inst->IsActive() && inst->i_objectindex == obj) ++count;
    }
  }
  return count;
}

CInstance* Command_InstanceNearest(float x, float y, int obj) {
  return Extreme(x, y, obj, 3.4028235e38f, [](float d, float best) { return d < best; });
}

CInstance* Command_InstanceFurthest(float x, float y, int obj) {
  return Extreme(x, y, obj, -1.0f, [](float d, float best) { return d > best; });
}
