#include "trace_runner/trace_descriptor.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "code/compiled_code.h"
#include "code/stack_trace.h"
#include "runner/chunk_iterator.h"
#include "runner/event_context.h"
#include "runner/game_data.h"
#include "runner/game_file.h"
#include "runner/instance.h"
#include "runner/run_state.h"

namespace {

SVarRef* g_TraceVars[] = {nullptr};
SFuncRef* g_TraceFuncs[] = {nullptr};
SQJStackTrace* s_pTraceStart = nullptr;

int IdOf(CInstance* inst) {
  return inst != nullptr && inst->m_kind == OBJECT_KIND_INSTANCE ? inst->i_id : -1;
}

// "<prefix><a>_<b>" with whole numbers a and b.
bool TwoNumbers(const std::string& action, const char* prefix, int* a, int* b) {
  const size_t n = std::strlen(prefix);
  if (action.compare(0, n, prefix) != 0) return false;
  return std::sscanf(action.c_str() + n, "%d_%d", a, b) == 2;
}

void Act(const std::string& action, CInstance* self) {
  int a = 0, b = 0;
  if (action == "restart") {
    New_Room = ROOM_CHANGE_RESTART;
  } else if (action == "end") {
    New_Room = ROOM_CHANGE_END_GAME;
  } else if (action.compare(0, 5, "goto_") == 0) {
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
    if (chunk.size < 4 || static_cast<uint32_t>(index) >= ImageRead<uint32_t>(image, chunk.body)) return nullptr;
    if (chunk.size < 4 + 4 * static_cast<uint32_t>(index + 1)) return nullptr;
    const int64_t record = ImageRead<uint32_t>(image, chunk.body + 4 + 4 * int64_t{index});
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
  const std::string action = TraceAction(CodeName(I));
  if (!action.empty()) Act(action, self);
}

template <int... I>
std::array<SZSLFunc, sizeof...(I)> Table(std::integer_sequence<int, I...>) {
  return {SZSLFunc{"trace", reinterpret_cast<void*>(&Traced<I>)}...};
}

std::array<SZSLFunc, TRACE_CODE_ENTRIES> g_TraceFunctions = Table(std::make_integer_sequence<int, TRACE_CODE_ENTRIES>{});

}  // namespace

std::string TraceAction(const char* codeName) {
  if (codeName == nullptr) return "";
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
  vars->ppQJStackTrace = &s_pTraceStart;
}
