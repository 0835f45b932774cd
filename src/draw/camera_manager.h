#pragma once
// The camera manager: the table of cameras by id (a slot index). A new camera takes the first free slot at
// or after the search start, else a new slot at the end.
#include <cstdint>

#include <vector>

class CCamera;
class CInstance;
class IBuffer;
struct CViewTW;

// A camera block read but not applied: the cameras are owned until applied.
struct CamerasSaved {
  CamerasSaved() = default;
  CamerasSaved(const CamerasSaved&) = delete;
  CamerasSaved& operator=(const CamerasSaved&) = delete;
  ~CamerasSaved();
  int32_t capacity = 0;
  std::vector<CCamera*> cameras;
};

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

  // The camera block of a saved game: the table capacity, then per slot a present flag and, for a present
  // slot, the camera's record (camera_save.cpp).
  void Serialize(IBuffer* buffer) const;
  // Reads a block into `out` without touching the table; false when it is cut short or holds an impossible
  // capacity or id.
  static bool ReadSaved(IBuffer* buffer, CamerasSaved* out);
  // Replaces every camera by the read ones, each under its saved id, in a table of the saved capacity.
  void ApplySaved(CamerasSaved* saved);
  // Read and apply: false changes nothing.
  bool DeSerialize(IBuffer* buffer);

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
