#pragma once
// The camera manager: the table of cameras by id (a slot index). A new camera takes the first free slot at
// or after the search start, else a new slot at the end.
#include <cstdint>

class CCamera;
class CInstance;
struct CViewTW;

class CCameraManager {
 public:
  // Destroys every camera and empties the table (search start 0).
  void Clean();
  // Makes the default camera of room drawing (layer model, at load).
  void CreateDefaultCamera();
  // Registers the camera functions (empty until cameras are built).
  static void SetupZSLFunctions() {}

  // A new camera with the next free id, its view at the origin.
  CCamera* CreateCamera();
  // A new camera showing a room view's rectangle and angle.
  CCamera* CreateCameraFromView(const CViewTW* view);
  // A new camera with the settings of camera `id`; null when there is none.
  CCamera* CloneCamera(int id);
  // Camera `id`, or null.
  CCamera* GetCamera(int id) const;
  // The camera drawing goes through (-1 none).
  void SetActiveCamera(int id) { m_activeCamera = id; }
  CCamera* GetActiveCamera() const { return GetCamera(m_activeCamera); }
  // The id of the camera made last, or -1.
  int GetLastCreatedID() const { return m_lastCreated; }
  // Where the search for a free slot starts (after the room chunk: the last camera made for room views).
  void SetFreeSlotStart(int id) { m_freeSlotStart = id < 0 ? 0 : id; }
  int GetFreeSlotStart() const { return m_freeSlotStart; }

  // A room starts and ends; the room end destroys the cameras that do not belong to a persistent room. The
  // cameras of rooms are kept until the game ends until the camera manager is built.
  void StartRoom() {}
  void EndRoom() {}

  // The instance that camera scripts run as, or null; a collector root while it exists.
  CInstance* m_pScriptInstance = nullptr;

 private:
  CCamera** m_cameras = nullptr;
  int32_t m_count = 0;  // slots
  int32_t m_freeSlotStart = 0;
  int32_t m_lastCreated = -1;
  int32_t m_activeCamera = -1;
};

extern CCameraManager g_CM;
