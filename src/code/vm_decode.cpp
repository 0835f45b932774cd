// The decode pass and the steps of the release loop. Every fast step checks, before it changes anything,
// that its operands are ones it covers (plain numbers in reachable cells, room on the stack); otherwise it
// runs the instruction through the general step, so every conversion, message and error position stays the
// general handler's. A sequence step that cannot run whole runs its first instruction only.
#include "code/vm_decode.h"

#include <cstring>

#include "code/function_table.h"
#include "code/script.h"
#include "code/variable_access.h"
#include "code/vm.h"
#include "code/vm_call.h"
#include "code/vm_exec.h"
#include "code/vm_format.h"
#include "code/vm_operands.h"
#include "code/vm_stack.h"
#include "code/vm_variable.h"
#include "core/code_variable.h"
#include "core/float_to_int.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "script/js_exception.h"
#include "script/object_base.h"

bool g_vmBreakpointsInCode = false;

uint32_t VM_CodeWord(uint8_t const* at) {
  uint32_t word = VM_Read<uint32_t>(at);
  if (word != VM_BREAKPOINT_WORD) return word;
  VMBreakpoint* b = VM::GetBreakpoint(reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(at)));
  return b != nullptr ? b->savedWord : word;
}

namespace {

// What the general step writes before an instruction's handler runs: the context as the handler and anything
// it calls (errors, calls, the debugger, the profiler) expect to see it.
inline void Enter(VMDecoded const* d, VMExec* exec) {
  exec->instrOffset = d->offset;
  exec->pc = d[1].offset;
  exec->nextIndex = static_cast<int32_t>(d - exec->decoded) + 1;
}

// The entry at the context's pc after a handler, or null where the loop takes over.
inline VMStep Resume(uint8_t* sp, VMExec* exec) {
  if (g_fDoExceptionUnwind || g_vmBreakpointsInCode || exec->pc >= exec->codeSize) return {sp, nullptr};
  return {sp, exec->decoded + exec->indexOfWord[exec->pc / 4]};
}

}  // namespace

VMStep VM_GeneralStep(uint8_t* sp, VMDecoded const* d, VMExec* exec) {
  Enter(d, exec);
  sp = d->handler(d->word, sp, exec->code + d->offset + 4, exec);
  return Resume(sp, exec);
}

