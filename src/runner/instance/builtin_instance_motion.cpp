// Built-in instance variables of position, motion, identity, alarms, flags, depth and the bounding box.
#include <cmath>

#include "runner/collision/collision.h"
#include "runner/instance/builtin_instance_access.h"
#include "runner/instance/builtin_instance_variables.h"
#include "runner/step/instance_change_depth.h"

namespace {
// The number narrowed to single precision and rounded, ties to even, is not 0.
bool NarrowedNonZero(RValue* value) { return RoundedInt(SinglePrecision(value)) != 0; }
// Maps an array index to an alarm slot. The unsigned cast pushes negatives past the limit as well,
// so alarm[-1] and alarm[12] both use slot 0, while alarm[5] uses slot 5.
int AlarmSlot(int arrayIndex) {
  return static_cast<uint32_t>(arrayIndex) < static_cast<uint32_t>(INSTANCE_ALARM_COUNT) ? arrayIndex : 0;
}
// The bounding box, recomputed first when it is out of date.
InstanceBBox const& BBox(CInstance* inst) {
  // Recomputing here passes true, so reading bbox_left of a moved instance refreshes both the box
  // and its collision-tree entry.
  if (HasInstanceFlag(inst, INSTANCE_FLAG_BBOX_DIRTY)) inst->Compute_BoundingBox(true);
  return inst->i_bbox;
}
}  // namespace

// x and y go through SetPosition, which marks the box dirty. The previous and start positions,
// friction and gravity are stored directly. The speed and direction setters recompute the other
// pair.
MX_INSTANCE_GET(GV_X, inst->i_x)
MX_INSTANCE_SET(SV_X, inst->SetPosition(SinglePrecision(value), inst->i_y))
MX_INSTANCE_GET(GV_Y, inst->i_y)
MX_INSTANCE_SET(SV_Y, inst->SetPosition(inst->i_x, SinglePrecision(value)))
MX_INSTANCE_GET(GV_XPrevious, inst->i_xprevious)
MX_INSTANCE_SET(SV_XPrevious, inst->i_xprevious = SinglePrecision(value))
MX_INSTANCE_GET(GV_YPrevious, inst->i_yprevious)
MX_INSTANCE_SET(SV_YPrevious, inst->i_yprevious = SinglePrecision(value))
MX_INSTANCE_GET(GV_XStart, inst->i_xstart)
MX_INSTANCE_SET(SV_XStart, inst->i_xstart = SinglePrecision(value))
MX_INSTANCE_GET(GV_YStart, inst->i_ystart)
MX_INSTANCE_SET(SV_YStart, inst->i_ystart = SinglePrecision(value))
MX_INSTANCE_GET(GV_Hspeed, inst->i_hspeed)
MX_INSTANCE_SET(SV_HSpeed, inst->SetHspeed(SinglePrecision(value)))
MX_INSTANCE_GET(GV_Vspeed, inst->i_vspeed)
MX_INSTANCE_SET(SV_VSpeed, inst->SetVspeed(SinglePrecision(value)))
MX_INSTANCE_GET(GV_Direction, inst->i_direction)
MX_INSTANCE_SET(SV_Direction, inst->SetDirection(SinglePrecision(value)))
MX_INSTANCE_GET(GV_Speed, inst->i_speed)
MX_INSTANCE_SET(SV_Speed, inst->SetSpeed(SinglePrecision(value)))
MX_INSTANCE_GET(GV_Friction, inst->i_friction)
MX_INSTANCE_SET(SV_Friction, inst->i_friction = SinglePrecision(value))
MX_INSTANCE_GET(GV_Gravity, inst->i_gravity)
MX_INSTANCE_SET(SV_Gravity, inst->i_gravity = SinglePrecision(value))
MX_INSTANCE_GET(GV_GravityDir, inst->i_gravitydir)
MX_INSTANCE_SET(SV_GravityDir, inst->i_gravitydir = SinglePrecision(value))
MX_INSTANCE_GET(GV_InCollisionTree, HasInstanceFlag(inst, INSTANCE_FLAG_IN_COLLISION_TREE) ? 1 : 0)
MX_INSTANCE_GET(GV_ObjectIndex, inst->i_objectindex)
MX_INSTANCE_GET(GV_Id, inst->i_id)

MX_GETVAR(GV_Alarm) {
  CInstance* inst = AsInstance(self);
  if (inst == nullptr) return NoInstance(out);
  return ResultReal(out, inst->GetTimer(AlarmSlot(arrayIndex)));
}
MX_SETVAR(SV_Alarm) {
  CInstance* inst = AsInstance(self);
  if (inst == nullptr) return false;
  // The value is narrowed and then floored: 2.7 sets 2 and -0.5 sets -1.
  inst->SetTimer(AlarmSlot(arrayIndex), DoubleToInt32(std::floor(SinglePrecision(value))));
  return true;
}

MX_INSTANCE_GET(GV_Solid, HasInstanceFlag(inst, INSTANCE_FLAG_SOLID) ? 1 : 0)
MX_SETVAR(SV_Solid) {
  (void)arrayIndex;
  CInstance* inst = AsInstance(self);
  if (inst == nullptr) return false;
  // Rounding is ties to even, so 0.5 clears solid and 1.5 sets it. Setting also marks the box
  // dirty and tells the collision structure; clearing only drops the flag.
  if (NarrowedNonZero(value)) {
    inst->m_InstFlags |= INSTANCE_FLAG_SOLID | INSTANCE_FLAG_BBOX_DIRTY;
    CollisionMarkDirty(inst);
  } else {
    inst->m_InstFlags &= ~INSTANCE_FLAG_SOLID;
  }
  return true;
}
// visible and persistent use the same rounded test as solid but update no derived state.
MX_INSTANCE_GET(GV_Visible, HasInstanceFlag(inst, INSTANCE_FLAG_VISIBLE) ? 1 : 0)
MX_INSTANCE_SET(SV_Visible, SetInstanceFlag(inst, INSTANCE_FLAG_VISIBLE, NarrowedNonZero(value)))
MX_INSTANCE_GET(GV_Persistent, HasInstanceFlag(inst, INSTANCE_FLAG_PERSISTENT) ? 1 : 0)
MX_INSTANCE_SET(SV_Persistent, SetInstanceFlag(inst, INSTANCE_FLAG_PERSISTENT, NarrowedNonZero(value)))

MX_INSTANCE_GET(GV_Depth, inst->i_depth)
MX_SETVAR(SV_Depth) {
  (void)arrayIndex;
  CInstance* inst = AsInstance(self);
  if (inst == nullptr) return false;
  float depth = SinglePrecision(value);
  // An equal depth queues nothing. NaN never compares equal, so assigning NaN always stores it and
  // adds the instance to g_InstanceChangeDepth.
  if (depth == inst->i_depth) return true;
  inst->i_depth = depth;
  g_InstanceChangeDepth.Add(inst);
  return true;
}

// The edges are the last covered pixels, as Compute_BoundingBox stores them after its one-pixel
// adjustment.
MX_INSTANCE_GET(GV_Bbl, BBox(inst).left)
MX_INSTANCE_GET(GV_Bbr, BBox(inst).right)
MX_INSTANCE_GET(GV_Bbt, BBox(inst).top)
MX_INSTANCE_GET(GV_Bbb, BBox(inst).bottom)
