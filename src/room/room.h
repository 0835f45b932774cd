#pragma once
// CRoom: one room of the game: its size, caption, speed and colour, the eight legacy backgrounds and views,
// the depth-ordered lists of its active and deactivated instances, its legacy tiles, its layers, its physics
// world, and, for a room not entered yet, the stored description of the instances and tiles that entering it
// creates. The room table keeps the loaded rooms; the room being played is a copy of its table room.
#include <cstdint>

#include "core/hash_map.h"
#include "room/layer.h"
#include "room/linked_list.h"
#include "room/room_tiles.h"

class CCode;
class CInstance;
class IBuffer;
struct CLayerElementBase;
struct CLayerInstanceElement;
class CPhysicsWorld;

// A doubly linked list threaded through the instances' own next and previous links. Each list value has a
// serial of its own, which its members remember with the list's address: a list emptied by assigning a new
// value no longer claims the instances it held.
struct CInstanceList {
  CInstance* m_pFirst = nullptr;
  CInstance* m_pLast = nullptr;
  int32_t m_Count = 0;
  uint32_t m_Serial = NextSerial();

  static uint32_t NextSerial();
  // Whether `inst` is linked on this list.
  bool Holds(const CInstance* inst) const;

  void Append(CInstance* inst);
  void Remove(CInstance* inst);
  // Links the instance after `after` (at the head when null).
  void InsertAfter(CInstance* after, CInstance* inst);
};

// One legacy background slot of a room.
struct CBackTW {
  bool visible = false;
  bool foreground = false;
  int32_t index = -1;  // background resource
  float x = 0.0f;
  float y = 0.0f;
  bool htiled = true;
  bool vtiled = true;
  float hspeed = 0.0f;
  float vspeed = 0.0f;
  float xscale = 1.0f;
  float yscale = 1.0f;
  int32_t blend = 0xFFFFFF;
  float alpha = 1.0f;

  // The record in a saved room block (room_save.cpp).
  void Serialise(IBuffer* buffer) const;
  void DeSerialise(IBuffer* buffer);
};

// One legacy view slot of a room.
struct CViewTW {
  bool visible = false;
  float xview = 0.0f;
  float yview = 0.0f;
  float wview = 640.0f;
  float hview = 480.0f;
  int32_t xport = 0;
  int32_t yport = 0;
  int32_t wport = 640;
  int32_t hport = 480;
  float angle = 0.0f;
  int32_t hborder = 32;
  int32_t vborder = 32;
  int32_t hspeed = -1;
  int32_t vspeed = -1;
  int32_t index = -1;  // followed object or instance
  int32_t surface_id = -1;
  int32_t camera_id = -1;  // layer model only

  // The record in a saved room block: the view rectangle truncated to whole numbers (room_save.cpp).
  void Serialise(IBuffer* buffer) const;
  void DeSerialise(IBuffer* buffer);
};

constexpr int ROOM_BACKGROUND_COUNT = 8;
constexpr int ROOM_VIEW_COUNT = 8;

// A stored list: a 32-bit count, then that many 8-byte pointers (unaligned) to 48-byte records (an instance
// or a tile; a pointer may be null). A list made at run time is one block of 4 + 56 x n bytes: the count, the
// pointers, then the records.
constexpr int64_t ROOM_STORED_RECORD_SIZE = 48;
constexpr int64_t RoomStoredListBytes(int64_t n) { return 4 + (8 + ROOM_STORED_RECORD_SIZE) * n; }
// The count of a list (0 for none) and its record i (0 <= i < count).
int32_t StoredCount(const uint8_t* list);
uint8_t* StoredRecord(const uint8_t* list, int i);

// The stored-room record made at run time: 104 bytes, zero but for the speed at 16, the instances field (48)
// holding 88 and the tiles field (52) holding 96, followed by the pointers to the two lists.
constexpr int64_t ROOM_RUNTIME_RECORD_SIZE = 104;

