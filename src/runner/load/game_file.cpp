// Finding and reading the game file and its companions (options.ini, the debug-information file).
#include "runner/load/game_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/audio_load.h"
#include "code/function_table.h"
#include "code/stack_trace.h"
#include "core/console.h"
#include "core/file_support.h"
#include "core/memory_manager.h"
#include "data/ini_file.h"
#include "data/load_save.h"
#include "gameplay/game_functions.h"
#include "core/file_roots.h"
#include "input/io_setup.h"
#include "os/executable.h"
#include "os/message.h"
#include "runner/load/chunk_iterator.h"
#include "runner/load/game_data.h"
#include "runner/load/load_error.h"
#include "runner/run/options.h"
#include "runner/run/run_state.h"

uint8_t* g_pGameFileBuffer = nullptr;
int64_t g_GameFileLength = 0;
uint8_t* g_pWADEndAddress = nullptr;
int64_t g_GameFileSize = 0;
char* g_pGameFileName = nullptr;
char* g_pOrigName = nullptr;
IniFile* g_pGameINI = nullptr;
char* g_pGameININame = nullptr;
char* g_pGameDBGName = nullptr;
uint8_t* g_pDBGFileBuffer = nullptr;
int64_t g_DBGFileLength = 0;
uint32_t* g_ppDebugInstNames = nullptr;
int32_t g_nDebugInstNames = 0;
InitLLVMHook g_pfnInitLLVM = nullptr;

// A non-null hook marks the game as compiled; RunnerLoadGame later calls it to fill the
// descriptor.
void Runner_SetCompiledGame(InitLLVMHook hook) {
  g_pfnInitLLVM = hook;
  g_fQJC = hook != nullptr;
}

