#pragma once
// Writer of the rooms chunk "ROOM": a table of room records by slot (an empty slot gives offset 0). Each
// record holds its fields, the room format version in bits 16-31 of its flags word, pointer lists of
// background (10 words), view (14 words), instance and tile records (12 words each), the physics fields from
// data-file version 6 on, and from room format 2 on the offset of a layer list.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "datafile/writer.h"

namespace datafile {

struct RoomBackgroundDesc {
  int32_t visible = 1, foreground = 0, index = 0, x = 0, y = 0, htiled = 1, vtiled = 1, hspeed = 0, vspeed = 0;
  int32_t stretch = 0;
};

struct RoomViewDesc {
  int32_t visible = 1, xview = 0, yview = 0, wview = 640, hview = 480;
  int32_t xport = 0, yport = 0, wport = 640, hport = 480;
  int32_t hborder = 32, vborder = 32, hspeed = -1, vspeed = -1, object = -1;
};

struct RoomInstanceDesc {
  int32_t x = 0, y = 0, object = 0, id = 0;
  int32_t code = -1;  // code index (checked against the writer's code count)
  float xscale = 1.0f, yscale = 1.0f, imageSpeed = 1.0f;
  int32_t imageIndex = 0;
  uint32_t colour = 0xFFFFFFFF;  // blend in the low 24 bits, alpha x 255 in the top 8
  float angle = 0.0f;
  int32_t preCode = -1;
};

struct RoomTileDesc {
  int32_t x = 0, y = 0, background = 0, left = 0, top = 0, width = 16, height = 16, depth = 0, id = 0;
  float xscale = 1.0f, yscale = 1.0f;
  uint32_t colour = 0xFFFFFFFF;
};

struct RoomDesc {
  std::string name;
  std::string caption;  // empty: offset 0
  int32_t width = 640, height = 480, speed = 30, persistent = 0;
  uint32_t colour = 0xC0C0C0;
  int32_t showColour = 1;
  int32_t code = -1;    // creation code index
  uint32_t flags = 0;   // bit 0 views enabled, bit 1 clear view background, bit 2 keep the display buffer
  uint16_t format = 1;  // room format version (flags bits 16-31)
  std::vector<RoomBackgroundDesc> backgrounds;
  std::vector<RoomViewDesc> views;
  std::vector<RoomInstanceDesc> instances;
  std::vector<RoomTileDesc> tiles;
  // Data-file version 6 and later.
  int32_t physics = 0;
  float gravityX = 0.0f, gravityY = 10.0f, pixelsToMetres = 0.1f;
  // Room format 2 and later: writes the room's layer list into the chunk and returns it (none: offset 0).
  std::function<Handle(Writer&, Handle chunk)> layers;
};

// Writes "ROOM" for a file of `version` (the header's).
Handle WriteRooms(Writer& w, const std::vector<std::optional<RoomDesc>>& rooms, int version);

}  // namespace datafile
