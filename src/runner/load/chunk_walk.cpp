// The chunk walk: each chunk body goes to the reader of the subsystem that owns it (its record, through the
// module table), in file order.
#include <cstring>
#include <vector>

#include "audio/audio_load.h"
#include "core/context_stack.h"
#include "code/script.h"
#include "core/code_variable.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "draw/camera_manager.h"
#include "gameplay/gameplay_load.h"
#include "gfx/graphics_load.h"
#include "gfx/texture_handle.h"
#include "particle/particle_load.h"
#include "resource/extension.h"
#include "resource/resource_load.h"
#include "resource/sprite.h"
#include "room/room_load.h"
#include "runner/load/code_binding.h"
#include "runner/load/game_data.h"
#include "runner/load/game_file.h"
#include "runner/load/game_flags.h"
#include "runner/load/game_load.h"
#include "runner/load/load_error.h"
#include "runner/module_table.h"
#include "runner/object/object_load.h"
#include "code/js_startup.h"

// Optional hooks told before and after each chunk is handled; null means no observer.
const ChunkWalkObserver* g_pChunkWalkObserver = nullptr;

bool RunnerLoadWad() {
  init_csol->Output("LoadGameData()\n");
  return LoadGameData(g_pGameFileBuffer, g_GameFileLength);
}

// Every subsystem is reset and the descriptor bound before the image is examined, so even a null
// image leaves them initialised. Returns false for a missing or damaged image or a reader failure.
// It also returns false when some tag had no reader, though the walk still runs to the end.
bool LoadGameData(uint8_t* image, int64_t length) {
  init_csol->Output("initialise everything!\n");
  g_pTexturePageChunk = nullptr;
  g_TexturePageChunkSize = 0;
  Sound_Init();
  Sprite_Init();
  Background_Init();
  Path_Init();
  Script_Init();
  Font_Init();
  TimeLine_Init();
  Object_Init();
  Room_Init();
  Option_Init();
  Extension_Init();
  if (g_isVorn) {
    g_CM.Clean();
    g_CM.CreateDefaultCamera();
  }
  // Creates the variable tables and the global object before any chunk reader runs.
  Code_Bind_Descriptor_First();
  if (image == nullptr) return false;
  // A pre-scan that found damage leaves nothing to walk.
  if (g_bLoadFailed) return false;
  if (!ContainerIsWhole(image, length)) return LoadError("FORM", 4);

  bool known = true;
  ChunkIterator walk(image, length);
  ChunkInfo chunk;
  while (walk.Next(&chunk)) {
    init_csol->Output("Process Chunk: %s   %d\n", chunk.name, static_cast<int>(chunk.size));
    if (g_pChunkWalkObserver != nullptr) g_pChunkWalkObserver->begin(chunk);
    memLogPushContext(chunk.name);
    bool dispatched = false;
    bool ok = true;
    // Empty chunks get no reader lookup, so they neither fail nor count as unknown.
    if (chunk.size != 0) {
      const ChunkReaderRow* row = FindChunkReader(chunk.tag);
      if (row == nullptr) {
        dbg_csol->Output("unknown Chunk %s:%d\n", chunk.name, static_cast<int32_t>(chunk.tag));
        known = false;
      } else {
        // A row whose reader is ReadNoChunk is still called, but the observer is told it was not
        // dispatched.
        dispatched = row->read != ReadNoChunk;
        ok = row->read(image + chunk.body, chunk.size, image);
      }
    }
    // Popped before the failure return below, so the memory log's context stack stays balanced.
    memLogPopContext();
    // A failure recorded by any reader stops the walk, even when that reader returned true.
    if (!ok || g_bLoadFailed) return false;
    if (g_pChunkWalkObserver != nullptr) g_pChunkWalkObserver->end(chunk, image, dispatched);
  }
  // A walk stopped by a chunk running past the end reports that chunk's offset.
  if (walk.Broken()) return LoadError("chunk", walk.BrokenAt());
  if (g_fJSGarbageCollection) JS_ResourceSetup();
  Code_Bind_Descriptor_Second();
  // Unknown tags do not stop loading, but they make the result false.
  return known;
}
