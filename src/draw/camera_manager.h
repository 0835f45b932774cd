#pragma once
// The camera manager: the table of cameras by id (a camera's id is its slot), the active camera, the room
// camera list (the default camera and the cameras of the running room's views, searched before the table),
// a one-slot lookup cache, the instance camera scripts run as, and the camera block of a saved game.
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

// Slot 0 of the room camera list is the default camera, slots 1..8 the cameras of views 0..7.
constexpr int ROOM_CAMERA_LIST_SIZE = 9;

class CCameraManager {
 public:
  CCameraManager();
  ~CCameraManager();
  CCameraManager(const CCameraManager&) = delete;
  CCameraManager& operator=(const CCameraManager&) = delete;

  // Destroys every camera and empties the slots (the capacity stays); clears the active camera, the script
  // instance, the cache, the room list, the default camera id and the search start.
  void Clean();
  // Makes the default camera of room drawing (layer model, at load).
  void CreateDefaultCamera();
  // Registers the camera_* and view_* built-ins (camera_functions.cpp).
  static void SetupZSLFunctions();

  // A new camera in its initial state in the first empty slot from the search start; a full table doubles.
  CCamera* CreateCamera();
  // A camera showing a room view record's rectangle, with its speeds, borders and followed object, built in
  // 2D; null for null.
  CCamera* CreateCameraFromView(const CViewTW* view);
  // A room-owned copy of camera `id` (rectangle, follow settings, scripts and matrices); null when none.
  CCamera* CloneCamera(int id);
  // Camera `id`, or null: the cached slot, then the room camera list, then a scan of the table.
  CCamera* GetCamera(int id);
  // Frees camera `id` and empties its slot; unknown ids change nothing. The active camera, the cache and the
  // room list never keep a freed camera.
  void DestroyCamera(int id);
  // Stores a camera under `id` (-1: the first empty slot), growing the table to twice its capacity or to
  // id + 16; a camera already holding the id is destroyed.
  void AddCameraToList(CCamera* camera, int id);

  void SetActiveCamera(int id) { m_pActiveCamera = GetCamera(id); }
  CCamera* GetActiveCamera() const { return m_pActiveCamera; }
  int GetCapacity() const { return static_cast<int>(m_cameras.size()); }
  // The id of the camera made last, or -1.
  int GetLastCreatedID() const { return m_lastCreated; }
  // Where the search for an empty slot starts (after the room chunk: past the cameras made for room views).
  void SetFreeSlotStart(int id) { m_freeSlotStart = id < 0 ? 0 : id; }
  int GetFreeSlotStart() const { return m_freeSlotStart; }

  // Room start: makes the camera script instance when there is none and fills the room camera list from the
  // default camera and the running room's views.
  void StartRoom();
  void BuildRoomCameraList();
  // Room end: destroys the script instance and the room-owned cameras (but those a persistent room keeps)
  // and empties the room camera list.
  void EndRoom();
  const CCamera* RoomCameraListEntry(int i) const {
    return i >= 0 && i < ROOM_CAMERA_LIST_SIZE ? m_roomCameras[i] : nullptr;
  }

  // The camera block of a saved game: the table capacity, then per slot a present flag and, for a present
  // slot, the camera's record (camera_save.cpp).
  void Serialize(IBuffer* buffer) const;
  // Reads a block into `out` without touching the table; false when it is cut short or holds an impossible
  // capacity or id.
  static bool ReadSaved(IBuffer* buffer, CamerasSaved* out);
  // Destroys every camera and stores the read ones, each under its saved id.
  void ApplySaved(CamerasSaved* saved);
  // Read and apply: false changes nothing.
  bool DeSerialize(IBuffer* buffer);

  // The instance that camera scripts run as, or null; a collector root while it exists.
  CInstance* m_pScriptInstance = nullptr;

 private:
  void DestroyAll();
  void RemoveFromRoomList(const CCamera* camera);
  // Grows the table to `capacity` slots (new slots empty).
  void Grow(int capacity);

  std::vector<CCamera*> m_cameras;
  CCamera* m_roomCameras[ROOM_CAMERA_LIST_SIZE] = {};
  CCamera* m_pActiveCamera = nullptr;
  int32_t m_cacheSlot = -1;
  int32_t m_freeSlotStart = 0;
  int32_t m_lastCreated = -1;
};

extern CCameraManager g_CM;
