/*
 * Implements the instance. Construction fills the slot array and takes its object's defaults, and
 * teardown unlinks the instance from the active lists, the handled set, the collision structure
 * and its object before freeing the parts it owns. Setters of position, scale, angle, mask and
 * sprite store a changed value and call MarkDirty, which sets the dirty flag and tells the
 * collision structure; Compute_BoundingBox later rebuilds the box and clears the flag. Motion is
 * held in two forms: Compute_Speed1 derives direction and speed from the components,
 * Compute_Speed2 derives the components back, and both snap near-integers. Adapt_Speed applies
 * friction and then gravity, and Adapt_Path advances along the assigned path and moves the
 * instance.
 */
#include "runner/instance/instance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "code/error.h"
#include "code/math_constants.h"
#include "core/code_variable.h"
#include "core/float_to_int.h"
#include "core/memory_manager.h"
#include "gameplay/path.h"
#include "physics/physics_fixture.h"
#include "physics/physics_object.h"
#include "physics/physics_world.h"
#include "resource/game_options.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/collision/collision.h"
#include "runner/instance/instance_pool.h"
#include "runner/load/game_flags.h"
#include "runner/object/object_type.h"
#include "runner/step/instance_change.h"
#include "runner/step/instance_change_depth.h"
#include "runner/step/profile_node.h"
#include "runner/step/update_active_lists.h"
#include "skeleton/skeleton_instance.h"

Hash<CInstance> CInstance::ms_ID2Instance(512);
// Each new instance copies this value into its m_CreateCounter.
int64_t CInstance::ms_CurrentCreateCounter = 0;
// Raised by Assign when it copies an instance that is already marked.
int32_t CInstance::ms_markedCount = 0;

namespace {
// The handled-instance list threads its nodes through each instance; registering the way to them with the
// definition of CInstance gives it to every program and test that can make an instance.
[[maybe_unused]] const bool kHandledLinkRegistered =
    (HandledInstances_RegisterLinkOf([](CInstance* inst) { return &inst->m_handledLink; }), true);

constexpr float kSnap = 0.0001f;  // 9.9999997e-05 in single precision
static_assert(kSnap == 9.9999997e-05f);

// A value within kSnap of its nearest integer (ties to even) becomes that integer; -0 becomes 0.
float Snap(float v) {
  // For example, 2.99995 is 0.00005 from 3, so it becomes 3, while 2.9998 is 0.0002 away and is
  // kept.
  float r = std::nearbyintf(v);
  return std::fabs(v - r) < kSnap ? r + 0.0f : v;
}

// An unchanged value, or a NaN on either side, leaves the field alone.
bool Unchanged(float now, float value) { return !(now < value || now > value); }

// Fast rounding mode: box coordinates truncate instead of rounding to nearest.
bool FastRounding() { return option_use_fast_collision && !option_fast_collision_compatibility; }

// Box coordinates: truncated in fast rounding mode, else nearest integer with ties to even. A position or
// size beyond the box range saturates at its edge and NaN gives 0, so the edge arithmetic that follows (one
// less for the right and bottom edges, widths, the tree's covers) cannot overflow, and a box far out or
// undefined stays small instead of wrapping round to span the whole axis.
constexpr double kBoxLimit = 1073741823.0;  // 2^30 - 1
// Fast mode gives 3.7 → 3 and -3.7 → -3; otherwise 2.5 → 2 and 3.5 → 4.
int32_t BoxInt(float v) {
  const double d = FastRounding() ? std::trunc(static_cast<double>(v)) : std::nearbyint(static_cast<double>(v));
  if (std::isnan(d)) return 0;
  return static_cast<int32_t>(std::clamp(d, -kBoxLimit, kBoxLimit));
}
}  // namespace

// The base class sizes the slot array from g_nInstanceVariables; the slots themselves are
// allocated below.
CInstance::CInstance(float x, float y, int id, int objectIndex, bool addToObject)
    : QJObjectBase(g_nInstanceVariables, VALUE_UNSET), m_CreateCounter(ms_CurrentCreateCounter) {
  m_kind = OBJECT_KIND_INSTANCE;
  m_handledLink.m_pInstance = this;
  m_collisionTestLink.m_pInstance = m_collisionDirtyLink.m_pInstance = this;
  // At least one slot is allocated, so the request is never for zero bytes, but only m_numSlots
  // slots are marked unset.
  uint32_t n = m_numSlots == 0 ? 1 : m_numSlots;
  m_slots = static_cast<RValue*>(MemoryManager::Alloc(sizeof(RValue) * n, MX_TAG, true));
  for (uint32_t i = 0; i < m_numSlots; ++i) m_slots[i].kind = VALUE_UNSET;
  // When the object exists, this takes its mask, depth, flags and sprite and leaves the box dirty;
  // the dirty flag also covers the position written below, which does not go through SetPosition.
  SetObjectIndex(objectIndex, addToObject);
  i_id = id;
  i_x = i_xstart = i_xprevious = x;
  i_y = i_ystart = i_yprevious = y;
  i_imageindex = 0.0f;
  // Every alarm starts at -1.
  std::fill(std::begin(i_timer), std::end(i_timer), -1);
}

