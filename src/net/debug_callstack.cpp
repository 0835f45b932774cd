/*
 * Builds an array result by walking the interpreter's linked list of stack-trace frames, writing
 * one text per frame and then a final real 0. The plain-text form of the call stack returns an
 * empty string.
 */
#include "net/debug_callstack.h"

#include <cstdio>

#include "code/stack_trace.h"
#include "core/rvalue.h"

MX_BUILTIN(F_VMGetCallStack) {
  FREE_RValue(&result);
  result.flags = 0;
  result.kind = VALUE_ARRAY;
  result.pRefArray = ARRAY_RefAlloc(&result);
  int n = 0;
  SQJStackTrace* head = *QJStackTraceHead();
  // The walk starts after the head, so the innermost frame is left out.
  for (SQJStackTrace* frame = head != nullptr ? head->pNext : nullptr; frame != nullptr; frame = frame->pNext) {
    char text[1024];
    const char* name = frame->pName != nullptr ? frame->pName : "";
    if (frame->line >= 0)
      std::snprintf(text, sizeof text, "%s:%d", name, frame->line + 1);
    else
      std::snprintf(text, sizeof text, "%s", name);
    RValue cell = g_undefined;
    QJCreateString(&cell, text);
    SET_RValue_Array(&result, &cell, n++);
    FREE_RValue(&cell);
  }
  RValue zero = g_undefined;
  zero.kind = VALUE_REAL;
  zero.val = 0;
  SET_RValue_Array(&result, &zero, n);
}

const char* vmGetCallStack() { return ""; }
