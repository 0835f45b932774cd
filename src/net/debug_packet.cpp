// The dispatch of the debugger's request packets and the replies of its reading commands.
#include <cinttypes>

#include "core/console.h"
#include "core/rvalue.h"
#include "data/buffer.h"
#include "net/debug_records.h"
#include "net/debug_state.h"
#include "net/debug_views.h"
#include "net/debugger.h"
#include "net/profiler.h"
#include "runner/load/game_flags.h"

namespace {

// The whole reply to the selected-instance command.
constexpr uint32_t kMissing = 0xFFFFFFFFu;

// Commands whose reply is built by Debug_ReadCommand.
bool IsReadingCommand(int command) {
  // Commands listed here are answered by Debug_GetData with a reply packet. Every other command
  // goes to the switch in ProcessDebugPacket.
  switch (command) {
    case eNC_Ping:
    case eNC_Instances:
    case eNC_ScriptObjects:
    case eNC_Watches:
    case eNC_Update:
    case eNC_Arrays:
    case eNC_DataStructures:
    case eNC_SelectedInstance:
    case eNC_Buffers:
    case eNC_ChangeDataStructure:
    case eNC_Textures:
    case eNC_Several:
      return true;
    default:
      return false;
  }
}

// Request: u32 echo value, then s32 flags. Bit 0 switches the profiler on or off, and bit 1 turns
// the room-speed wait off. The reply carries the ping status, pending output and profile data, in
// that order.
void WritePing(DebugReply& reply, DebugRequest& request) {
  const uint32_t echo = request.U32();
  const int32_t flags = request.S32();
  Debug_WritePingStatus(reply, echo);
  Debug_WriteOutput(reply);
  g_Profiler.Enable((flags & 1) != 0);
  if ((flags & 2) != 0) Debug_SetRoomSpeedWait(false);
  g_Profiler.WriteProfileData(reply.Buffer());
}

void WriteWatches(DebugReply& reply, DebugRequest& request) {
  const uint32_t count = request.U32();
  // Each watch takes at least 8 bytes. A count that cannot fit marks the request bad before
  // anything is written, and no reply is sent.
  if (!request.Count(count, 8)) return;
  reply.U32(count);
  for (uint32_t i = 0; i < count && !request.Bad(); ++i) {
    const uint32_t id = request.U32();
    DebugCompiledCode code;
    bool unresolved = false;
    // An unresolved watch still gets an entry with the "Unable to evaluate" text. Only a request
    // that is cut short stops the list.
    const bool read = Debug_ReadCompiledCode(request, &code, &unresolved);
    if (!read && !unresolved) return;  // cut short: the command ends here
    reply.U32(id);
    RValue value = g_undefined;
    if (read && Debug_EvaluateCompiledCode(code, &value)) {
      Debug_WriteRValue(reply, &value);
    } else {
      RValue text = g_undefined;
      QJCreateString(&text, "Unable to evaluate");
      Debug_WriteRValue(reply, &text);
      FREE_RValue(&text);
    }
    FREE_RValue(&value);
    Debug_FreeCompiledCode(&code);
  }
}

// Each entry (u32 id, u32 is-texture) read back through the runner's graphics source; s32 -1 when it cannot
// be read.
void WriteTextures(DebugReply& reply, DebugRequest& request) {
  const int32_t count = request.S32();
  // A negative count, or one whose 8-byte entries exceed the bytes left, ends the command with no
  // reply.
  if (count < 0 || !request.Count(static_cast<uint32_t>(count), 8)) return;
  reply.U32(static_cast<uint32_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const auto id = static_cast<int32_t>(request.U32());
    const bool isTexture = request.U32() != 0;
    // A missing graphics callback and a failed read both write -1 where the texture data would go.
    if (g_DebugGraphicsSource.writeTexture == nullptr || !g_DebugGraphicsSource.writeTexture(reply, id, isTexture))
      reply.S32(-1);
  }
}

// One reading command's payload; its arguments are read from the request in turn. False when the request
// was cut short, so the reply is not sent.
bool Debug_ReadCommand(int command, DebugReply& reply, DebugRequest& request) {
  // Each case reads its own arguments. The request position after one command is therefore where
  // the next command of a list begins.
  switch (command) {
    case eNC_Ping:
      WritePing(reply, request);
      break;
    case eNC_Watches:
      WriteWatches(reply, request);
      break;
    case eNC_SelectedInstance:
      reply.U32(kMissing);
      break;
    case eNC_Textures:
      WriteTextures(reply, request);
      break;
    case eNC_Instances:
      Debug_WriteInstances(reply, request);
      break;
    case eNC_ScriptObjects:
      Debug_WriteScriptObjects(reply, request);
      break;
    case eNC_Arrays:
      Debug_WriteArrays(reply, request);
      break;
    case eNC_DataStructures:
      Debug_WriteDataStructures(reply, request);
      break;
    case eNC_Buffers:
      Debug_WriteBuffers(reply, request);
      break;
    case eNC_ChangeDataStructure:
      Debug_ChangeDataStructure(reply, request);
      break;
    case eNC_Update:
      // The update takes a single s32 flags word.
      Debug_WriteUpdate(reply, request.S32());
      break;
    default:
      rel_csol->Output("Debug_ReadCommand: unknown command %d\n", command);
      break;
  }
  // An unknown command writes no payload but still returns true, so its reply holds only the
  // command word.
  return !request.Bad();
}

// The request is past its four header words.
void SetBreakpoints(DebugRequest& request) {
  // Each entry is a u64 code reference and a u32 set flag. When g_isVorn is set, a u32 length and
  // that many condition bytes follow. An entry takes at least 12 bytes.
  const uint32_t count = request.U32();
  if (!request.Count(count, 12)) return;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t reference = request.U64();
    const bool set = request.U32() != 0;
    const uint8_t* condition = nullptr;
    uint32_t length = 0;
    if (g_isVorn) {
      length = request.U32();
      condition = request.Bytes(length);
    }
    // Entries applied before the cut stay in place. The rest are dropped, and
    // bDebug_GotBreakpoints is not set.
    if (request.Bad()) return;
    uint32_t* address = Debug_CodeAddress(reference);
    // A reference that is not an instruction boundary is logged and skipped. The remaining entries
    // are still applied.
    if (address == nullptr) {
      rel_csol->Output("Breakpoint at code reference %" PRIx64 " ignored: no such instruction\n", reference);
      continue;
    }
    // When no condition bytes were sent, the condition is null with length 0.
    if (set)
      Debug_SetBreakpoint(address, condition, static_cast<int>(length));
    else
      Debug_ClearBreakpoint(address);
  }
  bDebug_GotBreakpoints = true;
}

}  // namespace

