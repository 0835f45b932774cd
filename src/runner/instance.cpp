/*
 * Implements the runner's instance: its construction with variable slots, its bounding box from
 * the mask or sprite, and setters that keep derived motion and draw state consistent. Setting
 * hspeed or vspeed recomputes direction and speed, while setting speed or direction recomputes
 * hspeed and vspeed. Results within a small epsilon of an integer snap to it. Changes that can
 * move the box set the dirty flag and notify collision, and the scale and angle setters also
 * refresh the plain-draw flag. FINALIZE_Instance_Class empties the shared id map.
 */
#include "runner/instance.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/code_variable.h"
#include "core/float_to_int.h"
#include "core/memory_manager.h"
#include "resource/sprite.h"
#include "runner/collision.h"

Hash<CInstance> CInstance::ms_ID2Instance(512);

namespace {
// Single-precision degree and radian factors; the assert below pins their exact float values.
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295776f;
constexpr float kSnap = 0.0001f;  // 9.9999997e-05 in single precision
static_assert(kDegToRad == 0.017453292f && kRadToDeg == 57.295776f && kSnap == 9.9999997e-05f);

// A value within kSnap of its nearest integer (ties to even) becomes that integer; -0 becomes 0.
float Snap(float v) {
  // Example: 89.99995 rounds to 90 and lies within 0.0001 of it, so 90 is returned; adding 0.0f
  // turns -0 into +0.
  float r = std::nearbyintf(v);
  return std::fabs(v - r) < kSnap ? r + 0.0f : v;
}

// An unchanged value, or a NaN on either side, leaves the field alone.
bool Unchanged(float now, float value) { return !(now < value || now > value); }

// Box coordinates: nearest integer, ties to even; NaN and out-of-range give INT32_MIN.
int32_t BoxInt(float v) { return DoubleToInt32(std::nearbyint(static_cast<double>(v))); }
}  // namespace

CInstance::CInstance(float x, float y, int id, int objectIndex, bool)
    : QJObjectBase(g_nInstanceVariables, VALUE_UNSET),
      i_id(id),
      i_objectindex(objectIndex),
      i_x(x),
      i_y(y),
      i_xstart(x),
      i_ystart(y),
      i_xprevious(x),
      i_yprevious(y) {
  m_kind = OBJECT_KIND_INSTANCE;
  // The handled-list link points back at its own instance.
  m_handledLink.m_pInstance = this;
  // Every alarm starts at -1.
  std::fill(std::begin(i_timer), std::end(i_timer), -1);
  // At least one slot is allocated even with zero instance variables, so the allocation size is
  // never zero.
  uint32_t n = m_numSlots == 0 ? 1 : m_numSlots;
  m_slots = static_cast<RValue*>(MemoryManager::Alloc(sizeof(RValue) * n, MX_TAG, true));
  for (uint32_t i = 0; i < m_numSlots; ++i) m_slots[i].kind = VALUE_UNSET;
}

CInstance::~CInstance() {
  UnhandleInstance(this);
  delete m_pPathAndTimeline;
}

CPathAndTimeline* CInstance::PathAndTimeline() {
  // Path and timeline state is created on first use and deleted by the destructor.
  if (m_pPathAndTimeline == nullptr) m_pPathAndTimeline = new CPathAndTimeline();
  return m_pPathAndTimeline;
}

void CInstance::MarkDirty() {
  m_InstFlags |= INSTANCE_FLAG_BBOX_DIRTY;
  CollisionMarkDirty(this);
}

