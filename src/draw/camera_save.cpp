// The camera block of a saved game. The room-owned flag is not saved.
#include <initializer_list>

#include "data/buffer_values.h"
#include "draw/camera.h"
#include "draw/camera_manager.h"

namespace {

// A camera record: id, 6 x 16 matrix elements, 4 rectangle values, 4 speeds and borders, the angle, target and
// three scripts, two flags.
constexpr int kCameraRecordValues = 1 + 6 * 16 + 4 + 4 + 1 + 4 + 2;
static_assert(kCameraRecordValues == 112);

}  // namespace

void CCamera::Serialise(IBuffer* b) const {
  BufferWriteS32(b, m_id);
  for (const qjMatrix& matrix : m_matrices)
    for (float e : matrix.m) BufferWriteF32(b, e);
  for (float v : {m_viewX, m_viewY, m_viewWidth, m_viewHeight, m_speedX, m_speedY, m_borderX, m_borderY, m_viewAngle})
    BufferWriteF32(b, v);
  for (int32_t v : {m_target, m_beginScript, m_endScript, m_updateScript}) BufferWriteS32(b, v);
  BufferWriteBool(b, m_is2D);
  BufferWriteBool(b, m_viewDirty);
}

void CCamera::DeSerialise(IBuffer* b) {
  m_id = BufferReadS32(b);
  for (auto& matrix : m_matrices)
    for (float& e : matrix.m) e = BufferReadF32(b);
  for (float* v : {&m_viewX, &m_viewY, &m_viewWidth, &m_viewHeight, &m_speedX, &m_speedY, &m_borderX, &m_borderY,
                   &m_viewAngle})
    *v = BufferReadF32(b);
  for (int32_t* v : {&m_target, &m_beginScript, &m_endScript, &m_updateScript}) *v = BufferReadS32(b);
  m_is2D = BufferReadBool(b);
  m_viewDirty = BufferReadBool(b);
}

CamerasSaved::~CamerasSaved() {
  for (CCamera* camera : cameras) delete camera;
}

void CCameraManager::Serialize(IBuffer* b) const {
  BufferWriteS32(b, GetCapacity());
  for (const CCamera* camera : m_cameras) {
    BufferWriteBool(b, camera != nullptr);
    if (camera != nullptr) camera->Serialise(b);
  }
}

bool CCameraManager::ReadSaved(IBuffer* b, CamerasSaved* out) {
  BufferValueCheck check;
  out->capacity = BufferReadS32(b);
  if (!BufferCountFits(b, out->capacity, 4)) return false;
  for (int32_t i = 0; i < out->capacity; ++i) {
    if (!BufferReadBool(b)) continue;
    if (!BufferCountFits(b, kCameraRecordValues, 4)) return false;
    auto* camera = new CCamera();
    out->cameras.push_back(camera);
    camera->DeSerialise(b);
    // A camera returns under its saved id, which must name a slot of the saved table.
    if (camera->m_id < 0 || camera->m_id >= out->capacity) return false;
    for (size_t k = 0; k + 1 < out->cameras.size(); ++k)
      if (out->cameras[k]->m_id == camera->m_id) return false;
  }
  return check.Ok();
}

void CCameraManager::ApplySaved(CamerasSaved* saved) {
  // Destroying goes through DestroyCamera, so neither the active camera nor the room list keeps a freed one.
  for (size_t slot = 0; slot < m_cameras.size(); ++slot)
    if (m_cameras[slot] != nullptr) DestroyCamera(m_cameras[slot]->GetID());
  Grow(saved->capacity);
  for (CCamera* camera : saved->cameras) AddCameraToList(camera, camera->GetID());
  saved->cameras.clear();
}

bool CCameraManager::DeSerialize(IBuffer* b) {
  CamerasSaved saved;
  if (!ReadSaved(b, &saved)) return false;
  ApplySaved(&saved);
  return true;
}
