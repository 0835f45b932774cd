#pragma once
// CRoom: one room of the game: its size, caption, speed and colour, the eight legacy backgrounds and views,
// the active and deactivated instance lists, its physics world and its layers.
#include <cstdint>

#include "core/hash_table.h"

class CInstance;
class IBuffer;
class CLayer;
class CPhysicsWorld;

// A doubly linked list threaded through the instances' own next and previous links.
struct CInstanceList {
  CInstance* m_pFirst = nullptr;
  CInstance* m_pLast = nullptr;
  int32_t m_Count = 0;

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
  bool htiled = false;
  bool vtiled = false;
  float hspeed = 0.0f;
  float vspeed = 0.0f;
  float xscale = 1.0f;
  float yscale = 1.0f;
  int32_t blend = 0xFFFFFF;
  float alpha = 1.0f;

  // The record in a saved room block.
  void Serialise(IBuffer* buffer) const;
  void DeSerialise(IBuffer* buffer);
};

// One legacy view slot of a room.
struct CViewTW {
  bool visible = false;
  float xview = 0.0f;
  float yview = 0.0f;
  float wview = 0.0f;
  float hview = 0.0f;
  int32_t xport = 0;
  int32_t yport = 0;
  int32_t wport = 0;
  int32_t hport = 0;
  float angle = 0.0f;
  int32_t hborder = 0;
  int32_t vborder = 0;
  int32_t hspeed = 0;
  int32_t vspeed = 0;
  int32_t index = -1;  // followed object or instance
  int32_t surface_id = -1;
  int32_t camera_id = -1;

  // The record in a saved room block: the view rectangle truncated to whole numbers.
  void Serialise(IBuffer* buffer) const;
  void DeSerialise(IBuffer* buffer);
};

constexpr int ROOM_BACKGROUND_COUNT = 8;
constexpr int ROOM_VIEW_COUNT = 8;

class CRoom {
 public:
  // A room with its eight background and eight view slots.
  CRoom();
  ~CRoom();
  CRoom(const CRoom&) = delete;
  CRoom& operator=(const CRoom&) = delete;

  char* m_pCaption = nullptr;  // from the memory manager, may be null
  int32_t m_speed = 30;
  int32_t m_width = 1024;
  int32_t m_height = 768;
  bool m_persistent = false;
  uint32_t m_color = 0;
  bool m_showColor = true;
  CBackTW* m_pBackgrounds[ROOM_BACKGROUND_COUNT];
  bool m_enableViews = false;
  CViewTW* m_pViews[ROOM_VIEW_COUNT];
  CInstanceList m_Active;
  CInstanceList m_Deactive;
  CPhysicsWorld* m_pPhysicsWorld = nullptr;  // null when the room has none; not owned
  Hash<CLayer> m_LayerLookup{32};            // layer id -> layer; the layers are not owned
  char* m_pCodeText = nullptr;               // creation code text, from the memory manager, may be null

  // The room block of a saved game. A room with a physics world cannot be saved: the fatal error, and
  // false with nothing written (room_save.cpp).
  bool Serialise(IBuffer* buffer);
  // Reads a room block into this room: its fields, tiles, layers and instances (active ones placed by
  // depth). For the room that becomes the current room the instances are then registered
  // (RegisterLoadedInstances). False when the block was cut short or holds an impossible count.
  bool DeSerialise(IBuffer* buffer, bool isCurrentRoom);
  // Enters the room's instances in the id map and on their layers; active ones also join their object's
  // lists and the collision structure.
  void RegisterLoadedInstances();
  // Links an instance into the active list after every instance of lower or equal depth.
  void InsertByDepth(CInstance* inst);

 private:
  void SerialiseTiles(IBuffer* buffer);
  bool DeSerialiseTiles(IBuffer* buffer);
  void SerialiseLayers(IBuffer* buffer);
  bool DeSerialiseLayers(IBuffer* buffer);
};

// The room being played, or null.
extern CRoom* Run_Room;
