#include "gameplay/motion_functions.h"

#include <cmath>
#include <cstdint>

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/random.h"
#include "core/float_to_int.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/collision/spatial_queries.h"
#include "runner/instance/instance.h"
#include "runner/instance/motion_commands.h"
#include "runner/instance/with_iterator.h"

namespace {
constexpr int kRandomPlacementTries = 100;
constexpr double kNoDistance = 1000000.0;
constexpr double kSnapTolerance = 0.001;
constexpr int kTargetSelf = -1, kTargetOther = -2, kTargetAll = -3, kTargetNoone = -4;

// Nearest integer, halves to even (the checked conversions give their minimum for NaN and out-of-range
// values).
int64_t Nearest(double v) { return DoubleToInt64(std::nearbyint(v)); }
int32_t Nearest32(float v) { return DoubleToInt32(std::nearbyint(static_cast<double>(v))); }

// The bounding box, recomputed first when it is out of date.
const InstanceBBox& FreshBox(CInstance* inst) {
  if ((inst->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY) != 0) inst->Compute_BoundingBox(true);
  return inst->i_bbox;
}

// One axis of move_wrap: below -margin the coordinate gains extent + 2 margin; then, read again, above
// extent + margin it loses them.
void WrapAxis(CInstance* self, float CInstance::*axis, float extent, float margin) {
  auto set = [&](float v) {
    axis == &CInstance::i_x ? self->SetPosition(v, self->i_y) : self->SetPosition(self->i_x, v);
  };
  if (self->*axis < -margin) set(self->*axis + extent + 2.0f * margin);
  if (self->*axis > extent + margin) set(self->*axis - extent - 2.0f * margin);
}

// The distance between two boxes along one axis: the gap when they are apart, else 0.
float BoxGap(int32_t selfLow, int32_t selfHigh, int32_t low, int32_t high) {
  if (selfHigh < low) return static_cast<float>(static_cast<int64_t>(selfHigh) - low);
  if (high < selfLow) return static_cast<float>(static_cast<int64_t>(selfLow) - high);
  return 0.0f;
}

// The distance from a coordinate to a closed interval (0 inside).
double IntervalGap(double v, int32_t low, int32_t high) {
  if (v < low) return v - low;
  if (v > high) return v - high;
  return 0.0;
}

// A coordinate snapped down to a multiple of `snap` (the quotient in single precision).
int64_t SnapDown(int64_t v, int snap) {
  return snap * DoubleToInt64(std::floor(static_cast<float>(v) / static_cast<float>(snap)));
}

// The contact moves: direction and maximum distance, then the command against solid or all instances.
void DirectionalMove(CInstance* self, int argc, RValue* args, void (*move)(CInstance*, float, float, bool),
                     bool all) {
  const float direction = ArgFloat(argc, args, 0), maxDistance = ArgFloat(argc, args, 1);
  if (self != nullptr) move(self, direction, maxDistance, all);
}

// Whether |c - round(c / snap) x snap| stays below the tolerance (a snap of 0 or below is not tested).
bool OnGrid(double c, double snap) {
  return snap <= 0.0 || std::fabs(c - static_cast<double>(Nearest(c / snap)) * snap) < kSnapTolerance;
}
}  // namespace

MX_BUILTIN(F_MotionSet) {
  const float direction = ArgFloat(argc, args, 0), speed = ArgFloat(argc, args, 1);
  QJZSL_motion_set(self, direction, speed);
}

MX_BUILTIN(F_MotionAdd) {
  const float direction = ArgFloat(argc, args, 0), speed = ArgFloat(argc, args, 1);
  if (self != nullptr) self->AddTo_Speed(direction, speed);
}

MX_BUILTIN(F_MoveTowardsPoint) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1), speed = ArgFloat(argc, args, 2);
  if (self != nullptr) Command_MoveTowards(self, x, y, speed);
}

MX_BUILTIN(F_MoveSnap) {
  const float hsnap = ArgFloat(argc, args, 0), vsnap = ArgFloat(argc, args, 1);
  QJZSL_move_snap(self, hsnap, vsnap);
}

MX_BUILTIN(F_MoveWrap) {
  const bool horizontal = ArgBool(argc, args, 0), vertical = ArgBool(argc, args, 1);
  const float margin = ArgFloat(argc, args, 2);
  if (self == nullptr || Run_Room == nullptr) return;
  if (horizontal) WrapAxis(self, &CInstance::i_x, static_cast<float>(Run_Room->m_width), margin);
  if (vertical) WrapAxis(self, &CInstance::i_y, static_cast<float>(Run_Room->m_height), margin);
}

MX_BUILTIN(F_MoveBounceSolid) {
  const bool advanced = ArgBool(argc, args, 0);
  if (self != nullptr) Command_Bounce(self, advanced, false);
}

MX_BUILTIN(F_MoveBounceAll) {
  const bool advanced = ArgBool(argc, args, 0);
  if (self != nullptr) Command_Bounce(self, advanced, true);
}

MX_BUILTIN(F_MoveContact) {
  const float direction = ArgFloat(argc, args, 0);
  if (self == nullptr) return;
  if (Command_IsFree(self, self->i_x, self->i_y))
    Command_MoveContact(self, direction, -1.0f, false);
  else
    Command_MoveOutside(self, direction, -1.0f, false);
}

