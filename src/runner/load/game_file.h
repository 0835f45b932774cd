#pragma once
// The game data file in memory and its companions: the image (one block, read once, never moved, patched in
// place by the loader), the compiled game's descriptor, the game's options file and the debug-information
// file beside it.
#include <cstdint>
#include <string>

#include "code/compiled_code.h"

class IniFile;

// The image and its length; g_pWADEndAddress is one past its last byte (set by the pre-scan).
extern uint8_t* g_pGameFileBuffer;
extern int64_t g_GameFileLength;
extern uint8_t* g_pWADEndAddress;
// The image's length + 128.
extern int64_t g_GameFileSize;
// The chosen game file's path (memory-manager text; also the host's g_pGameName) and the first game name
// the process loaded (kept across relaunches).
extern char* g_pGameFileName;
extern char* g_pOrigName;
// The game's options file (null when it has none) and the path it was looked for at.
extern IniFile* g_pGameINI;
extern char* g_pGameININame;
// The debug-information file's name, and its tables (null without one).
extern char* g_pGameDBGName;
extern uint8_t* g_pDBGFileBuffer;
extern int64_t g_DBGFileLength;
extern uint32_t* g_ppDebugInstNames;
extern int32_t g_nDebugInstNames;

// The compiled game's InitLLVM: fills the descriptor. The game defines it; only programs that link the game
// install it (Runner_SetCompiledGame), so the runtime library itself never refers to it.
void InitLLVM(SLLVMVars* vars);
using InitLLVMHook = void (*)(SLLVMVars* vars);
extern InitLLVMHook g_pfnInitLLVM;
// Installs the compiled game: its InitLLVM, and g_fQJC (the program carries the game's compiled scripts).
void Runner_SetCompiledGame(InitLLVMHook hook);

// Finds the game file, reads options.ini and the debug-information file, and reads the game file into
// memory. Without a game file: "No game file found at <path>" on the log, "Unable to find game!!: <path>"
// (the path tried; a full path that names no file is not looked for elsewhere) and exit status 1 (launched
// from the player the game is ended instead).
void RunnerLoadGame();

// The steps of RunnerLoadGame for the chosen path: options.ini in its folder ("/" or "\\" separated; none
// without a separator) with the set-ups that read it, and the debug-information file (the path with its
// extension replaced by ".qjdebug"; none without a ".").
void Runner_ReadOptionsFile(const std::string& path);
void Runner_ReadDebugFile(const std::string& path);

// Frees the image (unless the program carries it), the descriptor, the debug-information file and the
// options file, and forgets the chosen path (not the first game name).
void Runner_FreeGameFile();

// Platform hooks with nothing to do here: deciphering (never needed), the file chooser (none), the size of
// a file linked into the program (none), the process priority.
void DecryptWad(uint8_t* image, int64_t length);
char* QJGetFileName();
int64_t RunnerGetWADSize();
void SetPriority();
// A multiply-with-carry generator offered to platform code.
uint32_t LocalRandom(uint32_t* z, uint32_t* w);
