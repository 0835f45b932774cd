#pragma once
// The ROOM record of the game data file: all fields little-endian 32-bit; offset fields count from the start
// of the file image, 0 meaning absent. A pointer list is a 32-bit count, then that many 32-bit offsets.
#include <cstdint>

enum : int64_t {
  ROOM_NAME = 0,
  ROOM_CAPTION = 4,
  ROOM_WIDTH = 8,
  ROOM_HEIGHT = 12,
  ROOM_SPEED = 16,
  ROOM_PERSISTENT = 20,
  ROOM_COLOUR = 24,
  ROOM_SHOW_COLOUR = 28,
  ROOM_CREATION_CODE = 32,
  ROOM_FLAGS = 36,  // bit 0 views enabled, bit 1 clear view background, bit 2 keep the display buffer;
                    // bits 16-31 the room format version
  ROOM_BACKGROUNDS = 40,
  ROOM_VIEWS = 44,
  ROOM_INSTANCES = 48,
  ROOM_TILES = 52,
  ROOM_PHYSICS = 56,  // fields 56-84 are read from data-file version 6 on
  ROOM_GRAVITY_X = 76,
  ROOM_GRAVITY_Y = 80,
  ROOM_PIXELS_TO_METRES = 84,
  ROOM_LAYERS = 88,  // room format version 2 and later
  // Where a run-time stored-room record keeps its list pointers (8 bytes each).
  ROOM_RUNTIME_INSTANCES = 88,
  ROOM_RUNTIME_TILES = 96,
};
static_assert(ROOM_FLAGS == 36 && ROOM_INSTANCES == 48 && ROOM_PHYSICS == 56 && ROOM_PIXELS_TO_METRES == 84 &&
              ROOM_LAYERS == 88);

constexpr uint32_t ROOM_FLAG_VIEWS = 0x1;
constexpr uint32_t ROOM_FLAG_CLEAR_VIEW_BACKGROUND = 0x2;
constexpr uint32_t ROOM_FLAG_KEEP_DISPLAY_BUFFER = 0x4;
constexpr int ROOM_FORMAT_LAYERS = 2;    // the first room format with a layer list
constexpr int ROOM_WAD_VERSION_PHYSICS = 6;

// Record sizes: background (ten fields), view (fourteen), instance and tile (twelve).
constexpr int64_t ROOM_BACKGROUND_RECORD = 40;
constexpr int64_t ROOM_VIEW_RECORD = 56;

// Instance record fields.
enum : int64_t {
  ROOM_INST_X = 0,
  ROOM_INST_Y = 4,
  ROOM_INST_OBJECT = 8,
  ROOM_INST_ID = 12,
  ROOM_INST_CODE = 16,  // code index in the file, a code entry after load (-1: none)
  ROOM_INST_XSCALE = 20,
  ROOM_INST_YSCALE = 24,
  ROOM_INST_IMAGE_SPEED = 28,
  ROOM_INST_IMAGE_INDEX = 32,
  ROOM_INST_COLOUR = 36,  // blend in the low 24 bits, alpha x 255 in the top 8
  ROOM_INST_ANGLE = 40,
  ROOM_INST_PRE_CODE = 44,
};

// Tile record fields.
enum : int64_t {
  ROOM_TILE_X = 0,
  ROOM_TILE_Y = 4,
  ROOM_TILE_BACKGROUND = 8,
  ROOM_TILE_LEFT = 12,
  ROOM_TILE_TOP = 16,
  ROOM_TILE_WIDTH = 20,
  ROOM_TILE_HEIGHT = 24,
  ROOM_TILE_DEPTH = 28,
  ROOM_TILE_ID = 32,
  ROOM_TILE_XSCALE = 36,
  ROOM_TILE_YSCALE = 40,
  ROOM_TILE_COLOUR = 44,
};
