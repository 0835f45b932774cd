// The whole game data file load on an in-memory image: the pre-scan, the container and header, the chunk
// walk with every chunk reader, and the code binding, with load errors suppressed so that a refused file
// comes back as false. The loader's process-wide state is reset around each input.
#include <cstring>

#include "audio/audio_load.h"
#include "code/error.h"
#include "core/memory_manager.h"
#include "fuzz_target.h"
#include "runner/game_file.h"
#include "runner/game_flags.h"
#include "runner/game_load.h"
#include "runner/zsl_functions.h"
#include "support/loader_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  ResetLoaderWorld();
  // The built-ins a file's function table may name.
  InitZSLFunctions();
  // The sound chunks go to the audio system's readers unless an options chunk switches them.
  g_UseNewAudio = true;

  // The loader owns a writable memory-manager copy of the file (it patches code in place).
  auto* image = static_cast<uint8_t*>(MemoryManager::Alloc(size > 0 ? size : 1, MX_TAG, false));
  if (size > 0) std::memcpy(image, data, size);
  g_pGameFileBuffer = image;
  g_GameFileLength = static_cast<int64_t>(size);
  g_fSuppressErrors = true;
  if (GetResolution(g_pGameFileBuffer, g_GameFileLength)) RunnerLoadWad();
  g_fSuppressErrors = false;

  ResetLoaderWorld();
  MemoryManager::Free(image);
  g_pGameFileBuffer = nullptr;
  g_GameFileLength = 0;
  return 0;
}