// Instances come from the instance pool rather than the general heap, so the pool must free them.
void* CInstance::operator new(size_t size) { return InstancePool_Alloc(size); }
void CInstance::operator delete(void* p) { InstancePool_Free(p); }

// The instance is unlinked from the active lists and the handled set first, and only then are its
// owned parts freed.
CInstance::~CInstance() {
  RemoveFromActiveLists(this);
  UnhandleInstance(this);
  delete m_pPhysicsObject;
  m_pPhysicsObject = nullptr;
  delete m_pPathAndTimeline;
  CollisionRemove(this);
  if (m_pObject != nullptr) m_pObject->RemoveInstance(this);
  // Skeleton state is released rather than deleted, as in SetSpriteIndex.
  if (m_pSkeletonAnimation != nullptr) m_pSkeletonAnimation->Release();
}

void CInstance::SetID(int id, bool updateTable) {
  if (updateTable) {
    // The old entry is removed only when it maps to this instance, so another instance sharing the
    // old id keeps its entry.
    if (ms_ID2Instance.Find(i_id) == this) ms_ID2Instance.Delete(i_id);
    i_id = id;
    ms_ID2Instance.Insert(id, this);
  } else {
    i_id = id;
  }
}

namespace {

// Solid, visible and persistent as the object has them; solid also marks the collision structure.
void TakeObjectFlags(CInstance* inst, CObjectTW* object) {
  if ((object->m_Flags & OBJECT_FLAG_SOLID) != 0) {
    // Setting solid also marks the box dirty and tells the collision structure; clearing it only
    // drops the flag.
    inst->m_InstFlags |= INSTANCE_FLAG_SOLID | INSTANCE_FLAG_BBOX_DIRTY;
    CollisionMarkDirty(inst);
  } else {
    inst->m_InstFlags &= ~INSTANCE_FLAG_SOLID;
  }
  auto take = [&](uint32_t objectFlag, uint32_t instanceFlag) {
    if ((object->m_Flags & objectFlag) != 0) inst->m_InstFlags |= instanceFlag; else inst->m_InstFlags &= ~instanceFlag;
  };
  take(OBJECT_FLAG_VISIBLE, INSTANCE_FLAG_VISIBLE);
  take(OBJECT_FLAG_PERSISTENT, INSTANCE_FLAG_PERSISTENT);
}

}  // namespace

void CInstance::SetObjectIndex(int objectIndex, bool addToObject) {
  // An index of -1 is stored as 0, but the lookup below still uses -1.
  i_objectindex = objectIndex == -1 ? 0 : objectIndex;
  if (m_pObject != nullptr) m_pObject->RemoveInstance(this);
  m_pObject = nullptr;
  CObjectTW* object = g_ObjectHash.Find(objectIndex);
  // With no object of that index, the instance stays detached and keeps its mask, depth, flags and
  // sprite.
  if (object == nullptr) return;
  m_pObject = object;
  if (addToObject) object->AddInstance(this);
  i_maskindex = object->m_maskindex;
  i_depth = static_cast<float>(object->m_depth);
  TakeObjectFlags(this, object);
  SetSpriteIndex(object->m_spriteindex);
  MarkDirty();
}

void CInstance::ChangeObjectIndex(int objectIndex) {
  // The instance is queued here, and its move between objects' instance lists is left to
  // RelinkObjectTypes.
  g_InstanceChangeArray.Add(this);
  i_objectindex = objectIndex;
  // Only the first previous object is kept. After A → B → C in one pass, m_pPrevObject is still A,
  // so the relink removes the instance from A and adds it to C.
  if (m_pPrevObject == nullptr) m_pPrevObject = m_pObject;
  CObjectTW* object = g_ObjectHash.Find(objectIndex);
  m_pObject = object;
  // An unknown object leaves m_pObject null and skips the flag, sprite and physics updates.
  if (object == nullptr) return;
  i_maskindex = object->m_maskindex;
  if (!g_isVorn) i_depth = static_cast<float>(object->m_depth);
  TakeObjectFlags(this, object);
  SetSpriteIndex(object->m_spriteindex);
  if (!g_isVorn) g_InstanceChangeDepth.Add(this);
  // The body is remade in the running room, so a change of object also changes its physics shape.
  RebuildPhysicsBody(Run_Room);
  MarkDirty();
}

