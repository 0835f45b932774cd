#pragma once
// qjSocket: the one socket object of the runner, used by script sockets, the clients a server accepts and
// the debugger's connections. IPv4 over POSIX sockets. Beside the platform operations it holds the message
// framing of streams and datagrams and the client side of the connection handshake (socket_stream.cpp).
//
// Linux choices: every send carries MSG_NOSIGNAL (a write to a vanished peer must not raise SIGPIPE);
// descriptors are never put into asynchronous-signal mode (SIGIO would end the process), the refusal of
// which the callers treat as harmless anyway; waits use poll, which has no descriptor-number limit.
// Time-outs (SetTimeout, Connect's limit) are milliseconds.
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

#include "data/buffer.h"

enum eSocketType : int32_t {
  eSocketType_TCP = 0,
  eSocketType_UDP = 1,
  eSocketType_Bluetooth = 2,  // reported as not implemented by the functions; a socket behaves as TCP
  eSocketType_TCP3 = 3,       // treated as TCP
  eSocketType_UDP4 = 4,       // 4 and 5 are treated as UDP
  eSocketType_UDP5 = 5,
};

// Whether a socket type reads datagrams (1, 4 and 5) rather than a stream.
inline bool IsDatagramType(int type) { return type == eSocketType_UDP || type == 4 || type == 5; }

// Message header in front of a framed payload: three little-endian words.
constexpr uint32_t NET_PACKET_MAGIC = 0xDEADC0DE;
constexpr uint32_t NET_PACKET_HEADER_SIZE = 12;
// The remote debugger's header on the same streams: the third word is the whole message's size.
constexpr uint32_t NET_DEBUGGER_MAGIC = 0xBE11C0DE;
constexpr uint32_t NET_DEBUGGER_HEADER_SIZE = 44;
// The largest payload (or debugger message) a peer may announce; a larger one closes the connection.
constexpr uint32_t NET_MAX_MESSAGE = 64u * 1024u * 1024u;
// What one read of a stream delivers at most (a step's share), so that a busy peer cannot hold the step.
constexpr int NET_STREAM_MESSAGES_PER_STEP = 4096;
constexpr int NET_STREAM_BYTES_PER_STEP = 1 << 20;

// Handshake texts and words.
constexpr char NET_GREETING[] = "TW:Kelvar-Connect";  // sent with its NUL: 18 bytes
constexpr int NET_GREETING_SIZE = 18;
constexpr char NET_REFUSAL[] = "TW:BYE";  // sent without a NUL: 6 bytes
constexpr int NET_REFUSAL_SIZE = 6;
constexpr uint32_t NET_REPLY_WORD0 = 0xCAFEBABE;
constexpr uint32_t NET_REPLY_WORD1 = 0xDEADB00B;
constexpr int NET_REPLY_SIZE = 16;
constexpr uint32_t NET_ACCEPT_WORD0 = 0xDEAFBEAD;
constexpr uint32_t NET_ACCEPT_WORD1 = 0xF00DBEEB;
constexpr int NET_ACCEPT_SIZE = 12;

// Connect and handshake time limit in milliseconds, and whether connects run in the background.
extern int32_t g_network_connect_timeout;
extern bool g_network_async_connect;
// The platform socket start-up has run.
extern bool g_SocketInitDone;

class qjSocket;

// Takes the complete messages of a stream in place of the script event: a server reads its clients so.
class qjPacketHandler {
 public:
  virtual ~qjPacketHandler() = default;
  virtual void ProcessDataPacket(qjSocket* client, uint8_t* data, int length) = 0;
};

class qjSocket {
 public:
  // No descriptor and no buffers.
  explicit qjSocket(eSocketType type);
  // Wraps an accepted descriptor; with `withBuffer` it also gets a 4096-byte receive buffer.
  qjSocket(int descriptor, eSocketType type, bool withBuffer);
  // Frees the buffers; shuts down and closes both descriptors.
  ~qjSocket();
  qjSocket(const qjSocket&) = delete;
  qjSocket& operator=(const qjSocket&) = delete;

  // Nothing to do on this platform.
  static int Startup();
  static void ShutDown();
  int Init();
  static void Quit();
  static void DumpError();

