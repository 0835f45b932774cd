#pragma once
// Peers for the socket suites: plain POSIX sockets on loopback addresses only (127.0.0.1, and 127.0.0.2 for a
// peer at another address), on ports the kernel picks (bind port 0, read it back), every wait bounded. Also
// framed-message builders and a recorder of data events.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "data/buffer_table.h"
#include "net/network_event.h"
#include "net/socket.h"

namespace loopback {

inline sockaddr_in Address(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

inline int PortOf(int fd) {
  sockaddr_in a{};
  socklen_t length = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  return ntohs(a.sin_port);
}

// A socket of the kind bound to 127.0.0.1 at a port the kernel picks; *port gets it.
inline int Bound(int kind, int* port) {
  const int fd = socket(AF_INET, kind, 0);
  sockaddr_in a = Address(0);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
  *port = PortOf(fd);
  return fd;
}

// A socket of the kind bound to another address of the loopback net (all of 127.0.0.0/8 is loopback here) at
// `port` (0: the kernel picks); *boundPort gets the port. -1 when it cannot be bound.
inline int BoundAt(int kind, const char* address, int port, int* boundPort) {
  const int fd = socket(AF_INET, kind, 0);
  sockaddr_in a = Address(port);
  if (fd < 0 || inet_pton(AF_INET, address, &a.sin_addr) != 1 ||
      bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  *boundPort = PortOf(fd);
  return fd;
}

inline int Listener(int backlog, int* port) {
  const int fd = Bound(SOCK_STREAM, port);
  if (fd >= 0) listen(fd, backlog);
  return fd;
}

// A port nothing listens on: bound, read back and closed again.
inline int ClosedPort() {
  int port = 0;
  const int fd = Bound(SOCK_STREAM, &port);
  close(fd);
  return port;
}

inline bool WaitFor(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  return poll(&p, 1, ms) > 0;
}

// A listener with no room left in its queue, so that the system drops further connection requests
// unanswered and a connect to it can only time out. The caller closes the listener and the fillers.
struct FullListener {
  FullListener() {
    listener = Listener(0, &port);
    sockaddr_in target = Address(port);
    for (int i = 0; i < 8; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      fcntl(fd, F_SETFL, O_NONBLOCK);
      connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target);
      fillers.push_back(fd);
      if (!WaitFor(fd, POLLOUT, 200)) break;
    }
  }
  ~FullListener() {
    for (int fd : fillers) close(fd);
    close(listener);
  }
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;
  // The last filler never completed: the queue is full.
  bool full() const { return !fillers.empty() && !WaitFor(fillers.back(), POLLOUT, 0); }

  int listener = -1;
  int port = 0;
  std::vector<int> fillers;
};

inline int AcceptWithin(int listener, int ms) {
  return WaitFor(listener, POLLIN, ms) ? accept(listener, nullptr, nullptr) : -1;
}

// Reads exactly n bytes within ms milliseconds; fewer when the time runs out or the peer closes.
inline std::vector<uint8_t> ReadExactly(int fd, size_t n, int ms) {
  std::vector<uint8_t> out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (out.size() < n && std::chrono::steady_clock::now() < deadline) {
    if (!WaitFor(fd, POLLIN, 50)) continue;
    uint8_t chunk[4096];
    const ssize_t got = recv(fd, chunk, std::min(sizeof chunk, n - out.size()), 0);
    if (got <= 0) break;
    out.insert(out.end(), chunk, chunk + got);
  }
  return out;
}

// Reads exactly n bytes while the side under test is stepped before each try (it answers only when stepped):
// fewer when the peer closes or `step` answers false (its bound is spent).
inline std::string ReceiveStepping(int fd, size_t n, const std::function<bool()>& step) {
  std::string out;
  while (out.size() < n && step()) {
    char chunk[4096];
    const ssize_t got = recv(fd, chunk, std::min(sizeof chunk, n - out.size()), MSG_DONTWAIT);
    if (got == 0) break;
    if (got > 0)
      out.append(chunk, static_cast<size_t>(got));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return out;
}

inline void SendBytes(int fd, const std::vector<uint8_t>& bytes) {
  if (!bytes.empty()) send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

inline void PutWord(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline std::vector<uint8_t> Header(uint32_t magic, uint32_t size, uint32_t third) {
  std::vector<uint8_t> out;
  PutWord(out, magic);
  PutWord(out, size);
  PutWord(out, third);
  return out;
}

inline std::vector<uint8_t> Framed(const std::string& payload) {
  std::vector<uint8_t> out = Header(NET_PACKET_MAGIC, NET_PACKET_HEADER_SIZE, static_cast<uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

inline std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// One data event as the sink saw it: the socket id, the buffer's index and its bytes.
struct DataEvent {
  int id;
  int buffer;
  std::string payload;
};

// Routes data events into a list until the scope ends.
class DataRecorder {
 public:
  DataRecorder() {
    Events().clear();
    g_NetworkDataSink = &Record;
  }
  ~DataRecorder() {
    g_NetworkDataSink = nullptr;
    Events().clear();
  }
  DataRecorder(const DataRecorder&) = delete;
  DataRecorder& operator=(const DataRecorder&) = delete;

  static std::vector<DataEvent>& Events() {
    static std::vector<DataEvent> events;
    return events;
  }
  std::vector<std::string> Payloads() const {
    std::vector<std::string> out;
    for (const DataEvent& e : Events()) out.push_back(e.payload);
    return out;
  }

 private:
  static void Record(int id, int buffer, int size) {
    IBuffer* b = GetIBuffer(buffer);
    std::string bytes;
    if (b != nullptr && size > 0) bytes.assign(reinterpret_cast<const char*>(b->m_pData), static_cast<size_t>(size));
    // The buffer is exactly the payload's size.
    Events().push_back(DataEvent{id, buffer, b != nullptr && b->m_Size == size ? bytes : "<bad buffer>"});
  }
};

// A qjSocket reading one end of a local stream pair, the test writing the other end.
struct StreamPair {
  StreamPair() {
    int fds[2];
    socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
    peer = fds[0];
    socket = new qjSocket(fds[1], eSocketType_TCP, true);
    socket->m_ID = 7;
  }
  ~StreamPair() {
    delete socket;
    if (peer >= 0) close(peer);
  }
  StreamPair(const StreamPair&) = delete;
  StreamPair& operator=(const StreamPair&) = delete;

  // Writes the bytes and reads once, as one step of the poll does.
  bool Step(const std::vector<uint8_t>& bytes) {
    SendBytes(peer, bytes);
    return socket->ReadAndProcessDataStream(nullptr);
  }
  int peer;
  qjSocket* socket;
};

}  // namespace loopback
