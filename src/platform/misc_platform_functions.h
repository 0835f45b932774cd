#pragma once
// The host-dependent built-ins of the miscellaneous family: the window and GL context handles, the program
// priority, the application title and the clipboard.
#include "code/function_table.h"

// A ptr to the host's window / OpenGL context (null before the window exists).
MX_BUILTIN(F_WindowHandle);     // window_handle()
MX_BUILTIN(F_WindowD3DDevice);  // window_device()
// These do nothing and set no result: this platform offers no clipboard access, priority or title change.
MX_BUILTIN(F_SetProgramPriority);  // set_program_priority(priority)
MX_BUILTIN(F_SetApplicationTitle);  // set_application_title(title)
MX_BUILTIN(F_ClipboardHasText);     // clipboard_has_text()
MX_BUILTIN(F_ClipboardSetText);     // clipboard_set_text(text)
MX_BUILTIN(F_ClipboardGetText);     // clipboard_get_text(): undefined, not a string