namespace {

// Operator numbers of the arithmetic steps.
enum Op : int32_t { kAdd, kSub, kMul, kDiv };
// Where a pushed variable lives.
enum Source : int32_t { kLocalVariable, kArgument, kLocalSlot, kSelfVariable };

VMStep End(uint8_t* sp, VMDecoded const* d, VMExec* exec) {
  exec->pc = d->offset;
  return {sp, nullptr};
}

// Whether sp has room for `bytes` more without the stack block growing (VM_EnsureStack's test).
inline bool Room(VMExec const* exec, uint8_t const* sp, int bytes) { return sp - exec->stackBase >= bytes + 1024; }

// Kinds a copy takes no reference for and a release leaves alone.
inline bool PlainNumber(uint32_t kind) {
  return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL;
}

// Copies a 16-byte value in two 8-byte halves. Values are often written in halves (payload, then flags and
// kind) just before they are read again; one 16-byte load of them would wait for those stores to drain. The
// empty asm keeps the halves in general registers, so the compiler does not join the loads.
inline void CopyValue(void* to, void const* from) {
  uint64_t payload, tag;
  memcpy(&payload, from, 8);
  memcpy(&tag, static_cast<uint8_t const*>(from) + 8, 8);
  asm("" : "+r"(payload), "+r"(tag));
  memcpy(to, &payload, 8);
  memcpy(static_cast<uint8_t*>(to) + 8, &tag, 8);
}

inline RValue* SlotCell(QJObjectBase* holder, int32_t slot) {
  if (holder == nullptr || holder->m_slots == nullptr || static_cast<uint32_t>(slot) >= holder->m_numSlots)
    return nullptr;
  return &holder->m_slots[slot];
}

// The cell a decoded variable push reads, or null when the fast path does not reach it. The steps that read
// a variable are made for each source, so none of them tests the source while running.
template <Source S>
inline RValue* SourceCell(VMDecoded const* d, VMExec* exec) {
  if constexpr (S == kArgument) return d->slot < g_ArgumentCount && Argument != nullptr ? &Argument[d->slot] : nullptr;
  return SlotCell(S == kSelfVariable ? exec->self : exec->locals, d->slot);
}

// A number operand: a double or a 32-bit integer.
struct Number {
  bool isDouble;
  double d;
  int32_t i;
};

// A number from a value item on the stack or a cell (read in parts): reals and bools read as doubles, int32
// as an integer; false for other kinds.
inline bool ItemNumber(void const* value, Number* n) {
  auto const* at = static_cast<uint8_t const*>(value);
  switch (VM_Read<uint32_t>(at + 12) & MASK_KIND_RVALUE) {
    case VALUE_REAL:
    case VALUE_BOOL:
      *n = {true, VM_Read<double>(at), 0};
      return true;
    case VALUE_INT32:
      *n = {false, 0, VM_Read<int32_t>(at)};
      return true;
    default:
      return false;
  }
}
inline bool CellNumber(RValue const* cell, Number* n) { return ItemNumber(cell, n); }

// A typed stack operand of declared type `type` at `at`; its stack size in *size.
inline bool StackNumber(uint8_t const* at, int type, Number* n, int* size) {
  switch (type) {
    case eVMT_Double:
      *n = {true, VM_Read<double>(at), 0};
      *size = 8;
      return true;
    case eVMT_Int32:
      *n = {false, 0, VM_Read<int32_t>(at)};
      *size = 4;
      return true;
    case eVMT_Variable:
      *size = 16;
      return ItemNumber(at, n);
    default:
      return false;
  }
}

// Typed arithmetic on two numbers, as the general routine does it: doubles when either side is one, else
// wrapping 32-bit integers. False where the general routine has more to do (an integer division).
inline bool Arithmetic(int op, Number const& left, Number const& right, Number* out) {
  if (left.isDouble || right.isDouble) {
    double a = left.isDouble ? left.d : static_cast<double>(left.i);
    double b = right.isDouble ? right.d : static_cast<double>(right.i);
    double x;
    switch (op) {
      case kAdd: x = a + b; break;
      case kSub: x = a - b; break;
      case kMul: x = a * b; break;
      case kDiv: x = a / b; break;
      default: return false;
    }
    *out = {true, x, 0};
    return true;
  }
  uint32_t a = static_cast<uint32_t>(left.i), b = static_cast<uint32_t>(right.i), x;
  switch (op) {
    case kAdd: x = a + b; break;
    case kSub: x = a - b; break;
    case kMul: x = a * b; break;
    default: return false;
  }
  *out = {false, 0, static_cast<int32_t>(x)};
  return true;
}

inline int Compare(int kind, Number const& left, Number const& right) {
  if (left.isDouble || right.isDouble) {
    double a = left.isDouble ? left.d : static_cast<double>(left.i);
    double b = right.isDouble ? right.d : static_cast<double>(right.i);
    return VM_TestDifference(kind, a - b);
  }
  return VM_TestIntegers(kind, left.i, right.i);
}

inline RValue ValueOf(Number const& n) {
  RValue v{};
  if (n.isDouble) {
    v.val = n.d;
    v.kind = VALUE_REAL;
  } else {
    v.v64 = static_cast<uint32_t>(n.i);
    v.kind = VALUE_INT32;
  }
  return v;
}

// Conversion of a number for a conditional branch: to int32 (nonzero) or to bool.
inline bool Truth(Number const& n, int to) {
  if (to == eVMT_Int32) return (n.isDouble ? DoubleToInt32(n.d) : n.i) != 0;
  return n.isDouble ? !(n.d <= 0.5) : n.i > 0;
}

template <Source S>
inline void ClearReadFlags() {
  if constexpr (S != kLocalSlot) {
    g_fInstanceNotFound = false;
    g_fIndexOutOfRange = false;
  }
}
// --- single instructions ---

template <Source S>
VMStep PushVariable(uint8_t* sp, VMDecoded const* d, VMExec* exec) {
  RValue* cell = SourceCell<S>(d, exec);
  if (cell == nullptr || !Room(exec, sp, 16)) return VM_GeneralStep(sp, d, exec);
  uint32_t kind = KindOf(cell);
  if (kind == VALUE_STRING) {
    if (cell->pRefString != nullptr) cell->pRefString->inc();
  } else if (!PlainNumber(kind)) {
    return VM_GeneralStep(sp, d, exec);
  }
  ClearReadFlags<S>();
  sp -= sizeof(RValue);
  CopyValue(sp, cell);
  return {sp, d + 1};
}

VMStep PopLocal(uint8_t* sp, VMDecoded const* d, VMExec* exec) {
  RValue* cell = SlotCell(exec->locals, d->slot);
  if (cell == nullptr) return VM_GeneralStep(sp, d, exec);
  RValue value;
  CopyValue(&value, sp);
  uint32_t kind = KindOf(&value), old = KindOf(cell);
  if (!(PlainNumber(kind) || kind == VALUE_STRING) || (NeedsRelease(cell->kind) && old != VALUE_STRING))
    return VM_GeneralStep(sp, d, exec);
  // The stack's reference of a string moves into the cell; the cell's old string is released.
  if (old == VALUE_STRING) FREE_RValue(cell);
  CopyValue(cell, &value);
  return {sp + sizeof(RValue), d + 1};
}

// A typed store of a double or an int32 into a local: the local becomes a real.
VMStep StoreNumberInLocal(uint8_t* sp, VMDecoded const* d, VMExec* exec) {
  RValue* cell = SlotCell(exec->locals, d->slot);
  if (cell == nullptr || NeedsRelease(cell->kind)) return VM_GeneralStep(sp, d, exec);
  double x;
  if (VM_SecondType(d->word) == eVMT_Double) {
    x = VM_Read<double>(sp);
    sp += 8;
  } else {
    x = VM_Read<int32_t>(sp);
    sp += 4;
  }
  g_fIndexOutOfRange = false;
  RValue v{};
  v.val = x;
  v.kind = VALUE_REAL;
  CopyValue(cell, &v);
  return {sp, d + 1};
}

// A store into a user variable of self, as the general store does it: the cell takes the value and keeps
// its own flags (a cell that was unset becomes enumerable, configurable and writable). False where the
// general store has more to do (no such cell in self's slots, an old value holding more than a string).
inline bool StoreInSelfCell(VMExec* exec, int32_t slot, RValue const* value) {
  RValue* cell = SlotCell(exec->self, slot);
  if (cell == nullptr) return false;
  uint32_t old = KindOf(cell);
  if (NeedsRelease(cell->kind) && old != VALUE_STRING) return false;
  g_fIndexOutOfRange = false;
  uint32_t flags = old == VALUE_UNSET ? RVALUE_FLAG_ENUMERABLE | RVALUE_FLAG_CONFIGURABLE | RVALUE_FLAG_WRITABLE
                                      : cell->flags;
  if (old == VALUE_STRING) FREE_RValue(cell);
  CopyValue(cell, value);
  cell->flags = flags;
  return true;
}

// A store into a user variable of self: a value (a plain number or a string), or a typed double or int32
// (a real).
VMStep StoreInSelf(uint8_t* sp, VMDecoded const* d, VMExec* exec) {
  RValue value{};
  int size;
  switch (VM_SecondType(d->word)) {
    case eVMT_Variable: {
      CopyValue(&value, sp);
      uint32_t kind = KindOf(&value);
      if (!(PlainNumber(kind) || kind == VALUE_STRING)) return VM_GeneralStep(sp, d, exec);
      size = 16;
      break;
    }
    case eVMT_Double:
      value.val = VM_Read<double>(sp);
      value.kind = VALUE_REAL;
      size = 8;
      break;
    default:
      value.val = VM_Read<int32_t>(sp);
      value.kind = VALUE_REAL;
      size = 4;
      break;
  }
  if (!StoreInSelfCell(exec, d->slot, &value)) return VM_GeneralStep(sp, d, exec);
  return {sp + size, d + 1};
}

VMStep PushConstant8(uint8_t* sp, VMDecoded const* d, VMExec* exec) {
  if (!Room(exec, sp, 16)) return VM_GeneralStep(sp, d, exec);
  sp -= 8;
  memcpy(sp, &d->bits, 8);
  return {sp, d + 1};
}

VMStep PushConstant4(uint8_t* sp, VMDecoded const* d, VMExec* exec) {
  if (!Room(exec, sp, d->extra)) return VM_GeneralStep(sp, d, exec);
  sp -= 4;
  memcpy(sp, &d->i, 4);
  return {sp, d + 1};
}

VMStep Arith(uint8_t* sp, VMDecoded const* d, VMExec* exec) {
  Number right, left, x;
  int rightSize, leftSize;
  int rightType = VM_FirstType(d->word), leftType = VM_SecondType(d->word);
  if (!StackNumber(sp, rightType, &right, &rightSize) || !StackNumber(sp + rightSize, leftType, &left, &leftSize) ||
      !Arithmetic(d->extra, left, right, &x))
    return VM_GeneralStep(sp, d, exec);
  uint8_t* end = sp + rightSize + leftSize;
  if (rightType == eVMT_Variable || leftType == eVMT_Variable) {
    RValue v = ValueOf(x);
    end -= sizeof(RValue);
    CopyValue(end, &v);
  } else if (x.isDouble) {
    end -= 8;
    memcpy(end, &x.d, 8);
  } else {
    end -= 4;
    memcpy(end, &x.i, 4);
  }
  return {end, d + 1};
}

VMStep CompareStep(uint8_t* sp, VMDecoded const* d, VMExec* exec) {
  Number right, left;
  int rightSize, leftSize;
  if (!StackNumber(sp, VM_FirstType(d->word), &right, &rightSize) ||
      !StackNumber(sp + rightSize, VM_SecondType(d->word), &left, &leftSize))
    return VM_GeneralStep(sp, d, exec);
  uint8_t* end = sp + rightSize + leftSize - 4;
  VM_Write(end, static_cast<int32_t>(Compare(d->extra, left, right)));
  return {end, d + 1};
}

VMStep ConvertNumber(uint8_t* sp, VMDecoded const* d, VMExec* exec) {
  Number n;
  if (!ItemNumber(sp, &n)) return VM_GeneralStep(sp, d, exec);
  uint8_t* end = sp + sizeof(RValue);
  switch (d->extra) {
    case eVMT_Int32: {
      int32_t x = n.isDouble ? DoubleToInt32(n.d) : n.i;
      VM_Write(end - 4, x);
      return {end - 4, d + 1};
    }
    case eVMT_Bool:
      VM_Write(end - 4, static_cast<int32_t>(Truth(n, eVMT_Bool)));
      return {end - 4, d + 1};
    default: {
      double x = n.isDouble ? n.d : static_cast<double>(n.i);
      VM_Write(end - 8, x);
      return {end - 8, d + 1};
    }
  }
}

VMStep ConvertIntToValue(uint8_t* sp, VMDecoded const* d, VMExec*) {
  RValue v{};
  v.val = VM_Read<int32_t>(sp);
  v.kind = VALUE_REAL;
  sp = sp + 4 - sizeof(RValue);
  CopyValue(sp, &v);
  return {sp, d + 1};
}

VMStep DiscardValue(uint8_t* sp, VMDecoded const* d, VMExec* exec) {
  if (!PlainNumber(VM_Read<uint32_t>(sp + 12) & MASK_KIND_RVALUE)) return VM_GeneralStep(sp, d, exec);
  return {sp + sizeof(RValue), d + 1};
}

VMStep DiscardBytes(uint8_t* sp, VMDecoded const* d, VMExec*) { return {sp + d->extra, d + 1}; }

// A call of a script by number (DoCallZSL's form): the general step with the handler's work in place.
VMStep CallScript(uint8_t* sp, VMDecoded const* d, VMExec* exec) {
  Enter(d, exec);
  sp = DoCallScript(Script_Data(d->i - FUNCTION_INDEX_SCRIPT), static_cast<int>(d->word & 0xFFFF), sp, exec, nullptr,
                    nullptr);
  return Resume(sp, exec);
}

VMStep Jump(uint8_t* sp, VMDecoded const* d, VMExec*) { return {sp, d + d->slot}; }

VMStep JumpIfTrue(uint8_t* sp, VMDecoded const* d, VMExec*) {
  int32_t v = VM_Read<int32_t>(sp);
  return {sp + 4, v != 0 ? d + d->slot : d + 1};
}

VMStep JumpIfFalse(uint8_t* sp, VMDecoded const* d, VMExec*) {
  int32_t v = VM_Read<int32_t>(sp);
  return {sp + 4, v == 0 ? d + d->slot : d + 1};
}

// --- sequences ---

// The number of a constant push (Double, or Int32 / short / immediate).
inline Number ConstantNumber(VMDecoded const* c) {
  return c->step == PushConstant8 ? Number{true, c->d, 0} : Number{false, 0, c->i};
}

// push variable; push constant; arithmetic: the value result in *out, false when the parts must run alone.
// The number a variable push entry reads when its cell holds one and `room` bytes are free below sp (the
// pushes of the sequence it starts), with the push's side effects; false when the parts must run alone.
template <Source S>
inline bool ReadNumber(uint8_t* sp, VMDecoded const* d, VMExec* exec, int room, Number* n) {
  RValue* cell = SourceCell<S>(d, exec);
  if (cell == nullptr || !Room(exec, sp, room) || !CellNumber(cell, n)) return false;
  ClearReadFlags<S>();
  return true;
}

template <Source S>
inline bool VariableOpConstant(uint8_t* sp, VMDecoded const* d, VMExec* exec, RValue* out) {
  RValue* cell = SourceCell<S>(d, exec);
  Number left, x;
  if (cell == nullptr || !Room(exec, sp, 48) || !CellNumber(cell, &left) ||
      !Arithmetic(d[2].extra, left, ConstantNumber(d + 1), &x))
    return false;
  ClearReadFlags<S>();
  *out = ValueOf(x);
  return true;
}

template <Source S>
VMStep PushVariableOpConstant(uint8_t* sp, VMDecoded const* d, VMExec* exec) {
  RValue v;
  if (!VariableOpConstant<S>(sp, d, exec, &v)) return PushVariable<S>(sp, d, exec);
  sp -= sizeof(RValue);
  CopyValue(sp, &v);
  return {sp, d + 3};
}

// push variable; push constant; arithmetic; store into a local or a variable of self.
template <Source S, bool IntoSelf>
VMStep StoreVariableOpConstant(uint8_t* sp, VMDecoded const* d, VMExec* exec) {
  RValue v;
  if (!VariableOpConstant<S>(sp, d, exec, &v)) return PushVariable<S>(sp, d, exec);
  bool stored;
  if constexpr (IntoSelf) {
    stored = StoreInSelfCell(exec, d[3].slot, &v);
  } else {
    RValue* cell = SlotCell(exec->locals, d[3].slot);
    stored = cell != nullptr && !NeedsRelease(cell->kind);
    if (stored) CopyValue(cell, &v);
  }
  if (!stored) {
    sp -= sizeof(RValue);
    CopyValue(sp, &v);
    return {sp, d + 3};
  }
  return {sp, d + 4};
}

// The entry after the conditional branch d[at] on `truth`.
inline VMDecoded const* AfterBranch(VMDecoded const* d, int at, bool truth) {
  bool jump = d[at].step == JumpIfTrue ? truth : !truth;
  return jump ? d + at + d[at].slot : d + at + 1;
}

// push variable; convert to int32 or bool; branch on it.
template <Source S>
VMStep BranchOnVariable(uint8_t* sp, VMDecoded const* d, VMExec* exec) {
  Number n;
  if (!ReadNumber<S>(sp, d, exec, 16, &n)) return PushVariable<S>(sp, d, exec);
  return {sp, AfterBranch(d, 2, Truth(n, d[1].extra))};
}

// push variable; push constant; compare; branch on the answer.
template <Source S>
VMStep BranchOnCompare(uint8_t* sp, VMDecoded const* d, VMExec* exec) {
  Number left;
  if (!ReadNumber<S>(sp, d, exec, 48, &left)) return PushVariable<S>(sp, d, exec);
  return {sp, AfterBranch(d, 3, Compare(d[2].extra, left, ConstantNumber(d + 1)) != 0)};
}

// push variable; return it from a call.
template <Source S>
VMStep ReturnVariable(uint8_t* sp, VMDecoded const* d, VMExec* exec) {
  RValue* cell = SourceCell<S>(d, exec);
  if (cell == nullptr || exec->callDepth <= 0 || !Room(exec, sp, 16) || !PlainNumber(KindOf(cell)))
    return PushVariable<S>(sp, d, exec);
  ClearReadFlags<S>();
  RValue item;
  CopyValue(&item, cell);
  Enter(d + 1, exec);
  uint8_t* slot = PerformReturn(sp - sizeof(RValue), exec) - sizeof(RValue);
  CopyValue(slot, &item);
  return Resume(slot, exec);
}

// The steps that read a variable, for each source.
struct SourceSteps {
  VMStepRoutine push, pushOp, storeLocalOp, storeSelfOp, branchOnVariable, branchOnCompare, returnVariable;
};
template <Source S>
constexpr SourceSteps StepsOf() {
  return {PushVariable<S>,     PushVariableOpConstant<S>, StoreVariableOpConstant<S, false>,
          StoreVariableOpConstant<S, true>, BranchOnVariable<S>, BranchOnCompare<S>,
          ReturnVariable<S>};
}
constexpr SourceSteps kSourceSteps[] = {StepsOf<kLocalVariable>(), StepsOf<kArgument>(), StepsOf<kLocalSlot>(),
                                        StepsOf<kSelfVariable>()};

// The steps of the source a variable push entry reads, or null for any other entry.
SourceSteps const* StepsOfPush(VMDecoded const& d) {
  if (d.extra < 0 || d.extra > kSelfVariable) return nullptr;
  return d.step == kSourceSteps[d.extra].push ? &kSourceSteps[d.extra] : nullptr;
}

// --- the decode pass ---

// The single-instruction step of an entry whose word, operand and handler are filled in.
void ChooseStep(VMDecoded* d, int32_t index, int32_t const* indexOfWord) {
  uint32_t word = d->word;
  uint32_t opcode = VM_Opcode(word);
  int first = VM_FirstType(word), second = VM_SecondType(word);
  int mode = static_cast<int>((word >> 8) & 0xF);
  bool operand = VM_HasOperand(word);
  d->step = VM_GeneralStep;
  if (word >= VM_BREAK_WORD) return;
  switch (opcode) {
    case eVMO_Push:
      if (first == eVMT_Variable && operand) {
        uint32_t v = static_cast<uint32_t>(d->i);
        int16_t instance = static_cast<int16_t>(word & 0xFFFF);
        if ((v & (1u << 31)) == 0 || (v & (1u << 29)) == 0 || (v & (1u << 30)) != 0) return;
        int32_t id = static_cast<int32_t>(v & 0x0FFFFFFF);
        if (instance == VARIABLE_TARGET_LOCAL) {
          d->slot = id - VARIABLE_USER_ID_BASE;
          d->extra = kLocalVariable;
          d->step = kSourceSteps[kLocalVariable].push;
        } else if (instance == VARIABLE_TARGET_SELF && id >= VARIABLE_USER_ID_BASE) {
          d->slot = id - VARIABLE_USER_ID_BASE;
          d->extra = kSelfVariable;
          d->step = kSourceSteps[kSelfVariable].push;
        } else if (instance == VM_TARGET_ARGUMENT && ((id >> 8) & 0xFF) == 0) {
          d->slot = id & 0xFF;
          d->extra = kArgument;
          d->step = kSourceSteps[kArgument].push;
        }
      } else if ((first == eVMT_Double || first == eVMT_Int64) && operand) {
        d->step = PushConstant8;
      } else if ((first == eVMT_Int32 || first == eVMT_Float || first == eVMT_Bool) && operand) {
        d->extra = 16;
        d->step = PushConstant4;
      } else if (first == eVMT_Short) {
        d->i = VM_Immediate(word);
        d->extra = 16;
        d->step = PushConstant4;
      }
      return;
    case eVMO_PushImmediate:
      d->i = VM_Immediate(word);
      d->extra = 4;
      d->step = PushConstant4;
      return;
    case eVMO_PushLocal:
      if (!operand) return;
      d->slot = static_cast<int32_t>(static_cast<uint32_t>(d->i) & 0x0FFFFFFF) - VARIABLE_USER_ID_BASE;
      d->extra = kLocalSlot;
      d->step = kSourceSteps[kLocalSlot].push;
      return;
    case eVMO_Pop:
      if (d->handler == DoPopLocalVariable) {
        uint32_t v = static_cast<uint32_t>(d->i);
        if ((v & (1u << 31)) == 0 || (v & (1u << 29)) == 0) return;
        d->slot = static_cast<int32_t>(v & 0x0FFFFFFF) - VARIABLE_USER_ID_BASE;
        d->step = PopLocal;
      } else if (first == eVMT_Variable && (second == eVMT_Double || second == eVMT_Int32) && operand &&
                 static_cast<int16_t>(word & 0xFFFF) == VARIABLE_TARGET_LOCAL) {
        uint32_t v = static_cast<uint32_t>(d->i);
        if ((v & (1u << 31)) == 0 || (v & (1u << 29)) == 0 || (v & (1u << 30)) != 0) return;
        d->slot = static_cast<int32_t>(v & 0x0FFFFFFF) - VARIABLE_USER_ID_BASE;
        d->step = StoreNumberInLocal;
      } else if (first == eVMT_Variable && (second == eVMT_Variable || second == eVMT_Double || second == eVMT_Int32) &&
                 operand && static_cast<int16_t>(word & 0xFFFF) == VARIABLE_TARGET_SELF) {
        uint32_t v = static_cast<uint32_t>(d->i);
        int32_t id = static_cast<int32_t>(v & 0x0FFFFFFF);
        if ((v & (1u << 31)) == 0 || (v & (1u << 29)) == 0 || (v & (1u << 30)) != 0 || id < VARIABLE_USER_ID_BASE)
          return;
        d->slot = id - VARIABLE_USER_ID_BASE;
        d->step = StoreInSelf;
      }
      return;
    case eVMO_Add:
    case eVMO_Sub:
    case eVMO_Mul:
    case eVMO_Div: {
      bool script = (opcode == eVMO_Add && (mode == 1 || mode == 2)) || (opcode != eVMO_Add && mode == 1);
      if (script) return;
      d->extra = opcode == eVMO_Add ? kAdd : opcode == eVMO_Sub ? kSub : opcode == eVMO_Mul ? kMul : kDiv;
      d->step = Arith;
      return;
    }
    case eVMO_Set:
      if (mode < VM_CMP_LESS || mode > VM_CMP_GREATER) return;
      d->extra = mode;
      d->step = CompareStep;
      return;
    case eVMO_Conv:
      if (d->handler == DoConvIntToVariable) {
        d->step = ConvertIntToValue;
      } else if ((mode & 3) == 0 && first == eVMT_Variable &&
                 (second == eVMT_Int32 || second == eVMT_Bool || second == eVMT_Double)) {
        d->extra = second;
        d->step = ConvertNumber;
      }
      return;
    case eVMO_PopNull:
      if (first == eVMT_Variable) {
        d->step = DiscardValue;
      } else if (first == eVMT_Double || first == eVMT_Int64 || first == eVMT_Float || first == eVMT_Int32 ||
                 first == eVMT_Bool) {
        d->extra = first == eVMT_Double || first == eVMT_Int64 ? 8 : 4;
        d->step = DiscardBytes;
      }
      return;
    case eVMO_Call:
      if (d->handler == DoCallZSL) d->step = CallScript;
      return;
    case eVMO_Branch:
    case eVMO_BranchTrue:
    case eVMO_BranchFalse: {
      int32_t target = d->offset + 4 * VM_BranchOffset(word);
      d->slot = indexOfWord[target / 4] - index;
      d->step = opcode == eVMO_Branch ? Jump : opcode == eVMO_BranchTrue ? JumpIfTrue : JumpIfFalse;
      return;
    }
    default:
      return;
  }
}

bool IsConstant(VMDecoded const& d) { return d.step == PushConstant8 || d.step == PushConstant4; }

// The declared type a constant push leaves on the stack.
int ConstantType(VMDecoded const& d) {
  if (VM_Opcode(d.word) == eVMO_PushImmediate || VM_FirstType(d.word) == eVMT_Short) return eVMT_Int32;
  return VM_FirstType(d.word);
}

bool IsBranchOnValue(VMDecoded const& d) { return d.step == JumpIfTrue || d.step == JumpIfFalse; }

// Puts sequence steps on the entries where a frequent sequence starts.
void Fuse(VMDecoded* t, int count) {
  for (int k = 0; k < count; ++k) {
    VMDecoded& d = t[k];
    SourceSteps const* steps = StepsOfPush(d);
    if (steps == nullptr) continue;
    int left = count - k;
    if (left >= 2 && t[k + 1].handler == DoRet && VM_Opcode(t[k + 1].word) == eVMO_Ret &&
        ((t[k + 1].word >> 16) & 0xFF) == eVMT_Variable) {
      d.step = steps->returnVariable;
      continue;
    }
    if (left >= 3 && t[k + 1].step == ConvertNumber && t[k + 1].extra != eVMT_Double && IsBranchOnValue(t[k + 2])) {
      d.step = steps->branchOnVariable;
      continue;
    }
    int constant = left >= 3 && IsConstant(t[k + 1]) ? ConstantType(t[k + 1]) : -1;
    if (constant != eVMT_Double && constant != eVMT_Int32) continue;
    uint32_t op = t[k + 2].word;
    bool typesMatch = VM_FirstType(op) == constant && VM_SecondType(op) == eVMT_Variable;
    if (!typesMatch) continue;
    if (t[k + 2].step == Arith) {
      bool intoSelf = left >= 4 && t[k + 3].step == StoreInSelf && VM_SecondType(t[k + 3].word) == eVMT_Variable;
      d.step = left >= 4 && t[k + 3].step == PopLocal ? steps->storeLocalOp
               : intoSelf                              ? steps->storeSelfOp
                                                       : steps->pushOp;
    } else if (t[k + 2].step == CompareStep && left >= 4 && IsBranchOnValue(t[k + 3])) {
      d.step = steps->branchOnCompare;
    }
  }
}

}  // namespace

VMDecoded* VM_Decode(uint8_t const* code, int32_t size, int count, void* const* handlers, int32_t const* indexOfWord) {
  auto* table = static_cast<VMDecoded*>(MemoryManager::Alloc(sizeof(VMDecoded) * (count + 1), MX_TAG, true));
  int i = 0;
  for (int32_t at = 0; at < size; ++i) {
    VMDecoded& d = table[i];
    d.word = VM_CodeWord(code + at);
    d.offset = at;
    d.handler = reinterpret_cast<VMHandler>(handlers[i]);
    int length = VM_InstructionLength(d.word);
    d.bits = 0;
    if (length >= 8) memcpy(&d.bits, code + at + 4, static_cast<size_t>(length - 4));
    at += length;
  }
  table[count].step = End;
  table[count].offset = size;
  table[count].handler = nullptr;
  for (i = 0; i < count; ++i) ChooseStep(&table[i], i, indexOfWord);
  Fuse(table, count);
  return table;
}
