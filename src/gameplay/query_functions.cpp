#include "gameplay/query_functions.h"

#include <cstdlib>
#include <vector>

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "core/float_to_int.h"
#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "runner/collision/collision.h"
#include "runner/collision/spatial_queries.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/object/object_type.h"

namespace {
constexpr double kNoone = -4.0;
constexpr int kAll = -3, kSelf = -1, kOther = -2;
constexpr int kFirstInstanceId = 100000;

void SetId(RValue& result, const CInstance* inst) { Result_SetReal(result, inst != nullptr ? inst->i_id : kNoone); }

// One found instance while ordering a list result.
struct SortRecord {
  int32_t id;
  float key;  // squared distance of the instance's position from the reference point
};

int CompareRecords(const void* a, const void* b) {
  const float ka = static_cast<const SortRecord*>(a)->key, kb = static_cast<const SortRecord*>(b)->key;
  return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

void AppendId(CDS_List* list, double id) {
  RValue value{};
  value.kind = VALUE_REAL;
  value.val = id;
  list->Add(&value);
}

// The list forms: the caller's ds_list is looked up first (a missing one is reported and nothing runs); the
// query collects into a list of its own, whose instances are appended to the caller's list as ids, in the
// order found or by squared distance from (rx, ry). The result is the number found by this call.
template <typename Query>
void ListResult(RValue& result, int handle, bool ordered, float rx, float ry, Query query) {
  CDS_List* target = F_DsListGetCDS(handle);
  if (target == nullptr) return;
  CDS_List found;
  query(&found);
  const int count = found.Size();
  Result_SetReal(result, count);
  std::vector<SortRecord> records;
  records.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const auto* inst = static_cast<const CInstance*>(found.GetValue(i)->ptr);
    const float dx = inst->i_x - rx, dy = inst->i_y - ry;
    records.push_back({inst->i_id, dx * dx + dy * dy});
  }
  // An unstable sort: equal keys come out in no defined order.
  if (ordered && count > 1) std::qsort(records.data(), records.size(), sizeof(SortRecord), CompareRecords);
  for (const SortRecord& r : records) AppendId(target, r.id);
}

// The arguments every shape query shares after its shape: obj, precise, notme, then for lists the list
// handle and the ordered flag.
struct ShapeArgs {
  int obj;
  bool prec, notme;
  int list;
  bool ordered;
};
ShapeArgs ReadShapeArgs(int argc, RValue* args, int first) {
  const int obj = ArgInt32(argc, args, first);
  const bool prec = ArgBool(argc, args, first + 1), notme = ArgBool(argc, args, first + 2);
  const int list = ArgInt32(argc, args, first + 3);
  const bool ordered = ArgBool(argc, args, first + 4);
  return {obj, prec, notme, list, ordered};
}

using BoxCommand = CInstance* (*)(CInstance*, float, float, float, float, int, bool, bool, CDS_List*);

// collision_rectangle, collision_ellipse and collision_line: x1, y1, x2, y2, then the shared arguments.
void BoxQuery(RValue& result, CInstance* self, int argc, RValue* args, BoxCommand command) {
  const float x1 = ArgFloat(argc, args, 0), y1 = ArgFloat(argc, args, 1);
  const float x2 = ArgFloat(argc, args, 2), y2 = ArgFloat(argc, args, 3);
  const ShapeArgs a = ReadShapeArgs(argc, args, 4);
  SetId(result, command(self, x1, y1, x2, y2, a.obj, a.prec, a.notme, nullptr));
}
// Their list forms, ordered from (rx, ry): the box's centre, or the line's first end.
void BoxQueryList(RValue& result, CInstance* self, int argc, RValue* args, BoxCommand command, bool fromFirstEnd) {
  const float x1 = ArgFloat(argc, args, 0), y1 = ArgFloat(argc, args, 1);
  const float x2 = ArgFloat(argc, args, 2), y2 = ArgFloat(argc, args, 3);
  const ShapeArgs a = ReadShapeArgs(argc, args, 4);
  const float rx = fromFirstEnd ? x1 : (x1 + x2) / 2.0f, ry = fromFirstEnd ? y1 : (y1 + y2) / 2.0f;
  ListResult(result, a.list, a.ordered, rx, ry, [&](CDS_List* found) {
    command(self, x1, y1, x2, y2, a.obj, a.prec, a.notme, found);
  });
}

// The tree road of position_meeting: the first instance of the object argument whose precise shape covers
// the integer point ends the search.
struct PointMeeting {
  int obj;
  int x, y;
  bool met;
};
bool Matches(const CInstance* inst, int obj) {
  if (obj == kAll) return true;
  if (obj >= kFirstInstanceId) return inst->i_id == obj;
  return inst->i_objectindex == obj || (inst->m_pObject != nullptr && inst->m_pObject->IsDecendentOf(obj));
}
bool PointMeetingResult(CInstance* candidate, void* user) {
  auto* q = static_cast<PointMeeting*>(user);
  const QJObjectBase* object = candidate;
  if (!candidate->IsActive() || object->m_kind != OBJECT_KIND_INSTANCE || !Matches(candidate, q->obj)) return true;
  if (!candidate->Collision_Point(static_cast<float>(q->x), static_cast<float>(q->y), true)) return true;
  q->met = true;
  return false;
}

// position_meeting with the point as reals and as the integers the tree road tests.
bool PositionMeeting(CInstance* self, CInstance* other, float x, float y, int ix, int iy, int obj) {
  if (obj == kSelf && self != nullptr) obj = self->i_id;
  if (obj == kOther && other != nullptr) obj = other->i_id;
  const int road = ShouldUseFastCollision(obj, nullptr);
  if (road == 2) return Command_ObjectAt(x, y, obj);
  if (road != 1) return false;
  UpdateTree();
  if (g_tree == nullptr) return false;
  PointMeeting query{obj, ix, iy, false};
  const int point[2] = {ix, iy};
  g_tree->Search(point, point, PointMeetingResult, &query);
  return query.met;
}
}  // namespace