void CInstance::RelinkObjectTypes() {
  if (m_pPrevObject != nullptr) m_pPrevObject->RemoveInstance(this);
  m_pPrevObject = nullptr;
  if (m_pObject != nullptr) m_pObject->AddInstance(this);
  // A deactivated instance, or one with no running room, stays out of the active list.
  if (IsDeactivated() || Run_Room == nullptr) return;
  CInstanceList& list = Run_Room->m_Active;
  list.Remove(this);
  // Walking back from the tail past every instance with a greater sorted depth keeps the list
  // ascending by m_fSortedDepth, with the instance after any others of equal depth. For depths 10,
  // 20, 30 and i_depth 20, the walk stops at 20 and inserts before 30.
  CInstance* after = list.m_pLast;
  while (after != nullptr && after->m_fSortedDepth > i_depth) after = after->m_pPrev;
  list.InsertAfter(after, this);
  m_fSortedDepth = i_depth;
}

void CInstance::SetDeactivated(bool deactivate) {
  // IsDeactivated is read before the flag changes, so only a real reactivation under fast
  // collision marks the collision structure.
  if (option_use_fast_collision && !deactivate && IsDeactivated()) CollisionMarkDirty(this);
  const uint32_t before = m_InstFlags;
  if (deactivate) m_InstFlags |= INSTANCE_FLAG_DEACTIVATED; else m_InstFlags &= ~INSTANCE_FLAG_DEACTIVATED;
  // The list-rebuild flags are raised only when the deactivated bit actually changed.
  if (before != m_InstFlags) g_ActiveListDirty = g_DeactiveListDirty = true;
}

void CInstance::Assign(CInstance* source, bool addToObject) {
  // The instance leaves its old object first; it joins the source's object below only when
  // addToObject is set.
  if (m_pObject != nullptr) m_pObject->RemoveInstance(this);
  m_pObject = nullptr;
  m_nSkeletonFrameCount = -1.0f;
  i_id = source->i_id;
  i_spriteindex = source->i_spriteindex;
  i_imageindex = source->i_imageindex;
  i_imagespeed = source->i_imagespeed;
  i_imagescalex = source->i_imagescalex;
  i_imagescaley = source->i_imagescaley;
  i_imageangle = source->i_imageangle;
  i_imagealpha = source->i_imagealpha;
  i_imageblend = source->i_imageblend;
  i_maskindex = source->i_maskindex;
  i_depth = source->i_depth;
  i_x = source->i_x;
  i_y = source->i_y;
  i_xstart = source->i_xstart;
  i_ystart = source->i_ystart;
  i_xprevious = source->i_xprevious;
  i_yprevious = source->i_yprevious;
  i_direction = source->i_direction;
  i_speed = source->i_speed;
  i_friction = source->i_friction;
  i_gravitydir = source->i_gravitydir;
  i_gravity = source->i_gravity;
  i_hspeed = source->i_hspeed;
  i_vspeed = source->i_vspeed;
  // The source's dirty state is carried over, including the collision-structure mark, before its
  // box is copied.
  if ((source->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY) != 0) MarkDirty();
  i_bbox = source->i_bbox;
  i_objectindex = source->i_objectindex;
  m_pObject = source->m_pObject;
  if (addToObject && m_pObject != nullptr) m_pObject->AddInstance(this);
  std::copy(std::begin(source->i_timer), std::end(source->i_timer), std::begin(i_timer));
  // Slots are copied up to the shorter of the two arrays.
  for (uint32_t i = 0; i < m_numSlots && i < source->m_numSlots; ++i) COPY_RValue(&m_slots[i], &source->m_slots[i]);
  m_InstFlags = source->m_InstFlags;
  if (IsMarked()) ++ms_markedCount;  // a copy of a destroyed instance is removed like it
  // A record is made only when the source has one; the position passes through SetPathPosition and
  // so is clamped to 0..1.
  if (const CPathAndTimeline* from = source->m_pPathAndTimeline) {
    CPathAndTimeline* to = PathAndTimeline();
    to->i_pathindex = from->i_pathindex;
    SetPathPosition(from->i_pathposition);
    to->i_pathspeed = from->i_pathspeed;
    to->i_pathscale = from->i_pathscale;
    to->i_pathorientation = from->i_pathorientation;
    to->i_pathend = from->i_pathend;
    to->i_pathpositionprevious = from->i_pathpositionprevious;
    to->i_timelineindex = from->i_timelineindex;
    to->i_timelineprevposition = from->i_timelineprevposition;
    to->i_timelineposition = from->i_timelineposition;
    to->i_timelinespeed = from->i_timelinespeed;
  }
  m_pCreationCode = source->m_pCreationCode;
  m_pPreCreationCode = source->m_pPreCreationCode;
  // The state is copied from the source's skeleton; when the source has none, this instance keeps
  // its own.
  if (source->m_pSkeletonAnimation != nullptr) {
    if (m_pSkeletonAnimation != nullptr) m_pSkeletonAnimation->Release();
    m_pSkeletonAnimation = new CSkeletonInstance(source->m_pSkeletonAnimation);
  }
  m_nLayerID = source->m_nLayerID;
}

