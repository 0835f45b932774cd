/*
 * Keeps the cameras in a vector where AddCameraToList stores each one at the slot equal to its id,
 * either the first empty slot from m_freeSlotStart or a given id that replaces the camera there.
 * GetCamera and DestroyCamera try the one-slot cache before scanning; GetCamera also checks the
 * room camera list, which BuildRoomCameraList fills at room start with the default camera and the
 * cameras of the running room's views. DestroyCamera clears the active pointer, the room list
 * entry and the cache when they name the freed camera, so none of them can point at freed memory.
 * EndRoom frees the room-owned copies, and Clean resets the whole table.
 */
#include "draw/camera_manager.h"

#include "draw/camera.h"
#include "room/room.h"
#include "room/room_cameras.h"
#include "runner/instance/instance.h"

CCameraManager g_CM;

// The table starts with one empty slot because the doubling in AddCameraToList cannot grow from a
// capacity of zero.
CCameraManager::CCameraManager() : m_cameras(1, nullptr) {}

// At exit the cameras go; the script instance is left to the process, since freeing an instance then would
// reach the instance tables, which may be gone already.
CCameraManager::~CCameraManager() {
  for (CCamera*& camera : m_cameras) {
    delete camera;
    camera = nullptr;
  }
}

// The vector keeps its size while every slot is emptied; the room list, the active pointer and the
// cache are cleared because they would otherwise name freed cameras.
void CCameraManager::DestroyAll() {
  for (CCamera*& camera : m_cameras) {
    delete camera;
    camera = nullptr;
  }
  for (CCamera*& entry : m_roomCameras) entry = nullptr;
  m_pActiveCamera = nullptr;
  m_cacheSlot = -1;
}

void CCameraManager::Clean() {
  DestroyAll();
  delete m_pScriptInstance;
  m_pScriptInstance = nullptr;
  // The search start goes back to 0, so after Clean new cameras fill the table from slot 0.
  m_freeSlotStart = 0;
  m_lastCreated = -1;
  g_DefaultCameraID = -1;
}

void CCameraManager::CreateDefaultCamera() { ::CreateDefaultCamera(); }

void CCameraManager::Grow(int capacity) {
  // A smaller capacity is ignored, so the table never shrinks.
  if (capacity > GetCapacity()) m_cameras.resize(static_cast<size_t>(capacity), nullptr);
}

CCamera* CCameraManager::CreateCamera() {
  auto* camera = new CCamera();
  AddCameraToList(camera, -1);
  return camera;
}

void CCameraManager::AddCameraToList(CCamera* camera, int id) {
  if (id < 0) {
    // Slots below the search start are never reused here. Example: four slots, all full, start 0:
    // the scan stops at slot 4 and the table doubles to 8.
    int slot = m_freeSlotStart;
    while (slot < GetCapacity() && m_cameras[static_cast<size_t>(slot)] != nullptr) ++slot;
    if (slot >= GetCapacity()) {
      int capacity = GetCapacity() * 2;
      while (capacity <= slot) capacity *= 2;
      Grow(capacity);
    }
    id = slot;
  } else {
    // Example with capacity 8: id 10 grows the table to 16, while id 40 grows it to 56, which is
    // id + 16.
    if (id >= GetCapacity()) Grow(id < GetCapacity() * 2 ? GetCapacity() * 2 : id + 16);
    DestroyCamera(id);
  }
  m_cameras[static_cast<size_t>(id)] = camera;
  camera->SetID(id);
  // The cache points at the new slot, so a lookup right after creation hits the first check.
  m_cacheSlot = id;
  m_lastCreated = id;
}

CCamera* CCameraManager::GetCamera(int id) {
  if (m_cacheSlot >= 0) {
    CCamera* cached = m_cameras[static_cast<size_t>(m_cacheSlot)];
    // The id is compared because the cached slot may hold a different camera by now, or none.
    if (cached != nullptr && cached->GetID() == id) return cached;
  }
  // Room-list hits do not move the cache.
  for (CCamera* camera : m_roomCameras)
    if (camera != nullptr && camera->GetID() == id) return camera;
  // -1 is never searched for in the table.
  if (id == -1) return nullptr;
  for (size_t slot = 0; slot < m_cameras.size(); ++slot) {
    CCamera* camera = m_cameras[slot];
    if (camera != nullptr && camera->GetID() == id) {
      m_cacheSlot = static_cast<int32_t>(slot);
      return camera;
    }
  }
  return nullptr;
}

void CCameraManager::RemoveFromRoomList(const CCamera* camera) {
  for (CCamera*& entry : m_roomCameras)
    if (entry == camera) entry = nullptr;
}

