// The debugger's request packets: the input (a control byte, then the packet from its command word on) goes
// to the packet dispatch behind a fixed header (magic, header size, whole size), as a connected debugger's
// packet would, on a small loaded game: one listed code block of a few instructions (breakpoints address it
// by code reference) and named variables (watches and conditions resolve against them). Watches run with
// errors suppressed on a step budget; replies go to a socket that is not open. Control bit 0: the newer
// generation (breakpoint conditions, tags in the ping). The runner's debugger sources are registered.
#include <cstring>
#include <vector>

#include "code/code.h"
#include "code/error.h"
#include "code/vm.h"
#include "code/vm_buffer.h"
#include "code/vm_format.h"
#include "core/code_variable.h"
#include "data/buffer.h"
#include "fuzz_builtins.h"
#include "fuzz_target.h"
#include "net/debug_tags.h"
#include "net/debugger.h"
#include "net/profiler.h"
#include "net/server.h"
#include "net/socket.h"
#include "runner/hooks/debug_game_source.h"
#include "runner/hooks/debug_graphics_source.h"
#include "runner/load/game_flags.h"
#include "runner/run/main_loop.h"
#include "runner/run/run_state.h"
#include "script/js_exception.h"
#include "step_budget.h"

namespace {

constexpr size_t kMaxPacket = 1 << 16;
constexpr int64_t kSteps = 5000;

uint32_t Word(eVM_Opcode op, int first, uint32_t immediate) {
  return (static_cast<uint32_t>(op) << 24) | (static_cast<uint32_t>(first & 0xF) << 16) | (immediate & 0xFFFF);
}

// The game: code block 0 of four instructions, and two named variables.
struct SmallGame {
  SmallGame() {
    const uint32_t words[] = {Word(eVMO_PushImmediate, eVMT_Short, 1), Word(eVMO_PushImmediate, eVMT_Short, 2),
                              Word(eVMO_Add, eVMT_Int32, 0) | (eVMT_Int32 << 20),
                              Word(eVMO_PopNull, eVMT_Int32, 0)};
    std::memcpy(bytes, words, sizeof words);
    code = new CCode(0, false);
    auto* vm = new VMBuffer();
    vm->start = bytes;
    vm->size = sizeof bytes;
    code->m_pVM = vm;
    code->m_pName = "scr_fuzz";
    Code_Variable_FindAlloc_Slot_From_Name(nullptr, "score");
    Code_Variable_FindAlloc_Slot_From_Name(nullptr, "lives");
    client = new qjSocket(eSocketType_TCP);
    client->m_pDebuggerBuffer = new Buffer_Standard(qjServer::kPacketBufferSize, eBuffer_Grow, 1);
    // The runner's sources of the game structure, the render state, the surfaces and the texture view (no
    // rooms, time lines, surfaces or textures here: their empty and unreadable answers).
    INITIALIZE_Debug_GameSource();
    INITIALIZE_Debug_GraphicsSource();
  }
  alignas(4) uint8_t bytes[16];
  CCode* code;
  qjSocket* client;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartInterpreter();
  static SmallGame* game = new SmallGame();
  g_fSuppressErrors = true;
  FuzzInput input(data, size);
  const uint8_t control = input.Byte();
  g_isVorn = (control & 1) != 0;
  std::vector<uint8_t> packet{0xDE, 0xC0, 0x11, 0xBE, 44, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> rest = input.Bytes(kMaxPacket);
  packet.insert(packet.end(), rest.begin(), rest.end());
  const uint32_t whole = static_cast<uint32_t>(packet.size());
  std::memcpy(packet.data() + 8, &whole, 4);
  // An exact block, so that a read past the packet is seen.
  ExactBytes exact(packet);
  {
    StepBudget budget(kSteps);
    DbgSocket socket(game->client);
    ProcessDebugPacket(&socket, game->client->m_pDebuggerBuffer, exact.data(), static_cast<int>(exact.size()));
  }
  JS_ClearException();
  // Back to a fresh state: no breakpoints, not held, no server asked to quit, pacing on, profiler off.
  Debug_DeleteALLBreakPoints();
  Debug_StartStopTarget(false);
  g_bKillDebugServer = false;
  g_DebuggerRestartingGame = false;
  g_DebugStepType = -1;
  g_bRoomSpeedSync = true;
  New_Room = ROOM_CHANGE_NONE;
  g_Profiler.Enable(false);
  Debug_ClearTags();
  g_isVorn = false;
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
