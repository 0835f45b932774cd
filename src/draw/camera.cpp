#include "draw/camera.h"

#include <algorithm>
#include <cmath>

#include "code/code.h"
#include "code/math_constants.h"
#include "code/script.h"
#include "core/context_stack.h"
#include "core/variable_global.h"
#include "draw/camera_manager.h"
#include "gfx/display_state.h"
#include "gfx/graphics_matrix.h"
#include "gfx/render_region.h"
#include "room/room.h"
#include "room/room_display.h"
#include "runner/event/event_context.h"
#include "runner/instance/instance.h"
#include "runner/object/object_type.h"
#include "runner/run/run_state.h"

namespace {
// The eye's distance in front of a 2D view and the depth range of both builds.
constexpr float kEyeDistance2D = 16000.0f;
constexpr float kNear = 1.0f;
constexpr float kFar = 32000.0f;
// Targets above this are instance ids; from 0 up to it, object indices.
constexpr int kLastObjectIndex = 99999;

// The inverse of m, or m itself when it has none.
qjMatrix InverseOrCopy(const qjMatrix& m) {
  qjMatrix inverse = m;
  inverse.Invert();
  return inverse;
}

// An element that is not a number counts as 0.
bool Zero(float v) { return v == 0.0f || std::isnan(v); }

// The up vector of a view turned by `angle` degrees.
qjVector3 UpVector(float angle) {
  const float a = angle * -kDegToRadF;
  return {std::sin(a), std::cos(a), 0.0f};
}

qjVector3 Normalised(float x, float y, float z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  if (!(length > 0.0f)) return {x, y, z};
  return {x / length, y / length, z / length};
}

// The instance a camera follows: by id above the object range, else the first live one of the object.
CInstance* FollowedInstance(int target) {
  const auto live = [](const CInstance* inst) {
    return inst != nullptr && !inst->IsMarked() && !inst->IsDeactivated();
  };
  if (target > kLastObjectIndex) {
    CInstance* inst = CInstance::ms_ID2Instance.Find(target);
    return live(inst) ? inst : nullptr;
  }
  CObjectTW* object = g_ObjectHash.Find(target);
  if (object == nullptr) return nullptr;
  for (CObjectInstanceNode* node = object->m_Instances.m_pFirst; node != nullptr; node = node->m_pNext)
    if (live(node->m_pObj)) return node->m_pObj;
  return nullptr;
}

// One axis of the follow: keep the point `border` inside the view of size `size` at `current`, centring it
// when the border leaves no room, clamp to the room and limit the move by the speed (negative: none).
float FollowAxis(float point, float current, float size, float border, float speed, float roomSize,
                 bool clamp) {
  float v;
  if (2.0f * border >= size)
    v = point - size / 2.0f;
  else if (point - border < current)
    v = point - border;
  else if (point + border > current + size)
    v = point + border - size;
  else
    v = current;
  if (clamp) {
    v = std::max(v, 0.0f);
    if (v + size > roomSize) v = roomSize - size;
  }
  if (speed >= 0.0f) {
    if (v < current && current - v > speed) v = current - speed;
    if (v > current && v - current > speed) v = current + speed;
  }
  return v;
}
}  // namespace

void CCamera::Recompute() {
  qjMatrix::Multiply(m_matrices[kViewProj], m_matrices[kView], m_matrices[kProj]);
  m_matrices[kInvViewProj] = InverseOrCopy(m_matrices[kViewProj]);
  const float* p = m_matrices[kProj].m;
  const float* v = m_matrices[kView].m;
  m_is2D = Zero(p[1]) && Zero(p[2]) && Zero(p[4]) && Zero(p[6]) && Zero(p[8]) && Zero(p[9]) && Zero(p[11]) &&
           Zero(v[2]) && Zero(v[6]);
}

void CCamera::SetViewMat(const qjMatrix& m) {
  m_matrices[kView] = m;
  m_matrices[kInvView] = InverseOrCopy(m);
  Recompute();
}

void CCamera::SetProjMat(const qjMatrix& m) {
  m_matrices[kProj] = m;
  m_matrices[kInvProj] = InverseOrCopy(m);
  Recompute();
}

void CCamera::Build2DView(float cx, float cy) {
  qjMatrix view, projection;
  qjMatrix::LookAtLH(view, {cx, cy, -kEyeDistance2D}, {cx, cy, 0.0f}, UpVector(m_viewAngle));
  qjMatrix::OrthoLH(projection, m_viewWidth, m_viewHeight, kNear, kFar);
  SetViewMat(view);
  SetProjMat(projection);
  m_viewDirty = false;
}

void CCamera::Build3DView(float cx, float cy) { Build3DView(cx, cy, m_viewWidth, m_viewHeight, m_viewAngle); }

void CCamera::Build3DView(float cx, float cy, float w, float h, float angle) {
  qjMatrix view, projection;
  qjMatrix::LookAtLH(view, {cx, cy, -w}, {cx, cy, 0.0f}, UpVector(angle));
  qjMatrix::PerspectiveLH(projection, 1.0f, -h / w, kNear, kFar);
  SetViewMat(view);
  SetProjMat(projection);
  m_viewDirty = false;
}

