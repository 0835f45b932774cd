// Code blocks of any shape: the input (a control byte, then code words) goes through the check and the
// conversion every block passes before it runs, and a block that passes runs once with errors suppressed on
// a step budget, so loops, calls of built-ins and throws run as far as the budget lets them. The control byte
// picks the entry (every other checked instruction start is tried when the code allows entering there) and
// the values in the locals' slots; self is an instance of an object, as for any event's code. The data
// structures, buffers and sound recorders the code made are freed after each input.
#include <cstring>
#include <vector>

#include "audio/audio_recording.h"
#include "code/code.h"
#include "code/error.h"
#include "code/vm.h"
#include "code/vm_buffer.h"
#include "code/vm_format.h"
#include "data/buffer_table.h"
#include "data/ds_handles.h"
#include "fuzz_builtins.h"
#include "fuzz_target.h"
#include "script/js_exception.h"
#include "script/object_base.h"
#include "step_budget.h"
#include "support/instance_world.h"

namespace {

constexpr size_t kMaxCode = 1024;
constexpr int kSlots = 8;
constexpr int64_t kSteps = 5000;

QJObjectBase* Filled(QJObjectBase* holder, uint8_t control) {
  for (int i = 0; i < kSlots && static_cast<uint32_t>(i) < holder->m_numSlots; ++i) {
    RValue& cell = holder->m_slots[i];
    switch ((control + i * 3) % 5) {
      case 0: cell = MakeReal(2.5 * i - 3); break;
      case 1: cell = MakeInt32(i - 4); break;
      case 2: cell = MakeInt64(int64_t{3} << (i * 7)); break;
      case 3: cell = MakeValue(VALUE_BOOL, 0), cell.val = i & 1; break;
      default: cell = MakeUndefined(); break;
    }
  }
  return holder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartInterpreter();
  g_fSuppressErrors = true;
  FuzzInput input(data, size);
  const uint8_t control = input.Byte();
  std::vector<uint8_t> words = input.Words(kMaxCode);
  // An exact block, so that a read past the code is seen.
  ExactBytes block(words);

  auto* buffer = new VMBuffer();
  buffer->start = block.data();
  buffer->size = static_cast<int32_t>(block.size());
  buffer->localsCount = kSlots;
  auto* code = new CCode(-1, false);
  code->m_unlisted = true;
  code->m_pName = "fuzz";
  code->m_pVM = buffer;
  if (buffer->convertBuffer()) {
    // The entry: the start, or the checked instruction start the control byte names when it may be entered.
    const int32_t entry = 4 * ((control >> 3) % (buffer->size / 4 + 1));
    if (buffer->EntersAt(entry)) code->m_entryOffset = entry;
    QJObjectBase* locals = Filled(QJAllocLocalStackNew(kSlots), control);
    InstanceWorld world;
    CInstance* self = world.Make(100001, world.Object(0, "obj_fuzz"));
    RValue result = MakeUndefined();
    {
      StepBudget budget(kSteps);
      VM::Exec(code, AsObject(self), nullptr, &result, locals, 0, nullptr, 0, nullptr);
    }
    FREE_RValue(&result);
    JS_ClearException();  // a pending throw: the next input starts clean
    QJObjectBase::Free(locals, false);
  }
  delete code;  // frees the buffer with it
  // What the code made through built-ins goes with its input: the data structures, the buffers and the
  // sound recorders (with the list of capture devices).
  FINALIZE_DataStructures();
  FreeAllBuffers();
  Audio_StopAllRecorders();
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
