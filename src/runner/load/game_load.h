#pragma once
// Loading the game data file: the pre-scan before the window exists, the chunk walk with its table of
// readers, the header and texture readers of the runner, the graphics start and the prepare step.
#include "code/vm_strings.h"  // the interpreter's string table, which the pre-scan fills
#include <cstdint>

#include "runner/load/chunk_iterator.h"

// The pre-scan: header, code, strings and variables, then every built-in family is registered. False after
// a load error.
bool GetResolution(uint8_t* image, int64_t length);
// Prints "LoadGameData()\n" and walks the loaded image.
bool RunnerLoadWad();
// The chunk walk; false when the image is missing, a chunk tag is unknown or a reader found damage.
bool LoadGameData(uint8_t* image, int64_t length);

// The readers of the runner's own chunks (body, body size; the image is g_pWADBaseAddress).
bool Header_Load(const uint8_t* body, int64_t size);
bool Texture_Load(const uint8_t* body, int64_t size);

bool InitGraphics();
bool PrepareGame();
void FINALIZE_Runner_Form();

// The header body the walk read (null before).
extern const uint8_t* g_pHeader;
extern int64_t g_HeaderSize;
// A texture-page entry: eleven s16 fields; the texture index is the last, at byte 20.
constexpr int64_t TPAG_ENTRY_SIZE = 22;
constexpr int64_t TPAG_TEXTURE_INDEX = 20;
static_assert(TPAG_ENTRY_SIZE == 22 && TPAG_TEXTURE_INDEX == 20);
// Texture entries: flags and image offset (legacy), flags, extra value and image offset (layer model).
constexpr int64_t TXTR_ENTRY_SIZE = 8;
constexpr int64_t TXTR_ENTRY_SIZE_VORN = 12;

// The texture-page chunk's body (null until seen) and size; the texture ids of the texture chunk.
extern uint8_t* g_pTexturePageChunk;
extern int64_t g_TexturePageChunkSize;
extern int32_t* g_QJTextures;
extern int32_t g_NumQJTextures;

// Told about each chunk of the walk: before its reader runs, and after it (dispatched false for a chunk of
// size 0, an unread tag or an unknown one). Null: nobody listens. The dump prints through it.
struct ChunkWalkObserver {
  void (*begin)(const ChunkInfo& chunk);
  void (*end)(const ChunkInfo& chunk, const uint8_t* image, bool dispatched);
};
extern const ChunkWalkObserver* g_pChunkWalkObserver;

// Empties what a load left behind (tables, descriptor, image, header values) so the next load starts clean.
void Runner_ResetLoad();
