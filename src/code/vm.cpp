// The interpreter's entry (VM::Exec), its two loops and the operand-stack block.
#include "code/vm.h"

#include <algorithm>
#include <cstring>

#include "code/code.h"
#include "code/error.h"
#include "code/variable_access.h"
#include "code/vm_buffer.h"
#include "code/vm_call.h"
#include "code/vm_decode.h"
#include "code/vm_depth.h"
#include "code/vm_exception.h"
#include "code/vm_format.h"
#include "code/vm_frame.h"
#include "code/vm_instructions.h"
#include "code/vm_stack.h"
#include "code/vm_stack_pages.h"
#include "core/code_variable.h"
#include "core/console.h"
#include "core/context_stack.h"
#include "core/string_nursery.h"
#include "script/garbage_collector.h"
#include "script/js_exception.h"
#include "script/js_function.h"
#include "script/object_base.h"

RValue* Argument = nullptr;
int g_ArgumentCount = 0;
bool g_fVMTrace = false;
bool (*g_pVMDebuggerConnected)() = nullptr;
VMExec* g_caughtExec = nullptr;
uint8_t* g_pExceptionSP = nullptr;
int g_DebugStepType = -1;
bool g_DoSingleStep = false;
const void* g_SingleStepCurrentScript = nullptr;
int g_SingleStepCurrentLine = -1;
int g_SingleStepRetCount = 0;

namespace {

bool g_pagesReady = false;

bool DebuggerConnected() { return g_pVMDebuggerConnected != nullptr && g_pVMDebuggerConnected(); }

uint8_t* StackTop(VMExec const& e) { return e.stackBase + e.stackSize; }

// Releases a stack block: to the page pool when it is one of its pages, else to the memory manager.
void ReleaseStackBlock(uint8_t* block) {
  if (!stackPages.Free(block)) MemoryManager::Free(block);
}

// Frees a locals object the context made itself, after dropping its collector roots.
void FreeOwnedLocals(QJObjectBase* locals, bool keepSmallMap) {
  if (g_fJSGarbageCollection) RemoveGCRoot(locals);
  QJObjectBase::Free(locals, keepSmallMap);
}

// Pushes the pending exception's value for the handler that catches it. The pushed item is a counted copy:
// the catch block stores and releases it like any other value while g_exceptionVar keeps its own reference.
uint8_t* ResumeAtHandler(VMExec& e) {
  uint8_t* sp = VM_EnsureStack(&e, g_pExceptionSP, sizeof(RValue));
  sp = VM_PushValueCopy(sp, &g_exceptionVar);
  g_fDoExceptionUnwind = false;
  return sp;
}

// A called script that runs off its end returns a real 0.
uint8_t* FallOffCall(uint8_t* sp, VMExec& e) {
  sp = PerformReturn(sp, &e);
  sp -= sizeof(RValue);
  RValue zero{};
  zero.kind = VALUE_REAL;
  memcpy(sp, &zero, sizeof zero);
  return sp;
}

// The end of a context's loop: the result, abandoned frames, the stack block and owned locals.
void FinishContext(VMExec& e, uint8_t* sp, RValue* result, int savedArgCount, bool freeLocals) {
  // The item on top is the result only when the code ran to its end; a context stopped by an error or left
  // by an exception holds whatever the interrupted instructions had pushed. The top is taken as a value only
  // when it is one: returned as a value, or, where the code ran off its end or exited, found a whole value
  // on every such path by the check of the code. Otherwise it may be a typed item (a number, a string
  // holder), whose bytes are handed over with no value kind, so that nothing frees them as a value.
  if (result != nullptr && sp < e.frame && !e.stopped && !g_fDoExceptionUnwind) {
    FREE_RValue(result);
    const bool value = e.endedBy == VM_END_RET_VALUE ||
                       (e.buffer != nullptr && ((e.endedBy == VM_END_RAN_OFF && e.buffer->valueAtEnd) ||
                                                (e.endedBy == VM_END_EXIT && e.buffer->valueAtExit)));
    if (value && e.frame - sp >= static_cast<ptrdiff_t>(sizeof(RValue))) {
      memcpy(result, sp, sizeof(RValue));
    } else {
      RValue item{};
      item.kind = VALUE_UNDEFINED;
      memcpy(&item.v64, sp, std::min<size_t>(sizeof item.v64, static_cast<size_t>(e.frame - sp)));
      *result = item;
    }
  }
  // Frames abandoned by a suppressed error are popped, so their arguments, locals and try records go.
  while (VM_LoadFrame(e.frame).savedBuffer != nullptr) sp = PerformReturn(e.frame, &e);
  // Try records the context's own code opened and never closed go with its base frame.
  VMFrame base = VM_LoadFrame(e.frame);
  for (VMTryRecord* t = base.tryRecord; t != nullptr;) {
    VMTryRecord* next = t->next;
    delete t;
    t = next;
  }
  base.tryRecord = nullptr;
  VM_StoreFrame(e.frame, base);
  e.callDepth = 0;
  g_ArgumentCount = savedArgCount;
  // For-in loops the code left without deleting their iterators (an error, a throw, a stop).
  JS_FreeForInIteratorsOf(&e);
  ReleaseStackBlock(e.stackBase);
  e.stackBase = nullptr;
  if (freeLocals && e.localsBorrowed == 0 && e.locals != nullptr) {
    FreeOwnedLocals(e.locals, true);
    e.locals = nullptr;
  }
}

// The source line of the instruction being executed, for single stepping.
int CurrentLine(VMExec& e) {
  VMDebugInfo* info = VM::DebugInfo(e.debugInfo, e.instrOffset);
  return VM::DebugLineNumber(info, e.sourceText, nullptr);
}

int CallDepthSum(VMExec* e) {
  int depth = 0;
  for (; e != nullptr; e = e->parent) depth += e->callDepth + 1;
  return depth;
}

// Whether single stepping stops before the instruction at instrOffset.
bool StepStops(VMExec& e) {
  if (g_DoSingleStep) return true;
  if (g_DebugStepType < 0 || e.sourceText == nullptr) return false;
  int line = CurrentLine(e);
  bool moved = e.code != g_SingleStepCurrentScript || line != g_SingleStepCurrentLine;
  if (!moved) return false;
  int depth = CallDepthSum(&e);
  switch (g_DebugStepType) {
    case 0:
      return true;
    case 1:
      return depth <= g_SingleStepRetCount;
    case 2:
      return e.code != g_SingleStepCurrentScript && depth <= g_SingleStepRetCount;
    default:
      return false;
  }
}

// The debug loop: every word read from the code, single stepping and breakpoints; from sp until the context
// ends or an exception leaves it. Returns the stack pointer at the end.
uint8_t* DebugLoop(VMExec& e, uint8_t* sp) {
  for (;;) {
    while (e.pc < e.codeSize) {
      g_pCurrentExec = &e;
      e.instrOffset = e.pc;
      uint8_t* at = e.code + e.pc;
      uint32_t word = VM_Read<uint32_t>(at);
      e.pc += VM_InstructionLength(word);
      if (DebuggerConnected() && StepStops(e)) {
        // The single-step word runs in place of the instruction, which the break then executes.
        g_DoSingleStep = false;
        g_DebugStepType = -1;
        e.pc = e.instrOffset + 4;
        sp = DoBreak(VM_SINGLE_STEP_WORD, sp, at + 4, &e, true);
      } else {
        sp = g_instructions[VM_Opcode(word)](word, sp, at + 4, &e);
      }
      g_pCurrentExec = &e;
      if (g_fDoExceptionUnwind) {
        if (&e != g_caughtExec) return sp;
        sp = ResumeAtHandler(e);
      }
    }
    if (e.callDepth <= 0) return sp;
    sp = FallOffCall(sp, e);
  }
}

}  // namespace

