/*
 * Turns a header chunk body into plain fields, by format version. The room order comes after every
 * fixed field, so ParseHeader checks the body's length up to the room order's count once and then
 * reads the fixed fields unchecked. Only the room order and the layer-model game speed behind it
 * get checks of their own. HeaderRoomIndex reads one room-order entry after a successful parse.
 */
#include "runner/load/header.h"

#include <cstring>

#include "runner/load/game_data.h"

// Each version band adds fields before the room order and pushes it back. For example, version 11
// puts the count at 112, so its indices start at 116. Versions from 14 on use 128.
int64_t HeaderRoomOrderOffset(int version) {
  if (version <= 7) return 44;
  if (version <= 9) return 100;
  switch (version) {
    case 10:
      return 104;
    case 11:
      return 112;
    case 12:
      return 120;
    case 13:
      return 124;
    default:
      return HEADER_ROOM_ORDER;
  }
}

// Bits 9 and 10 together give 4. For example, 0x600 gives 4, 0x200 gives 1 and 0x400 gives 2; bit
// 11 is not tested.
int HeaderEditorKind(uint32_t flags) {
  const bool b9 = (flags & HEADER_FLAG_IDE_BIT9) != 0;
  const bool b10 = (flags & HEADER_FLAG_IDE_BIT10) != 0;
  if (b9 && b10) return 4;
  if (b9) return 1;
  if (b10) return 2;
  return 3;  // bit 11, or none of them: the default
}

bool ParseHeader(const uint8_t* body, int64_t size, QJHeaderInfo* out, int64_t* failedAt) {
  QJHeaderInfo h;
  // Before returning false, fits records the offset that did not fit, so the caller can report
  // where the body ran short. A null body or a negative size fails every check.
  auto fits = [&](int64_t offset, int64_t width) {
    if (body != nullptr && size >= 0 && offset + width <= size) return true;
    if (failedAt != nullptr) *failedAt = offset;
    return false;
  };
  if (!fits(0, 4)) return false;
  h.firstWord = ImageRead<uint32_t>(body, 0);
  h.debug = body[HEADER_DEBUG];
  h.version = body[HEADER_VERSION];
  const int v = h.version;
  h.roomOrderOffset = HeaderRoomOrderOffset(v);
  // Every field of the version lies before its room order.
  if (!fits(0, h.roomOrderOffset + 4)) return false;
  h.configNameOffset = ImageRead<uint32_t>(body, HEADER_CONFIG_NAME);
  h.maxInstanceId = ImageRead<uint32_t>(body, HEADER_MAX_INSTANCE_ID);
  h.maxTileId = ImageRead<uint32_t>(body, HEADER_MAX_TILE_ID);
  h.gameId = ImageRead<uint32_t>(body, HEADER_GAME_ID);
  memcpy(h.guid, body + HEADER_GUID, sizeof h.guid);
  h.projectNameOffset = ImageRead<uint32_t>(body, HEADER_PROJECT_NAME);
  if (v >= HEADER_V_WINDOW) {
    // Below version 8 this word is the room order's count, not a generation.
    h.generation = ImageRead<int32_t>(body, HEADER_GENERATION);
    h.vorn = h.generation > 1;
    h.hasWindow = true;
    h.width = ImageRead<uint32_t>(body, HEADER_WIDTH);
    h.height = ImageRead<uint32_t>(body, HEADER_HEIGHT);
    h.flags = ImageRead<uint32_t>(body, HEADER_FLAGS);
  }
  if (v >= HEADER_V_DISPLAY_NAME) h.displayNameOffset = ImageRead<uint32_t>(body, HEADER_DISPLAY_NAME);
  if (v >= HEADER_V_MASK) {
    h.hasMask = true;
    const auto low = static_cast<int64_t>(ImageRead<int32_t>(body, HEADER_MASK));
    const auto high = static_cast<uint64_t>(ImageRead<uint32_t>(body, HEADER_MASK + 4));
    h.mask = static_cast<uint64_t>(low) | (high << 32);
  }
  if (v >= HEADER_V_STEAM_ID) {
    h.hasSteamId = true;
    h.steamId = ImageRead<uint32_t>(body, HEADER_STEAM_ID);
  }
  if (v >= HEADER_V_PORT) {
    h.hasPort = true;
    h.port = ImageRead<uint32_t>(body, HEADER_DEBUGGER_PORT);
  }
  h.roomCount = ImageRead<uint32_t>(body, h.roomOrderOffset);
  // For example, version 14 with 3 rooms puts the count at 128 and the indices at 132-143, so
  // roomsEnd is 144 and the speed lies at 184.
  const int64_t roomsEnd = h.roomOrderOffset + 4 + 4 * static_cast<int64_t>(h.roomCount);
  if (!fits(h.roomOrderOffset + 4, 4 * static_cast<int64_t>(h.roomCount))) return false;
  if (v >= HEADER_V_PORT && h.vorn) {
    const int64_t at = roomsEnd + HEADER_SPEED_AFTER_ROOMS;
    if (!fits(at, 4)) return false;
    h.hasSpeed = true;
    h.speed = ImageRead<float>(body, at);
  }
  *out = h;
  return true;
}

uint32_t HeaderRoomIndex(const uint8_t* body, const QJHeaderInfo& info, uint32_t i) {
  return ImageRead<uint32_t>(body, info.roomOrderOffset + 4 + 4 * static_cast<int64_t>(i));
}
