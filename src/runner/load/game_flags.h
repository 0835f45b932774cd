#pragma once
// Flags, numbers and texts the runner takes from the game data file and its header. The header is read
// twice: by the pre-scan before the window exists and by the chunk walk.
#include <cstdint>

// Set when the data file was made by the newer generation of the tools (the newer engine mode): the layer
// model, the game timer and cameras.
extern bool g_isVorn;
// Set in the Steam Workshop mode (a header flag, or a launch from the player).
extern bool g_SteamWorkshop;

// The first 32-bit word of the data file's header: its low byte is the debug flag (non-zero for a file built
// for debugging), the next byte the format version.
extern uint32_t g_HeaderFlags;
// The display and project names from the data file's header (memory-manager copies; null while unset).
extern char const* g_pGameDisplayName;
extern char const* g_pGameProjectName;
// The configuration name from the header (memory-manager copy; null while unset).
extern char const* g_pGameConfigName;

// The header's debug flag (byte 0), kept twice as the runtime reads it under both names.
extern int32_t g_DebugWad;
extern int32_t g_DebugBuild;
// The header's format version (byte 1).
extern int32_t g_wadVersion;
// The data-file generation: 800 for "GEN8", 700 for "GEN7"/"GENL" (0 before a header is read).
extern int32_t g_fileVersion;
// The editor kind that made the file (1 to 4; 3 until a flags word says otherwise).
extern int32_t g_IDE_Version;
// The function classification mask (all bits set when the header has none).
extern uint64_t g_FunctionClassifications;
// Steam application id: 0 none; positive from the header; negative an id from the bundle's property list,
// stored negated, which the header does not replace.
extern int32_t g_SteamAppId;
// Remote-debugger port from the header (0 when absent).
extern uint32_t g_DebuggerPort;
// The initial window: 800 x 480 with flags 2 until the header says otherwise. The flags word (header offset
// 68): bit 0 full screen (cleared under "-inawindow"), bits 9-11 the editor kind, bit 12 workshop mode,
// bit 15 the script collector; the other bits are window options.
extern int32_t g_InitialWidth;
extern int32_t g_InitialHeight;
extern uint32_t g_InitialFlags;
// The header's game speed in frames per second (0 when the header has none).
extern float g_WadGameSpeed;
// The game GUID from the header.
extern uint8_t Game_GUID[16];

// The values above as they are before any file is read (the texts are freed).
void GameFlags_Reset();
