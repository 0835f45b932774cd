// The header as the chunk walk reads it (the pre-scan read it before the window existed).
#include "core/timing.h"
#include "core/context_stack.h"
#include "resource/game_options.h"
#include "room/room_load.h"
#include "runner/load/game_data.h"
#include "runner/load/game_flags.h"
#include "runner/load/game_load.h"
#include "runner/load/header.h"
#include "runner/run/startup_flags.h"
#include "runner/load/load_error.h"
#include "runner/run/run_state.h"
#include "code/js_startup.h"

const uint8_t* g_pHeader = nullptr;
int64_t g_HeaderSize = 0;

bool Header_Load(const uint8_t* body, int64_t size) {
  const int64_t at = body - g_pWADBaseAddress;
  QJHeaderInfo h;
  int64_t failedAt = 0;
  if (!ParseHeader(body, size, &h, &failedAt)) return LoadError("header", at + failedAt);
  g_pHeader = body;
  g_HeaderSize = size;
  g_wadVersion = h.version;
  Game_Id = static_cast<int32_t>(h.gameId);
  memcpy(Game_GUID, h.guid, sizeof Game_GUID);
  Room_Set_maxid(static_cast<int>(h.maxInstanceId));
  Room_Set_maxtileid(static_cast<int>(h.maxTileId));
  if (h.hasWindow) {
    g_InitialWidth = static_cast<int32_t>(h.width);
    g_InitialHeight = static_cast<int32_t>(h.height);
    g_InitialFlags = h.flags;
    if (g_fInAWindow) g_InitialFlags &= ~HEADER_FLAG_FULLSCREEN;
  }
  if (!Room_LoadOrder(body, size, h.version)) return LoadError("header", at + h.roomOrderOffset);
  if (g_fJSGarbageCollection) INITIALIZE_JavaScript();
  // The options chunk's bits decide these when it is read; until then they follow the generation.
  option_use_fast_collision = g_isVorn;
  option_fast_collision_compatibility = false;
  if (h.hasSpeed && g_isVorn) {
    g_WadGameSpeed = h.speed;
    g_GameTimer.SetFrameRate(h.speed);
  }
  return true;
}