namespace {
// The non-fatal error display of a physics shape message naming the object.
void ReportShape(const char* format, const CObjectTW* object) {
  char message[512];
  // snprintf cuts a message longer than the buffer at 511 characters.
  std::snprintf(message, sizeof message, format, object->m_pName != nullptr ? object->m_pName : "<undefined>");
  Error_Show_Action(message, false);
}
}  // namespace

void CInstance::CreatePhysicsBody(CRoom* room) {
  CObjectTW* object = m_pObject;
  // No body is made without a physics-enabled object, an existing sprite, a room and a physics
  // world.
  if (object == nullptr || !object->m_physicsObject || !Sprite_Exists(i_spriteindex) || room == nullptr ||
      room->m_pPhysicsWorld == nullptr)
    return;
  CPhysicsWorld* world = room->m_pPhysicsWorld;
  const float scale = world->m_pixelToMetreScale;
  const float* points = object->m_pPhysicsShapePoints;
  // A null point array counts as zero points.
  const int count = points != nullptr ? object->m_physicsShapePointCount : 0;
  CPhysicsFixture* fixture = CPhysicsFixtureFactory::CreateFixture();
  float offsetX = 0.0f, offsetY = 0.0f;
  bool make = true;
  switch (object->m_physicsShape) {
    case 1:
    case 2: {
      fixture->SetPolygonShape();
      // A mirrored instance (scales of opposite signs) takes the points in reverse order to keep the winding.
      const bool inOrder = i_imagescalex * i_imagescaley >= 0.0f;
      for (int k = 0; k < count; ++k) {
        // Reversed order with 4 points takes 3, 2, 1, 0.
        const int p = inOrder ? k : count - 1 - k;
        // Points are scaled by the world's pixel-to-metre scale and by the instance's image scale
        // on each axis.
        fixture->AddShapePoint(points[2 * p] * scale * i_imagescalex, points[2 * p + 1] * scale * i_imagescaley);
      }
      break;
    }
    case 0: {
      // The first point is the centre, the second's x the radius; without both there is no circle to make.
      if (count < 2) {
        ReportShape("Corrupt shape data for %s\n", object);
        make = false;
        break;
      }
      float s = i_imagescalex;
      // A gap in scale below 0.0001 counts as uniform, so 2 and 2.00005 use 2; a larger gap
      // reports the problem and uses a scale of 1.
      if (!(std::fabs(i_imagescalex - i_imagescaley) < 0.0001f)) {
        ReportShape("Image scale for physics object using circle collision should not vary across axes: %s\n",
                    object);
        s = 1.0f;
      }
      // The radius is scaled by the world scale; the offsets below are the negated centre scaled
      // only by s.
      fixture->SetCircleShape(scale * s * points[2]);
      offsetX = -points[0] * s;
      offsetY = -points[1] * s;
      break;
    }
    default:
      break;  // no shape: the binding reports it
  }
  // make is false only after corrupt circle data; an unknown shape still goes to the world.
  if (make) {
    fixture->m_linearDamping = object->m_physicsLinearDamping;
    fixture->m_angularDamping = object->m_physicsAngularDamping;
    fixture->m_def.isSensor = object->m_physicsSensor;
    fixture->m_filter.group = static_cast<int16_t>(object->m_physicsGroup);
    fixture->m_def.restitution = object->m_physicsRestitution;
    fixture->m_def.density = object->m_physicsDensity;
    fixture->m_def.friction = object->m_physicsFriction;
    fixture->m_awake = object->m_physicsAwake;
    if (object->m_physicsKinematic) fixture->m_kinematic = true;
    world->CreateBody(fixture, this, offsetX, offsetY);
  }
  // The fixture is destroyed whether or not a body was made from it.
  CPhysicsFixtureFactory::DestroyFixture(fixture->m_id);
}

void CInstance::RebuildPhysicsBody(CRoom* room) {
  if (m_pPhysicsObject != nullptr) {
    // The wrapper destroys its body in the world that made it.
    if (room != nullptr && room->m_pPhysicsWorld != nullptr) room->m_pPhysicsWorld->DestroyBody(m_pPhysicsObject);
    else delete m_pPhysicsObject;
    m_pPhysicsObject = nullptr;
  }
  // CreatePhysicsBody makes its own checks of sprite and world, so a physics object can still end
  // up with no body.
  if (m_pObject != nullptr && m_pObject->m_physicsObject) CreatePhysicsBody(room);
}

CSkeletonInstance* CInstance::SkeletonAnimation() {
  // The state is made on first use, and only for a skeleton-type sprite; any other sprite gives
  // null.
  if (m_pSkeletonAnimation == nullptr) {
    CSprite* sprite = Sprite_Data(i_spriteindex);
    if (sprite != nullptr && sprite->m_type == SPRITE_TYPE_SKELETON)
      m_pSkeletonAnimation = new CSkeletonInstance(sprite->m_pSkeletonSprite);
  }
  return m_pSkeletonAnimation;
}

