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

// Bytes in use in the default allocation zone less the debugger's own buffers (ping and update).
uint32_t Debug_MemoryInUse();

// The graphics parts of the runtime state, supplied by the runner at start-up (unset: the part is sent as
// u32 0, as when its flag is clear).
struct DebugGraphicsSource {
  // The render states (u32 count, then each), the draw colour, the draw alpha and the 3D mode.
  void (*writeRenderState)(DebugReply& reply) = nullptr;
  // s32 texture count and, when above 0, s32 the application surface, u32 surface count and each id.
  void (*writeSurfaces)(DebugReply& reply) = nullptr;
};
extern DebugGraphicsSource g_DebugGraphicsSource;

// Command 11: u32 held, then the realtime state while running, or the memory in use, u64 0 and the runtime
// state while held.
void Debug_WriteUpdate(DebugReply& reply, int32_t flags);
// Forgets which global names were sent (the connection ended).
void Debug_ForgetGlobalNames();