// Request layout: 16 bytes (the 12-byte header and the command word), then the command's
// arguments. Reply layout: magic, the total size (patched at the end), the command word, then the
// payload.
void Debug_GetData(int command, DbgSocket* socket, const uint8_t* packet, int length) {
  IBuffer* buffer = socket->GetUserData();
  // Without the socket's buffer there is nowhere to build the reply, so nothing is sent.
  if (buffer == nullptr) return;
  DebugRequest request(packet, length);
  request.Skip(16);
  DebugReply reply(buffer);
  reply.U32(DEBUG_PACKET_MAGIC);
  // Holds the packet's total size, which is patched once the payload is complete.
  const int size = reply.Placeholder();
  reply.U32(static_cast<uint32_t>(command));
  // A list command: an s32 count, then for each entry its command word followed by its arguments.
  // The reply repeats each command word before that command's payload.
  if (command == eNC_Several) {
    const int32_t count = request.S32();
    if (count < 0 || !request.Count(static_cast<uint32_t>(count), 4)) return;
    reply.U32(static_cast<uint32_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      const int32_t entry = request.S32();
      reply.U32(static_cast<uint32_t>(entry));
      // A list inside a list would read the outer request's words as its own: refused.
      if (entry == eNC_Several || !Debug_ReadCommand(entry, reply, request)) return;
    }
  } else if (!Debug_ReadCommand(command, reply, request)) {
    return;
  }
  // Any command that stopped early has already returned, so a partial reply never reaches the
  // socket.
  reply.Patch(size, static_cast<uint32_t>(reply.Size()));
  socket->Write(reply.Data(), reply.Size());
}

// Reads only the command word after the 12-byte header. Reading commands are handed to
// Debug_GetData, which parses the packet again from its start.
void ProcessDebugPacket(DbgSocket* socket, IBuffer*, const uint8_t* packet, int length) {
  DebugRequest request(packet, length);
  request.Skip(12);
  const int command = request.S32();
  if (IsReadingCommand(command)) {
    Debug_GetData(command, socket, packet, length);
    return;
  }
  switch (command) {
    case eNC_Stop:
      Debug_StartStopTarget(true);
      break;
    case eNC_Start:
      Debug_StartStopTarget(false);
      break;
    case eNC_SingleStep:
      // The single u32 argument is passed on as an int.
      Debug_DoSingleStep(static_cast<int>(request.U32()));
      break;
    case eNC_SetBreakpoints:
      SetBreakpoints(request);
      break;
    case eNC_Restart:
      Debug_RestartTarget();
      break;
    case eNC_Quit:
      Debug_QuitDebugger();
      break;
    case eNC_DebugFile:
      Debug_SendQJDebug(socket);
      break;
    case eNC_GameStructure:
      Debug_SendGameStructure(socket);
      break;
    default:
      rel_csol->Output("ProcessDebugPacket called with unknown command %d\n", command);
      break;
  }
}
