/*
 * Wraps one IPv4 socket descriptor with the buffers and settings that the server and client code
 * use. Servers go through Create, Bind, Listen and Accept. Clients go through Connect, which
 * resolves the host with Resolve and waits for the connection unless g_network_async_connect is
 * set. Read, ReadFrom, Write, SendTo and Broadcast are thin calls on recv and send that turn
 * failures into negative codes. The static m_LastError is shared by every socket: each constructor
 * resets it, and Resolve and Connect set it.
 */
#include "net/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "core/timing.h"

// Milliseconds: Connect's poll waits this long, and DropSilentClients scales it by 1000; both
// treat a negative value as 0.
int32_t g_network_connect_timeout = 50000;
// When set, Connect returns once the connection has been started, with m_bConnecting set and the
// descriptor left non-blocking.
bool g_network_async_connect = false;
bool g_SocketInitDone = false;

int32_t qjSocket::m_LastError = 0;
// In network byte order: the all-ones broadcast address unless changed, and where Broadcast sends.
in_addr_t qjSocket::ms_BroadcastAddress = htonl(INADDR_BROADCAST);
// Resolve asks this function about names that are neither localhost nor dotted IPv4 text; it
// returns 0 on success or a resolver code.
qjSocket::ResolverFn qjSocket::ms_pResolver = &qjSocket::PlatformResolve;

namespace {

// Receive buffer size for a socket made from an accepted descriptor with withBuffer set.
constexpr int kAcceptedBufferSize = 4096;

// Resetting the descriptor to -1 makes a second call do nothing, so Close followed by the
// destructor closes only once. shutdown ends both directions before close releases the descriptor.
void CloseDescriptor(int32_t& descriptor) {
  if (descriptor == -1) return;
  shutdown(descriptor, SHUT_RDWR);
  close(descriptor);
  descriptor = -1;
}

// The text is left empty when the address cannot be converted.
void CopyAddressText(char (&text)[64], const in_addr& address) {
  if (inet_ntop(AF_INET, &address, text, sizeof text) == nullptr) text[0] = '\0';
}

}  // namespace

// Both constructors clear the error that all sockets share.
qjSocket::qjSocket(eSocketType type) : m_Type(type) { m_LastError = 0; }

qjSocket::qjSocket(int descriptor, eSocketType type, bool withBuffer) : m_Descriptor(descriptor), m_Type(type) {
  m_LastError = 0;
  if (withBuffer) AllocateBuffer(kAcceptedBufferSize);
}

// The separate broadcast descriptor is closed as well; a descriptor already closed by Close is
// skipped.
qjSocket::~qjSocket() {
  std::free(m_pReceiveBuffer);
  std::free(m_pSendBuffer);
  std::free(m_pEventBuffer);
  std::free(m_pReadAhead);
  delete m_pDebuggerBuffer;
  CloseDescriptor(m_Descriptor);
  CloseDescriptor(m_BroadcastDescriptor);
}

// Only records that startup ran; qjServer's constructor calls it when this flag is still false.
int qjSocket::Startup() {
  g_SocketInitDone = true;
  return 0;
}
void qjSocket::ShutDown() {}
int qjSocket::Init() { return 0; }
void qjSocket::Quit() {}
void qjSocket::DumpError() {}

// Only grows: a size within the current one succeeds with no change. A size above INT32_MAX is
// refused because the size is kept in 32 bits, and a failed realloc leaves the block and its size
// as they were.
bool qjSocket::Grow(uint8_t*& block, int32_t& blockSize, int64_t size) {
  if (size <= blockSize) return true;
  if (size > INT32_MAX) return false;
  auto* grown = static_cast<uint8_t*>(std::realloc(block, static_cast<size_t>(size)));
  if (grown == nullptr) return false;
  block = grown;
  blockSize = static_cast<int32_t>(size);
  return true;
}

// Old contents are discarded. A size of 0 or less leaves no buffer, and so does a failed Grow,
// with size 0.
void qjSocket::AllocateBuffer(int size) {
  std::free(m_pReceiveBuffer);
  m_pReceiveBuffer = nullptr;
  m_ReceiveBufferSize = 0;
  if (size > 0) Grow(m_pReceiveBuffer, m_ReceiveBufferSize, size);
}

// Picks the protocol with IsDatagramType, so every datagram kind gets a UDP socket; it overwrites
// any descriptor already held.
int qjSocket::CreateSocket() {
  if (IsDatagramType(m_Type))
    m_Descriptor = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  else
    m_Descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  return m_Descriptor;
}

