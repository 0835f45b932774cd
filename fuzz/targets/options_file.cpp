// The options file as the start-up reads it: the input is "options.ini" beside the game file and goes through
// Runner_ReadOptionsFile (the document read with its length, so NUL bytes inside lines reach the parser, then
// the set-ups of input, virtual keys, saving, sound and the platform). Every key it holds is then copied into
// a second document as OverwriteGameINI and OverwriteGameINIKey do, and that document's text is written out.
#include <string>

#include "code/error.h"
#include "core/memory_manager.h"
#include "data/ini_file.h"
#include "fuzz_target.h"
#include "input/input_lifecycle.h"
#include "runner/load/game_file.h"
#include "runner/run/options.h"
#include "scratch_area.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  g_fSuppressErrors = true;
  ScratchArea& area = ScratchArea::Fresh();
  area.WriteBundle("options.ini", std::string(reinterpret_cast<const char*>(data), size));
  Runner_ReadOptionsFile(area.bundle() + "game.ios");
  if (g_pGameINI != nullptr) {
    IniFile copy;
    OverwriteGameINI(&copy, g_pGameINI);
    int keys = 0;
    for (IniFile::Section* s = g_pGameINI->Sections(); s != nullptr; s = s->next)
      for (IniFile::Key* k = s->keys; k != nullptr && keys < 256; k = k->next, ++keys)
        OverwriteGameINIKey(&copy, g_pGameINI, s->name, k->name);
    MemoryManager::Free(copy.WriteIniFile());
  }
  Runner_FreeGameFile();  // the document and the names read with it
  IO_Reset();             // the virtual keys the document defined
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