class CRoom {
 public:
  // A room with its eight background and eight view slots, empty lists, then Clear.
  CRoom();
  // With the layer model, runs the clean-up event of every active instance that is neither marked,
  // deactivated nor persistent (Run_Room set to this room meanwhile); frees what the room owns.
  ~CRoom();
  CRoom(const CRoom&) = delete;
  CRoom& operator=(const CRoom&) = delete;

  // Puts settings, backgrounds and views back to their defaults, frees the caption and the creation code
  // text, forgets the stored record and lists (freeing lists the room owns), destroys every instance, the
  // tiles and the layers, and rebuilds an empty collision tree. The name and bound creation code stay.
  void Clear();

  // Builds the room from the ROOM record at image offset `at` (the record lies in the file image, which is
  // rewritten in place: code fields become code entries, an empty instance list's field becomes 0). `slot`
  // names the room in load errors. False after a load error (an offset, count or text outside the image).
  bool LoadFromChunk(uint8_t* image, int64_t imageSize, int64_t at, int slot);

  // Stored instances and tiles of a room not entered yet (run-time rooms and table rooms).
  void CreateWADStorage();
  // Appends an instance record at (x, y) truncated, of `object`, with the next instance id; returns the id
  // (-1, the list unchanged, when the memory manager refuses the grown list; so for tiles too).
  int AddInstanceToStorage(float x, float y, int object);
  // Appends a tile record with the next tile id; returns the id.
  int AddTileToStorage(int background, int left, int top, int width, int height, int x, int y, int depth,
                       float xscale, float yscale, uint32_t colour);
  // Replaces the stored tile list by an empty one.
  void ClearStorageTiles();
  // Leaves the stored instances as they are.
  void ClearStorageInstances() {}

  // Instance membership.
  CInstance* AddInstance(float x, float y, int object);
  CInstance* AddInstance(float x, float y, int depth, int object);
  // Null (and nothing made) when the layer is null.
  CInstance* AddInstance(float x, float y, CLayer* layer, int object);
  // Inserts an existing instance: active list, id map, layer, collision mark and tree.
  void AddInstance(CInstance* inst);
  // Takes the instance off its layer, out of the id map and its list, then destroys it.
  void DeleteInstance(CInstance* inst);
  // Unlinks the instance from whichever of this room's lists holds it (nothing when neither does).
  void RemoveDeadInstance(CInstance* inst);
  // Whether the instance is linked on this room's active or deactivated list.
  bool HoldsInstance(const CInstance* inst) const;
  // Destroys every active instance marked for removal.
  void RemoveMarked();
  // Moves instances between the two lists after activation changes.
  void UpdateActive();
  void ClearInstances();
  void ClearDeactiveInstances();
  // Runs the clean-up event of every active persistent instance.
  void CleanPersistent();
  // Places an instance in the active list by depth: after the last instance of equal or smaller depth.
  void InsertByDepth(CInstance* inst);

  // The room block of a saved game (room_save.cpp). A room with a physics world cannot be saved: the fatal
  // error, and false with nothing written.
  bool Serialise(IBuffer* buffer);
  // Reads a room block into this room: its fields, tiles, layers and instances (active ones placed by
  // depth), touching neither the id map, the collision structure nor any other room. For the room that
  // becomes the current room the instances are then registered (RegisterLoadedInstances). False when the
  // block was cut short or holds an impossible count.
  bool DeSerialise(IBuffer* buffer, bool isCurrentRoom);
  // Enters the room's instances in the id map and on their layers; active ones also join their object's
  // lists and the collision structure.
  void RegisterLoadedInstances();

  // Copies `source` into this room; see room_copy.cpp.
  void Assign(CRoom* source, bool clearFirst, bool instantiateStored);

  // Per-step updates: layer scrolling and element animation (layer model), legacy background scrolling.
  void UpdateLayers();
  void ScrollBackground();