// Handles only the two base kinds, so callers map the other kinds first; an existing descriptor is
// reused. Stream sockets get TCP_NODELAY, which sends small writes without waiting to merge them,
// and a linger setting. The result is that of SetTimeout, which applies the stored timeouts.
int qjSocket::Create() {
  if (m_Type != eSocketType_TCP && m_Type != eSocketType_UDP) return -1;
  if (m_Descriptor == -1) {
    m_Descriptor = m_Type == eSocketType_TCP ? socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)
                                             : socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (m_Descriptor == -1) {
      dbg_csol->Output("Error: Can't create socket\n");
      return -1;
    }
  }
  if (m_Type != eSocketType_UDP) {
    const int on = 1;
    int result = setsockopt(m_Descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (result < 0) return result;
    // A debugger socket closes abortively, any other normally.
    const linger lingerOption{m_bDebugger ? 1 : 0, 0};
    result = setsockopt(m_Descriptor, SOL_SOCKET, SO_LINGER, &lingerOption, sizeof lingerOption);
    if (result < 0) return result;
    // Asynchronous-signal mode is never requested here: its signal would end the process, and its refusal
    // is harmless to every caller.
  }
  return SetTimeout(m_ReadTimeout, m_WriteTimeout);
}

// The port is read for the log only from a full IPv4 address; otherwise 0 is logged.
int qjSocket::Bind(const sockaddr* address, int length) {
  const int result = bind(m_Descriptor, address, static_cast<socklen_t>(length));
  if (result < 0) {
    int port = 0;
    if (address != nullptr && address->sa_family == AF_INET && length >= static_cast<int>(sizeof(sockaddr_in)))
      port = ntohs(reinterpret_cast<const sockaddr_in*>(address)->sin_port);
    dbg_csol->Output("Error: Socket %d Can't bind port %d -- %d\n", m_Descriptor, port, errno);
  }
  return result;
}

int qjSocket::Listen(int backlog) {
  const int result = listen(m_Descriptor, backlog);
  if (result < 0) dbg_csol->Output("Error: Can't listen to socket\n");
  return result;
}

// The peer's address is kept in m_AcceptAddress; every failure returns -1 and leaves the reason in
// errno.
int qjSocket::Accept() {
  socklen_t length = sizeof m_AcceptAddress;
  const int descriptor =
      accept4(m_Descriptor, reinterpret_cast<sockaddr*>(&m_AcceptAddress), &length, SOCK_CLOEXEC);
  m_AcceptAddressLength = static_cast<int32_t>(length);
  return descriptor < 0 ? -1 : descriptor;
}

// m_SendRecvFlags is added to the caller's flags. For a stream, 0 from recv means the peer closed;
// a failure or a closed socket gives -1.
int qjSocket::Read(void* buffer, int size, int flags) {
  if (m_Descriptor == -1 || size < 0) return -1;
  const ssize_t n = recv(m_Descriptor, buffer, static_cast<size_t>(size), flags | m_SendRecvFlags);
  return n < 0 ? -1 : static_cast<int>(n);
}

// The sender's text lives in one static buffer shared by every socket, so the pointer handed back
// is valid only until the next ReadFrom. On failure neither output is set.
int qjSocket::ReadFrom(void* buffer, int size, int flags, const char** address, int* port) {
  static char s_text[64];
  if (m_Descriptor == -1 || size < 0) return -1;
  sockaddr_in from{};
  socklen_t length = sizeof from;
  const ssize_t n = recvfrom(m_Descriptor, buffer, static_cast<size_t>(size), flags | m_SendRecvFlags,
                             reinterpret_cast<sockaddr*>(&from), &length);
  if (n < 0) return -1;
  CopyAddressText(s_text, from.sin_addr);
  if (address != nullptr) *address = s_text;
  if (port != nullptr) *port = ntohs(from.sin_port);
  return static_cast<int>(n);
}

// Returns the byte count FIONREAD reports, which for a UDP socket under Linux is the size of the
// next datagram; ProcessUDP sizes its buffer by it. A closed socket or a failed query gives 0.
int qjSocket::Peek() {
  if (m_Descriptor == -1) return 0;
  int waiting = 0;
  if (ioctl(m_Descriptor, FIONREAD, &waiting) < 0 || waiting < 0) return 0;
  return waiting;
}