void CCameraManager::DestroyCamera(int id) {
  // Per the header comment, an id of -1 names no camera, so it changes nothing.
  if (id == -1) return;
  int slot = -1;
  if (m_cacheSlot >= 0 && m_cameras[static_cast<size_t>(m_cacheSlot)] != nullptr &&
      m_cameras[static_cast<size_t>(m_cacheSlot)]->GetID() == id) {
    slot = m_cacheSlot;
  } else {
    for (size_t i = 0; i < m_cameras.size() && slot < 0; ++i)
      if (m_cameras[i] != nullptr && m_cameras[i]->GetID() == id) slot = static_cast<int>(i);
  }
  if (slot < 0) return;
  CCamera* camera = m_cameras[static_cast<size_t>(slot)];
  // Clearing the active pointer and the room list before the delete keeps both from pointing at
  // the freed camera.
  if (m_pActiveCamera == camera) m_pActiveCamera = nullptr;
  RemoveFromRoomList(camera);
  delete camera;
  m_cameras[static_cast<size_t>(slot)] = nullptr;
  if (m_cacheSlot == slot) m_cacheSlot = -1;
}

CCamera* CCameraManager::CreateCameraFromView(const CViewTW* view) {
  if (view == nullptr) return nullptr;
  CCamera* camera = CreateCamera();
  camera->SetViewX(view->xview);
  camera->SetViewY(view->yview);
  camera->SetViewWidth(view->wview);
  camera->SetViewHeight(view->hview);
  camera->SetViewSpeedX(static_cast<float>(view->hspeed));
  camera->SetViewSpeedY(static_cast<float>(view->vspeed));
  camera->SetViewBorderX(static_cast<float>(view->hborder));
  camera->SetViewBorderY(static_cast<float>(view->vborder));
  camera->SetViewAngle(0.0f);
  camera->SetTargetInstance(view->index);
  // The view is built around the rectangle's centre: xview 0 with wview 640 gives cx = 320. The
  // angle is always 0, whatever the view record holds.
  camera->Build2DView(view->xview + view->wview / 2.0f, view->yview + view->hview / 2.0f);
  return camera;
}

CCamera* CCameraManager::CloneCamera(int id) {
  CCamera* source = GetCamera(id);
  if (source == nullptr) return nullptr;
  CCamera* camera = CreateCamera();
  camera->SetViewX(source->GetViewX());
  camera->SetViewY(source->GetViewY());
  camera->SetViewWidth(source->GetViewWidth());
  camera->SetViewHeight(source->GetViewHeight());
  camera->SetViewSpeedX(source->GetViewSpeedX());
  camera->SetViewSpeedY(source->GetViewSpeedY());
  camera->SetViewBorderX(source->GetViewBorderX());
  camera->SetViewBorderY(source->GetViewBorderY());
  camera->SetViewAngle(source->GetViewAngle());
  camera->SetTargetInstance(source->GetTargetInstance());
  camera->SetBeginScript(source->GetBeginScript());
  camera->SetEndScript(source->GetEndScript());
  camera->SetUpdateScript(source->GetUpdateScript());
  // The matrices go through the setters, so the clone's products and inverses are recomputed, not
  // copied.
  camera->SetViewMat(source->GetViewMat());
  camera->SetProjMat(source->GetProjMat());
  // Marked room-owned, so EndRoom destroys the clone unless m_persistentRoom is set.
  camera->m_roomOwned = true;
  return camera;
}

void CCameraManager::StartRoom() {
  if (m_pScriptInstance == nullptr) m_pScriptInstance = new CInstance(0.0f, 0.0f, 0, -1, false);
  BuildRoomCameraList();
}

void CCameraManager::BuildRoomCameraList() {
  for (CCamera*& entry : m_roomCameras) entry = nullptr;
  // Looked up before any entry is set, so that the search goes through the table.
  CCamera* found[ROOM_CAMERA_LIST_SIZE] = {};
  found[0] = GetCamera(g_DefaultCameraID);
  if (Run_Room != nullptr)
    for (int i = 0; i < ROOM_VIEW_COUNT; ++i)
      if (const CViewTW* view = Run_Room->m_pViews[i]) found[i + 1] = GetCamera(view->camera_id);
  for (int i = 0; i < ROOM_CAMERA_LIST_SIZE; ++i) m_roomCameras[i] = found[i];
}

void CCameraManager::EndRoom() {
  // The script instance lasts a single room: StartRoom makes it again when the next room begins.
  delete m_pScriptInstance;
  m_pScriptInstance = nullptr;
  // DestroyCamera only empties a slot and never resizes the vector, so this loop keeps a valid
  // range while it destroys.
  for (CCamera* camera : m_cameras)
    if (camera != nullptr && camera->m_roomOwned && !camera->m_persistentRoom) DestroyCamera(camera->GetID());
  for (CCamera*& entry : m_roomCameras) entry = nullptr;
}