namespace {

// The copy includes the terminating NUL. The caller owns it and releases it with
// MemoryManager::Free.
char* CopyText(const std::string& text) {
  auto* copy = static_cast<char*>(MemoryManager::Alloc(text.size() + 1, MX_TAG, false));
  memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Whatever the slot held is freed before the new copy is stored, so repeated loads do not leak.
void ReplaceText(char*& slot, const std::string& text) {
  MemoryManager::Free(slot);
  slot = CopyText(text);
}

// Without a game: the message naming the path tried, then the process ends (launched from the player only
// the game ends).
void GameNotFound(const std::string& tried) {
  rel_csol->Output("No game file found at %s\n", tried.c_str());
  char message[1024];
  snprintf(message, sizeof message, "Unable to find game!!: %s", tried.c_str());
  ShowMessage(message);
  // From the player, ending the game returns here instead of exiting, so every caller returns
  // right after.
  if (g_bLaunchedFromPlayer) {
    QJZSL_game_end(0, nullptr);
    return;
  }
  fflush(stdout);
  exit(1);
}

// Step 5: options.ini beside the game file, then the set-ups that read it.
}  // namespace

void Runner_ReadOptionsFile(const std::string& path) {
  std::string ini = path;
  // The directory ends at the last '/', or else at the last '\\'. For example, "games/a.win" gives
  // "games/options.ini". A path with neither separator reads no INI.
  size_t cut = ini.rfind('/');
  if (cut == std::string::npos) cut = ini.rfind('\\');
  if (cut != std::string::npos) {
    ini = ini.substr(0, cut) + "/options.ini";
    init_csol->Output("Checking if INIFile exists at %s\n", ini.c_str());
    if (FileExists(ini.c_str())) {
      init_csol->Output("INIFile %s Exists, loading....\n", ini.c_str());
      auto* file = new IniFile(ini.c_str(), true);
      // When launched from the player, an INI already loaded is kept and the new one deleted;
      // otherwise the new file replaces the old.
      if (g_pGameINI != nullptr && g_bLaunchedFromPlayer) {
        delete file;
      } else {
        delete g_pGameINI;
        g_pGameINI = file;
      }
    }
  }
  // The set-ups run even when no INI was found, receiving whatever g_pGameINI holds, possibly
  // null.
  IO_Setup(g_pGameINI);
  LoadSave::SetUp(g_pGameINI);
  Sound_Setup(g_pGameINI);
  Platform_Setup(g_pGameINI);
  ReplaceText(g_pGameININame, ini);
}

namespace {

// Every table pointer points into the debug buffer, so all of them are cleared along with it.
void ForgetDebugFile() {
  MemoryManager::Free(g_pDBGFileBuffer);
  g_pDBGFileBuffer = nullptr;
  g_DBGFileLength = 0;
  g_pDEBUGBaseAddress = nullptr;
  g_nDEBUGSize = 0;
  g_ppDebugInfo = g_ppDebugScript = g_ppDebugInstNames = nullptr;
  g_nDebugInfo = g_nDebugScript = 0;
  g_nDebugInstNames = 0;
  g_bDebugChecked = false;
}

// The three tables of the debug-information file, each bounded by its chunk (the tables may lie at any
// alignment); false at damage, with the offset in *where.
bool WalkDebugFile(uint8_t* image, int64_t length, int64_t* where) {
  ChunkIterator walk(image, length);
  ChunkInfo chunk;
  while (walk.Next(&chunk)) {
    if (chunk.size == 0) continue;
    init_csol->Output("Process Chunk: %s   %d\n", chunk.name, static_cast<int>(chunk.size));
    // Each table starts 4 bytes into its chunk body, after the leading word.
    uint32_t* table = reinterpret_cast<uint32_t*>(image + chunk.body + 4);
    // Chunks other than DBGI, INST and SCPT are skipped.
    if (chunk.tag != ChunkTag("DBGI") && chunk.tag != ChunkTag("INST") && chunk.tag != ChunkTag("SCPT")) continue;
    *where = chunk.body;
    if (chunk.size < 4) return false;
    // Entries count the whole 32-bit words after the leading word; for example, a 22-byte body
    // gives 4. The cap keeps the cast in range.
    const auto entries = static_cast<int32_t>(std::min<int64_t>((chunk.size - 4) / 4, INT32_MAX));
    if (chunk.tag == ChunkTag("DBGI")) {
      g_ppDebugInfo = table;
      g_nDebugInfo = entries;
    } else if (chunk.tag == ChunkTag("SCPT")) {
      g_ppDebugScript = table;
      g_nDebugScript = entries;
    } else {
      const uint32_t count = ImageRead<uint32_t>(image, chunk.body);
      // INST's own count must fit in the words its chunk holds; a 20-byte body allows at most 4.
      if (count > static_cast<uint32_t>(entries)) return false;
      g_ppDebugInstNames = table;
      g_nDebugInstNames = static_cast<int32_t>(count);
    }
  }
  *where = walk.BrokenAt();
  return !walk.Broken();
}

// Step 6: the debug-information file named like the game file with ".qjdebug" for its extension.
}  // namespace

void Runner_ReadDebugFile(const std::string& path) {
  ForgetDebugFile();
  // Without a dot no debug file is sought; "game.win" gives "game.qjdebug".
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return;
  const std::string name = path.substr(0, dot) + ".qjdebug";
  ReplaceText(g_pGameDBGName, name);
  // The debug name is recorded even when no such file exists.
  if (!LoadSave::BundleFileExists(name.c_str())) return;
  int length = 0;
  auto* image = reinterpret_cast<uint8_t*>(LoadSave::ReadBundleFile(name.c_str(), &length));
  if (image == nullptr) return;
  g_pDBGFileBuffer = image;
  g_DBGFileLength = length;
  // A file failing the outer size check stays held in g_pDBGFileBuffer, but its base and tables
  // stay unset.
  if (!ContainerIsWhole(image, length)) return;
  g_pDEBUGBaseAddress = image;
  g_nDEBUGSize = length;
  int64_t where = 0;
  if (!WalkDebugFile(image, length, &where)) {
    // A damaged debug file is left out: the game runs without debug information.
    rel_csol->Output("Debug information ignored: damaged at offset %lld\n", static_cast<long long>(where));
    ForgetDebugFile();
  }
}

namespace {

// The image is ours unless the program carries it.
bool s_imageOwned = false;

void FreeImage() {
  // Only an image read from a file is freed; one linked into the program is just forgotten.
  if (s_imageOwned) MemoryManager::Free(g_pGameFileBuffer);
  s_imageOwned = false;
  g_pGameFileBuffer = nullptr;
  g_GameFileLength = 0;
}

}  // namespace

void RunnerLoadGame() {
  // Clears any failure left by an earlier load.
  g_bLoadFailed = false;
  init_csol->Output("RunnerLoadGame: %s\n", g_pGameName != nullptr ? g_pGameName : "");

  // The compiled game's descriptor.
  FreeImage();
  // Any earlier descriptor is replaced. When a hook is set it fills the new one, and the code
  // count and stack-trace table are taken from it.
  MemoryManager::Free(g_pLLVMVars);
  g_pLLVMVars = static_cast<SLLVMVars*>(MemoryManager::Alloc(sizeof(SLLVMVars), MX_TAG, true));
  if (g_pfnInitLLVM != nullptr) g_pfnInitLLVM(g_pLLVMVars);
  g_nQJCode = g_pLLVMVars->nQJCode;
  g_ppQJStackTrace = g_pLLVMVars->ppQJStackTrace;

  // The file: linked into the program, named by the host or "-game", or none.
  std::string path;
  bool inBundle = false;
  // A descriptor carrying the image means the data is linked in, and the executable's name then
  // serves as the path.
  const bool linked = g_pLLVMVars->pWAD != nullptr;
  if (linked) {
    path = GetExeName();
  } else if (g_pGameName != nullptr && g_pGameName[0] != '\0') {
    SetWorkingDirectory();
    // A bundle file takes precedence; otherwise the name resolves in the save area.
    inBundle = LoadSave::BundleFileExists(g_pGameName);
    // A full path that names no file (a folder, say) is not looked for anywhere else.
    struct stat st;
    // An absolute path that is not a regular file ends the load here instead of falling back to
    // the save area.
    if (!inBundle && g_pGameName[0] == '/' && (stat(g_pGameName, &st) != 0 || !S_ISREG(st.st_mode))) {
      GameNotFound(g_pGameName);
      return;
    }
    path = inBundle ? LoadSave::_GetBundleFileName(g_pGameName) : LoadSave::_GetSaveFileName(g_pGameName);
    init_csol->Output("RunnerLoadGame() - %s\n", path.c_str());
  } else {
    char* chosen = QJGetFileName();
    if (chosen == nullptr) {
      GameNotFound("");
      return;
    }
    // The chosen name is copied before its buffer is freed.
    path = chosen;
    MemoryManager::Free(chosen);
    init_csol->Output("RunnerLoadGame() - %s\n", path.c_str());
  }
  ReplaceText(g_pGameFileName, path);
  SetGameFileName(path.c_str());
  SetWorkingDirectory();
  init_csol->Output("QJG Game launching. Game file: %s\n", path.c_str());

  // The options file and the debug file are read before the image, both located from the same
  // path.
  Runner_ReadOptionsFile(path);
  Runner_ReadDebugFile(path);

  init_csol->Output("Reading File %s\n", path.c_str());
  if (linked) {
    g_pGameFileBuffer = static_cast<uint8_t*>(g_pLLVMVars->pWAD);
    g_GameFileLength = g_pLLVMVars->nWADFileLength;
  } else {
    memLogPushContext("WAD file");
    int length = 0;
    char* image = inBundle ? LoadSave::ReadBundleFile(path.c_str(), &length)
                           : LoadSave::ReadSaveFile(g_pGameName, &length);
    memLogPopContext();
    if (image != nullptr) {
      g_pGameFileBuffer = reinterpret_cast<uint8_t*>(image);
      g_GameFileLength = length;
      s_imageOwned = true;
      init_csol->Output("Loaded File %s(%d)\n", path.c_str(), length);
    } else {
      rel_csol->Output("FAILED to load File %s\n", path.c_str());
    }
  }
  // Kept 128 bytes beyond the length; a 1000-byte file gives 1128.
  g_GameFileSize = g_GameFileLength + 128;

  // Both a linked descriptor without an image and a failed read end here.
  if (g_pGameFileBuffer == nullptr) {
    GameNotFound(path);
    return;
  }
  // This check only logs: either byte order of the tag is noted, and neither affects the load.
  if (g_GameFileLength >= 4 &&
      (memcmp(g_pGameFileBuffer, "FORM", 4) == 0 || memcmp(g_pGameFileBuffer, "MROF", 4) == 0)) {
    init_csol->Output("IFF wad found\n");
  }
  // The first game name seen is kept across later loads.
  if (g_pOrigName == nullptr) g_pOrigName = CopyText(g_pGameName != nullptr ? g_pGameName : "");
}

// Releases what RunnerLoadGame and the debug reader allocated; g_pOrigName is left in place.
void Runner_FreeGameFile() {
  FreeImage();
  MemoryManager::Free(g_pLLVMVars);
  g_pLLVMVars = nullptr;
  ForgetDebugFile();
  MemoryManager::Free(g_pGameDBGName);
  g_pGameDBGName = nullptr;
  delete g_pGameINI;
  g_pGameINI = nullptr;
  MemoryManager::Free(g_pGameININame);
  g_pGameININame = nullptr;
  MemoryManager::Free(g_pGameFileName);
  g_pGameFileName = nullptr;
}

// As written here these do nothing: no decryption, no chosen file name (null), a size of 0 and no
// priority change.
void DecryptWad(uint8_t*, int64_t) {}
char* QJGetFileName() { return nullptr; }
int64_t RunnerGetWADSize() { return 0; }
void SetPriority() {}

// Each state word keeps a 16-bit value in its low half and a carry in its high half. The result
// puts z's low half above w's low half. For example, z = w = 1 gives z = 36969 and w = 18000, so
// the result is (36969 << 16) | 18000.
uint32_t LocalRandom(uint32_t* z, uint32_t* w) {
  *z = 36969 * (*z & 0xFFFF) + (*z >> 16);
  *w = 18000 * (*w & 0xFFFF) + (*w >> 16);
  return (*z << 16) | (*w & 0xFFFF);
}
