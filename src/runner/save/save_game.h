#pragma once
// Saving and loading the whole game state. The state is a run of typed values in a buffer: the run-state
// header (items 1 to 18), the globals, the cameras, the room slots with each live room's block, and the
// virtual keys. A load is queued and carried out at the start of the next step, where no instance list is
// being walked. A load is read completely before anything is changed: a state that is cut short, holds an
// impossible count or names no current room leaves the game as it was.
#include <cstdint>

#include "core/rvalue.h"

class IBuffer;

constexpr int32_t SAVE_GAME_VERSION = 852;
static_assert(SAVE_GAME_VERSION == 852);
// The file variant's working buffer: grows from this size, alignment 1.
constexpr int SAVE_GAME_FILE_BUFFER_SIZE = 131072;

// The load queue: the buffer waiting (null: none) and the handle of a buffer the runner made for it and
// frees after the load (-1: the game owns the buffer).
extern IBuffer* g_loadGameStateBuffer;
extern int g_loadGameStateBufferIndex;
// The version read by the last load (852 at start).
extern int32_t g_saveGameVersion;
int32_t Get_SaveGameVersion();

// Writes the state into the buffer at its position: the number of room slots written, or 0 when there is no
// such buffer or the state could not be written whole (the buffer's position and used size are put back).
int Command_SaveGame(int bufferIndex);
// Writes the state as the file of that name in the save area; false when nothing was written.
bool Command_SaveGame(const char* name);
// Queues the buffer for loading (the game keeps owning it).
bool Command_LoadGame(int bufferIndex);
// Reads the file (save area first, then the bundle) into a buffer of the runner's and queues it.
bool Command_LoadGame(const char* name);
// Carries out a queued load: false when none waits or the state was refused (the game is then unchanged).
bool Check_LoadGameState();
// Empties the queue, freeing a buffer the runner made.
void SaveGame_ClearQueue();

// Items 1 to 18 of the state, read but not applied.
struct GlobalStateSaved {
  GlobalStateSaved() = default;
  GlobalStateSaved(const GlobalStateSaved&) = delete;
  GlobalStateSaved& operator=(const GlobalStateSaved&) = delete;
  ~GlobalStateSaved();
  int32_t version = 0;
  int32_t gameId = 0;
  int32_t currentRoom = 0;
  int32_t newRoom = 0;
  int32_t transition = 0;
  int32_t score = 0;
  bool showScore = false;
  bool showScoreSet = false;
  char* scoreCaption = nullptr;  // memory-manager texts, owned until applied
  int32_t lives = 0;
  bool showLives = false;
  char* livesCaption = nullptr;
  double health = 0.0;
  bool showHealth = false;
  char* healthCaption = nullptr;
  int32_t cursorSprite = -1;
  int32_t cursorFrame = 0;
  bool drawAutomatic = true;
};
void GlobalState_Serialise(IBuffer* buffer);
// Reads items 1 to 18; false for a version other than 852 (nothing more is read) or a block cut short.
bool GlobalState_Read(IBuffer* buffer, GlobalStateSaved* out);
void GlobalState_Apply(GlobalStateSaved* saved);
// Read and apply: false changes nothing.
bool GlobalState_DeSerialise(IBuffer* buffer);
