#include "net/debug_condition.h"

#include <cstring>

#include "code/error.h"
#include "code/vm.h"
#include "code/vm_buffer.h"
#include "code/vm_frame.h"
#include "code/vm_stack.h"
#include "code/vm_stack_pages.h"
#include "core/rvalue_conversions.h"

double Debug_ExecuteBreakCondition(uint8_t const* condition, int32_t length, bool* failed) {
  VMBuffer buffer;
  buffer.start = const_cast<uint8_t*>(condition);
  buffer.size = length;
  bool savedSuppress = g_fSuppressErrors;
  g_fSuppressErrors = true;
  Code_Error_Occured = false;
  double value = 0;
  if (buffer.convertBuffer()) {
    VMExec* current = g_pCurrentExec;
    VMExec e;
    e.stackBase = stackPages.Alloc();
    e.stackSize = VM_STACK_SIZE;
    e.frame = e.stackBase + e.stackSize - VM_FRAME_SIZE;
    VMFrame base{};
    base.savedFrameOffset = -1;
    VM_StoreFrame(e.frame, base);
    e.buffer = &buffer;
    e.code = buffer.start;
    e.codeSize = buffer.size;
    e.codeName = "break condition";
    e.handlers = buffer.handlers;
    e.indexOfWord = buffer.indexOfWord;
    e.localsBorrowed = 1;
    if (current != nullptr) {
      e.self = current->self;
      e.other = current->other;
      e.locals = current->locals;
    }
    e.parent = current;
    g_pCurrentExec = &e;
    RValue result = g_undefined;
    VM::ExecDebug(e, &result, false);
    g_pCurrentExec = current;
    if (!Code_Error_Occured) value = REAL_RValue(&result);
    FREE_RValue(&result);
  } else {
    Code_Error_Occured = true;
  }
  *failed = Code_Error_Occured;
  g_fSuppressErrors = savedSuppress;
  return value;
}
