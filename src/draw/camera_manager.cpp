#include "draw/camera_manager.h"

#include <cmath>

#include "code/math_constants.h"
#include "core/memory_manager.h"
#include "draw/camera.h"
#include "room/room.h"
#include "room/room_cameras.h"

CCameraManager g_CM;

void CCamera::CopyFrom(const CCamera* other) {
  m_viewMat = other->m_viewMat;
  m_projMat = other->m_projMat;
  m_viewX = other->m_viewX;
  m_viewY = other->m_viewY;
  m_viewWidth = other->m_viewWidth;
  m_viewHeight = other->m_viewHeight;
  m_viewAngle = other->m_viewAngle;
}

void CCamera::Build2DView(float cx, float cy) {
  const float a = m_viewAngle * -kDegToRadF;
  qjMatrix view, projection;
  qjMatrix::LookAtLH(view, {cx, cy, -16000.0f}, {cx, cy, 0.0f}, {std::sin(a), std::cos(a), 0.0f});
  qjMatrix::OrthoLH(projection, m_viewWidth, m_viewHeight, 1.0f, 32000.0f);
  SetViewMat(view);
  SetProjMat(projection);
}

void CCamera::GetInvViewProjMat(float m[16]) const {
  const float r = -m_viewAngle * kDegToRadF;
  const float s = std::sin(r), c = std::cos(r);
  const float hw = m_viewWidth / 2.0f, hh = m_viewHeight / 2.0f;
  for (int i = 0; i < 16; ++i) m[i] = 0.0f;
  m[0] = hw * c;
  m[1] = -hw * s;
  m[4] = hh * s;
  m[5] = hh * c;
  m[10] = 1.0f;
  m[12] = m_viewX + hw;
  m[13] = m_viewY + hh;
  m[15] = 1.0f;
}


void CCameraManager::Clean() {
  for (int32_t i = 0; i < m_count; ++i) delete m_cameras[i];
  MemoryManager::Free(m_cameras);
  m_cameras = nullptr;
  m_count = 0;
  m_freeSlotStart = 0;
  m_lastCreated = -1;
  m_activeCamera = -1;
  g_DefaultCameraID = -1;
}

void CCameraManager::CreateDefaultCamera() { ::CreateDefaultCamera(); }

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
