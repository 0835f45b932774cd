/*
 * Runs the game's side of the remote debugger: a TCP server with one client, whose hooks pass each
 * packet to ProcessDebugPacket and track connects and disconnects. It also holds the stop state,
 * the single-step setup, the compiled breakpoint conditions and the frame statistics that ping
 * replies report. TickDebugger is the per-frame entry: it lifts breakpoints out of code memory,
 * polls the server and writes the breakpoints back. DebuggerMessageLoop repeats the same poll
 * while the game is held, until a command resumes it or asks for a step. Debug_ShutdownServer
 * resets the server, the breakpoints, the connection and the statistics.
 */
#include "net/debugger.h"

#include <malloc.h>

#include <cstring>
#include <vector>

#include "code/vm.h"
#include "code/vm_exec.h"
#include "core/console.h"
#include "core/debug_buffer.h"
#include "core/mutex.h"
#include "core/thread.h"
#include "core/timing.h"
#include "data/buffer.h"
#include "net/debug_records.h"
#include "net/debug_references.h"
#include "net/debug_state.h"
#include "net/debug_tags.h"
#include "net/profiler.h"
#include "net/server.h"
#include "net/socket.h"
#include "net/socket_table.h"
#include "runner/instance/instance_commands.h"
#include "runner/load/game_file.h"
#include "runner/load/game_flags.h"
#include "runner/run/main_loop.h"
#include "runner/run/run_state.h"

DbgServer* g_pServer = nullptr;
uint32_t g_DebuggerServerPort = DEBUG_DEFAULT_PORT;
bool g_bKillDebugServer = false;
const char* g_pszDebuggerErrorMsg = nullptr;
bool g_bWaitForDebuggerConnect = false;
bool bDebug_GotBreakpoints = false;
const char* g_pszDebuggerIP = nullptr;
int32_t g_DebuggerIPPort = 0;
int32_t g_IPSocket = -1;
bool g_bDoPing = false;
void (*g_pDebuggerPumpMessages)() = nullptr;

