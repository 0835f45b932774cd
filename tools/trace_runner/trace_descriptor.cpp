/*
 * Builds the descriptor for a compiled game whose code entries are generated trace functions. Each
 * of the TRACE_CODE_ENTRIES template instances logs its call context, looks up its own code name
 * in the loaded game file's CODE chunk, and then carries out the action named after the double
 * underscore. TraceInitLLVM hands the runner this function table, empty variable and function
 * lists, and the stack-trace head. Code names can only be found once the game file buffer is
 * loaded.
 */
#include "trace_runner/trace_descriptor.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "code/compiled_code.h"
#include "code/stack_trace.h"
#include "input/io_state.h"
#include "input/mouse_position.h"
#include "runner/event/event_context.h"
#include "runner/instance/instance.h"
#include "runner/load/chunk_iterator.h"
#include "runner/load/game_data.h"
#include "runner/load/game_file.h"
#include "runner/run/run_state.h"

namespace {

// Each list holds only a null entry, since the descriptor reports no variables.
SVarRef* g_TraceVars[] = {nullptr};
SFuncRef* g_TraceFuncs[] = {nullptr};
SQJStackTrace* s_pTraceStart = nullptr;

// Gives -1 both for null and for non-instance kinds, so logging and the alarm check treat them
// alike.
int IdOf(CInstance* inst) {
  return inst != nullptr && inst->m_kind == OBJECT_KIND_INSTANCE ? inst->i_id : -1;
}

// "<prefix><a>_<b>" with whole numbers a and b.
bool TwoNumbers(const std::string& action, const char* prefix, int* a, int* b) {
  const size_t n = std::strlen(prefix);
  // A nonzero result covers a mismatch and an action shorter than the prefix.
  if (action.compare(0, n, prefix) != 0) return false;
  // For example, "alarm3_30" gives a=3 and b=30; any text after the second number is ignored.
  return std::sscanf(action.c_str() + n, "%d_%d", a, b) == 2;
}

// The codes of the keys whose flag is set, blank-separated ("-" for none).
std::string KeyList(bool (*flag)(int)) {
  std::string list;
  for (int k = 0; k < IO_KEY_CODES; ++k)
    if (flag(k)) list += (list.empty() ? "" : " ") + std::to_string(k);
  return list.empty() ? "-" : list;
}

// One line of the step's latched input of the keyboard and of mouse device 0.
void PrintInput() {
  auto buttons = [](bool (*flag)(int, int)) {
    // Two digits: button 1, then button 2, of device 0.
    return std::to_string(flag(1, 0) ? 1 : 0) + std::to_string(flag(2, 0) ? 1 : 0);
  };
  std::printf("input: down %s pressed %s released %s key %d last %d char %d text \"%s\" buttons %s/%s/%s wheel %d%d "
              "mouse %d,%d\n",
              KeyList(IO_Key_Down).c_str(), KeyList(IO_Key_Pressed).c_str(), KeyList(IO_Key_Released).c_str(),
              IO_Key_Current_Get(), IO_Key_Last_Get(), IO_Char_Last_Get(), IO_String_Get(),
              buttons(IO_Button_Down).c_str(), buttons(IO_Button_Pressed).c_str(),
              buttons(IO_Button_Released).c_str(), IO_Wheel_Up(0) ? 1 : 0, IO_Wheel_Down(0) ? 1 : 0, g_MousePosX[0],
              g_MousePosY[0]);
  // Flushing keeps this line in order with the runner's other output.
  std::fflush(stdout);
}

void Act(const std::string& action, CInstance* self) {
  int a = 0, b = 0;
  if (action == "restart") {
    New_Room = ROOM_CHANGE_RESTART;
  } else if (action == "input") {
    PrintInput();
  } else if (action == "end") {
    New_Room = ROOM_CHANGE_END_GAME;
  } else if (action.compare(0, 5, "goto_") == 0) {
    // atoi gives 0 for non-numeric text, so "goto_x" requests room 0.
    Command_GotoRoom(std::atoi(action.c_str() + 5), 0);
  } else if (TwoNumbers(action, "alarm", &a, &b) && IdOf(self) >= 0) {
    self->SetTimer(a, b);
  }
}

// The name of code record `index` in the loaded file's "CODE" chunk (null when there is none).
const char* CodeName(int index) {
  const uint8_t* image = g_pGameFileBuffer;
  const int64_t length = g_GameFileLength;
  if (image == nullptr || index < 0) return nullptr;
  ChunkIterator chunks(image, length);
  for (ChunkInfo chunk; chunks.Next(&chunk);) {
    if (chunk.tag != ChunkTag("CODE")) continue;
    // The CODE body starts with the record count, and an index at or past it has no name.
    if (chunk.size < 4 || static_cast<uint32_t>(index) >= ImageRead<uint32_t>(image, chunk.body)) return nullptr;
    // The offset-table entry must lie inside the chunk; for example, index 2 needs a size of at
    // least 16.
    if (chunk.size < 4 + 4 * static_cast<uint32_t>(index + 1)) return nullptr;
    const int64_t record = ImageRead<uint32_t>(image, chunk.body + 4 + 4 * int64_t{index});
    // The record's first word is the file offset of its name, so the record must start at a
    // positive offset and fit in the file.
    if (record <= 0 || record + 4 > length) return nullptr;
    return ImageTextAt(image, length, ImageRead<uint32_t>(image, record));
  }
  return nullptr;
}

template <int I>
void Traced(CInstance* self, CInstance* other) {
  std::printf("code %d: self %d other %d event %d,%d object %d\n", I, IdOf(self), IdOf(other), Current_Event_Type,
              Current_Event_Number, Current_Object);
  std::fflush(stdout);
  // The name is looked up again on every call.
  const std::string action = TraceAction(CodeName(I));
  if (!action.empty()) Act(action, self);
}

template <int... I>
std::array<SZSLFunc, sizeof...(I)> Table(std::integer_sequence<int, I...>) {
  // Every entry is named "trace" and points to Traced<I>, cast to void*.
  return {SZSLFunc{"trace", reinterpret_cast<void*>(&Traced<I>)}...};
}

// Index i of this table calls Traced<i>, for i from 0 to TRACE_CODE_ENTRIES-1.
std::array<SZSLFunc, TRACE_CODE_ENTRIES> g_TraceFunctions = Table(std::make_integer_sequence<int, TRACE_CODE_ENTRIES>{});

}  // namespace

std::string TraceAction(const char* codeName) {
  if (codeName == nullptr) return "";
  // Only the first "__" counts; for example, "x__alarm0_5" gives "alarm0_5".
  const char* mark = std::strstr(codeName, "__");
  return mark != nullptr ? std::string(mark + 2) : std::string();
}

void TraceInitLLVM(SLLVMVars* vars) {
  vars->pWAD = nullptr;
  vars->nWADFileLength = 0;
  vars->nGlobalVariables = 0;
  vars->nInstanceVariables = 0;
  vars->nQJCode = TRACE_CODE_ENTRIES;
  vars->pVars = g_TraceVars;
  vars->pFuncs = g_TraceFuncs;
  vars->pZSLFuncs = g_TraceFunctions.data();
  // The runner gets a stack-trace head that starts out null.
  vars->ppQJStackTrace = &s_pTraceStart;
}