void CCamera::BuildView() {
  const float cx = m_viewX + m_viewWidth / 2.0f, cy = m_viewY + m_viewHeight / 2.0f;
  if (IsOrthoProj())
    Build2DView(cx, cy);
  else
    Build3DView(cx, cy);
}

void CCamera::ApplyMatrices() {
  if (m_viewDirty) BuildView();
  float x = 0.0f, y = 0.0f, w = 1.0f, h = 1.0f, angle = 0.0f;
  if (!IsOrthoProj()) {
    if (Run_Room != nullptr) {
      w = static_cast<float>(Run_Room->m_width);
      h = static_cast<float>(Run_Room->m_height);
    }
  } else {
    const float* v = m_matrices[kInvViewProj].m;
    const float xx = 2.0f * v[0], xy = 2.0f * v[1], xz = 2.0f * v[2];
    const float yx = 2.0f * v[4], yy = 2.0f * v[5], yz = 2.0f * v[6];
    const float wSq = xx * xx + xy * xy + xz * xz, hSq = yx * yx + yy * yy + yz * yz;
    w = wSq > 0.0f ? std::sqrt(wSq) : 0.0f;
    h = hSq > 0.0f ? std::sqrt(hSq) : 0.0f;
    x = m_matrices[kInvView].m[12] - w / 2.0f;
    y = m_matrices[kInvView].m[13] - h / 2.0f;
    // The angle of the view's up axis in the room; an all-zero matrix has none.
    if (hSq > 0.0f) {
      const qjVector3 up = Normalised(v[4], v[5], v[6]);
      angle = std::acos(std::clamp(up.y, -1.0f, 1.0f)) * kRadToDegF;
      if (up.x < 0.0f) angle = 360.0f - angle;
    }
  }
  SetCameraViewArea(x, y, w, h, angle);

  // Drawing to the window turns clip-space y over; a surface takes the projection as it is.
  qjMatrix projection = m_matrices[kProj];
  if (g_RenderTargetActive != -1)
    for (int row = 0; row < 4; ++row) projection.m[4 * row + 1] = -projection.m[4 * row + 1];
  Graphics::SetMatrices(nullptr, m_matrices[kView].m, projection.m);
}

void SetCameraViewArea(float x, float y, float w, float h, float angle) {
  g_ViewAreaX = x;
  g_ViewAreaY = y;
  g_ViewAreaW = w;
  g_ViewAreaH = h;
  g_ViewAreaA = angle;
  SetViewExtents(x, y, w, h, angle);
}

void CCamera::CameraUpdate() {
  if (m_updateScript != -1) {
    ExecuteScript(m_updateScript);
  } else if (m_target >= 0) {
    if (const CInstance* inst = FollowedInstance(m_target)) {
      const bool clamp = Run_Room != nullptr;
      const float roomW = clamp ? static_cast<float>(Run_Room->m_width) : 0.0f;
      const float roomH = clamp ? static_cast<float>(Run_Room->m_height) : 0.0f;
      m_viewX = FollowAxis(std::floor(inst->i_x), m_viewX, m_viewWidth, m_borderX, m_speedX, roomW, clamp);
      m_viewY = FollowAxis(std::floor(inst->i_y), m_viewY, m_viewHeight, m_borderY, m_speedY, roomH, clamp);
      BuildView();
    }
  }
  if (m_viewDirty) BuildView();
}

void CCamera::ExecuteScript(int script) {
  if (script == -1) return;
  CInstance* self = g_fJSGarbageCollection ? AsInstance(g_pGlobal) : g_CM.m_pScriptInstance;
  if (self == nullptr) return;
  const int32_t object = Current_Object;
  Current_Object = m_id;
  RValue result{};
  result.kind = VALUE_UNDEFINED;
  Script_Perform(script, self, self, 0, &result, nullptr);
  FREE_RValue(&result);
  Current_Object = object;
}

qjVector3 CCamera::GetCamPos() const {
  const float* m = m_matrices[kInvView].m;
  return {m[12], m[13], m[14]};
}
qjVector3 CCamera::GetCamDir() const {
  const float* m = m_matrices[kView].m;
  return Normalised(m[2], m[6], m[10]);
}
qjVector3 CCamera::GetCamUp() const {
  const float* m = m_matrices[kView].m;
  return Normalised(m[1], m[5], m[9]);
}
qjVector3 CCamera::GetCamRight() const {
  const float* m = m_matrices[kView].m;
  return Normalised(m[0], m[4], m[8]);
}

void CCamera::CopyFrom(const CCamera* other) {
  for (int k = 0; k < kMatrixCount; ++k) m_matrices[k] = other->m_matrices[k];
  m_viewX = other->m_viewX;
  m_viewY = other->m_viewY;
  m_viewWidth = other->m_viewWidth;
  m_viewHeight = other->m_viewHeight;
  m_viewAngle = other->m_viewAngle;
}
