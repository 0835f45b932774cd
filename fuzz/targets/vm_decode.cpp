// The interpreter's stack check, decode pass and decoded steps. The input (a control byte, then code words)
// is validated (the operand-stack check included) and decoded; a decoded table must cover exactly the
// instructions the validation walked. Any code that passes, bounded since it never jumps back and calls
// nothing, runs once with errors suppressed: the stack check must keep it inside its stack. Code
// that a compiler could have emitted from a small set of instructions (pushes of constants, locals and
// variables of self, stores into them, discards, typed arithmetic, comparisons and conversions, forward
// branches, with every operand's declared type matching what lies on the stack) then runs, bounded since it
// never jumps back, once through the decoded steps and once through the general handlers: both must leave
// the same locals, the same variables of self and the same error state.
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "code/code.h"
#include "code/error.h"
#include "code/vm.h"
#include "code/vm_buffer.h"
#include "code/vm_decode.h"
#include "code/vm_format.h"
#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "fuzz_builtins.h"
#include "fuzz_target.h"
#include "script/js_exception.h"
#include "script/object_base.h"
#include "script/slot_table.h"

namespace {

constexpr size_t kMaxCode = 512;
constexpr int kLocalSlots = 8;

// The byte size of a stack item of a declared type (0: not one the checked programs use).
int ItemSize(int type) {
  switch (type) {
    case eVMT_Double:
    case eVMT_Int64:
      return 8;
    case eVMT_Float:
    case eVMT_Int32:
    case eVMT_Bool:
      return 4;
    case eVMT_Variable:
      return 16;
    default:
      return 0;
  }
}

bool IsNumeric(int type) { return type == eVMT_Double || type == eVMT_Int32 || type == eVMT_Int64; }

// The declared type typed arithmetic leaves for two declared operand types, or -1 where it reports an error.
int ArithmeticResult(int left, int right) {
  if (left == eVMT_Variable || right == eVMT_Variable) return eVMT_Variable;
  if (!IsNumeric(left) || !IsNumeric(right)) return -1;
  if (left == eVMT_Double || right == eVMT_Double) return eVMT_Double;
  if (left == eVMT_Int32 && right == eVMT_Int32) return eVMT_Int32;
  return eVMT_Int64;
}

// A reference to a slot of the locals object or of self, or to a first-level argument, with no index and the
// instance in the word. (A store into a slot beyond the locals object is dropped by the release loop's local
// store and fatal under the debug loop's general store, so the two runs could not be compared there.)
bool PlainReference(uint32_t word, uint32_t operand, bool argumentsToo) {
  int16_t instance = static_cast<int16_t>(word & 0xFFFF);
  if ((operand & (1u << 31)) == 0 || (operand & (1u << 29)) == 0 || (operand & (1u << 30)) != 0) return false;
  int32_t slot = static_cast<int32_t>(operand & 0x0FFFFFFF) - VARIABLE_USER_ID_BASE;
  if (instance == VARIABLE_TARGET_LOCAL || instance == VARIABLE_TARGET_SELF) return slot >= 0 && slot < kLocalSlots;
  return argumentsToo && instance == -13 && ((operand >> 8) & 0xFF) == 0;
}

// Whether the code is one the checked run takes: every instruction from the set above, the declared types
// matching the stack (followed along both ways of each branch) and the stack empty at the end.
bool Runnable(uint8_t const* code, int32_t size) {
  std::map<int32_t, std::vector<int>> merges;  // the stack's types at a branch target
  std::vector<int> stack;
  bool reachable = true;
  auto pop = [&](int type) {
    if (stack.empty() || stack.back() != type) return false;
    stack.pop_back();
    return true;
  };
  for (int32_t at = 0; at < size;) {
    auto merge = merges.find(at);
    if (merge != merges.end()) {
      if (reachable && merge->second != stack) return false;
      stack = merge->second;
      reachable = true;
    }
    uint32_t word;
    memcpy(&word, code + at, 4);
    uint32_t operand = 0;
    if (VM_HasOperand(word) && VM_InstructionLength(word) >= 8) memcpy(&operand, code + at + 4, 4);
    int32_t next = at + VM_InstructionLength(word);
    if (!reachable) {  // code after an unconditional branch that nothing jumps into is never run
      at = next;
      continue;
    }
    if (word >= VM_BREAK_WORD) return false;
    int first = VM_FirstType(word), second = VM_SecondType(word);
    int mode = static_cast<int>((word >> 8) & 0xF);
    switch (VM_Opcode(word)) {
      case eVMO_Push:
        if (first == eVMT_Variable) {
          if (!VM_HasOperand(word) || !PlainReference(word, operand, true)) return false;
        } else if (first == eVMT_Short) {
          first = eVMT_Int32;
        } else if (ItemSize(first) == 0 || !VM_HasOperand(word)) {
          return false;
        }
        stack.push_back(first);
        break;
      case eVMO_PushImmediate:
        stack.push_back(eVMT_Int32);
        break;
      case eVMO_PushLocal:
        if (!VM_HasOperand(word)) return false;
        stack.push_back(eVMT_Variable);
        break;
      case eVMO_Pop:
        if (first != eVMT_Variable || !VM_HasOperand(word) || !PlainReference(word, operand, false) ||
            ItemSize(second) == 0 || second == eVMT_Float || !pop(second))
          return false;
        break;
      case eVMO_PopNull:
        if (ItemSize(first) == 0 || !pop(first)) return false;
        break;
      case eVMO_Conv:
        if ((mode & 3) != 0 || ItemSize(first) == 0 || ItemSize(second) == 0 || !pop(first)) return false;
        stack.push_back(second);
        break;
      case eVMO_Add:
      case eVMO_Sub:
      case eVMO_Mul:
      case eVMO_Div:
      case eVMO_Rem:
      case eVMO_Mod: {
        if (mode == 1 || (VM_Opcode(word) == eVMO_Add && mode == 2)) return false;  // script-object mode
        int result = ArithmeticResult(second, first);
        if (result < 0 || !pop(first) || !pop(second)) return false;
        stack.push_back(result);
        break;
      }
      case eVMO_Set:
        if (mode > 6 || ItemSize(first) == 0 || ItemSize(second) == 0 || !pop(first) || !pop(second)) return false;
        stack.push_back(eVMT_Int32);
        break;
      case eVMO_Branch:
      case eVMO_BranchTrue:
      case eVMO_BranchFalse: {
        if (VM_Opcode(word) != eVMO_Branch && !pop(eVMT_Int32) && !pop(eVMT_Bool)) return false;
        int32_t target = at + 4 * VM_BranchOffset(word);
        if (target <= at) return false;
        auto [where, fresh] = merges.emplace(target, stack);
        if (!fresh && where->second != stack) return false;
        if (VM_Opcode(word) == eVMO_Branch) reachable = false;
        break;
      }
      default:
        return false;
    }
    at = next;
  }
  auto end = merges.find(size);
  if (end != merges.end() && (end->second != stack && reachable)) return false;
  if (end != merges.end()) stack = end->second;
  return stack.empty() || !reachable;
}

// Whether a checked block runs bounded: every branch and with-block target lies ahead, and no call leaves the
// block (built-ins and scripts are outside what this target exercises).
bool Bounded(uint8_t const* code, int32_t size) {
  for (int32_t at = 0; at < size;) {
    uint32_t word = VM_CodeWord(code + at);
    uint32_t opcode = VM_Opcode(word);
    if (word < VM_BREAK_WORD) {
      if (opcode == eVMO_Call || opcode == eVMO_PushEnv || opcode == eVMO_PopEnv) return false;
      if ((opcode == eVMO_Branch || opcode == eVMO_BranchTrue || opcode == eVMO_BranchFalse) &&
          VM_BranchOffset(word) <= 0)
        return false;
    }
    at += VM_InstructionLength(word);
  }
  return true;
}

// Fills the slots of locals or self for the checked run: plain kinds chosen by the control byte.
QJObjectBase* Filled(QJObjectBase* holder, uint8_t control) {
  for (int i = 0; i < kLocalSlots && static_cast<uint32_t>(i) < holder->m_numSlots; ++i) {
    RValue& cell = holder->m_slots[i];
    switch ((control + i * 3) % 6) {
      case 0: cell = MakeReal(1.5 * i - 2); break;
      case 1: cell = MakeInt32(i - 3); break;
      case 2: cell = MakeInt64(int64_t{1} << (i * 5)); break;
      case 3: cell = MakeValue(VALUE_BOOL, 0), cell.val = i & 1; break;
      case 4: cell = MakeUndefined(); break;
      default: cell = MakeValue(VALUE_UNSET, 0); break;
    }
  }
  return holder;
}

struct Outcome {
  bool failed;
  std::vector<uint8_t> slots;
};

Outcome Run(CCode* code, uint8_t control, bool general) {
  QJObjectBase* locals = Filled(QJAllocLocalStackNew(kLocalSlots), control);
  QJObjectBase* self = Filled(QJObjectBase::Alloc(kLocalSlots, VALUE_UNSET, true), control / 6);
  g_pVMDebuggerConnected = general ? +[] { return true; } : nullptr;
  Code_Error_Occured = false;
  VM::Exec(code, self, nullptr, nullptr, locals, 0, nullptr, 0, nullptr);
  g_pVMDebuggerConnected = nullptr;
  Outcome out{Code_Error_Occured, {}};
  for (QJObjectBase* holder : {locals, self}) {
    for (uint32_t i = 0; i < holder->m_numSlots; ++i) {
      auto* bytes = reinterpret_cast<uint8_t const*>(&holder->m_slots[i]);
      out.slots.insert(out.slots.end(), bytes, bytes + sizeof(RValue));
    }
    QJObjectBase::Free(holder, false);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartInterpreter();
  g_fSuppressErrors = true;
  FuzzInput input(data, size);
  const uint8_t control = input.Byte();
  std::vector<uint8_t> words = input.Words(kMaxCode);

  auto* buffer = new VMBuffer();
  buffer->start = words.data();
  buffer->size = static_cast<int32_t>(words.size());
  int32_t bad = -1;
  bool valid = VM_ValidateCode(buffer->start, buffer->size, true, &bad);
  if (buffer->convertBuffer(&bad) != valid) std::abort();
  if (valid) {
    // The decoded table walks the code exactly: one entry per instruction, the spare entry at the end.
    int count = 0;
    for (int32_t at = 0; at < buffer->size; at += VM_InstructionLength(VM_CodeWord(buffer->start + at))) {
      if (buffer->decoded[count].offset != at || buffer->indexOfWord[at / 4] != count) std::abort();
      ++count;
    }
    if (buffer->decoded[count].offset != buffer->size || buffer->indexOfWord[buffer->size / 4] != count) std::abort();
  }
  if (valid && !Runnable(buffer->start, buffer->size) && Bounded(buffer->start, buffer->size)) {
    auto* code = new CCode(-1, false);
    code->m_unlisted = true;
    code->m_pName = "fuzz";
    code->m_pVM = buffer;
    Run(code, control, false);
    JS_ClearException();  // a throw without the interpreter's hooks stays pending: the next input starts clean
    delete code;
  } else if (valid && Runnable(buffer->start, buffer->size)) {
    auto* code = new CCode(-1, false);
    code->m_unlisted = true;
    code->m_pName = "fuzz";
    code->m_pVM = buffer;
    Outcome general = Run(code, control, true);
    Outcome decoded = Run(code, control, false);
    if (general.failed != decoded.failed || general.slots != decoded.slots) std::abort();
    delete code;  // frees the buffer with it
  } else {
    delete buffer;
  }
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
