#pragma once
// The socket table with the network built-ins registered, an instance that records every networking event,
// and test peers: plain POSIX sockets on 127.0.0.1 (or another loopback address) at ports the kernel picks.
// Sockets and servers of the table bind the loopback address only. Every wait is bounded in steps and time.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "code/error.h"
#include "code/function_table.h"
#include "data/buffer_table.h"
#include "net/event_world.h"
#include "net/loopback.h"
#include "net/net_lifecycle.h"
#include "net/reliable_udp.h"
#include "net/server.h"
#include "net/socket_table.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/recording_console.h"

class NetWorld : public NetworkEventWorld {
 protected:
  void SetUp() override {
    NetworkEventWorld::SetUp();
    FINALIZE_Code_Function();
    InitNetworkingFunctions();
    g_NetworkBindAddress = htonl(INADDR_LOOPBACK);
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
  }
  void TearDown() override {
    QuitNetworkingFunctions();
    for (int fd : peers_) close(fd);
    FINALIZE_Code_Function();
    g_NetworkBindAddress = htonl(INADDR_ANY);
    INITIALIZE_Code_Error();
    NetworkEventWorld::TearDown();
  }

  // The real result of the built-in `name`.
  static double Call(const char* name, std::initializer_list<RValue> values) {
    ArgList args(values);
    RValue r = CallByName(name, nullptr, nullptr, args);
    const double v = r.val;
    FREE_RValue(&r);
    return v;
  }
  // A server of the table on a port the system picks; its port goes to *port.
  int MakeServer(bool raw, int maximum, int* port, int type = 0) {
    const int id = static_cast<int>(
        Call(raw ? "network_create_server_raw" : "network_create_server", {Real(type), Real(0), Real(maximum)}));
    if (id >= 0) *port = SlotSocket(id)->m_Port;
    return id;
  }
  qjServer* ServerOf(int id) { return g_SocketPool[id].m_pServer; }

  // One step of the socket table.
  static void Step() { ProcessNetworking(); }
  // Steps until `done` holds, at most `steps` times with a millisecond between: whether it held.
  static bool StepUntil(const std::function<bool()>& done, int steps = 3000) {
    for (int i = 0; i < steps; ++i) {
      Step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // A TCP peer connected to 127.0.0.1:port (closed at tear-down unless the test closes it first).
  int Peer(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback::Address(port);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    peers_.push_back(fd);
    return fd;
  }
  int UdpPeer(int* port) {
    const int fd = loopback::Bound(SOCK_DGRAM, port);
    peers_.push_back(fd);
    return fd;
  }
  // A datagram peer at another loopback address and a given port (0: the kernel picks), or -1.
  int UdpPeerAt(const char* address, int port, int* boundPort) {
    const int fd = loopback::BoundAt(SOCK_DGRAM, address, port, boundPort);
    if (fd >= 0) peers_.push_back(fd);
    return fd;
  }
  void ClosePeer(int fd) {
    close(fd);
    std::erase(peers_, fd);
  }
  // Reads exactly n bytes from a peer, stepping the table meanwhile (the server answers only when stepped).
  static std::string Receive(int fd, size_t n, int steps = 3000) {
    return loopback::ReceiveStepping(fd, n, [&steps] {
      if (steps-- <= 0) return false;
      Step();
      return true;
    });
  }
  // Reads the greeting and answers it: whether the greeting was the expected one.
  static bool Handshake(int fd) {
    const std::string greeting = Receive(fd, NET_GREETING_SIZE);
    if (greeting != std::string(NET_GREETING, NET_GREETING_SIZE)) return false;
    std::vector<uint8_t> reply = loopback::Header(NET_REPLY_WORD0, NET_REPLY_WORD1, NET_REPLY_SIZE);
    loopback::PutWord(reply, 0);
    loopback::SendBytes(fd, reply);
    return true;
  }
  // The events of a type seen so far.
  std::vector<NetworkEventSeen> Events(int type) const {
    std::vector<NetworkEventSeen> out;
    for (const NetworkEventSeen& s : seen)
      if (s.map.at("type") == "r:" + std::to_string(type)) out.push_back(s);
    return out;
  }
  static int Int(const NetworkEventSeen& s, const char* key) { return std::stoi(s.map.at(key).substr(2)); }

  std::vector<int> peers_;
};
