#include "draw/camera_manager.h"

#include "core/memory_manager.h"
#include "draw/camera.h"
#include "room/room.h"

CCameraManager g_CM;

void CCamera::CopyFrom(const CCamera* other) {
  const int32_t id = m_id;
  *this = *other;
  m_id = id;
}


void CCameraManager::Clean() {
  for (int32_t i = 0; i < m_count; ++i) delete m_cameras[i];
  MemoryManager::Free(m_cameras);
  m_cameras = nullptr;
  m_count = 0;
  m_freeSlotStart = 0;
  m_lastCreated = -1;
}

CCamera* CCameraManager::CreateCamera() {
  int32_t slot = m_freeSlotStart;
  while (slot < m_count && m_cameras[slot] != nullptr) ++slot;
  if (slot >= m_count) {
    slot = m_count;
    MemoryManager_SetLength(&m_cameras, sizeof(CCamera*) * static_cast<size_t>(m_count + 1), MX_TAG);
    ++m_count;
  }
  auto* camera = new CCamera();
  camera->m_id = slot;
  m_cameras[slot] = camera;
  m_lastCreated = slot;
  return camera;
}

CCamera* CCameraManager::CreateCameraFromView(const CViewTW* view) {
  CCamera* camera = CreateCamera();
  if (view != nullptr) {
    camera->SetViewX(view->xview);
    camera->SetViewY(view->yview);
    camera->SetViewWidth(view->wview);
    camera->SetViewHeight(view->hview);
    camera->SetViewAngle(view->angle);
  }
  return camera;
}

CCamera* CCameraManager::CloneCamera(int id) {
  CCamera* source = GetCamera(id);
  if (source == nullptr) return nullptr;
  CCamera* camera = CreateCamera();
  camera->CopyFrom(source);
  return camera;
}

CCamera* CCameraManager::GetCamera(int id) const { return id >= 0 && id < m_count ? m_cameras[id] : nullptr; }
