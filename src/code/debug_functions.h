#pragma once
// The debugging built-ins: show_debug_message, show_debug_overlay and debug_event.
#include "code/function_table.h"

struct QJRValue;

// Longest text written to the release console in one piece (with its line break); longer texts go out in
// pieces of DEBUG_MESSAGE_PIECE bytes without a break, the rest with it.
constexpr int DEBUG_MESSAGE_WHOLE = 1024;
constexpr int DEBUG_MESSAGE_PIECE = 1023;
// Starting size of the buffer that holds a non-string value's text form.
constexpr int DEBUG_MESSAGE_TEXT_START = 256;

// Writes the value's text to the release console and, when the debugger may see it, to its tag list.
void QJZSL_show_debug_message(QJRValue const& value);
// Texts reach the debugger's tag list only for a data file of the newer generation whose header leaves
// debugging on (its first byte 0).
bool DebugTagsEnabled();

MX_BUILTIN(F_ShowDebugMessage);  // show_debug_message(value)
MX_BUILTIN(F_ShowDebugOverlay);  // show_debug_overlay(show)
MX_BUILTIN(F_DebugEvent);        // debug_event(text)