// MSG_NOSIGNAL makes a write to a closed peer return -1 instead of raising SIGPIPE. The count
// returned can be less than length.
int qjSocket::Write(const void* data, int length) {
  if (m_Descriptor == -1 || length < 0) return -1;
  const ssize_t n = send(m_Descriptor, data, static_cast<size_t>(length), m_SendRecvFlags | MSG_NOSIGNAL);
  return n < 0 ? -1 : static_cast<int>(n);
}

// Codes: -1 when the host does not resolve, -2 for a negative length or a failed send, -3 when
// only part was sent, 0 when all was sent. The address from Resolve is owned here and deleted
// after the send.
int qjSocket::SendTo(const char* host, int port, const void* data, int length) {
  if (length < 0) return -2;
  sockaddr_in* address = Resolve(host);
  if (address == nullptr) return -1;
  address->sin_port = htons(static_cast<uint16_t>(port));
  const ssize_t n = sendto(m_Descriptor, data, static_cast<size_t>(length), m_SendRecvFlags | MSG_NOSIGNAL,
                           reinterpret_cast<sockaddr*>(address), sizeof *address);
  delete address;
  if (n < 0) return -2;
  return n < length ? -3 : 0;
}

// The broadcast descriptor is made on first use and kept until the destructor; -1 means it could
// not be made. A failed SO_BROADCAST is only logged, so the send that follows may fail with -2.
// m_SendRecvFlags does not apply here, and the other codes match SendTo's.
int qjSocket::Broadcast(int port, const void* data, int length) {
  if (length < 0) return -2;
  if (m_BroadcastDescriptor == -1) {
    m_BroadcastDescriptor = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (m_BroadcastDescriptor == -1) return -1;
    const int on = 1;
    if (setsockopt(m_BroadcastDescriptor, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) < 0)
      dbg_csol->Output("Error setting SO_BROADCAST\n");
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = ms_BroadcastAddress;
  const ssize_t n = sendto(m_BroadcastDescriptor, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                           reinterpret_cast<sockaddr*>(&address), sizeof address);
  if (n < 0) return -2;
  return n < length ? -3 : 0;
}

// Also empties the read-ahead window, dropping bytes read ahead but not yet handed on.
void qjSocket::Close() {
  CloseDescriptor(m_Descriptor);
  m_ReadAheadStart = m_ReadAheadEnd = 0;
}

// Takes the first IPv4 result and returns EAI_NONAME when none is IPv4; a failed getaddrinfo
// returns its own code. A found list is freed before returning.
int qjSocket::PlatformResolve(const char* name, in_addr* out) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  const int code = getaddrinfo(name, nullptr, &hints, &found);
  if (code != 0) return code;
  int result = EAI_NONAME;
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    if (a->ai_family == AF_INET && a->ai_addr != nullptr) {
      *out = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr;
      result = 0;
      break;
    }
  }
  freeaddrinfo(found);
  return result;
}

// localhost maps to the loopback address without a lookup, dotted IPv4 text is parsed directly,
// and any other name goes to ms_pResolver. The caller owns the returned address and deletes it;
// null means failure, with the reason in m_LastError.
sockaddr_in* qjSocket::Resolve(const char* name) {
  if (name == nullptr) {
    m_LastError = EAI_NONAME;
    return nullptr;
  }
  in_addr address{};
  if (std::strcmp(name, "localhost") == 0) {
    address.s_addr = htonl(INADDR_LOOPBACK);
  } else if (inet_pton(AF_INET, name, &address) != 1) {
    const int code = ms_pResolver(name, &address);
    if (code != 0) {
      // Resolver codes may be of either sign: callers learn of the failure from the null result.
      m_LastError = code;
      return nullptr;
    }
  }
  auto* result = new sockaddr_in{};
  result->sin_family = AF_INET;
  result->sin_addr = address;
  return result;
}

// The caller owns the returned array and frees it with delete[]; null when the name does not
// resolve.
char* qjSocket::ResolveToString(const char* name) {
  sockaddr_in* address = Resolve(name);
  if (address == nullptr) return nullptr;
  auto* text = new char[INET_ADDRSTRLEN];
  if (inet_ntop(AF_INET, &address->sin_addr, text, INET_ADDRSTRLEN) == nullptr) text[0] = '\0';
  delete address;
  return text;
}