  // Legacy tiles (room_tiles.cpp). AddTile gives the new tile's index, -1 when its growth is refused.
  int AddTile(const RTile* tile);
  int FindTile(int id);
  void DeleteTile(int index);
  void SortTiles();
  void HideTilesDepth(float depth);
  void ShowTilesDepth(float depth);
  void DeleteTilesDepth(float depth);
  void ShiftTilesDepth(float depth, float dx, float dy);
  void ChangeTilesDepth(float depth, float newDepth);
  int FindTileAtDepth(float depth, float x, float y);
  void DeleteTilesAtDepth(float depth, float x, float y);
  // Drops every tile and frees the array; the last found tile becomes -1.
  void ClearTiles();

  int32_t m_LastTile = -1;     // one-entry cache of FindTile
  char* m_pCaption = nullptr;  // owned, may be null
  int32_t m_speed = 30;
  int32_t m_width = 640;
  int32_t m_height = 480;
  bool m_persistent = false;
  uint32_t m_color = 0xC0C0C0;
  bool m_showColor = true;
  CBackTW* m_pBackgrounds[ROOM_BACKGROUND_COUNT];
  bool m_enableViews = false;
  bool m_clearViewBackground = false;
  bool m_clearDisplayBuffer = true;
  CViewTW* m_pViews[ROOM_VIEW_COUNT];
  char* m_pCode = nullptr;          // creation code text, owned, may be null
  CCode* m_pCreationCode = nullptr;  // shared with copies, not owned
  bool m_physicsWorld = false;
  int32_t m_physicsGravityX = 0;
  int32_t m_physicsGravityY = 0;
  float m_physicsPixToMeters = 0.1f;
  CInstanceList m_Active;
  CInstanceList m_Deactive;
  // Ids of the instances made from the stored instances when the room was copied for play, in record order.
  int32_t m_numCreatedFromStorage = 0;
  int32_t* m_pCreatedFromStorage = nullptr;
  // The stored-room record: in the file image, or a 104-byte block made at run time.
  uint8_t* m_pStoredRecord = nullptr;
  CPhysicsWorld* m_pPhysicsWorld = nullptr;  // owned, null when the room has none
  RoomTiles m_Tiles;
  uint8_t* m_pStoredTiles = nullptr;      // stored list, owned
  uint8_t* m_pStoredInstances = nullptr;  // stored list, owned
  char* m_pName = nullptr;  // owned
  bool m_runtimeStorage = false;  // made by Room_Duplicate
  // Layers (layer model), ordered by depth, and lookups by id of the room's layers, elements and instance
  // elements. The layer manager owns their behaviour.
  LinkedList<CLayer> m_Layers{eDeleteType_Delete};
  CHashMap<int, CLayer*, 7> m_LayerLookup;
  CHashMap<int, CLayerElementBase*, 7> m_ElementLookup;
  CHashMap<int, CLayerInstanceElement*, 7> m_InstanceElementLookup;
  CLayerElementBase* m_pLastElementLookedUp = nullptr;  // the last element found by id

 private:
  void SerialiseTiles(IBuffer* buffer);
  bool DeSerialiseTiles(IBuffer* buffer);
  void SerialiseLayers(IBuffer* buffer);
  bool DeSerialiseLayers(IBuffer* buffer);
  // Frees the stored lists and, when the room made it, the stored record; forgets all three.
  void FreeStorage();
  // Frees the stored record when the room made it outside the file image; the record is then not owned.
  void ReleaseStoredRecord();
  // A new 104-byte stored-room record of the given speed, owned by the room, pointing at the room's lists.
  void MakeRuntimeRecord(int32_t speed);
  // Writes the list pointers into a run-time record the room owns.
  void SyncRuntimeRecord();
  // Puts an instance in the active list, the id map, its layer (`layerLookup`: by the layer holding its id,
  // else the manager's choice), the collision mark and the collision tree.
  void Place(CInstance* inst, bool layerLookup);
  // Makes the instances and tiles of `source`'s stored lists in this room (a copy for play).
  void Instantiate(CRoom* source);
  bool m_ownsStoredRecord = false;
};

// The room being played, or null.
extern CRoom* Run_Room;

// Forgets which stored instance records the rooms chunk being read has converted (each record's code fields
// are rewritten once, however many rooms name it); the rooms chunk reader calls it before and after.
void Room_ForgetConvertedRecords();
