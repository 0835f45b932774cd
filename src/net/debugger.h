#pragma once
// The remote debugger's server and the state a debugger sees. Start-up never starts the server
// (Debug_InitRemoteInterface does nothing), so in a normal run no debugger is ever connected and every entry
// here returns at once; a test (or a tool) starts it with DbgServer::Init. Main thread only, except the
// background loop around a modal message box (DebuggerRunBackgroundMessageLoop).
#include <cstdint>

class qjServer;
class qjSocket;
class IBuffer;

// The debugger's server: a TCP server with the connection handshake, one client, the debugger flag.
class DbgServer {
 public:
  // Enabled when the platform socket start-up has run or `force` is set.
  explicit DbgServer(bool force);
  ~DbgServer();
  DbgServer(const DbgServer&) = delete;
  DbgServer& operator=(const DbgServer&) = delete;

  // Starts listening on g_DebuggerServerPort, or on one of the four ports after it when that one is taken
  // ("Creating Debugger server port:%d\n" per attempt, "[DbgServer]%d\n" on success). False when disabled
  // or all five ports failed.
  bool Init();
  // Polls the server once: accepts the client, runs the handshake, reads and dispatches its packets.
  void Process();
  int GetBufferSize() const;
  bool Enabled() const { return m_enabled; }
  qjServer* Server() const { return m_pServer; }

 private:
  qjServer* m_pServer = nullptr;
  bool m_enabled = false;
};

// The debugger client's connection: writes go to its socket, replies are built in its packet buffer.
class DbgSocket {
 public:
  explicit DbgSocket(qjSocket* socket) : m_pSocket(socket) {}
  int Write(const void* data, int length);
  IBuffer* GetUserData() const;

 private:
  qjSocket* m_pSocket;
};

// Request packets: magic, header size, whole size, command, then the command's arguments.
constexpr uint32_t DEBUG_PACKET_MAGIC = 0xBE11C0DE;
constexpr int DEBUG_PACKET_HEADER = 44;
constexpr uint32_t DEBUG_DEFAULT_PORT = 6502;

enum eNetworkCommand : int32_t {
  eNC_Ping = 1,
  eNC_GameStructure = 2,
  eNC_Stop = 3,
  eNC_Start = 4,
  eNC_SingleStep = 6,
  eNC_Instances = 7,
  eNC_ScriptObjects = 8,
  eNC_SetBreakpoints = 9,
  eNC_Watches = 10,
  eNC_Update = 11,
  eNC_Arrays = 12,
  eNC_DataStructures = 13,
  eNC_Restart = 14,
  eNC_SelectedInstance = 15,
  eNC_Buffers = 16,
  eNC_ChangeDataStructure = 17,
  eNC_Textures = 18,
  eNC_Several = 19,
  eNC_Quit = 20,
  eNC_DebugFile = 21,
};

// Tag kinds of Debug_AddTag.
enum eTagNameType : int32_t {
  eTagName_User = 1,
  eTagName_GameFlow = 2,
  eTagName_Graphics = 4,
};

// The server (null when none), its port, and the state the commands change.
extern DbgServer* g_pServer;
extern uint32_t g_DebuggerServerPort;
extern bool g_bKillDebugServer;
// The error text handed to the debugger while its message loop runs (not owned; forgotten once sent).
extern const char* g_pszDebuggerErrorMsg;
// Start-up waits for a debugger to connect and send its breakpoints.
extern bool g_bWaitForDebuggerConnect;
extern bool bDebug_GotBreakpoints;
// The announcement's target: the debugger's address and port (nothing in this program sets them), the UDP
// socket's slot (-1 none) and whether pings are sent.
extern const char* g_pszDebuggerIP;
extern int32_t g_DebuggerIPPort;
extern int32_t g_IPSocket;
extern bool g_bDoPing;

// Whether a remote debugger is connected.
bool DebuggerIsConnected();
// Sets the connection state, logs "Debugger connected\n" or "Debugger disconnected\n"; a disconnect turns
// frame pacing back on and disables the profiler.
void DebuggerSetConnected(bool connected);
// Whether the debugger holds the game.
bool Debug_IsStopped();
// Holds the program while the debugger keeps it stopped (at a breakpoint or an error window); returns when a
// single step was asked for (g_DebugStepType 0 or more) or the game was resumed.
void DebuggerMessageLoop();
// One pump of the host's messages and one poll of the server.
void DebuggerMessageLoopTick();
// Once per frame from the frame loop; does nothing without a server.
void TickDebugger();

// Polls the server from a thread of its own while a modal box blocks the main thread.
void DebuggerRunBackgroundMessageLoop();
void DebuggerStopBackgroundMessageLoop();

// The UDP announcement "KJZ:Dadq" to the debugger's address.
void DebuggerCreateIPSocket();
void DebuggerDestroyIPSocket();
void DebuggerPingIP();

// The commands' actions.
void Debug_StartStopTarget(bool stop);
void Debug_GetGameStructure(bool stop);
void Debug_RestartTarget();
void Debug_DoSingleStep(int type);
void Debug_SetRoomSpeedWait(bool on);
void Debug_DeleteALLBreakPoints();
void Debug_QuitDebugger();
// Bytes in use in the process's default allocation zone; total stays 0.
void Debug_QueryHeapMem(uint64_t* used, uint64_t* total);

// The dispatch of one complete debugger packet from the client (the server's packet hook). Every argument
// is a bounded read: a short packet reads as zeros; a count or length past the bytes left ends that command
// without a reply.
void ProcessDebugPacket(DbgSocket* socket, IBuffer* buffer, const uint8_t* packet, int length);
// Builds and sends the reply of a reading command (command 19 holds a list of them).
void Debug_GetData(int command, DbgSocket* socket, const uint8_t* packet, int length);

// The host's message pump, registered by the host (null: none).
extern void (*g_pDebuggerPumpMessages)();

// The platform is little-endian: the word unchanged.
uint32_t endian_swap(uint32_t word);

// Ends the server and forgets every debugger state (shutdown, and tests).
void Debug_ShutdownServer();