CPathAndTimeline* CInstance::PathAndTimeline() {
  if (m_pPathAndTimeline == nullptr) m_pPathAndTimeline = new CPathAndTimeline();
  return m_pPathAndTimeline;
}

void CInstance::MarkDirty() {
  m_InstFlags |= INSTANCE_FLAG_BBOX_DIRTY;
  CollisionMarkDirty(this);
}

void CInstance::Compute_BoundingBox(bool updateTree) {
  ProfileNode node(PROFILE_ENGINE, PROFILE_COMPUTE_BOUNDING_BOX);
  // A mask index of 0 or more takes priority over the sprite.
  CSprite* sprite = Sprite_Data(i_maskindex >= 0 ? i_maskindex : i_spriteindex);
  // Both flags are cleared first, so PRECISE comes back only when the sprite used has precise
  // collision.
  m_InstFlags &= ~(INSTANCE_FLAG_BBOX_DIRTY | INSTANCE_FLAG_PRECISE);
  // Without a sprite the box shrinks to the position as a point, and the function returns before
  // any tree update.
  if (sprite == nullptr) {
    int32_t x = DoubleToInt32(i_x), y = DoubleToInt32(i_y);
    i_bbox = {x, y, x, y};
    return;
  }
  const InstanceBBox old = i_bbox;
  float L = static_cast<float>(sprite->m_bboxLeft), T = static_cast<float>(sprite->m_bboxTop);
  float R = static_cast<float>(sprite->m_bboxRight), B = static_cast<float>(sprite->m_bboxBottom);
  float ox = static_cast<float>(sprite->m_xOrigin), oy = static_cast<float>(sprite->m_yOrigin);
  if (i_imageangle == 0.0f) {
    // Sprite box 0..31, origin 16, scale 1, x 100 gives left 84 and right 116, stored as 84..115.
    // With scale -1, left 116 and right 84 swap to the same box.
    int32_t left = BoxInt((L - ox) * i_imagescalex + i_x);
    int32_t right = BoxInt(i_imagescalex * (R + 1.0f - L) + static_cast<float>(left));
    if (left > right) std::swap(left, right);
    int32_t top = BoxInt((T - oy) * i_imagescaley + i_y);
    int32_t bottom = BoxInt(i_imagescaley * (B + 1.0f - T) + static_cast<float>(top));
    if (top > bottom) std::swap(top, bottom);
    // right and bottom are exclusive before this point; subtracting one makes them the last
    // covered pixel.
    i_bbox = {left, top, right - 1, bottom - 1};
  } else {
    float a = i_imageangle * kDegToRadF;
    float c = std::cos(a), s = std::sin(a);
    float X0 = (std::min(L, R) - ox) * i_imagescalex, X1 = (std::max(L, R) - ox + 1.0f) * i_imagescalex;
    float Y0 = (std::min(T, B) - oy) * i_imagescaley, Y1 = (std::max(T, B) - oy + 1.0f) * i_imagescaley;
    // A rotated point is x + cX + sY, y + cY − sX, so each edge adds the per-term minimum or
    // maximum over the unrotated box.
    i_bbox.left = BoxInt(i_x + std::min(c * X0, c * X1) + std::min(s * Y0, s * Y1));
    i_bbox.right = BoxInt(i_x + std::max(c * X0, c * X1) + std::max(s * Y0, s * Y1)) - 1;
    i_bbox.top = BoxInt(i_y + std::min(c * Y0, c * Y1) - std::max(s * X0, s * X1));
    i_bbox.bottom = BoxInt(i_y + std::max(c * Y0, c * Y1) - std::min(s * X0, s * X1)) - 1;
  }
  if (sprite->m_preciseCollision) m_InstFlags |= INSTANCE_FLAG_PRECISE;
  // The collision tree gets both the old and the new box, so it can move the entry.
  if (updateTree) CollisionUpdate(this, old, i_bbox);
}

bool CInstance::Compute_SkeletonBoundingBox() {
  CSkeletonInstance* skeleton = SkeletonAnimation();
  if (skeleton == nullptr) return false;
  // GetImageIndex can reach SkeletonAnimation, so the pointer is read again afterwards.
  const float frame = GetImageIndex();
  skeleton = m_pSkeletonAnimation;
  if (skeleton == nullptr) return false;
  CInstance* const drawn = CSkeletonSprite::ms_drawInstance;
  // The draw instance is set to this instance only for the computation and then restored.
  CSkeletonSprite::ms_drawInstance = this;
  int32_t rect[4];
  const bool got =
      skeleton->ComputeBoundingBox(rect, frame, i_x, i_y, i_imagescalex, i_imagescaley, i_imageangle);
  CSkeletonSprite::ms_drawInstance = drawn;
  if (!got) return false;
  // The skeleton's rectangle is stored as given, with no one-pixel adjustment, and the collision
  // tree is not updated here.
  i_bbox = {rect[0], rect[1], rect[2], rect[3]};
  m_InstFlags = (m_InstFlags | INSTANCE_FLAG_PRECISE) & ~INSTANCE_FLAG_BBOX_DIRTY;
  return true;
}

