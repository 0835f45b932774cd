// The debug-information file against a small game: the input is the ".qjdebug" file beside the game file,
// read and walked as the start-up does; then each of the game's three code blocks is loaded with its source
// text and statement table, and the statement, source line and line number are looked up at every offset of
// its code. The instance-name table is read within its count. The file is forgotten after each input.
#include <cstdlib>
#include <cstring>
#include <string>

#include "code/code.h"
#include "code/error.h"
#include "code/vm.h"
#include "code/vm_buffer.h"
#include "fuzz_target.h"
#include "runner/load/game_data.h"
#include "runner/load/game_file.h"
#include "scratch_area.h"

namespace {

// Code records of the older layout (name, length, bytecode) for three blocks of 0, 8 and 16 bytes.
struct SmallGame {
  uint8_t image[128] = {};
  uint32_t offsets[3] = {};
  SmallGame() {
    uint32_t at = 4;
    auto put = [&](uint32_t v) {
      std::memcpy(image + at, &v, 4);
      at += 4;
    };
    std::memcpy(image + 64, "c0\0c1\0c2", 9);
    for (uint32_t i = 0; i < 3; ++i) {
      offsets[i] = at;
      put(64 + 3 * i);
      put(8 * i);
      for (uint32_t w = 0; w < 2 * i; ++w) put(0x84000000u);  // words the load does not look at
    }
  }
  void Install() {
    g_pWADBaseAddress = image;
    g_nWADSize = sizeof image;
    g_ppQJCode = offsets;
    g_nQJCode = 3;
    g_fCompiledToVM = true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  g_fSuppressErrors = true;
  static SmallGame game;
  game.Install();
  ScratchArea& area = ScratchArea::Fresh();
  area.WriteBundle("game.qjdebug", std::string(reinterpret_cast<const char*>(data), size));
  Runner_ReadDebugFile(area.bundle() + "game.ios");

  for (int32_t i = 0; i < g_nDebugInstNames && i < 64; ++i) {
    const uint32_t at = ImageRead<uint32_t>(reinterpret_cast<const uint8_t*>(g_ppDebugInstNames), 4 * int64_t{i});
    volatile const char* name = ImageTextAt(g_pDEBUGBaseAddress, g_nDEBUGSize, at);
    (void)name;
  }
  for (int index = 0; index < 3; ++index) {
    CCode code(index, false);
    if (code.m_pVMDebugInfo == nullptr) continue;
    for (int offset = -4; offset <= code.m_pVM->size + 4; offset += 4) {
      VMDebugInfo* info = VM::DebugInfo(code.m_pVMDebugInfo, offset);
      VM::DebugLine(info, code.m_pSource);
      char* name = nullptr;
      VM::DebugLineNumber(info, code.m_pSource, &name);
      free(name);
    }
  }

  Runner_ReadDebugFile("none");  // forgets the file
  g_pWADBaseAddress = nullptr;
  g_nWADSize = 0;
  g_ppQJCode = nullptr;
  g_nQJCode = 0;
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
