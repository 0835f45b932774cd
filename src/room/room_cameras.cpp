/*
 * Keeps the default camera's id and a fixed array of camera copies, each stamped with the frame it
 * was last used. UpdateCamera is the entry point. For a 2D camera it first asks FindCachedCamera
 * for a slot whose view rectangle and angle match within the math epsilon, and copies that slot
 * into the camera. On a miss it sets the view fields, builds the 2D view, applies it, and stores a
 * copy through CacheCamera. That copy goes into a free slot or else the one with the oldest stamp.
 * A 3D camera skips the cache entirely.
 */
#include "room/room_cameras.h"

#include <cmath>

#include "code/math_epsilon.h"
#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "gfx/graphics_perf.h"
#include "room/room_draw_backend.h"

int g_DefaultCameraID = -1;

namespace {
struct CacheSlot {
  CCamera camera;
  // FindCachedCamera skips a slot whose stamp is negative, and CacheCamera takes the first such
  // slot before evicting anything.
  int lastUsed = -1;  // frame stamp, -1 free
};
CacheSlot s_cache[CAMERA_CACHE_SIZE];

// The floats are widened to double before subtracting, and a difference exactly equal to the
// epsilon still counts as a match.
bool Near(float a, float b) { return std::fabs(static_cast<double>(a) - static_cast<double>(b)) <= g_ZSLMathEpsilon; }
}  // namespace

void CreateDefaultCamera() { g_DefaultCameraID = g_CM.CreateCamera()->GetID(); }

CCamera* FindCachedCamera(float x, float y, float w, float h, float angle) {
  for (CacheSlot& slot : s_cache) {
    const CCamera& c = slot.camera;
    if (slot.lastUsed < 0 || !Near(c.GetViewX(), x) || !Near(c.GetViewY(), y) || !Near(c.GetViewWidth(), w) ||
        !Near(c.GetViewHeight(), h) || !Near(c.GetViewAngle(), angle))
      continue;
    // A hit refreshes the stamp, so a rectangle shown every frame is never the eviction choice.
    slot.lastUsed = GraphicsPerf::ms_frameCount;
    return &slot.camera;
  }
  return nullptr;
}

void CacheCamera(const CCamera* camera) {
  CacheSlot* chosen = nullptr;
  for (CacheSlot& slot : s_cache) {
    if (slot.lastUsed < 0) {
      chosen = &slot;
      break;
    }
    // Strict less-than keeps the first of equal stamps: with stamps 5, 3, 3 in slots 0 to 2, slot
    // 1 is chosen.
    if (chosen == nullptr || slot.lastUsed < chosen->lastUsed) chosen = &slot;
  }
  chosen->camera.CopyFrom(camera);
  chosen->lastUsed = GraphicsPerf::ms_frameCount;
}

void UpdateCamera(float x, float y, float w, float h, float angle, CCamera* camera) {
  if (camera == nullptr) return;
  if (!camera->Is2D()) {
    // The view is built around the rectangle's centre: x=0 with w=640 gives 320.
    camera->Build3DView(x + w * 0.5f, y + h * 0.5f, w, h, angle);
    g_RoomDrawBackend.cameraApply(camera);
    // The camera's own rectangle is not the one shown: the view area is the given one.
    SetCameraViewArea(x, y, w, h, angle);
    return;
  }
  if (const CCamera* cached = FindCachedCamera(x, y, w, h, angle)) {
    // A hit copies the whole cached camera, matrices included, and does not store it again.
    camera->CopyFrom(cached);
    g_RoomDrawBackend.cameraApply(camera);
    return;
  }
  camera->SetViewX(x);
  camera->SetViewY(y);
  camera->SetViewWidth(w);
  camera->SetViewHeight(h);
  camera->SetViewAngle(angle);
  camera->Build2DView(x + w * 0.5f, y + h * 0.5f);
  g_RoomDrawBackend.cameraApply(camera);
  CacheCamera(camera);
}

void UpdateDefaultCamera(float x, float y, float w, float h, float angle) {
  UpdateCamera(x, y, w, h, angle, g_CM.GetCamera(g_DefaultCameraID));
  g_CM.SetActiveCamera(g_DefaultCameraID);
}

const CCamera* CameraCache_Slot(int i) {
  return i >= 0 && i < CAMERA_CACHE_SIZE && s_cache[i].lastUsed >= 0 ? &s_cache[i].camera : nullptr;
}
int CameraCache_Stamp(int i) { return i >= 0 && i < CAMERA_CACHE_SIZE ? s_cache[i].lastUsed : -1; }
void CameraCache_Clear() {
  // Assigning a default slot sets each stamp back to -1, freeing every slot.
  for (CacheSlot& slot : s_cache) slot = CacheSlot{};
}