void CInstance::Compute_Speed1() {
  float h = i_hspeed, v = i_vspeed;
  float direction;
  if (!(h < 0.0f || h > 0.0f)) {
    // h 0 and v 1 gives 270, v -1 gives 90, and v 0 gives 0.
    direction = v > 0.0f ? 270.0f : (v >= 0.0f ? 0.0f : 90.0f);
  } else {
    float a = std::atan2(v, h) * kRadToDegF;
    // The negated angle fits a downward y. h 1, v -1 gives atan2 -45° and direction 45; h -1, v 1
    // gives 135° and direction 225.
    direction = a > 0.0f ? 360.0f - a : -a;
  }
  // Snapping comes first, so 359.99995 becomes 360, and fmod then makes it 0.
  i_direction = std::fmod(Snap(direction), 360.0f);
  float y = h * h + v * v;
  i_speed = Snap(y == 0.0f ? 0.0f : std::sqrt(y));
  MarkDirty();
}

void CInstance::Compute_Speed2() {
  float radians = i_direction * kDegToRadF;
  // At direction 90 and speed 2, the cosine term is a tiny nonzero value that snaps to 0, and
  // vspeed becomes -2.
  i_hspeed = Snap(std::cos(radians) * i_speed);
  i_vspeed = Snap(-(std::sin(radians) * i_speed));
  MarkDirty();
}

float CInstance::GetImageIndex() {
  if (m_pSkeletonAnimation == nullptr) return i_imageindex;
  const float frames = GetImageNumber();
  if (frames <= 0.0f) return i_imageindex;
  // Frame count 10 with index 5, then a new count of 20, gives index 10, and the skeleton's last
  // frame scales the same way. The -1 left by SetSpriteIndex only records the count.
  if (m_nSkeletonFrameCount > 0.0f && frames != m_nSkeletonFrameCount) {
    const float factor = frames / m_nSkeletonFrameCount;
    i_imageindex *= factor;
    m_pSkeletonAnimation->m_lastFrame *= factor;
  }
  m_nSkeletonFrameCount = frames;
  return i_imageindex;
}

float CInstance::GetImageNumber() {
  CSprite* sprite = Sprite_Data(i_spriteindex);
  if (sprite == nullptr) return 0.0f;
  // Non-skeleton sprites report their stored frame count; skeleton sprites ask their state, making
  // it when missing.
  if (sprite->m_type != SPRITE_TYPE_SKELETON) return static_cast<float>(sprite->m_numb);
  CSkeletonInstance* skeleton = SkeletonAnimation();
  return skeleton != nullptr ? static_cast<float>(skeleton->FrameCount(sprite, 0)) : 0.0f;
}

int CInstance::GetTimer(int i) const {
  // The unsigned cast rejects negative i along with values of 12 and above.
  return static_cast<unsigned>(i) < INSTANCE_ALARM_COUNT ? i_timer[i] : -1;
}

void CInstance::SetTimer(int i, int value) {
  if (static_cast<unsigned>(i) < INSTANCE_ALARM_COUNT) i_timer[i] = value;
}

void CInstance::Set_MaskIndex(int mask) {
  // An equal mask leaves the box untouched.
  if (mask == i_maskindex) return;
  i_maskindex = mask;
  MarkDirty();
}

void CInstance::SetDirection(float direction) {
  // fmod keeps the sign: 450 gives 90 and -90 stays -90. The components are recomputed even when
  // the direction is unchanged.
  i_direction = std::fmod(direction, 360.0f);
  Compute_Speed2();
}

void CInstance::SetSpeed(float speed) {
  // A changed speed recomputes hspeed and vspeed; the direction is left as it is.
  if (Unchanged(i_speed, speed)) return;
  i_speed = speed;
  Compute_Speed2();
}

void CInstance::SetHspeed(float hspeed) {
  // A changed component recomputes direction and speed from both components.
  if (Unchanged(i_hspeed, hspeed)) return;
  i_hspeed = hspeed;
  Compute_Speed1();
}

void CInstance::SetVspeed(float vspeed) {
  if (Unchanged(i_vspeed, vspeed)) return;
  i_vspeed = vspeed;
  Compute_Speed1();
}

void CInstance::UpdatePlainDrawFlag() {
  bool plain = i_imagescalex == 1.0f && i_imagescaley == 1.0f && i_imageangle == 0.0f &&
               i_imageblend == 0xFFFFFFu && i_imagealpha == 1.0f;
  if (plain) m_InstFlags |= INSTANCE_FLAG_PLAIN_DRAW; else m_InstFlags &= ~INSTANCE_FLAG_PLAIN_DRAW;
}

