// The whole game data file load on an in-memory image: the pre-scan, the container and header, the chunk
// walk with every chunk reader, and the code binding, with load errors suppressed so that a refused file
// comes back as false. What loads then goes through the preparation the start-up runs after the walk: the
// global variables, the constants, the scripts (compiled, and the global code run), the objects, rooms and
// sounds (of the audio system, or the legacy sounds when the options leave it off), and every code block's check and conversion, with the interpreter on a step budget. The loader's
// process-wide state is reset around each input.
#include <cstring>

#include "audio/audio_load.h"
#include "audio/audio_system.h"
#include "audio/sound_samples.h"
#include "code/code.h"
#include "code/constant.h"
#include "code/error.h"
#include "code/script.h"
#include "code/vm_buffer.h"
#include "core/memory_manager.h"
#include "core/variable_global.h"
#include "fuzz_target.h"
#include "mixer_context.h"
#include "room/room_load.h"
#include "runner/load/game_file.h"
#include "runner/load/game_flags.h"
#include "runner/load/game_load.h"
#include "runner/run/startup_flags.h"
#include "runner/object/object_load.h"
#include "runner/zsl_functions.h"
#include "step_budget.h"
#include "support/loader_world.h"

namespace {

constexpr int64_t kSteps = 20000;

// The preparation steps after a load that succeeded (the window, the extensions and the sound device aside).
void Prepare() {
  StepBudget budget(kSteps);
  FuzzMixerContext mixer;
  g_fNoAudio = false;
  Variable_Global_Init();
  Code_Constant_Prepare();
  Script_Prepare();
  Object_Prepare();
  Room_Prepare();
  Audio_Prepare();
  Sound_Prepare();  // legacy samples (records without voices: no hardware object here)
  for (CCode* code = g_pFirstCode; code != nullptr; code = code->m_pNext)
    if (code->m_pVM != nullptr) code->m_pVM->convertBuffer();
  Audio_FreeSounds();  // while the mixer context is there
  Sound_Init();
  SND_Clear();
  g_fNoAudio = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  ResetLoaderWorld();
  // The built-ins a file's function table may name.
  InitZSLFunctions();
  // The sound chunks go to the audio system's readers unless an options chunk switches them.
  g_UseNewAudio = true;
  g_fNoAudio = true;

  // The loader owns a writable memory-manager copy of the file (it patches code in place).
  auto* image = static_cast<uint8_t*>(MemoryManager::Alloc(size > 0 ? size : 1, MX_TAG, false));
  if (size > 0) std::memcpy(image, data, size);
  g_pGameFileBuffer = image;
  g_GameFileLength = static_cast<int64_t>(size);
  g_fSuppressErrors = true;
  if (GetResolution(g_pGameFileBuffer, g_GameFileLength) && RunnerLoadWad()) Prepare();
  g_fSuppressErrors = false;

  ResetLoaderWorld();
  MemoryManager::Free(image);
  g_pGameFileBuffer = nullptr;
  g_GameFileLength = 0;
  return 0;
}