void CInstance::Compute_BoundingBox(bool) {
  CSprite* sprite = Sprite_Data(i_maskindex >= 0 ? i_maskindex : i_spriteindex);
  // Both flags are cleared first, so the early return for a missing sprite also leaves the box
  // clean and not precise.
  m_InstFlags &= ~(INSTANCE_FLAG_BBOX_DIRTY | INSTANCE_FLAG_PRECISE);
  if (sprite == nullptr) {
    // Without a sprite the box collapses to the single point at the position converted by
    // DoubleToInt32.
    int32_t x = DoubleToInt32(i_x), y = DoubleToInt32(i_y);
    i_bbox = {x, y, x, y};
    return;
  }
  float L = static_cast<float>(sprite->m_bboxLeft), T = static_cast<float>(sprite->m_bboxTop);
  float R = static_cast<float>(sprite->m_bboxRight), B = static_cast<float>(sprite->m_bboxBottom);
  float ox = static_cast<float>(sprite->m_xOrigin), oy = static_cast<float>(sprite->m_yOrigin);
  // Unrotated case. With L=0, R=15, origin 8, scale 1 and x=100, left is 92 and right is 108,
  // giving 92..107. Scale -1 gives 108 and 92, and the swap yields the same box. Right and bottom
  // end one short so the box is inclusive.
  if (i_imageangle == 0.0f) {
    int32_t left = BoxInt((L - ox) * i_imagescalex + i_x);
    int32_t right = BoxInt(i_imagescalex * (R + 1.0f - L) + static_cast<float>(left));
    if (left > right) std::swap(left, right);
    int32_t top = BoxInt((T - oy) * i_imagescaley + i_y);
    int32_t bottom = BoxInt(i_imagescaley * (B + 1.0f - T) + static_cast<float>(top));
    if (top > bottom) std::swap(top, bottom);
    i_bbox = {left, top, right - 1, bottom - 1};
    return;
  }
  float a = i_imageangle * kDegToRad;
  float c = std::cos(a), s = std::sin(a);
  // Rotated case: the scaled extents are taken relative to the origin, and each rotated term's min
  // or max bounds the box. x gains the sine times y while y loses the sine times x, the same sign
  // convention as Compute_Speed2's negated vspeed.
  float X0 = (std::min(L, R) - ox) * i_imagescalex, X1 = (std::max(L, R) - ox + 1.0f) * i_imagescalex;
  float Y0 = (std::min(T, B) - oy) * i_imagescaley, Y1 = (std::max(T, B) - oy + 1.0f) * i_imagescaley;
  i_bbox.left = BoxInt(i_x + std::min(c * X0, c * X1) + std::min(s * Y0, s * Y1));
  i_bbox.right = BoxInt(i_x + std::max(c * X0, c * X1) + std::max(s * Y0, s * Y1)) - 1;
  i_bbox.top = BoxInt(i_y + std::min(c * Y0, c * Y1) - std::max(s * X0, s * X1));
  i_bbox.bottom = BoxInt(i_y + std::max(c * Y0, c * Y1) - std::min(s * X0, s * X1)) - 1;
}

void CInstance::Compute_Speed1() {
  float h = i_hspeed, v = i_vspeed;
  float direction;
  // A zero or NaN hspeed takes the direction from vspeed alone: positive (down) is 270, zero is 0,
  // negative is 90.
  if (!(h < 0.0f || h > 0.0f)) {
    direction = v > 0.0f ? 270.0f : (v >= 0.0f ? 0.0f : 90.0f);
  } else {
    float a = std::atan2(v, h) * kRadToDeg;
    // atan2 works in y-down coordinates, so the angle is mirrored: h=1, v=-1 gives -45 and
    // direction 45; h=1, v=1 gives 45 and direction 315.
    direction = a > 0.0f ? 360.0f - a : -a;
  }
  // Snapping before fmod turns 359.99997 into 360, which fmod then folds to 0.
  i_direction = std::fmod(Snap(direction), 360.0f);
  float y = h * h + v * v;
  // Example: h=3, v=4 gives sqrt(25) = 5.
  i_speed = Snap(y == 0.0f ? 0.0f : std::sqrt(y));
  MarkDirty();
}

