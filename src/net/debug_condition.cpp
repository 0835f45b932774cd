/*
 * Runs bytecode the debugger sent in a temporary interpreter context that borrows self, other and
 * locals from whatever code is running. Error reporting is suppressed during the run.
 * Debug_ExecuteBreakCondition installs the condition's own patch texts, calls Debug_ExecuteCode,
 * then restores the previous texts. Both routines depend on the global Code_Error_Occured flag,
 * which is cleared before each run and read after it.
 */
#include "net/debug_condition.h"

#include <cstring>

#include "code/error.h"
#include "code/vm.h"
#include "code/vm_buffer.h"
#include "code/vm_frame.h"
#include "code/vm_stack.h"
#include "code/vm_stack_pages.h"
#include "core/rvalue_conversions.h"
#include "core/variable_global.h"
#include "code/vm_strings.h"
#include "net/debug_state.h"

bool Debug_ExecuteCode(uint8_t const* code, int32_t length, RValue* result) {
  FREE_RValue(result);
  *result = g_undefined;
  VMBuffer buffer;
  buffer.start = const_cast<uint8_t*>(code);
  buffer.size = length;
  // The caller's suppress setting is put back on every path, so a nested evaluation leaves it
  // intact.
  bool savedSuppress = g_fSuppressErrors;
  g_fSuppressErrors = true;
  Code_Error_Occured = false;
  // convertBuffer is only tried on non-empty code. A refusal is recorded as an error, so the
  // caller gets false.
  if (length > 0 && buffer.convertBuffer()) {
    VMExec* current = g_pCurrentExec;
    VMExec e;
    e.stackBase = stackPages.Alloc();
    e.stackSize = VM_STACK_SIZE;
    // The base frame sits at the top of the fresh stack page. Its savedFrameOffset of -1 marks the
    // end of the frame chain.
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
    } else {
      e.self = e.other = g_pGlobal;
    }
    e.parent = current;
    // The new context is current only while it runs, with the previous one as its parent. The
    // previous one is restored right after.
    g_pCurrentExec = &e;
    VM::ExecDebug(e, result, false);
    g_pCurrentExec = current;
  } else {
    Code_Error_Occured = true;
  }
  const bool ok = !Code_Error_Occured;
  g_fSuppressErrors = savedSuppress;
  return ok;
}

double Debug_ExecuteBreakCondition(uint8_t const* condition, int32_t length, bool* failed) {
  // A condition the debugger sent brings its own patch texts.
  char const** savedTexts = g_ppDebugPatchStrings;
  const int32_t savedCount = g_nDebugPatchStrings;
  char const** texts = nullptr;
  int32_t count = 0;
  if (Debug_ConditionTexts(condition, &texts, &count)) {
    g_ppDebugPatchStrings = texts;
    g_nDebugPatchStrings = count;
  }
  RValue result = g_undefined;
  double value = 0;
  bool ran = Debug_ExecuteCode(condition, length, &result);
  // Only a number is a condition's answer; anything else (or nothing) cannot be evaluated, which stops.
  switch (KindOf(&result)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
      if (ran) value = REAL_RValue(&result);
      break;
    default:
      // A run that succeeded but left a non-numeric value is turned into an error, so *failed
      // reports it.
      if (ran) Code_Error_Occured = true;
      break;
  }
  g_ppDebugPatchStrings = savedTexts;
  g_nDebugPatchStrings = savedCount;
  FREE_RValue(&result);
  *failed = Code_Error_Occured;
  return value;
}
