#pragma once
// The header chunk ("GEN8", "GEN7", "GENL") read into plain fields, by format version. Pure: it reads only
// the body it is given and touches no global, so the pre-scan, the chunk walk and the dump share it.
#include <cstddef>
#include <cstdint>

// Offsets inside the header body.
enum : int64_t {
  HEADER_DEBUG = 0,
  HEADER_VERSION = 1,
  HEADER_CONFIG_NAME = 8,
  HEADER_MAX_INSTANCE_ID = 12,
  HEADER_MAX_TILE_ID = 16,
  HEADER_GAME_ID = 20,
  HEADER_GUID = 24,
  HEADER_PROJECT_NAME = 40,
  HEADER_GENERATION = 44,
  HEADER_WIDTH = 60,
  HEADER_HEIGHT = 64,
  HEADER_FLAGS = 68,
  HEADER_DISPLAY_NAME = 100,
  HEADER_MASK = 112,
  HEADER_STEAM_ID = 120,
  HEADER_DEBUGGER_PORT = 124,
  HEADER_ROOM_ORDER = 128,
  // The game speed lies this far past the start of the room order's indices' end (172 + 4N at version 14).
  HEADER_SPEED_AFTER_ROOMS = 40,
};
static_assert(HEADER_CONFIG_NAME == 8 && HEADER_GAME_ID == 20 && HEADER_GUID == 24 && HEADER_PROJECT_NAME == 40 &&
              HEADER_GENERATION == 44 && HEADER_WIDTH == 60 && HEADER_HEIGHT == 64 && HEADER_FLAGS == 68 &&
              HEADER_DISPLAY_NAME == 100 && HEADER_MASK == 112 && HEADER_STEAM_ID == 120 &&
              HEADER_DEBUGGER_PORT == 124 && HEADER_ROOM_ORDER == 128);
static_assert(HEADER_ROOM_ORDER + 4 + HEADER_SPEED_AFTER_ROOMS == 172, "game speed at 172 + 4N");

// Format versions from which a field is present.
enum : int {
  HEADER_V_WINDOW = 8,         // width, height, flags
  HEADER_V_DISPLAY_NAME = 10,
  HEADER_V_MASK = 12,
  HEADER_V_STEAM_ID = 13,
  HEADER_V_PORT = 14,          // also the game speed (layer model only)
  HEADER_V_SUB_FUNCTIONS = 15, // the newer code and variable forms
};

// Flags-word bits.
constexpr uint32_t HEADER_FLAG_FULLSCREEN = 0x1;
constexpr uint32_t HEADER_FLAG_IDE_BIT9 = 0x200;
constexpr uint32_t HEADER_FLAG_IDE_BIT10 = 0x400;
constexpr uint32_t HEADER_FLAG_IDE_BIT11 = 0x800;
constexpr uint32_t HEADER_FLAG_WORKSHOP = 0x1000;
constexpr uint32_t HEADER_FLAG_COLLECTOR = 0x8000;

// Where the room order's count lies in a header of format version v.
int64_t HeaderRoomOrderOffset(int version);
// The editor kind a flags word gives (3 when none of bits 9-11 is set).
int HeaderEditorKind(uint32_t flags);

struct QJHeaderInfo {
  uint32_t firstWord = 0;  // bytes 0-3: debug flag, version
  int debug = 0;
  int version = 0;
  uint32_t configNameOffset = 0;
  uint32_t projectNameOffset = 0;
  uint32_t displayNameOffset = 0;  // version >= 10, else 0
  uint32_t maxInstanceId = 0;
  uint32_t maxTileId = 0;
  uint32_t gameId = 0;
  uint8_t guid[16] = {};
  int32_t generation = 0;  // version >= 8 only (older headers hold the room order there)
  bool vorn = false;       // generation > 1
  bool hasWindow = false;  // version >= 8
  uint32_t width = 0, height = 0, flags = 0;
  bool hasMask = false;    // version >= 12
  uint64_t mask = ~0ULL;
  bool hasSteamId = false;
  uint32_t steamId = 0;
  bool hasPort = false;
  uint32_t port = 0;
  int64_t roomOrderOffset = 0;  // of the count, from the body's start
  uint32_t roomCount = 0;
  bool hasSpeed = false;  // version >= 14 in the layer model
  float speed = 0.0f;
};

// Reads a header body of `size` bytes. False when the body is shorter than the fields its version reads, the
// room order or the game speed; `failedAt` then gives the offset (from the body's start) that did not fit.
bool ParseHeader(const uint8_t* body, int64_t size, QJHeaderInfo* out, int64_t* failedAt);
// Room index i of a parsed header's room order (the caller keeps i below roomCount).
uint32_t HeaderRoomIndex(const uint8_t* body, const QJHeaderInfo& info, uint32_t i);