void CInstance::SetImageScaleX(float scale) {
  if (Unchanged(i_imagescalex, scale)) return;
  // Scale and angle feed both the plain-draw flag and the bounding box.
  i_imagescalex = scale;
  UpdatePlainDrawFlag();
  MarkDirty();
}

void CInstance::SetImageScaleY(float scale) {
  if (Unchanged(i_imagescaley, scale)) return;
  i_imagescaley = scale;
  UpdatePlainDrawFlag();
  MarkDirty();
}

void CInstance::SetImageAngle(float angle) {
  if (Unchanged(i_imageangle, angle)) return;
  i_imageangle = angle;
  UpdatePlainDrawFlag();
  MarkDirty();
}

namespace {
float ClampPathPosition(float p) {
  // -0.5 gives 0 and 1.2 gives 1.
  if (p < 0.0f) return 0.0f;
  return p <= 1.0f ? p : 1.0f;  // NaN gives 1
}
}  // namespace

void CInstance::SetPathPosition(float p) { PathAndTimeline()->i_pathposition = ClampPathPosition(p); }

void CInstance::SetPathPositionPrevious(float p) {
  PathAndTimeline()->i_pathpositionprevious = ClampPathPosition(p);
}

void CInstance::SetPosition(float x, float y) {
  // Skeleton state is made first; an instance that has it is marked dirty even when the position
  // is unchanged.
  SkeletonAnimation();  // a skeleton sprite gets its state first
  if (m_pSkeletonAnimation == nullptr && x == i_x && y == i_y) return;
  i_x = x;
  i_y = y;
  MarkDirty();
}

void CInstance::SetSpriteIndex(int sprite) {
  if (sprite == i_spriteindex) return;
  // The skeleton frame count is forgotten, so GetImageIndex does not rescale by the old sprite's
  // count.
  m_nSkeletonFrameCount = -1.0f;
  i_spriteindex = sprite;
  CSprite* data = Sprite_Data(sprite);
  int frames = 0;
  // With a missing sprite, the skeleton state is kept and the frame count is 0, so the index below
  // resets to 0.
  if (data != nullptr) {
    frames = data->m_numb;
    // Released rather than deleted: a script run while the old state is posed or drawn may get here.
    if (m_pSkeletonAnimation != nullptr) m_pSkeletonAnimation->Release();
    m_pSkeletonAnimation = data->m_type == SPRITE_TYPE_SKELETON ? new CSkeletonInstance(data->m_pSkeletonSprite) : nullptr;
  }
  // With 8 frames, an index of 8 resets to 0 and an index of 3 is kept.
  if (DoubleToInt32(i_imageindex) >= frames) i_imageindex = 0.0f;
  MarkDirty();
}

void CInstance::AddTo_Speed(float direction, float speed) {
  const float radians = direction * kDegToRadF;
  i_hspeed += std::cos(radians) * speed;
  // y grows downward, so direction 270 with speed 0.5 adds 0.5 to vspeed.
  i_vspeed -= std::sin(radians) * speed;
  Compute_Speed1();
}

void CInstance::Adapt_Speed() {
  if (i_friction != 0.0f) {
    const float speed = i_speed;
    const float next = speed > 0.0f ? speed - i_friction : speed + i_friction;
    // Friction that would carry the speed past 0 stops all motion: speed 0.5 with friction 1 gives
    // -0.5, so everything becomes 0. An instance at speed 0 is left alone.
    if ((speed > 0.0f && next < 0.0f) || (speed < 0.0f && next > 0.0f)) {
      i_speed = i_hspeed = i_vspeed = 0.0f;
      MarkDirty();
    } else if (speed != 0.0f && next != speed) {
      i_speed = next;
      Compute_Speed2();
    }
  }
  // Gravity is applied after friction and goes through AddTo_Speed, which recomputes direction and
  // speed.
  if (i_gravity != 0.0f) AddTo_Speed(i_gravitydir, i_gravity);
}