// Fills the peer's address text and port from the connected descriptor; both stay as they were
// when the socket is closed or the query fails.
void qjSocket::ResolveIP() {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  if (m_Descriptor == -1 || getpeername(m_Descriptor, reinterpret_cast<sockaddr*>(&peer), &length) < 0) return;
  CopyAddressText(m_AddressText, peer.sin_addr);
  m_OtherPort = ntohs(peer.sin_port);
}

// Returns 0 when connected or started, -1 for a failed resolution, socket or connect call, -5 on
// timeout and -6 when the poll fails. Every failure but resolution's stores the same code in
// m_LastError. The descriptor is made non-blocking so connect returns at once, and EINPROGRESS
// counts as success so far. Each failure after the socket exists closes it.
int qjSocket::Connect(const char* host, int port) {
  m_Port = port;
  sockaddr_in* address = Resolve(host);
  if (address == nullptr) return -1;  // the resolver's code stays in m_LastError for the log
  address->sin_port = htons(static_cast<uint16_t>(port));
  CopyAddressText(m_AddressText, address->sin_addr);
  if (m_Descriptor == -1) m_Descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (m_Descriptor == -1) {
    dbg_csol->Output("socket error connecting %d\n", errno);
    delete address;
    m_LastError = -1;
    return -1;
  }
  const int statusFlags = fcntl(m_Descriptor, F_GETFL, 0);
  fcntl(m_Descriptor, F_SETFL, statusFlags | O_NONBLOCK);

  m_LastError = connect(m_Descriptor, reinterpret_cast<sockaddr*>(address), sizeof *address);
  delete address;
  if (m_LastError < 0) {
    if (errno != EINPROGRESS) {
      dbg_csol->Output("socket error connecting %d\n", errno);
      Close();
      m_LastError = -1;
      return -1;
    }
    m_LastError = 0;
  }
  if (g_network_async_connect) {
    m_bConnecting = true;
    m_ConnectStart = Timing_Time();
    return 0;
  }

  // Writable means the attempt has ended, and SO_ERROR tells success from failure. A poll
  // interrupted by a signal is retried with the full timeout again.
  pollfd waitFor{m_Descriptor, POLLOUT, 0};
  const int timeout = g_network_connect_timeout < 0 ? 0 : g_network_connect_timeout;
  int ready;
  do {
    ready = poll(&waitFor, 1, timeout);
  } while (ready < 0 && errno == EINTR);
  if (ready > 0) {
    int pending = 0;
    socklen_t length = sizeof pending;
    if (getsockopt(m_Descriptor, SOL_SOCKET, SO_ERROR, &pending, &length) < 0) pending = errno;
    if (pending != 0) {
      // Refused or unreachable: a descriptor that never connected is of no use to the caller.
      dbg_csol->Output("socket error connecting %d\n", pending);
      Close();
      m_LastError = -1;
    } else {
      // On success the original status flags are restored, so the socket blocks again as it did
      // before.
      fcntl(m_Descriptor, F_SETFL, statusFlags);
    }
  } else if (ready == 0) {
    dbg_csol->Output("Socket timeout connecting\n");
    Close();
    m_LastError = -5;
  } else {
    dbg_csol->Output("Socket error selecting %d\n", errno);
    Close();
    m_LastError = -6;
  }
  return m_LastError;
}

// The values are stored even if applying them fails. Milliseconds become a timeval: 1500 gives 1 s
// and 500000 µs. Negative values become 0, which the socket layer takes as no timeout.
int qjSocket::SetTimeout(int readMs, int writeMs) {
  m_ReadTimeout = readMs;
  m_WriteTimeout = writeMs;
  auto toTimeval = [](int ms) {
    if (ms < 0) ms = 0;
    return timeval{ms / 1000, static_cast<suseconds_t>((ms % 1000) * 1000)};
  };
  const timeval receive = toTimeval(readMs);
  int result = setsockopt(m_Descriptor, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive);
  if (result < 0) return result;
  const timeval send = toTimeval(writeMs);
  result = setsockopt(m_Descriptor, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send);
  return result < 0 ? result : 0;
}

// Turns lingering off (l_onoff 0), so close returns at once and the system finishes sending in the
// background; Create gives non-debugger stream sockets the same setting.
int qjSocket::AvoidTimeWait() {
  const linger lingerOption{0, 0};
  return setsockopt(m_Descriptor, SOL_SOCKET, SO_LINGER, &lingerOption, sizeof lingerOption);
}