uint8_t* VM_GrowStack(VMExec* exec, uint8_t* sp) {
  // The block doubles, so deep recursion copies each byte a bounded number of times.
  int32_t added = exec->stackSize >= VM_STACK_SIZE ? exec->stackSize : VM_STACK_SIZE;
  int32_t newSize = exec->stackSize + added;
  auto* block = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<size_t>(newSize), MX_TAG, true));
  memcpy(block + added, exec->stackBase, static_cast<size_t>(exec->stackSize));
  ptrdiff_t move = (block + added) - exec->stackBase;
  exec->frame += move;
  if (Argument != nullptr && reinterpret_cast<uint8_t*>(Argument) >= exec->stackBase &&
      reinterpret_cast<uint8_t*>(Argument) <= StackTop(*exec))
    Argument = reinterpret_cast<RValue*>(reinterpret_cast<uint8_t*>(Argument) + move);
  if (exec->args != nullptr && reinterpret_cast<uint8_t*>(exec->args) >= exec->stackBase &&
      reinterpret_cast<uint8_t*>(exec->args) <= StackTop(*exec))
    exec->args = reinterpret_cast<RValue*>(reinterpret_cast<uint8_t*>(exec->args) + move);
  ReleaseStackBlock(exec->stackBase);
  exec->stackBase = block;
  exec->stackSize = newSize;
  return sp + move;
}

uint8_t* VM_EnsureStackGrowing(VMExec* exec, uint8_t* sp, int bytes) {
  while (sp - exec->stackBase < static_cast<ptrdiff_t>(bytes) + 1024) sp = VM_GrowStack(exec, sp);
  return sp;
}

