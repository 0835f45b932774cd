#pragma once
// CInstance: an instance of an object type in a room, a script object of kind 1 whose instance variables
// live in a slot array. Its built-in fields and the operations that keep their derived state consistent
// (bounding box, plain-draw flag, motion components, path record).
#include <cstddef>
#include <cstdint>

#include "core/hash_table.h"
#include "runner/collision/collision_list.h"
#include "runner/instance/instance_pool.h"
#include "script/handled_instances.h"
#include "script/object_base.h"

class CCode;
class CObjectTW;
class IBuffer;
class tagIConsole;
class CPhysicsObject;
class CRoom;
class CSkeletonInstance;
struct CInstanceList;

// m_InstFlags bits: an instance with neither of the first two is active.
enum : uint32_t {
  INSTANCE_FLAG_MARKED = 0x1,       // marked for removal
  INSTANCE_FLAG_DEACTIVATED = 0x2,
  INSTANCE_FLAG_CREATED = 0x4,      // the Create event of a new instance has run
  INSTANCE_FLAG_BBOX_DIRTY = 0x8,
  INSTANCE_FLAG_VISIBLE = 0x10,
  INSTANCE_FLAG_SOLID = 0x20,
  INSTANCE_FLAG_PERSISTENT = 0x40,
  INSTANCE_FLAG_DESTROY_PERFORMED = 0x80,
  INSTANCE_FLAG_CARRIED_OVER = 0x100,  // from the previous room: no creation events at room start
  INSTANCE_FLAG_PRECISE = 0x200,
  INSTANCE_FLAG_ON_LAYER = 0x400,
  INSTANCE_FLAG_TIMELINE_RUNNING = 0x800,
  INSTANCE_FLAG_TIMELINE_LOOP = 0x1000,
  INSTANCE_FLAG_OUTSIDE = 0x2000,  // outside the room at the last outside check
  INSTANCE_FLAG_PLAIN_DRAW = 0x4000,  // scale 1 and 1, angle 0, alpha 1, blend 0xFFFFFF
  INSTANCE_FLAG_IN_COLLISION_TREE = 0x8000,
};

static_assert(INSTANCE_FLAG_MARKED == 0x1 && INSTANCE_FLAG_DEACTIVATED == 0x2 && INSTANCE_FLAG_CREATED == 0x4 &&
              INSTANCE_FLAG_BBOX_DIRTY == 0x8 && INSTANCE_FLAG_VISIBLE == 0x10 && INSTANCE_FLAG_SOLID == 0x20 &&
              INSTANCE_FLAG_PERSISTENT == 0x40 && INSTANCE_FLAG_DESTROY_PERFORMED == 0x80 &&
              INSTANCE_FLAG_CARRIED_OVER == 0x100 && INSTANCE_FLAG_PRECISE == 0x200 &&
              INSTANCE_FLAG_ON_LAYER == 0x400 && INSTANCE_FLAG_TIMELINE_RUNNING == 0x800 &&
              INSTANCE_FLAG_TIMELINE_LOOP == 0x1000 && INSTANCE_FLAG_OUTSIDE == 0x2000 &&
              INSTANCE_FLAG_PLAIN_DRAW == 0x4000 && INSTANCE_FLAG_IN_COLLISION_TREE == 0x8000);

constexpr int INSTANCE_ALARM_COUNT = 12;
static_assert(INSTANCE_ALARM_COUNT == 12);

