// The chunk walk: each chunk body goes to the reader of the subsystem that owns it, in file order.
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
#include "runner/code_binding.h"
#include "runner/game_data.h"
#include "runner/game_file.h"
#include "runner/game_flags.h"
#include "runner/game_load.h"
#include "runner/load_error.h"
#include "runner/object_load.h"
#include "code/js_startup.h"

// Optional hooks: begin sees every chunk, while end sees only chunks whose read succeeded. Null
// skips both.
const ChunkWalkObserver* g_pChunkWalkObserver = nullptr;

namespace {

using ChunkReader = bool (*)(uint8_t* body, int64_t size, uint8_t* image);

// For chunks that need no work here; LoadGameData compares against this address to report a chunk
// as not dispatched.
bool ReadNothing(uint8_t*, int64_t, uint8_t*) { return true; }

bool ReadHeader(uint8_t* body, int64_t size, uint8_t*) { return Header_Load(body, size); }
bool ReadOlderHeader(uint8_t* body, int64_t size, uint8_t*) {
  // The older header tags set the file version before the shared header reader runs.
  g_fileVersion = 700;
  return Header_Load(body, size);
}
bool ReadSounds(uint8_t* body, int64_t size, uint8_t* image) {
  // The same tag goes to one of two readers, chosen by the audio mode.
  return g_UseNewAudio ? Audio_Load(body, size, image) : Sound_Load(body, size, image);
}
bool ReadAudioGroups(uint8_t* body, int64_t size, uint8_t* image) {
  // Outside the new audio mode, the chunk is accepted without being read.
  return g_UseNewAudio ? AudioGroup_Load(body, size, image) : true;
}
bool ReadWaves(uint8_t* body, int64_t size, uint8_t* image) {
  return g_UseNewAudio ? Audio_WAVs(body, size, image, 0) : Sound_WAVs(body, size, image);
}
bool ReadTexturePages(uint8_t* body, int64_t size, uint8_t* image) {
  // The table must hold its count of entries, each a whole 22-byte page entry inside the image.
  const int64_t at = body - image;
  uint32_t count = 0;
  // A bad count fails the whole chunk.
  if (!ReadTableCount("TPAG", body, size, at, 4, &count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t entry = ImageRead<uint32_t>(body, 4 + 4 * int64_t{i});
    // Each entry is an offset from the image start; the first entry is at body offset 4, so a bad
    // third entry is reported at at + 12.
    if (entry == 0 || entry + TPAG_ENTRY_SIZE > g_nWADSize) return LoadError("TPAG", at + 4 + 4 * int64_t{i});
  }
  // Stored only after every offset has passed the check, so a failed table leaves the page chunk
  // cleared as LoadGameData left it.
  g_pTexturePageChunk = body;
  g_TexturePageChunkSize = size;
  // The entries are live texture handles while the file is loaded.
  std::vector<QJTPageEntry*> entries(count);
  // A second pass turns the checked offsets into pointers into the image, which must stay loaded
  // while they are in use.
  for (uint32_t i = 0; i < count; ++i)
    entries[i] = reinterpret_cast<QJTPageEntry*>(image + ImageRead<uint32_t>(body, 4 + 4 * int64_t{i}));
  TPE_SetLoadedEntries(entries.data(), count);
  return true;
}
bool ReadTextures(uint8_t* body, int64_t size, uint8_t*) { return Texture_Load(body, size); }
bool ReadEmbeddedImages(uint8_t* body, int64_t size, uint8_t* image) {
  if (!EmbeddedImages_Load(body, size, image)) return false;
  Part_SetupEmbeddedImages();
  return true;
}

// Adapts readers that take a const body and image to the table's pointer type.
template <bool (*Reader)(const uint8_t*, int64_t, const uint8_t*)>
bool Read(uint8_t* body, int64_t size, uint8_t* image) {
  return Reader(body, size, image);
}
// For readers that take a writable image.
template <bool (*Reader)(const uint8_t*, int64_t, uint8_t*)>
bool ReadPatching(uint8_t* body, int64_t size, uint8_t* image) {
  return Reader(body, size, image);
}

// g_subFunctionsOption picks which function-table reader handles the chunk.
bool ReadFunctions(uint8_t* body, int64_t size, uint8_t* image) {
  return g_subFunctionsOption ? FUNC_Load(body, size, image) : OLD_FUNC_Load(body, size, image);
}

struct ChunkRow {
  // Four tag characters plus a terminating zero.
  char tag[5];
  ChunkReader read;
};

// Chunks the walk knows, with their readers. The readers rely on the file order: the header first, "OPTN"
// before the sound chunks (the audio mode), "TPAG" before "TXTR".
constexpr ChunkRow kChunks[] = {
    {"GEN8", ReadHeader},
    {"GEN7", ReadOlderHeader},
    {"GENL", ReadOlderHeader},
    {"OPTN", Read<Option_Load>},
    {"LANG", Read<CLangMan::Language_Load>},
    {"EXTN", Read<Extension_Load>},
    {"SOND", ReadSounds},
    {"AGRP", ReadAudioGroups},
    {"SPRT", Read<Sprite_Load>},
    {"BGND", Read<Background_Load>},
    {"PATH", Read<Path_Load>},
    {"SCPT", Read<Script_Load>},
    {"GLOB", Read<GLOB_Load>},
    {"GMEN", Read<GMEN_Load>},
    {"SHDR", Read<Shader_Load>},
    {"FONT", Read<Font_Load>},
    {"TMLN", Read<TimeLine_Load>},
    {"OBJT", Read<Object_Load>},
    {"ROOM", Read<Room_Load>},
    {"TPAG", ReadTexturePages},
    {"TXTR", ReadTextures},
    {"AUDO", ReadWaves},
    {"TGIN", Read<TextureGroupInfo_Load>},
    {"EMBI", ReadEmbeddedImages},
    {"CODE", ReadPatching<Code_Patch>},
    {"FUNC", ReadFunctions},
    // Read by the pre-scan.
    {"STRG", ReadNothing},
    {"VARI", ReadNothing},
    // Carried by the file, not used by the runner.
    {"DAFL", ReadNothing},
    {"PSPS", ReadNothing},
    {"STAT", ReadNothing},
    {"RASP", ReadNothing},
    {"HELP", ReadNothing},
};

// A linear search comparing packed tags; the first matching row wins.
const ChunkRow* FindChunk(uint32_t tag) {
  for (const ChunkRow& row : kChunks)
    if (ChunkTag(row.tag) == tag) return &row;
  return nullptr;
}

}  // namespace

bool RunnerLoadWad() {
  init_csol->Output("LoadGameData()\n");
  return LoadGameData(g_pGameFileBuffer, g_GameFileLength);
}

bool LoadGameData(uint8_t* image, int64_t length) {
  init_csol->Output("initialise everything!\n");
  // Cleared before any reading, so a file without a page table does not keep the previous load's
  // pointer.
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
  // Bound before the walk; the second half runs only after every chunk is read.
  Code_Bind_Descriptor_First();
  // The subsystems are reset even when there is no image to read.
  if (image == nullptr) return false;
  // A pre-scan that found damage leaves nothing to walk.
  if (g_bLoadFailed) return false;
  // The outer container is checked once, before any chunk is walked, and a failure is reported at
  // offset 4.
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
    // An empty chunk is neither looked up nor read, and it counts as not dispatched.
    if (chunk.size != 0) {
      const ChunkRow* row = FindChunk(chunk.tag);
      if (row == nullptr) {
        dbg_csol->Output("unknown Chunk %s:%d\n", chunk.name, static_cast<int32_t>(chunk.tag));
        // An unknown tag does not stop the walk; it only makes the final result false once
        // everything else has loaded.
        known = false;
      } else {
        dispatched = row->read != ReadNothing;
        // Readers get both the body and the whole image, so offsets inside a chunk resolve against
        // the file start.
        ok = row->read(image + chunk.body, chunk.size, image);
      }
    }
    // Popped before the failure check, so the memory-log context stays balanced when the function
    // returns early.
    memLogPopContext();
    // The walk also stops when any reader set g_bLoadFailed, whatever that reader returned.
    if (!ok || g_bLoadFailed) return false;
    if (g_pChunkWalkObserver != nullptr) g_pChunkWalkObserver->end(chunk, image, dispatched);
  }
  // A walk that stopped on a damaged chunk header fails, even though every chunk before it loaded.
  if (walk.Broken()) return LoadError("chunk", walk.BrokenAt());
  if (g_fJSGarbageCollection) JS_ResourceSetup();
  Code_Bind_Descriptor_Second();
  return known;
}