void VM::Exec(CCode* code, QJObjectBase* self, QJObjectBase* other, RValue* result, QJObjectBase* locals,
              int argCount, RValue* args, int, QJObjectBase* argumentsObject) {
  if (!g_pagesReady) {
    // A break condition may have cut chunks before the first run: starting the pool again would lose them.
    if (stackPages.m_chunks == nullptr) stackPages.Init();
    g_pagesReady = true;
  }
  VMBuffer* buffer = code->m_pVM;
  if (buffer == nullptr) return;
  if (g_fVMTrace) dbg_csol->Output("script = %s\n", code->m_pName != nullptr ? code->m_pName : "");
  int32_t bad = 0;
  if (!buffer->convertBuffer(&bad) || !buffer->EntersAt(code->m_entryOffset)) {
    if (buffer->handlers != nullptr) bad = code->m_entryOffset;
    VMError(g_pCurrentExec, "Invalid bytecode in %s at offset %d", code->m_pName != nullptr ? code->m_pName : "",
            bad);
    return;
  }

  VMCallScope call(g_pCurrentExec, code->m_pName);
  if (!call.entered()) return;

  // Copied from a constant: a fresh context's defaults without clearing it anew on every entry.
  static constexpr VMExec kFresh{};
  VMExec e = kFresh;
  e.stackBase = stackPages.Alloc();
  e.stackSize = VM_STACK_SIZE;
  e.codeName = code->m_pName;
  e.debugInfo = code->m_pVMDebugInfo;
  e.sourceText = code->m_pSource;
  e.buffer = buffer;
  e.code = buffer->start;
  e.codeSize = buffer->size;
  e.pc = code->m_entryOffset;
  e.callDepth = 0;
  e.self = self;
  e.other = other;

  // The arguments go to the top of the block (the caller keeps them), the base frame record below them.
  if (argCount < 0) argCount = 0;
  uint8_t* sp = StackTop(e) - sizeof(RValue);
  sp = VM_EnsureStack(&e, sp, argCount * static_cast<int>(sizeof(RValue)) + VM_FRAME_SIZE);
  sp -= static_cast<size_t>(argCount) * sizeof(RValue);
  if (argCount > 0) memcpy(sp, args, static_cast<size_t>(argCount) * sizeof(RValue));
  RValue* savedArgument = Argument;
  int savedArgCount = g_ArgumentCount;
  Argument = reinterpret_cast<RValue*>(sp);
  g_ArgumentCount = argCount;
  e.args = Argument;
  e.argCount = argCount;
  sp -= VM_FRAME_SIZE;
  static constexpr VMFrame kBase = [] {
    VMFrame base{};
    base.savedFrameOffset = -1;
    return base;
  }();
  VM_StoreFrame(sp, kBase);
  e.frame = sp;
  // Room for the deepest stack the code reaches, so no instruction needs to grow it on the way.
  sp = VM_EnsureStack(&e, sp, buffer->maxStack);

  VMExec* parent = g_pCurrentExec;
  if (parent != nullptr) parent->child = &e;
  e.parent = parent;
  g_pCurrentExec = &e;
  VM_UseBuffer(&e);

  if (locals != nullptr) {
    e.locals = locals;
    e.localsBorrowed = 1;
  } else {
    e.locals = QJAllocLocalStackNew(g_nLocalVariables);
    e.localsBorrowed = 0;
  }
  if (g_fJSGarbageCollection) {
    ContextStackScope context(e.locals);
    RValue* slot0 = Variable_SlotCell(e.locals, 0);
    FREE_RValue(slot0);
    slot0->v64 = 0;
    slot0->pObj = argumentsObject;
    slot0->flags = 5;
    slot0->kind = VALUE_OBJECT;
    DeterminePotentialRoot(e.locals, argumentsObject);
  }

  if (DebuggerConnected())
    ExecDebug(e, result, false);
  else
    ExecRelease(e, result);

  if (parent != nullptr) parent->child = nullptr;
  g_pCurrentExec = parent;
  g_ArgumentCount = savedArgCount;
  Argument = savedArgument;
  NurseryReset();
  if (e.localsBorrowed == 0 && e.locals != nullptr) FreeOwnedLocals(e.locals, false);
}

void VM::ExecRelease(VMExec& e, RValue* result) {
  int savedArgCount = g_ArgumentCount;
  g_pCurrentExec = &e;
  uint8_t* sp = e.frame;
  for (;;) {
    if (g_vmBreakpointsInCode) {
      // The decoded steps do not see break words: the debug loop runs the rest.
      sp = DebugLoop(e, sp);
      break;
    }
    if (e.pc < e.codeSize) {
      VMDecoded const* d = e.decoded + e.indexOfWord[e.pc / 4];
      do {
        VMStep step = d->step(sp, d, &e);
        sp = step.sp;
        d = step.next;
      } while (d != nullptr);
      if (g_fDoExceptionUnwind) {
        if (&e != g_caughtExec) break;
        sp = ResumeAtHandler(e);
        continue;
      }
      if (e.pc < e.codeSize) continue;
    }
    if (e.callDepth <= 0) break;
    sp = FallOffCall(sp, e);
  }
  FinishContext(e, sp, result, savedArgCount, true);
}

void VM::ExecDebug(VMExec& e, RValue* result, bool freeLocals) {
  int savedArgCount = g_ArgumentCount;
  uint8_t* sp = DebugLoop(e, e.frame);
  FinishContext(e, sp, result, savedArgCount, freeLocals);
}

void VM::Init() {
  ResetBreakpoints();
  INITIALIZE_JSInterpreterHooks();
  g_pForInIteratorOwner = [] { return static_cast<const void*>(g_pCurrentExec); };
}
void VM::Quit() {}

