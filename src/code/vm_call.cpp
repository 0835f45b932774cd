// Calls and returns of the interpreter. Calls are not run yet (they leave the stack as it is); frame pops are.
#include "code/vm_call.h"

#include "code/vm_buffer.h"
#include "code/vm_exec.h"
#include "code/vm_frame.h"
#include "code/vm_instructions.h"
#include "core/context_stack.h"
#include "script/garbage_collector.h"
#include "script/object_base.h"
#include "code/vm.h"

uint8_t* PerformReturn(uint8_t*, VMExec* exec) {
  --exec->callDepth;
  VMFrame frame = VM_LoadFrame(exec->frame);
  if (frame.savedBuffer == nullptr) return exec->frame + VM_FRAME_SIZE;
  uint8_t* top = exec->stackBase + exec->stackSize;
  uint8_t* callee = exec->frame;
  exec->pc = frame.savedPC;
  exec->self = frame.savedSelf;
  exec->other = frame.savedOther;
  exec->buffer = frame.savedBuffer;
  exec->code = frame.savedBuffer->start;
  exec->codeSize = frame.savedBuffer->size;
  exec->debugInfo = frame.savedDebugInfo;
  exec->sourceText = frame.savedSourceText;
  exec->codeName = frame.savedCodeName;
  exec->frame = frame.savedFrameOffset < 0 ? nullptr : top - frame.savedFrameOffset;
  if (exec->localsBorrowed == 0 && exec->locals != nullptr) {
    if (g_fJSGarbageCollection) RemoveGCRoot(exec->locals);
    QJObjectBase::Free(exec->locals, false);
  }
  exec->locals = frame.savedLocals;
  exec->localsBorrowed = frame.savedLocalsBorrowed;
  exec->buffer->convertBuffer();
  VM_UseBuffer(exec);
  for (VMTryRecord* t = frame.tryRecord; t != nullptr;) {
    VMTryRecord* next = t->next;
    delete t;
    t = next;
  }
  for (int i = 0; i < g_ArgumentCount; ++i) FREE_RValue(&Argument[i]);
  uint8_t* above = callee + VM_FRAME_SIZE + static_cast<size_t>(g_ArgumentCount) * sizeof(RValue);
  Argument = reinterpret_cast<RValue*>(top - frame.savedArgsOffset);
  g_ArgumentCount = frame.savedArgCount;
  return above;
}

MX_VM_HANDLER(DoCall) { return sp; }
MX_VM_HANDLER(DoCallLibrary) { return sp; }
MX_VM_HANDLER(DoCallZSL) { return sp; }
MX_VM_HANDLER(DoRet) { return sp; }
MX_VM_HANDLER(DoExit) { return sp; }