MX_BUILTIN(F_CollisionPoint) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  const ShapeArgs a = ReadShapeArgs(argc, args, 2);
  SetId(result, Command_CollisionPoint(self, x, y, a.obj, a.prec, a.notme, nullptr));
}

MX_BUILTIN(F_CollisionPointList) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  const ShapeArgs a = ReadShapeArgs(argc, args, 2);
  ListResult(result, a.list, a.ordered, x, y, [&](CDS_List* found) {
    Command_CollisionPoint(self, x, y, a.obj, a.prec, a.notme, found);
  });
}

MX_BUILTIN(F_CollisionRectangle) { BoxQuery(result, self, argc, args, Command_CollisionRectangle); }
MX_BUILTIN(F_CollisionRectangleList) { BoxQueryList(result, self, argc, args, Command_CollisionRectangle, false); }

// A circle is the ellipse of its bounding square.
MX_BUILTIN(F_CollisionCircle) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1), r = ArgFloat(argc, args, 2);
  const ShapeArgs a = ReadShapeArgs(argc, args, 3);
  SetId(result, Command_CollisionEllipse(self, x - r, y - r, x + r, y + r, a.obj, a.prec, a.notme, nullptr));
}

MX_BUILTIN(F_CollisionCircleList) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1), r = ArgFloat(argc, args, 2);
  const ShapeArgs a = ReadShapeArgs(argc, args, 3);
  ListResult(result, a.list, a.ordered, x, y, [&](CDS_List* found) {
    Command_CollisionEllipse(self, x - r, y - r, x + r, y + r, a.obj, a.prec, a.notme, found);
  });
}

MX_BUILTIN(F_CollisionEllipse) { BoxQuery(result, self, argc, args, Command_CollisionEllipse); }
MX_BUILTIN(F_CollisionEllipseList) { BoxQueryList(result, self, argc, args, Command_CollisionEllipse, false); }
MX_BUILTIN(F_CollisionLine) { BoxQuery(result, self, argc, args, Command_CollisionLine); }
MX_BUILTIN(F_CollisionLineList) { BoxQueryList(result, self, argc, args, Command_CollisionLine, true); }

MX_BUILTIN(F_InstancePosition) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  const int obj = ArgInt32(argc, args, 2);
  SetId(result, Command_InstancePosition(x, y, obj, nullptr));
}

MX_BUILTIN(F_InstancePositionList) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  const int obj = ArgInt32(argc, args, 2), list = ArgInt32(argc, args, 3);
  const bool ordered = ArgBool(argc, args, 4);
  ListResult(result, list, ordered, x, y, [&](CDS_List* found) { Command_InstancePosition(x, y, obj, found); });
}

MX_BUILTIN(F_InstancePlace) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  const int obj = ArgInt32(argc, args, 2);
  SetId(result, self != nullptr ? Command_InstancePlace(self, x, y, obj, nullptr) : nullptr);
}

// Ordered from the place tested, not from where the caller stands.
MX_BUILTIN(F_InstancePlaceList) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  const int obj = ArgInt32(argc, args, 2), list = ArgInt32(argc, args, 3);
  const bool ordered = ArgBool(argc, args, 4);
  ListResult(result, list, ordered, x, y, [&](CDS_List* found) {
    if (self != nullptr) Command_InstancePlace(self, x, y, obj, found);
  });
}

MX_BUILTIN(F_PositionEmpty) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  Result_SetReal(result, Command_ObjectAt(x, y, kAll) ? 0.0 : 1.0);
}

MX_BUILTIN(F_PositionMeeting) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  const int obj = ArgInt32(argc, args, 2);
  const int ix = ArgInt32(argc, args, 0), iy = ArgInt32(argc, args, 1);
  Result_SetReal(result, PositionMeeting(self, other, x, y, ix, iy, obj) ? 1.0 : 0.0);
}

MX_BUILTIN(F_PositionDestroy) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  Command_DestroyAt(x, y);
}

MX_BUILTIN(F_PositionChange) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  const int obj = ArgInt32(argc, args, 2);
  const bool performEvents = ArgBool(argc, args, 3);
  Command_ChangeAt(x, y, obj, performEvents);
}

bool QJZSL_position_meeting(CInstance* self, CInstance* other, float x, float y, int obj) {
  return PositionMeeting(self, other, x, y, DoubleToInt32Wrap(x), DoubleToInt32Wrap(y), obj);
}
