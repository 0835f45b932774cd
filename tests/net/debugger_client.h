#pragma once
// The remote debugger's side for tests: a reply reader and a client on 127.0.0.1 that starts the server,
// finishes the handshake, sends requests and reads whole replies, ticking the server while it waits (every
// wait bounded to 10 s).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/debugger.h"
#include "net/loopback.h"
#include "net/server.h"

namespace debugger_client {

// A reply as the debugger reads it.
class ReplyReader {
 public:
  explicit ReplyReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  uint32_t U32() { return Take<uint32_t>(); }
  int32_t S32() { return Take<int32_t>(); }
  uint64_t U64() { return Take<uint64_t>(); }
  uint16_t U16() { return Take<uint16_t>(); }
  uint8_t U8() { return Take<uint8_t>(); }
  float F32() { return Take<float>(); }
  double F64() { return Take<double>(); }
  std::string Text() {
    const uint32_t n = U32();
    if (n == 0 || pos_ + n > bytes_.size()) return "<bad text>";
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n - 1);
    pos_ += n;
    return s;
  }
  size_t Left() const { return bytes_.size() - pos_; }
  size_t size() const { return bytes_.size(); }

 private:
  template <typename T>
  T Take() {
    T v{};
    if (pos_ + sizeof v <= bytes_.size()) std::memcpy(&v, bytes_.data() + pos_, sizeof v);
    pos_ += sizeof v;
    return v;
  }
  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
};

inline bool TickUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    TickDebugger();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}
// Exactly n bytes (fewer after 10 s), ticking the server meanwhile.
inline std::string Receive(int fd, size_t n) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  return loopback::ReceiveStepping(fd, n, [&] {
    if (std::chrono::steady_clock::now() >= end) return false;
    TickDebugger();
    return true;
  });
}
// Sends a request and reads its whole reply (magic, size, then the rest).
inline ReplyReader Ask(int fd, const std::vector<uint8_t>& packet) {
  loopback::SendBytes(fd, packet);
  const std::string head = Receive(fd, 8);
  EXPECT_EQ(head.size(), 8u);
  uint32_t words[2] = {0, 0};
  std::memcpy(words, head.data(), std::min<size_t>(head.size(), 8));
  EXPECT_EQ(words[0], DEBUG_PACKET_MAGIC);
  const std::string rest = Receive(fd, words[1] >= 8 ? words[1] - 8 : 0);
  std::vector<uint8_t> all(head.begin(), head.end());
  all.insert(all.end(), rest.begin(), rest.end());
  EXPECT_EQ(all.size(), words[1]) << "the size word counts the bytes sent";
  ReplyReader r(all);
  r.U32();
  r.U32();
  return r;
}
// Whether anything arrives within a few ticks.
inline bool Silent(int fd) {
  for (int i = 0; i < 50; ++i) {
    TickDebugger();
    char c;
    if (recv(fd, &c, 1, MSG_DONTWAIT | MSG_PEEK) > 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
// Starts the server on a free port; its port.
inline int StartServer() {
  g_DebuggerServerPort = static_cast<uint32_t>(loopback::ClosedPort());
  g_pServer = new DbgServer(true);
  EXPECT_TRUE(g_pServer->Init());
  return static_cast<int>(g_DebuggerServerPort);
}
// A connected debugger client that finished the handshake; the caller closes it.
inline int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = loopback::Address(port);
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  EXPECT_EQ(Receive(fd, NET_GREETING_SIZE).size(), static_cast<size_t>(NET_GREETING_SIZE));
  std::vector<uint8_t> reply = loopback::Header(NET_REPLY_WORD0, NET_REPLY_WORD1, NET_REPLY_SIZE);
  loopback::PutWord(reply, 0);
  loopback::SendBytes(fd, reply);
  EXPECT_EQ(Receive(fd, NET_ACCEPT_SIZE).size(), static_cast<size_t>(NET_ACCEPT_SIZE));
  EXPECT_TRUE(TickUntil([] { return DebuggerIsConnected(); }));
  return fd;
}

}  // namespace debugger_client