  // A receive buffer of `size` bytes (script sockets get 65536), replacing any earlier one.
  void AllocateBuffer(int size);

  // The descriptor: a datagram socket for types 1, 4 and 5, else a TCP stream socket; -1 on failure.
  int CreateSocket();
  // The fuller variant for listening sockets: type 0 stream, 1 datagram, any other -1 with nothing made. An
  // existing descriptor is kept. Stream sockets then get TCP_NODELAY and SO_LINGER (on only for the debugger,
  // time 0), and both get the time-outs; the result is the first failing option's, else SetTimeout's.
  int Create();
  int Bind(const sockaddr* address, int length);
  int Listen(int backlog);
  // One waiting connection into the accept address: the new descriptor or -1.
  int Accept();
  // Up to `size` bytes: the count, 0 at end of stream, -1 on error.
  int Read(void* buffer, int size, int flags);
  // One datagram; the sender's dotted-quad text (valid until the next call) and port in host order.
  int ReadFrom(void* buffer, int size, int flags, const char** address, int* port);
  // Bytes waiting to be read; 0 when none, without a descriptor or on error.
  int Peek();
  // Bytes sent or -1.
  int Write(const void* data, int length);
  // One datagram to host:port: 0 all sent, -3 fewer, -2 the send failed, -1 the host did not resolve.
  int SendTo(const char* host, int port, const void* data, int length);
  // One datagram to the broadcast address at `port`, as given, on a datagram descriptor made on first use:
  // 0, -3 fewer bytes, -2 the send failed, -1 no descriptor.
  int Broadcast(int port, const void* data, int length);
  // Shuts down and closes the descriptor (-1 afterwards); nothing without one. The broadcast descriptor stays.
  void Close();
  // A new IPv4 address (port 0; the caller deletes it): "localhost" and dotted quads directly, other names
  // by the platform resolver's first IPv4 address. Null on failure with the resolver's code in m_LastError.
  static sockaddr_in* Resolve(const char* name);
  // The resolved address as a new dotted-quad text (delete[]), or null.
  static char* ResolveToString(const char* name);
  // The connected peer's dotted-quad text into the address text, its port into the other port.
  void ResolveIP();
  // Connects (blocking up to g_network_connect_timeout ms, or in the background): 0, -1 failed or refused,
  // -5 timed out, -6 the wait failed. The result is also kept in m_LastError.
  int Connect(const char* host, int port);
  // Read and write time-outs in milliseconds, given to the descriptor: 0 or the failing call's result.
  int SetTimeout(int readMs, int writeMs);
  // SO_LINGER off, time 0: the platform result.
  int AvoidTimeWait();

  // Framing and handshake (socket_stream.cpp).
  // Header and payload staged in the send buffer and sent with one Write: Write's result.
  int SendPacket(const void* data, int length);
  // One datagram, framed when `withHeader`: the bytes handed over, or SendTo's negative result.
  int SendUDPPacket(const char* host, int port, const void* data, int length, bool withHeader);
  // Reads (more of) a new message's header: false when nothing could be read or the header was refused.
  bool ReadMessageHeader();
  // Reads what the stream holds and delivers the complete messages (to `server`, else to the script), at
  // most NET_STREAM_MESSAGES_PER_STEP messages and NET_STREAM_BYTES_PER_STEP bytes a call; the rest waits for
  // later calls, in order. Whether any bytes were read. A refused header closes the socket and reads as
  // nothing.
  bool ReadAndProcessDataStream(qjPacketHandler* server);
  // Whether bytes read from the system ahead of the reader wait in hand (no poll reports them).
  bool HasBufferedBytes() const { return m_Descriptor != -1 && m_ReadAheadEnd > m_ReadAheadStart; }
  // One message to the script as the data event; null `data` means the receive buffer.
  void SendDataToEvent(int length, const uint8_t* data);
  // Delivers the message in the receive buffer and starts the next.
  void HandleMessage(qjPacketHandler* server);
  // Every waiting datagram, each delivered as one message.
  void ProcessUDP();
  // Waiting bytes into the receive buffer from its start, at most `count` a read: the bytes read.
  int ReadDataStream(int count);
  // ReadDataStream until bytes come or `timeoutMs` pass, polling the program's servers between tries.
  int WaitForData(int timeoutMs, int count);
  // Connect with the handshake: 0, Connect's failure, or -1 when the handshake failed.
  int ConnectTWK(const char* host, int port);
  // One step of the background handshake: 0 failed, 1 running, 2 connected.
  int ProcessTWKHandshake();
  // The per-step poll of a background connect and handshake.
  void Process();

