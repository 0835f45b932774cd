/*
 * Built-ins that return the host window and GL context as pointer values, and stubs for priority,
 * title and clipboard that set no result.
 */
#include "platform/misc_platform_functions.h"

#include "platform/window_handles.h"

namespace {

void ResultPtr(RValue& result, void* pointer) {
  FREE_RValue(&result);
  result.kind = VALUE_PTR;
  result.flags = 0;
  result.ptr = pointer;
}

}  // namespace

MX_BUILTIN(F_WindowHandle) { ResultPtr(result, GetWindow()); }
MX_BUILTIN(F_WindowD3DDevice) { ResultPtr(result, GetOglContext()); }

MX_BUILTIN(F_SetProgramPriority) {}
MX_BUILTIN(F_SetApplicationTitle) {}
MX_BUILTIN(F_ClipboardHasText) {}
MX_BUILTIN(F_ClipboardSetText) {}
MX_BUILTIN(F_ClipboardGetText) {}