namespace {

// Cap on the per-frame Fps samples kept between pings in the g_isVorn mode; frames past the cap
// are dropped until the next ping empties the array.
constexpr int kMaxSamples = 128;
constexpr int64_t kPingInterval = 500000;  // microseconds between announcements
constexpr char kAnnouncement[] = "KJZ:Dadq";
constexpr uint32_t kNoSelection = 0xFFFFFFFFu;

bool s_bConnected = false;
// True while the debugger holds the game; DebuggerMessageLoop sets it and keeps polling until a
// command clears it.
bool s_stopped = false;
// Time of the latest poll, set by every tick and by every turn of the message loop.
int64_t s_lastTick = 0;
// 0 means no announcement has been sent yet, so the first DebuggerPingIP call sends at once.
int64_t s_lastPing = 0;
float s_samples[kMaxSamples];
int s_sampleCount = 0;
// Sum and count of Fps over the frames run since the last ping, outside the g_isVorn mode; the
// ping reply sends their integer average.
double s_fpsSum = 0;
int s_fpsCount = 0;
// The connected client, set by OnConnected and cleared on disconnect and shutdown;
// Debug_MemoryInUse subtracts the size of its packet buffer.
qjSocket* s_pClient = nullptr;

// Break conditions own their patched code: one record per breakpoint address that has one.
struct ConditionRecord {
  // The breakpoint this condition belongs to. There is at most one record per address, because
  // Debug_SetBreakpoint forgets the old record first.
  uint32_t* address;
  DebugCompiledCode code;
};
std::vector<ConditionRecord> s_conditions;

// The background loop around a modal box.
CThread* s_pBackground = nullptr;
Mutex* s_pTermMutex = nullptr;

// Frees and removes the record for address, if there is one; it stops at the first match because
// addresses are kept unique.
void ForgetCondition(uint32_t* address) {
  for (size_t i = 0; i < s_conditions.size(); ++i) {
    if (s_conditions[i].address != address) continue;
    Debug_FreeCompiledCode(&s_conditions[i].code);
    s_conditions.erase(s_conditions.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

void ForgetAllConditions() {
  for (ConditionRecord& r : s_conditions) Debug_FreeCompiledCode(&r.code);
  s_conditions.clear();
}

// The server's hooks for its debugger client.
void OnPacket(qjSocket* client, uint8_t* data, int length) {
  // Wraps the client so that replies are built in the client's own debugger buffer and written
  // back to it.
  DbgSocket socket(client);
  ProcessDebugPacket(&socket, client->m_pDebuggerBuffer, data, length);
}

void OnConnected(qjSocket* client) {
  s_pClient = client;
  // Once a debugger is connected the UDP announcement has done its job, so its socket is freed and
  // pings stop.
  DebuggerDestroyIPSocket();
  DebuggerSetConnected(true);
}

void OnDisconnected(qjSocket*) {
  s_pClient = nullptr;
  // A debugger that has gone cannot clear its breakpoints or resume the game, so both happen here;
  // without the resume, a game held in DebuggerMessageLoop would stay held.
  Debug_DeleteALLBreakPoints();
  Debug_StartStopTarget(false);
  DebuggerSetConnected(false);
}

// Runs off the main thread, polling the server about every 16 ms until
// DebuggerStopBackgroundMessageLoop sets quit.
int BackgroundLoop(CThread* thread) {
  while (!thread->quit.load()) {
    if (g_pServer != nullptr) g_pServer->Process();
    CThread::Sleep(16);
  }
  return 0;
}

}  // namespace

DbgServer::DbgServer(bool force) : m_enabled(force || g_SocketInitDone) {}

DbgServer::~DbgServer() {
  if (m_pServer != nullptr) {
    m_pServer->Shut();
    delete m_pServer;
  }
}

bool DbgServer::Init() {
  if (!m_enabled) return false;
  // The hooks are installed before listening, so packets from the first client already reach
  // OnPacket.
  g_ServerDebuggerHooks.packet = OnPacket;
  g_ServerDebuggerHooks.connected = OnConnected;
  g_ServerDebuggerHooks.disconnected = OnDisconnected;
  // Five attempts: the configured port, then each of the next four. The port advances after every
  // failure except the last, so tries at 6502 through 6506 that all fail leave 6506. On success it
  // holds the bound port.
  for (int attempt = 0; attempt < 5; ++attempt) {
    rel_csol->Output("Creating Debugger server port:%d\n", static_cast<int>(g_DebuggerServerPort));
    auto* server = new qjServer(false);
    if (server->Init(eSocketType_TCP, static_cast<int>(g_DebuggerServerPort), 1, true) == 0) {
      m_pServer = server;
      rel_csol->Output("[DbgServer]%d\n", static_cast<int>(g_DebuggerServerPort));
      return true;
    }
    delete server;
    if (attempt < 4) ++g_DebuggerServerPort;
  }
  return false;
}

void DbgServer::Process() {
  if (m_pServer != nullptr) m_pServer->Process();
}

int DbgServer::GetBufferSize() const { return m_pServer != nullptr ? m_pServer->m_DatagramBufferSize : 0; }

int DbgSocket::Write(const void* data, int length) { return m_pSocket->Write(data, length); }
IBuffer* DbgSocket::GetUserData() const { return m_pSocket->m_pDebuggerBuffer; }

uint32_t endian_swap(uint32_t word) { return word; }

bool DebuggerIsConnected() { return s_bConnected; }

void DebuggerSetConnected(bool connected) {
  s_bConnected = connected;
  if (connected) {
    rel_csol->Output("Debugger connected\n");
    return;
  }
  rel_csol->Output("Debugger disconnected\n");
  // The references and global names handed to this debugger are dropped, so a later session starts
  // with none.
  Debug_ForgetReferences();
  Debug_ForgetGlobalNames();
  Debug_SetRoomSpeedWait(true);
  g_Profiler.Enable(false);
}

bool Debug_IsStopped() { return s_stopped; }

// Pauses or resumes the profiler with the game, then sets the stop flag and clears any single-step
// target.
void Debug_StartStopTarget(bool stop) {
  g_Profiler.Pause(stop);
  Debug_GetGameStructure(stop);
}

// Only sets the stop flag and cancels single-stepping: line -1 and a null script mean there is no
// step target.
void Debug_GetGameStructure(bool stop) {
  s_stopped = stop;
  g_SingleStepCurrentLine = -1;
  g_SingleStepCurrentScript = nullptr;
  g_DoSingleStep = false;
}

void Debug_RestartTarget() {
  // The flag is set before the restart command runs, and breakpoints are lifted from code memory
  // first; TickDebugger writes them back on its next poll.
  g_DebuggerRestartingGame = true;
  VM::ClearBreakpointsFromMemory();
  Command_RestartGame();
  if (s_stopped) Debug_StartStopTarget(false);
}

// Records where a step starts: the current line of the running code, and a return count equal to
// the summed depth of the chain of nested executions, each adding callDepth + 1. For example,
// callDepth 2 with a parent of callDepth 0 gives 3 + 1 = 4. Without running code the step has no
// start line. The game is released and the step type is set last, which ends DebuggerMessageLoop.
void Debug_DoSingleStep(int type) {
  VMExec* e = g_pCurrentExec;
  if (e != nullptr && e->code != nullptr) {
    g_SingleStepCurrentLine = VM::DebugLineNumber(VM::DebugInfo(e->debugInfo, e->instrOffset), e->sourceText, nullptr);
    g_SingleStepCurrentScript = e->code;
    int depth = 0;
    for (VMExec* x = e; x != nullptr; x = x->parent) depth += x->callDepth + 1;
    g_SingleStepRetCount = depth;
  } else {
    g_SingleStepCurrentLine = -1;
    g_SingleStepCurrentScript = nullptr;
    g_SingleStepRetCount = 0;
  }
  s_stopped = false;
  g_DebugStepType = type;
}

void Debug_SetRoomSpeedWait(bool on) { g_bRoomSpeedSync = on; }

void Debug_DeleteALLBreakPoints() {
  VM::ClearBreakpointsFromMemory();
  VM::ResetBreakpoints();
  ForgetAllConditions();
}

void Debug_QuitDebugger() {
  g_bKillDebugServer = true;
  rel_csol->Output("Got Debugger quit command\n");
}

void Debug_QueryHeapMem(uint64_t* used, uint64_t* total) {
  // uordblks is the number of bytes in allocated chunks as the C library reports them.
  const struct mallinfo2 info = mallinfo2();
  *used = info.uordblks;
  *total = 0;
}

// Replaces any earlier breakpoint and condition at address. With no condition bytes, or bytes that
// do not compile, the breakpoint is unconditional: length 0 and no code. Otherwise the compiled
// code goes to the VM, and its record is kept here until the breakpoint is cleared or replaced,
// when ForgetCondition frees it.
void Debug_SetBreakpoint(uint32_t* address, const uint8_t* condition, int conditionLength) {
  ForgetCondition(address);
  VM::ClearBreakpoint(address);
  if (condition == nullptr || conditionLength <= 0) {
    VM::SetBreakpoint(address, 0, nullptr);
    return;
  }
  // A condition that cannot be resolved is kept as none: an unevaluable condition stops, as a failed one does.
  DebugRequest request(condition, conditionLength);
  ConditionRecord record{address, {}};
  bool unresolved = false;
  if (!Debug_ReadCompiledCode(request, &record.code, &unresolved)) {
    VM::SetBreakpoint(address, 0, nullptr);
    return;
  }
  VM::SetBreakpoint(address, static_cast<uint32_t>(record.code.length), record.code.code);
  s_conditions.push_back(record);
}

void Debug_ClearBreakpoint(uint32_t* address) {
  VM::ClearBreakpoint(address);
  ForgetCondition(address);
}

// Finds the condition whose compiled code starts at code and exposes its text table; returns false
// for a breakpoint that has no kept condition.
bool Debug_ConditionTexts(const uint8_t* code, char const*** texts, int32_t* count) {
  for (const ConditionRecord& r : s_conditions) {
    if (r.code.code != code) continue;
    *texts = const_cast<char const**>(r.code.texts);
    *count = r.code.textCount;
    return true;
  }
  return false;
}

// Heap bytes in use minus the client's packet buffer, so the debugger's own replies are not
// counted. The result is clamped at 0 and cut to 32 bits; for example, 1000 used and a 200-byte
// buffer gives 800.
uint32_t Debug_MemoryInUse() {
  uint64_t used = 0, total = 0;
  Debug_QueryHeapMem(&used, &total);
  const uint64_t ours = s_pClient != nullptr && s_pClient->m_pDebuggerBuffer != nullptr
                            ? static_cast<uint64_t>(s_pClient->m_pDebuggerBuffer->m_Size)
                            : 0;
  return static_cast<uint32_t>(used > ours ? used - ours : 0);
}

// Reply layout: the stopped flag, the echoed word, the frame-rate part, memory in use and a zero
// 64-bit word, followed by the tag list in the g_isVorn mode. The frame-rate part is either the
// sample count, each sample and then the current Fps, or a single average (180 over 3 frames gives
// 60; the current Fps when no frames ran). Samples, sums and tags are reset once written, so each
// ping covers only the frames since the previous one.
void Debug_WritePingStatus(DebugReply& reply, uint32_t echo) {
  reply.U32(s_stopped ? 1 : 0);
  reply.U32(echo);
  if (g_isVorn) {
    reply.U32(static_cast<uint32_t>(s_sampleCount));
    for (int i = 0; i < s_sampleCount; ++i) reply.F32(s_samples[i]);
    s_sampleCount = 0;
    reply.S32(Fps);
  } else {
    reply.S32(s_fpsCount > 0 ? static_cast<int32_t>(s_fpsSum / s_fpsCount) : Fps);
    s_fpsSum = 0;
    s_fpsCount = 0;
  }
  reply.U32(Debug_MemoryInUse());
  reply.U64(0);
  if (g_isVorn) {
    const int count = Debug_GetTagCount();
    // The tag count and each tag's type are cut to 16 bits.
    reply.U16(static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i) {
      const DebugTag* tag = Debug_GetTag(i);
      reply.U16(static_cast<uint16_t>(tag->type));
      reply.Text(tag->text);
    }
    Debug_ClearTags();
  }
}

// Each text is sent only once: the buffered output is cleared and the error pointer dropped after
// writing, so the next reply carries only new text.
void Debug_WriteOutput(DebugReply& reply) {
  reply.Text(Debug_GetBufferedOutput());
  Debug_ClearBufferedOutput();
}

void Debug_WriteErrorMessage(DebugReply& reply) {
  reply.Text(g_pszDebuggerErrorMsg != nullptr ? g_pszDebuggerErrorMsg : "");
  g_pszDebuggerErrorMsg = nullptr;
}

// Sends the debug file: the magic, then a size word patched afterwards with the whole reply's
// size, then the file bytes. A single 0 word takes the place of the bytes when there is no file or
// it is too large for an int with room to spare.
void Debug_SendQJDebug(DbgSocket* socket) {
  IBuffer* buffer = socket->GetUserData();
  if (buffer == nullptr) return;
  DebugReply reply(buffer);
  reply.U32(DEBUG_PACKET_MAGIC);
  const int size = reply.Placeholder();
  if (g_pDBGFileBuffer != nullptr && g_DBGFileLength > 0 && g_DBGFileLength < INT32_MAX - 16)
    reply.Raw(g_pDBGFileBuffer, static_cast<int>(g_DBGFileLength));
  else
    reply.U32(0);
  reply.Patch(size, static_cast<uint32_t>(reply.Size()));
  rel_csol->Output("Debug_SendQJDebug: packet size %d\n", reply.Size());
  socket->Write(reply.Data(), reply.Size());
}

void DebuggerMessageLoop() {
  // Reset first so that only a step asked for during this stop ends the loop; each turn polls once
  // and then sleeps 1 ms.
  g_DebugStepType = -1;
  s_stopped = true;
  for (;;) {
    s_lastTick = Timing_Time();
    DebuggerMessageLoopTick();
    if (g_DebugStepType >= 0 || !s_stopped) return;
    // A debugger that went away resumes the game (its disconnect does); without a server nothing can.
    if (g_pServer == nullptr) {
      s_stopped = false;
      return;
    }
    CThread::Sleep(1);
  }
}

void DebuggerMessageLoopTick() {
  if (g_pDebuggerPumpMessages != nullptr) g_pDebuggerPumpMessages();
  if (g_pServer != nullptr) g_pServer->Process();
}

void TickDebugger() {
  if (g_pServer == nullptr) return;
  s_lastTick = Timing_Time();
  // The poll runs with the breakpoints lifted from code memory, and they are written back
  // afterwards, including any the commands just added or removed.
  VM::ClearBreakpointsFromMemory();
  g_pServer->Process();
  VM::WriteBreakpointsToMemory();
  // The start-up wait ends once a connected debugger has let the game run.
  if (g_bWaitForDebuggerConnect && !s_stopped) g_bWaitForDebuggerConnect = false;
  if (g_bDoPing) DebuggerPingIP();
  // Frame statistics are gathered only while the game runs, so a stop does not count toward the
  // average.
  if (!s_stopped) {
    if (g_isVorn) {
      if (s_sampleCount < kMaxSamples) s_samples[s_sampleCount++] = static_cast<float>(Fps);
    } else {
      s_fpsSum += Fps;
      ++s_fpsCount;
    }
  }
  // The server is deleted only once no debugger is connected, so a quit command takes effect on
  // the first tick after the client leaves.
  if (!s_bConnected && g_bKillDebugServer) {
    rel_csol->Output("Killing debug server\n");
    delete g_pServer;
    g_pServer = nullptr;
  }
}

// A second call while the thread runs only pauses the profiler again. If the thread fails to
// start, the thread and the mutex are freed and nothing polls.
void DebuggerRunBackgroundMessageLoop() {
  g_Profiler.Pause(true);
  if (s_pBackground != nullptr) return;
  s_pTermMutex = new Mutex("TermMutex");
  s_pBackground = new CThread();
  s_pBackground->termMutex = s_pTermMutex;
  if (!s_pBackground->Start(BackgroundLoop, nullptr, "Debugger Thread", 0)) {
    delete s_pBackground;
    s_pBackground = nullptr;
    delete s_pTermMutex;
    s_pTermMutex = nullptr;
  }
}

// Sets quit under the termination mutex, then waits for the thread to exit before freeing it and
// the mutex; the profiler resumes even if no thread ran.
void DebuggerStopBackgroundMessageLoop() {
  g_Profiler.Pause(false);
  if (s_pBackground == nullptr) return;
  {
    MutexLock lock(s_pTermMutex);
    s_pBackground->quit = true;
  }
  s_pBackground->WaitForExit();
  delete s_pBackground;
  s_pBackground = nullptr;
  delete s_pTermMutex;
  s_pTermMutex = nullptr;
}

// Takes a slot in the socket table and puts a UDP socket in it. When no slot is free the id is
// negative, so g_IPSocket becomes negative and pings stay off. When the socket cannot be created,
// the slot is freed and g_IPSocket keeps its old value.
void DebuggerCreateIPSocket() {
  if (g_pszDebuggerIP == nullptr) return;
  rel_csol->Output("DebuggerCreateIPSocket\n");
  // A datagram socket in the socket table, as a script's would be.
  const int id = AllocSocket();
  if (id >= 0) {
    auto* socket = new qjSocket(eSocketType_UDP);
    socket->m_ID = id;
    g_SocketPool[id].m_pSocket = socket;
    socket->CreateSocket();
    if (socket->m_Descriptor == -1) {
      FreeSocket(id);
      return;
    }
  }
  g_IPSocket = id;
  g_bDoPing = g_IPSocket >= 0;
}

void DebuggerDestroyIPSocket() {
  if (g_IPSocket < 0) return;
  rel_csol->Output("DebuggerDestroyIPSocket %d\n", g_IPSocket);
  FreeSocket(g_IPSocket);
  g_IPSocket = -1;
  g_bDoPing = false;
}

void DebuggerPingIP() {
  if (g_IPSocket < 0 || g_pszDebuggerIP == nullptr) return;
  const int64_t now = Timing_Time();
  // At most one announcement per interval; the length sent leaves out the array's terminating NUL,
  // and sent is -1 when the slot holds no socket.
  if (s_lastPing != 0 && now - s_lastPing < kPingInterval) return;
  s_lastPing = now;
  rel_csol->Output("PingIP %s Port:%d\n", g_pszDebuggerIP, g_DebuggerIPPort);
  qjSocket* socket = SlotSocket(g_IPSocket);
  const int sent = socket != nullptr ? socket->SendUDPPacket(g_pszDebuggerIP, g_DebuggerIPPort, kAnnouncement,
                                                             static_cast<int>(sizeof kAnnouncement - 1), true)
                                     : -1;
  rel_csol->Output("---sent= %d\n", sent);
}

// The background thread and the IP socket go first, then the server and its hooks, then
// breakpoints and per-session state, and the port returns to its default.
void Debug_ShutdownServer() {
  DebuggerStopBackgroundMessageLoop();
  DebuggerDestroyIPSocket();
  delete g_pServer;
  g_pServer = nullptr;
  g_ServerDebuggerHooks = ServerDebuggerHooks{};
  Debug_DeleteALLBreakPoints();
  Debug_ForgetReferences();
  Debug_ForgetGlobalNames();
  s_bConnected = s_stopped = false;
  s_pClient = nullptr;
  s_sampleCount = s_fpsCount = 0;
  s_fpsSum = 0;
  s_lastPing = 0;
  g_bKillDebugServer = false;
  g_DebuggerRestartingGame = false;
  g_DebuggerServerPort = DEBUG_DEFAULT_PORT;
  g_pszDebuggerErrorMsg = nullptr;
  bDebug_GotBreakpoints = false;
  g_DebugStepType = -1;
}