  int32_t m_Descriptor = -1;
  int32_t m_BroadcastDescriptor = -1;
  eSocketType m_Type = eSocketType_TCP;
  int32_t m_SendRecvFlags = 0;
  sockaddr_in m_AcceptAddress{};
  int32_t m_AcceptAddressLength = 0;
  int32_t m_ClientHandshakeState = 0;  // of an accepted client: 0 none, 1 reply awaited, 2 connected, 3 closed
  bool m_bDebugger = false;
  bool m_bConnecting = false;
  bool m_bHandshakeWanted = false;
  bool m_bHandshaking = false;
  bool m_bReliable = false;
  int32_t m_HandshakeState = 0;  // of this client: 0 not started, 1 greeting awaited, 3 acceptance awaited
  int64_t m_HandshakeStart = 0;  // microseconds; of an accepted client: when its greeting went
  int64_t m_ConnectStart = 0;    // microseconds
  IBuffer* m_pDebuggerBuffer = nullptr;  // the debugger's packet buffer (owned)
  uint8_t* m_pReceiveBuffer = nullptr;
  int32_t m_ReceiveBufferSize = 0;
  uint8_t* m_pSendBuffer = nullptr;
  int32_t m_SendBufferSize = 0;
  uint8_t* m_pEventBuffer = nullptr;
  int32_t m_EventBufferSize = 0;
  int32_t m_ID = 0;
  char m_AddressText[64] = {};
  int32_t m_Port = 0;
  int32_t m_OtherPort = 0;
  int32_t m_ReadTimeout = 120;
  int32_t m_WriteTimeout = 120;
  int32_t m_ExpectedSize = 0;  // 0 none yet, -1 raw data, else the whole message's size with its header
  int32_t m_BytesRead = 0;

  // Bytes the stream reader took from the system ahead of the message it is cutting, so that a stream of
  // small messages costs one receive per block rather than per message. Left over when the reader stops at
  // its limit for a call; the polls treat a socket holding such bytes as readable.
  uint8_t* m_pReadAhead = nullptr;
  int32_t m_ReadAheadStart = 0;
  int32_t m_ReadAheadEnd = 0;

  static int32_t m_LastError;
  // Where Broadcast sends, in network order (the limited broadcast address).
  static in_addr_t ms_BroadcastAddress;
  // The platform resolver for names that are neither "localhost" nor a dotted quad: 0 and the first IPv4
  // address, or the resolver's error code.
  using ResolverFn = int (*)(const char* name, in_addr* out);
  static ResolverFn ms_pResolver;
  static int PlatformResolve(const char* name, in_addr* out);

 private:
  // Grows a byte block to at least `size` bytes, keeping its content: false when it cannot.
  static bool Grow(uint8_t*& block, int32_t& blockSize, int64_t size);
  // Refuses a message header: logs it, closes the socket and starts afresh.
  void RefuseMessage(uint32_t announced);
  // Delivers `length` bytes from `data` to the server or to the script; false when the socket was closed
  // meanwhile (the reader must not go on with it).
  bool Deliver(qjPacketHandler* server, uint8_t* data, int length);
  bool SendAll(const void* data, int length);
  // The stream reader's view: bytes waiting (read ahead, else Peek) and a read that serves the read-ahead
  // first and refills it with one receive when empty.
  int StreamWaiting();
  int StreamRead(uint8_t* destination, int size);
};

// The per-socket traffic dump: a line per 16 bytes, "%08x :: ", " %02x" per byte, a tab, " %c" per byte
// (letters and digits as themselves, "." otherwise) and a newline.
class tagIConsole;
void debug_display_buffer(tagIConsole* console, const uint8_t* data, int length);
