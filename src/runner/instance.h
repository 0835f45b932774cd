#pragma once
// CInstance: an instance of an object type in a room, a script object of kind 1 whose instance variables
// live in a slot array. Its built-in fields and the operations that keep their derived state consistent
// (bounding box, plain-draw flag, motion components, path record).
#include <cstdint>

#include "core/hash_table.h"
#include "script/handled_instances.h"
#include "script/object_base.h"

class CObjectTW;
class CPhysicsObject;
class CSkeletonInstance;

// m_InstFlags bits: an instance with neither of the first two is active.
enum : uint32_t {
  INSTANCE_FLAG_MARKED = 0x1,       // marked for removal
  INSTANCE_FLAG_DEACTIVATED = 0x2,
  INSTANCE_FLAG_BBOX_DIRTY = 0x8,
  INSTANCE_FLAG_VISIBLE = 0x10,
  INSTANCE_FLAG_SOLID = 0x20,
  INSTANCE_FLAG_PERSISTENT = 0x40,
  INSTANCE_FLAG_PRECISE = 0x200,
  INSTANCE_FLAG_ON_LAYER = 0x400,
  INSTANCE_FLAG_TIMELINE_RUNNING = 0x800,
  INSTANCE_FLAG_TIMELINE_LOOP = 0x1000,
  INSTANCE_FLAG_PLAIN_DRAW = 0x4000,  // scale 1 and 1, angle 0, alpha 1, blend 0xFFFFFF
  INSTANCE_FLAG_IN_COLLISION_TREE = 0x8000,
};

constexpr int INSTANCE_ALARM_COUNT = 12;

// The path and time-line record of an instance, made on first use; 13 fields of 32 bits.
struct CPathAndTimeline {
  int32_t i_pathindex = -1;
  float i_pathposition = 0.0f;
  float i_pathpositionprevious = 0.0f;
  float i_pathspeed = 0.0f;
  float i_pathscale = 0.0f;
  float i_pathorientation = 0.0f;
  int32_t i_pathend = 0;
  float i_pathxstart = 0.0f;
  float i_pathystart = 0.0f;
  int32_t i_timelineindex = -1;
  float i_timelineprevposition = 0.0f;
  float i_timelineposition = 0.0f;
  float i_timelinespeed = 1.0f;
};
static_assert(sizeof(CPathAndTimeline) == 13 * 4);

struct InstanceBBox {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

class CInstance : public QJObjectBase {
 public:
  // An instance with the given id and object index at (x, y), its slot array sized by the instance-variable
  // count with every slot unset. It is not registered anywhere.
  CInstance(float x, float y, int id, int objectIndex, bool flag);
  ~CInstance() override;

  CObjectTW* m_pObject = nullptr;
  CPhysicsObject* m_pPhysicsObject = nullptr;  // null without a body
  CSkeletonInstance* m_pSkeletonAnimation = nullptr;
  uint32_t m_InstFlags = 0;
  int32_t i_id = 0;
  int32_t i_objectindex = -1;
  int32_t i_spriteindex = -1;
  float i_imageindex = 0.0f;
  float i_imagespeed = 1.0f;
  float i_imagescalex = 1.0f;
  float i_imagescaley = 1.0f;
  float i_imageangle = 0.0f;
  float i_imagealpha = 1.0f;
  uint32_t i_imageblend = 0xFFFFFF;
  float i_x = 0.0f;
  float i_y = 0.0f;
  float i_xstart = 0.0f;
  float i_ystart = 0.0f;
  float i_xprevious = 0.0f;
  float i_yprevious = 0.0f;
  float i_direction = 0.0f;
  float i_speed = 0.0f;
  float i_friction = 0.0f;
  float i_gravitydir = 270.0f;
  float i_gravity = 0.0f;
  float i_hspeed = 0.0f;
  float i_vspeed = 0.0f;
  InstanceBBox i_bbox;  // valid while INSTANCE_FLAG_BBOX_DIRTY is clear
  int32_t i_timer[INSTANCE_ALARM_COUNT];
  CPathAndTimeline* m_pPathAndTimeline = nullptr;
  int32_t m_nLayerID = -1;
  int32_t i_maskindex = -1;
  CInstance* m_pNext = nullptr;  // links in the room's active or deactivated list
  CInstance* m_pPrev = nullptr;
  float i_depth = 0.0f;
  float m_nSkeletonFrameCount = -1.0f;  // frame count last seen by GetImageIndex
  CHandledInstanceLink m_handledLink;

  bool IsMarked() const { return (m_InstFlags & INSTANCE_FLAG_MARKED) != 0; }
  bool IsDeactivated() const { return (m_InstFlags & INSTANCE_FLAG_DEACTIVATED) != 0; }
  bool IsActive() const { return (m_InstFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED)) == 0; }

  // The path and time-line record, made with its defaults when missing.
  CPathAndTimeline* PathAndTimeline();

  // Recomputes the bounding box from position, sprite or mask, scale and angle; clears the dirty flag.
  void Compute_BoundingBox(bool updateTree);
  // Direction and speed from the two speed components.
  void Compute_Speed1();
  float GetImageIndex();
  float GetImageNumber();
  // Alarm i (0..11), else -1. SetTimer ignores other i.
  int GetTimer(int i) const;
  void SetTimer(int i, int value);
  void Set_MaskIndex(int mask);
  void SetDirection(float direction);
  void SetSpeed(float speed);
  void SetHspeed(float hspeed);
  void SetVspeed(float vspeed);
  void SetImageScaleX(float scale);
  void SetImageScaleY(float scale);
  void SetImageAngle(float angle);
  // Sets or clears INSTANCE_FLAG_PLAIN_DRAW from scale, angle, alpha and blend.
  void UpdatePlainDrawFlag();
  // Stores p clamped to 0..1 (NaN gives 1), making the path record when missing.
  void SetPathPosition(float p);
  void SetPathPositionPrevious(float p);
  void SetPosition(float x, float y);
  void SetSpriteIndex(int sprite);

  // Instance id (100000 and above) -> instance; 512 buckets.
  static Hash<CInstance> ms_ID2Instance;

 private:
  // Sets the dirty flag and tells the collision structure.
  void MarkDirty();
  // The speed components from direction and speed, snapped.
  void Compute_Speed2();
};

// Deletes every instance held by the id map and frees the map's nodes.
void FINALIZE_Instance_Class();