MX_BUILTIN(F_MoveContactSolid) { DirectionalMove(self, argc, args, Command_MoveContact, false); }
MX_BUILTIN(F_MoveContactAll) { DirectionalMove(self, argc, args, Command_MoveContact, true); }
MX_BUILTIN(F_MoveOutsideSolid) { DirectionalMove(self, argc, args, Command_MoveOutside, false); }
MX_BUILTIN(F_MoveOutsideAll) { DirectionalMove(self, argc, args, Command_MoveOutside, true); }

// Up to 100 tries at a random free place (x drawn before y in every try), keeping the box inside the room
// when the instance has a sprite or mask. A range of 0 draws 0 (the generator still steps), so that axis
// stays at its offset.
MX_BUILTIN(F_MoveRandom) {
  const int hsnap = ArgInt32(argc, args, 0), vsnap = ArgInt32(argc, args, 1);
  Move_RandomPlace(self, hsnap, vsnap, kRandomPlacementTries);
}

void Move_RandomPlace(CInstance* self, int hsnap, int vsnap, int tries) {
  if (self == nullptr || Run_Room == nullptr) return;
  const float width = static_cast<float>(Run_Room->m_width), height = static_cast<float>(Run_Room->m_height);
  int64_t xoff = 0, yoff = 0, xmax = Run_Room->m_width, ymax = Run_Room->m_height;
  if (Sprite_Exists(self->i_spriteindex) || Sprite_Exists(self->i_maskindex)) {
    const InstanceBBox& box = FreshBox(self);
    xoff = Nearest32(self->i_x - static_cast<float>(box.left));
    xmax = Nearest32(width + self->i_x - static_cast<float>(box.right));
    yoff = Nearest32(self->i_y - static_cast<float>(box.top));
    ymax = Nearest32(height + self->i_y - static_cast<float>(box.bottom));
  }
  // The ranges of 32-bit bounds, narrowed as the generator takes them.
  const int rx = static_cast<int>(xmax - xoff), ry = static_cast<int>(ymax - yoff);
  for (int t = 0; t < tries; ++t) {
    int64_t x = xoff + QJRandom(rx);
    int64_t y = yoff + QJRandom(ry);
    if (hsnap > 0) x = SnapDown(x, hsnap);
    if (vsnap > 0) y = SnapDown(y, vsnap);
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (Command_IsFree(self, fx, fy)) {
      self->SetPosition(fx, fy);
      return;
    }
  }
}

MX_BUILTIN(F_PlaceFree) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  Result_SetReal(result, QJZSL_place_free(self, x, y) ? 1.0 : 0.0);
}

MX_BUILTIN(F_PlaceEmpty) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  const int obj = argc == 3 ? ArgInt32(argc, args, 2) : kTargetAll;
  Result_SetReal(result, self != nullptr && Command_IsEmpty(self, x, y, obj) ? 1.0 : 0.0);
}

MX_BUILTIN(F_PlaceMeeting) {
  Result_SetReal(result, 0.0);
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  int obj = ArgInt32(argc, args, 2);
  if (obj == kTargetSelf && self != nullptr) obj = self->i_id;
  if (obj == kTargetOther && other != nullptr) obj = other->i_id;
  if (obj == kTargetNoone || self == nullptr) return;
  if (Command_IsMeeting(self, obj, x, y)) Result_SetReal(result, 1.0);
}

MX_BUILTIN(F_PlaceSnapped) {
  Result_SetReal(result, 0.0);
  const double hsnap = ArgReal(argc, args, 0), vsnap = ArgReal(argc, args, 1);
  if (self == nullptr) return;
  if (OnGrid(self->i_x, hsnap) && OnGrid(self->i_y, vsnap)) Result_SetReal(result, 1.0);
}

MX_BUILTIN(F_DistanceToPoint) {
  Result_SetReal(result, 0.0);
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  if (self == nullptr) return;
  const InstanceBBox& box = FreshBox(self);
  const double dx = IntervalGap(x, box.left, box.right), dy = IntervalGap(y, box.top, box.bottom);
  Result_SetReal(result, std::sqrt(dx * dx + dy * dy));
}

// The smallest box gap to a live target other than the caller, in single precision; 1000000 when none.
MX_BUILTIN(F_DistanceToObject) {
  Result_SetReal(result, kNoDistance);
  const int obj = ArgInt32(argc, args, 0);
  if (self == nullptr) return;
  float best = static_cast<float>(kNoDistance);
  for (WithObjIterator it(obj, self, other, false); CInstance* target = *it; it.Next()) {
    if (target == self || !target->IsActive()) continue;
    const InstanceBBox& own = FreshBox(self);
    const InstanceBBox& box = FreshBox(target);
    const float gx = BoxGap(own.left, own.right, box.left, box.right);
    const float gy = BoxGap(own.top, own.bottom, box.top, box.bottom);
    const float distance = std::sqrt(gx * gx + gy * gy);
    if (distance < best) best = distance;
  }
  Result_SetReal(result, best);
}

void QJZSL_motion_set(CInstance* self, float direction, float speed) {
  if (self == nullptr) return;
  self->SetDirection(direction);
  self->SetSpeed(speed);
}

void QJZSL_move_snap(CInstance* self, float hsnap, float vsnap) {
  if (self != nullptr) Command_Snap(self, hsnap, vsnap);
}

bool QJZSL_place_free(CInstance* self, float x, float y) {
  return self != nullptr && Command_IsFree(self, x, y);
}
