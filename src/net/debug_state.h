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

// The graphics parts of the runtime state and the texture view, supplied by the runner at start-up (unset:
// the part is sent as u32 0, as when its flag is clear, and every texture as unreadable).
struct DebugGraphicsSource {
  // The render states (u32 count, then each), the draw colour, the draw alpha and the 3D mode.
  void (*writeRenderState)(DebugReply& reply) = nullptr;
  // s32 texture count and, when above 0, s32 the application surface, u32 surface count and each id.
  void (*writeSurfaces)(DebugReply& reply) = nullptr;
  // Command 18's entry for a texture-table slot (isTexture) or a surface id, read back after the batch is
  // flushed: s32 texture slot, s32 surface id (-1 for a texture), u32 width, u32 height, u32 byte count
  // (width x height x 4) and the RGBA pixels, rows top first. False, with nothing written, when it cannot be
  // read.
  bool (*writeTexture)(DebugReply& reply, int32_t id, bool isTexture) = nullptr;
};
extern DebugGraphicsSource g_DebugGraphicsSource;

// The parts of the game-structure record that live on the runner's floor, supplied by the runner at start-up
// (unset: the section is sent as u32 0, no entries).
struct DebugGameSource {
  // u32 room count; per room slot: its name, u32 code index and u64 code reference of its creation code (u32
  // 0xFFFFFFFF alone without one), u32 count of placed instances with creation code, and per instance: u32
  // code index, u64 code reference, its name (Debug_InstanceName) and u32 id.
  void (*writeCreationCode)(DebugReply& reply) = nullptr;
  // u32 time-line count; per time line: its name, u32 moment count, and per moment u32 step, u32 code index
  // and u64 code reference (0xFFFFFFFF and all ones for a moment without code).
  void (*writeTimelines)(DebugReply& reply) = nullptr;
};
extern DebugGameSource g_DebugGameSource;

class CCode;
// u32 code index and u64 code reference (index x 2^32 + entry offset) of a code block; u32 0xFFFFFFFF and
// all ones for none.
void Debug_WriteCodeEntry(DebugReply& reply, const CCode* code);
// A placed instance's name from the debug file's instance-name table (entry id - 100000), or null.
const char* Debug_InstanceName(int32_t id);
// Command 2: the game-structure record, from magic to time lines, its size word written last.
void Debug_WriteGameStructure(DebugReply& reply);
void Debug_SendGameStructure(DbgSocket* socket);
// The names section: built-in functions; older generation: built-in variables; globals (each remembered as
// sent, see Debug_RememberGlobalName); instance variables (100000 + slot); each function's locals (200000 +
// position); older generation: the string table's offset in the data file and its texts.
void AddFunctionNames(DebugReply& reply);
// Remembers that a global's name was sent over this connection; true when it had not been.
bool Debug_RememberGlobalName(int slot);

// Command 11: u32 held, then the realtime state while running, or the memory in use, u64 0 and the runtime
// state while held.
void Debug_WriteUpdate(DebugReply& reply, int32_t flags);
// Forgets which global names were sent (the connection ended).
void Debug_ForgetGlobalNames();
