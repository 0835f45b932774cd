#pragma once
// The debugger's pieces shared by its server and its packet dispatch.
#include <cstdint>

#include "net/debug_records.h"

class DbgSocket;

// Sets a breakpoint at a checked code address, with its condition's bytes (text, code and fix-ups) when
// given; a condition that does not resolve is kept as none (an unevaluable condition stops anyway).
void Debug_SetBreakpoint(uint32_t* address, const uint8_t* condition, int conditionLength);
void Debug_ClearBreakpoint(uint32_t* address);
// The patch texts of a stored break condition's code, for its evaluation.
bool Debug_ConditionTexts(const uint8_t* code, char const*** texts, int32_t* count);
// The ping's status fields up to its tags (held, echo, frame rates, memory, tags); the tags are freed.
void Debug_WritePingStatus(DebugReply& reply, uint32_t echo);
// The buffered console output as a text (then emptied), the waiting error text (then forgotten).
void Debug_WriteOutput(DebugReply& reply);
void Debug_WriteErrorMessage(DebugReply& reply);
// The debug-file record: magic, size, then the loaded debug file or u32 0.
void Debug_SendQJDebug(DbgSocket* socket);