// Fields of an instance's saved-game record before its variables: 44 without the path and time-line record.
constexpr int INSTANCE_RECORD_FIELDS = 58;
constexpr int INSTANCE_RECORD_PATH_FIELDS = 13;
static_assert(INSTANCE_RECORD_FIELDS == 58 && INSTANCE_RECORD_PATH_FIELDS == 13);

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
  // An instance with the given id at (x, y), bound to the object index (SetObjectIndex, joining the object's
  // lists when `addToObject`), its slot array sized by the instance-variable count with every slot unset,
  // its create stamp the current create counter. It is in no room and not in the id map.
  CInstance(float x, float y, int id, int objectIndex, bool addToObject);
  // Deletes its physics body and path record, leaves the collision tree and its object's lists, and deletes
  // its skeleton state.
  ~CInstance() override;
  // Instances live in the instance pool (runner/instance/instance_pool.h): one after another in creation order.
  static void* operator new(size_t size);
  static void operator delete(void* p);

  // The hot part: what the per-step passes read or write for every instance (the room-list walks, the event
  // passes' skip test, motion, animation, the bounding box, the collision pass and tree, drawing), packed in
  // the four cache lines after the script-object header and grouped by the passes that read them, so that a
  // pass over 50,000 instances reads two or three lines of each: links, skip test and sprite (every walk);
  // position, animation and the drawn look (drawing, animation, the box); motion and the test list (motion);
  // the dirty list, the box and the tree entry (the tree update). Member order is private to the process:
  // saved games, built-ins and the object model read and write the fields by name, never by offset.
  CInstance* m_pNext = nullptr;  // links in the room's active or deactivated list
  CInstance* m_pPrev = nullptr;
  int64_t m_CreateCounter = 0;  // create stamp: passes that began earlier skip the instance
  CObjectTW* m_pObject = nullptr;
  CSkeletonInstance* m_pSkeletonAnimation = nullptr;
  uint32_t m_InstFlags = 0;
  int32_t i_objectindex = -1;
  int32_t i_spriteindex = -1;
  int32_t i_maskindex = -1;

  float i_x = 0.0f;
  float i_y = 0.0f;
  float i_xprevious = 0.0f;
  float i_yprevious = 0.0f;
  float i_imageindex = 0.0f;
  float i_imagespeed = 1.0f;
  float i_imagescalex = 1.0f;
  float i_imagescaley = 1.0f;
  float i_imageangle = 0.0f;
  float i_imagealpha = 1.0f;
  uint32_t i_imageblend = 0xFFFFFF;
  float i_depth = 0.0f;
  // The collision tree's entries for it: the tree they belong to (a tree generation; a stale one means
  // none), how many there are, and (below) the box the last one was entered with.
  uint32_t m_treeGeneration = 0;
  int32_t m_treeEntries = 0;
  CPathAndTimeline* m_pPathAndTimeline = nullptr;

  float i_direction = 0.0f;
  float i_speed = 0.0f;
  float i_hspeed = 0.0f;
  float i_vspeed = 0.0f;
  float i_friction = 0.0f;
  float i_gravity = 0.0f;
  float i_gravitydir = 270.0f;
  float m_fSortedDepth = 0.0f;  // the depth under which the instance sits in the room's sorted list
  CollisionLink m_collisionTestLink;   // membership of the collision pass's test list

  CollisionLink m_collisionDirtyLink;  // membership of the collision tree's dirty list
  InstanceBBox i_bbox;  // valid while INSTANCE_FLAG_BBOX_DIRTY is clear
  int32_t m_treeBox[4] = {};  // min x, min y, max x, max y

  // The cold part: read by events, built-ins, room changes and saved games, not by every pass.
  int32_t m_collisionTestStamp = -1;  // the last tree-mode collision pass that tested it
  // The collision tree's leaf that holds its latest entry (the tree's leaf index, kept here rather than in
  // a map of the tree's); read only while m_treeGeneration names the current tree. Beside the test stamp,
  // whose line the collision pass writes every step for every tested instance.
  void* m_treeLeaf = nullptr;
  CPhysicsObject* m_pPhysicsObject = nullptr;  // null without a body
  int32_t i_id = 0;
  float i_xstart = 0.0f;
  float i_ystart = 0.0f;
  float m_nSkeletonFrameCount = -1.0f;  // frame count last seen by GetImageIndex
  int32_t i_timer[INSTANCE_ALARM_COUNT];
  CCode* m_pCreationCode = nullptr;     // the room placement's creation code (not owned)
  CCode* m_pPreCreationCode = nullptr;  // the room placement's pre-creation code (not owned)
  CObjectTW* m_pPrevObject = nullptr;   // the object left by a pending object change
  CInstanceList* m_pList = nullptr;  // the room list that holds the links above, null when unlinked
  uint32_t m_ListSerial = 0;         // that list's serial when the instance was linked
  int32_t m_nLayerID = -1;
  uint16_t m_nMouseOver = 2;  // history of the mouse enter and leave pass
  CHandledInstanceLink m_handledLink;

  // Read hints for walks that know their coming instances ahead of time, no effect on the instance: the
  // lines every walk and drawing read (links, flags, sprite, position, the drawn look), and those plus the
  // line of the tree update (dirty list, box, tree entry). Given a distance in bytes, the same lines of what
  // lies that far from this instance (the instance made that many pool slots after or before it, see
  // InstancePool_PrefetchAhead); any distance may be given, nothing is read.
  void PrefetchWalkLines(size_t distance = 0) const {
    InstancePool_PrefetchAhead(&m_pNext, distance);
    InstancePool_PrefetchAhead(&i_x, distance);
  }
  // The walk lines and both collision-list links: what a step event that moves or turns the instance
  // touches (it marks the instance for the tree update and the collision test).
  void PrefetchStepLines(size_t distance = 0) const {
    PrefetchWalkLines(distance);
    InstancePool_PrefetchAhead(&m_collisionTestLink, distance);
    InstancePool_PrefetchAhead(&m_collisionDirtyLink, distance);
  }
  // What the collision pass reads and writes of a tester: flags and object, the test-list link, the box and
  // the test stamp.
  void PrefetchTestLines(size_t distance = 0) const {
    InstancePool_PrefetchAhead(&m_InstFlags, distance);
    InstancePool_PrefetchAhead(&m_collisionTestLink, distance);
    InstancePool_PrefetchAhead(&i_bbox, distance);
    InstancePool_PrefetchAhead(&m_collisionTestStamp, distance);
  }
  void PrefetchTreeUpdateLines(size_t distance = 0) const {
    PrefetchWalkLines(distance);
    InstancePool_PrefetchAhead(&m_collisionDirtyLink, distance);
    InstancePool_PrefetchAhead(&m_treeLeaf, distance);
  }

  bool IsMarked() const { return (m_InstFlags & INSTANCE_FLAG_MARKED) != 0; }
  bool IsDeactivated() const { return (m_InstFlags & INSTANCE_FLAG_DEACTIVATED) != 0; }
  bool IsActive() const { return (m_InstFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED)) == 0; }

  // The path and time-line record, made with its defaults when missing.
  CPathAndTimeline* PathAndTimeline();

  // Changes the id; with `updateTable` the id map's node moves to the new id (appended to its chain).
  void SetID(int id, bool updateTable);
  // Binds to an object type: its mask, depth, solid/visible/persistent flags and sprite; -1 is stored as 0.
  // An index that names no object leaves the instance without one.
  void SetObjectIndex(int objectIndex, bool addToObject);
  // The immediate part of an object change: queued once, the first object kept as the previous one, the new
  // object's settings taken; object lists are not touched.
  void ChangeObjectIndex(int objectIndex);
  // The deferred part: leaves the previous object's lists, joins the new one's, and re-sorts the instance
  // into the room's active list by depth (unless deactivated).
  void RelinkObjectTypes();
  // Sets or clears the deactivated flag; a change marks the room's lists for rebuilding.
  void SetDeactivated(bool deactivate);
  // Copies another instance's state (not its id-map entry, not the path start point).
  void Assign(CInstance* source, bool addToObject);
  // Gives the instance a body in the room's physics world from its object's physics settings (shape scaled
  // by the world scale and the image scales); nothing unless the object uses physics, the sprite exists
  // and the room has a world.
  void CreatePhysicsBody(CRoom* room);
  // Destroys the current body and makes a new one when the object uses physics.
  void RebuildPhysicsBody(CRoom* room);
  // The skeleton state, made first when the sprite is a skeleton sprite and there is none; null otherwise.
  CSkeletonInstance* SkeletonAnimation();

  // The saved-game record: 58 fixed fields (the 13 of the path and time-line record only when the instance
  // has one), then the variable slots when the instance has them (instance_save.cpp).
  void Serialise(IBuffer* buffer);
  // Reads a record into an instance made as CInstance(0, 0, 0, 0, false); binds the object (joining its
  // lists when `addToObject` and the record is not deactivated). Neither the id map, a room list, a layer
  // nor the collision structure is touched. False when a value could not be read (the instance is then
  // only fit for deletion).
  bool DeSerialise(IBuffer* buffer, bool addToObject);
  // Prints the instance's fields and its set variables.
  void Dump(tagIConsole* console);

  // Recomputes the bounding box from position, sprite or mask, scale and angle; clears the dirty flag.
  void Compute_BoundingBox(bool updateTree);
  // The box from the skeleton's bounding-box attachments, posed at the image index with this instance as
  // the skeleton's drawn one (events 58 and 59 reach it): sets 0x200 and clears 0x08 when it gives one.
  bool Compute_SkeletonBoundingBox();
  // Direction and speed from the two speed components.
  void Compute_Speed1();
  // The image index; with a skeleton state whose frame count changed since the last call, the index and the
  // state's current frame are first rescaled by new count / old count.
  float GetImageIndex();
  // Sub-images of the sprite: the current animation's frames for a skeleton sprite, 0 without a sprite.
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
  // hspeed += cos(d) x s, vspeed -= sin(d) x s, then Compute_Speed1.
  void AddTo_Speed(float direction, float speed);
  // One step of friction and gravity.
  void Adapt_Speed();
  // Starts following a path (a negative path ends following; a missing or empty path, or a negative scale,
  // gives path index -1).
  void Assign_Path(int path, float speed, float scale, float orientation, bool relative, int endAction);
  // One step along the path; true when an end was reached while moving.
  bool Adapt_Path();

  // Collision tests, from the integer box through the rotated box (rotated-rectangle sprites) to the
  // per-pixel test when `precise` is asked and the shape is precise. A destroyed instance never collides.
  bool Collision_Point(float px, float py, bool precise);
  bool Collision_Rectangle(float x1, float y1, float x2, float y2, bool precise);
  bool Collision_Ellipse(float x1, float y1, float x2, float y2, bool precise);
  bool Collision_Line(float x1, float y1, float x2, float y2, bool precise);
  // False with itself.
  bool Collision_Instance(CInstance* other, bool precise);
  // This instance has a skeleton state.
  bool Collision_Skeleton(CInstance* other, bool precise);

  // Instance id (100000 and above) -> instance; 512 buckets.
  static Hash<CInstance> ms_ID2Instance;
  // The global create counter; event passes skip instances stamped at or after their start value.
  static int64_t ms_CurrentCreateCounter;
  // Instances marked destroyed and not yet removed by their room.
  static int32_t ms_markedCount;

 private:
  // Sets the dirty flag and tells the collision structure.
  void MarkDirty();
  // The speed components from direction and speed, snapped.
  void Compute_Speed2();
};

// Deletes every instance held by the id map and frees the map's nodes.
void FINALIZE_Instance_Class();