void CInstance::Assign_Path(int path, float speed, float scale, float orientation, bool relative, int endAction) {
  CPathAndTimeline* record = PathAndTimeline();
  record->i_pathindex = path;
  // A negative path stores the index and returns, leaving the other fields as they were.
  if (path < 0) return;
  CPath* data = Path_Data(path);
  // A missing path, or one whose length is not positive, clears the index.
  if (data == nullptr || !(data->GetPathLength() > 0.0f)) {
    record->i_pathindex = -1;
    return;
  }
  record->i_pathspeed = speed;
  // Forward motion starts at 0 and backward motion at 1.
  record->i_pathposition = speed >= 0.0f ? 0.0f : 1.0f;
  record->i_pathpositionprevious = record->i_pathposition;
  record->i_pathscale = scale;
  // A negative scale clears the index, but the speed, position and scale just written are kept.
  if (scale < 0.0f) {
    record->i_pathindex = -1;
    return;
  }
  record->i_pathorientation = orientation;
  record->i_pathend = endAction;
  // A relative path starts from the current position; otherwise the instance jumps to the path end
  // it starts from, and the start point becomes the path's point 0.
  if (relative) {
    record->i_pathxstart = i_x;
    record->i_pathystart = i_y;
  } else {
    const float at = record->i_pathspeed < 0.0f ? 1.0f : 0.0f;
    SetPosition(data->XPosition(at), data->YPosition(at));
    record->i_pathxstart = data->XPosition(0.0f);
    record->i_pathystart = data->YPosition(0.0f);
  }
}

bool CInstance::Adapt_Path() {
  CPathAndTimeline* record = m_pPathAndTimeline;
  // Returns false and does nothing without a record or a path of positive length.
  CPath* path = record != nullptr ? Path_Data(record->i_pathindex) : nullptr;
  if (path == nullptr || !(path->GetPathLength() > 0.0f)) return false;
  const float length = path->GetPathLength();
  const float scale = record->i_pathscale;
  const float a = record->i_pathorientation * kDegToRadF;
  const float c = std::cos(a), s = std::sin(a);
  float px, py, factor;
  path->GetPosition(record->i_pathposition, &px, &py, &factor);
  float p = record->i_pathposition;
  // A scale of 0 would divide by zero and make the position NaN: the instance then stays where it is.
  if (scale != 0.0f) p += record->i_pathspeed * factor / (100.0f * scale) / length;
  p = p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
  record->i_pathposition = p;

  bool ended = false;
  // ended is true only when p reaches an end with a nonzero speed.
  if (!(p > 0.0f && p < 1.0f) && scale != 0.0f) {
    ended = record->i_pathspeed != 0.0f;
    const bool backwards = p <= 0.0f && record->i_pathspeed < 0.0f;
    const bool forwards = p >= 1.0f && record->i_pathspeed > 0.0f;
    // End-to-start displacement, rotated and scaled as the position below.
    const float ex = path->XPosition(1.0f) - path->XPosition(0.0f), ey = path->YPosition(1.0f) - path->YPosition(0.0f);
    // Action 2 shifts the start by this displacement, so each loop carries on from where the last
    // one finished.
    const float dx = (c * ex + s * ey) * scale, dy = (c * ey - s * ex) * scale;
    if (backwards || forwards) {
      // 0 stops at the end and clears the path, 1 jumps to the other end, 2 jumps and shifts the
      // start, 3 reverses the speed, and any other value stops at 1 and clears the path.
      switch (record->i_pathend) {
        case 0:
          p = backwards ? 0.0f : 1.0f;
          record->i_pathindex = -1;
          break;
        case 1:
          p = backwards ? 1.0f : 0.0f;
          break;
        case 2:
          record->i_pathxstart += backwards ? -dx : dx;
          record->i_pathystart += backwards ? -dy : dy;
          p = backwards ? 1.0f : 0.0f;
          break;
        case 3:
          // p is already clamped here, so this reflection leaves it at the end it reached, and
          // only the speed's sign flips.
          p = backwards ? -p + 0.0f : 2.0f - p;
          record->i_pathspeed = backwards ? std::fabs(record->i_pathspeed) : -std::fabs(record->i_pathspeed);
          break;
        default:
          p = 1.0f;
          record->i_pathindex = -1;
          break;
      }
      record->i_pathposition = p;
    }
  }

  const float ox = path->XPosition(0.0f), oy = path->YPosition(0.0f);
  const float dx = path->XPosition(p) - ox, dy = path->YPosition(p) - oy;
  // The offset from path point 0 is rotated by the orientation, scaled, and added to the stored
  // start.
  const float nx = (c * dx + s * dy) * scale + record->i_pathxstart;
  const float ny = (c * dy - s * dx) * scale + record->i_pathystart;
  // Each differing component is set to this step's displacement and recomputes direction and
  // speed.
  if (nx - i_x != i_hspeed) {
    i_hspeed = nx - i_x;
    Compute_Speed1();
  }
  if (ny - i_y != i_vspeed) {
    i_vspeed = ny - i_y;
    Compute_Speed1();
  }
  // Speed and both components end at 0, so the step's movement comes only from the SetPosition
  // below, while direction keeps this step's heading.
  if (i_speed != 0.0f) {
    i_speed = i_hspeed = i_vspeed = 0.0f;
    MarkDirty();
  }
  SetPosition(nx, ny);
  return ended;
}

// Clear(true) deletes the mapped instances as well as the map's nodes.
void FINALIZE_Instance_Class() { CInstance::ms_ID2Instance.Clear(true); }