void CInstance::Compute_Speed2() {
  float radians = i_direction * kDegToRad;
  // Example: direction 90, speed 2: cos gives about -8.7e-8, which snaps to 0, and vspeed snaps to
  // -2.
  i_hspeed = Snap(std::cos(radians) * i_speed);
  i_vspeed = Snap(-(std::sin(radians) * i_speed));
  MarkDirty();
}

float CInstance::GetImageIndex() { return i_imageindex; }

float CInstance::GetImageNumber() {
  CSprite* sprite = Sprite_Data(i_spriteindex);
  return sprite != nullptr ? static_cast<float>(sprite->m_numb) : 0.0f;
}

int CInstance::GetTimer(int i) const {
  // The unsigned cast makes negative indices fail the range check too, so out-of-range reads give
  // -1 and out-of-range writes are ignored.
  return static_cast<unsigned>(i) < INSTANCE_ALARM_COUNT ? i_timer[i] : -1;
}

void CInstance::SetTimer(int i, int value) {
  if (static_cast<unsigned>(i) < INSTANCE_ALARM_COUNT) i_timer[i] = value;
}

void CInstance::Set_MaskIndex(int mask) {
  if (mask == i_maskindex) return;
  i_maskindex = mask;
  MarkDirty();
}

void CInstance::SetDirection(float direction) {
  // There is no unchanged check here, so the speeds are always recomputed. fmod keeps the sign, so
  // -90 stays -90 and 450 becomes 90.
  i_direction = std::fmod(direction, 360.0f);
  Compute_Speed2();
}

void CInstance::SetSpeed(float speed) {
  // Unchanged is also true when either side is NaN, so a NaN speed never reaches the motion
  // fields.
  if (Unchanged(i_speed, speed)) return;
  i_speed = speed;
  Compute_Speed2();
}

void CInstance::SetHspeed(float hspeed) {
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
  // Plain means unit scale, zero angle, a white blend and full alpha.
  bool plain = i_imagescalex == 1.0f && i_imagescaley == 1.0f && i_imageangle == 0.0f &&
               i_imageblend == 0xFFFFFFu && i_imagealpha == 1.0f;
  if (plain) m_InstFlags |= INSTANCE_FLAG_PLAIN_DRAW; else m_InstFlags &= ~INSTANCE_FLAG_PLAIN_DRAW;
}

void CInstance::SetImageScaleX(float scale) {
  if (Unchanged(i_imagescalex, scale)) return;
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
  if (p < 0.0f) return 0.0f;
  return p <= 1.0f ? p : 1.0f;  // NaN gives 1
}
}  // namespace

// Setting a path position creates the path state if none exists yet.
void CInstance::SetPathPosition(float p) { PathAndTimeline()->i_pathposition = ClampPathPosition(p); }

void CInstance::SetPathPositionPrevious(float p) {
  PathAndTimeline()->i_pathpositionprevious = ClampPathPosition(p);
}

void CInstance::SetPosition(float x, float y) {
  // An instance with a skeleton animation is always marked dirty, even when its position is
  // unchanged.
  if (m_pSkeletonAnimation == nullptr && x == i_x && y == i_y) return;
  i_x = x;
  i_y = y;
  MarkDirty();
}

void CInstance::SetSpriteIndex(int sprite) {
  if (sprite == i_spriteindex) return;
  // The skeleton frame count is reset on every real sprite change.
  m_nSkeletonFrameCount = -1.0f;
  i_spriteindex = sprite;
  CSprite* data = Sprite_Data(sprite);
  int frames = data != nullptr ? data->m_numb : 0;
  // An image index past the new sprite's frames restarts at 0; with no sprite data the frame count
  // is 0, so any non-negative index resets.
  if (DoubleToInt32(i_imageindex) >= frames) i_imageindex = 0.0f;
  MarkDirty();
}

// Empties the shared id map at shutdown.
void FINALIZE_Instance_Class() { CInstance::ms_ID2Instance.Clear(true); }
