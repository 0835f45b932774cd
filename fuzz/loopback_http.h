#pragma once
// A loopback HTTP peer for the targets of the host's HTTP client: one listening socket on 127.0.0.1 per
// process, which reads each request head as the client's pump sends it, answers with the input's bytes as
// they are and closes. Only this peer is ever asked: no proxy from the environment is used.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/http_bridge.h"

class LoopbackHttpPeer {
 public:
  // The process's peer, listening from its first use; null when no socket could be bound.
  static LoopbackHttpPeer* Get() {
    static LoopbackHttpPeer peer;
    return peer.listener_ >= 0 ? &peer : nullptr;
  }

  // "http://127.0.0.1:<port><path>".
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Pumps the bridge until no transfer is pending or 8 seconds have passed (every transfer's own time limit is
  // shorter), running `afterPump` after each pump and answering each connection with `answer`: all at once,
  // or `piece` bytes after each pump (0: all at once), so that the client sees the answer arrive over several
  // pumps.
  template <typename AfterPump>
  void Drive(const std::vector<uint8_t>& answer, size_t piece, AfterPump afterPump) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    Connection connection;
    while (HttpBridge_Pending() > 0 && std::chrono::steady_clock::now() < deadline) {
      HttpBridge_Pump();
      afterPump();
      pollfd p{listener_, POLLIN, 0};
      if (connection.fd < 0 && poll(&p, 1, 0) > 0) connection.fd = accept(listener_, nullptr, nullptr);
      if (connection.fd >= 0) Serve(connection, answer, piece);
      HttpBridge_Wait(1);
    }
    if (connection.fd >= 0) close(connection.fd);
    HttpBridge_Pump();
    afterPump();
  }
  void Drive(const std::vector<uint8_t>& answer) {
    Drive(answer, 0, [] {});
  }

 private:
  struct Connection {
    int fd = -1;
    std::string head;
    size_t sent = 0;  // bytes of the answer sent
  };

  LoopbackHttpPeer() {
    unsetenv("http_proxy");
    unsetenv("HTTP_PROXY");
    unsetenv("all_proxy");
    unsetenv("ALL_PROXY");
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (listener_ < 0) return;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, 4) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
      close(listener_);
      listener_ = -1;
      return;
    }
    port_ = ntohs(a.sin_port);
  }

  // Moves the connection on without waiting: once the request head is in (or the client closed), sends the
  // answer, or its next piece, and closes after the last byte.
  static void Serve(Connection& c, const std::vector<uint8_t>& answer, size_t piece) {
    char chunk[1024];
    ssize_t n;
    while ((n = recv(c.fd, chunk, sizeof chunk, MSG_DONTWAIT)) > 0) c.head.append(chunk, static_cast<size_t>(n));
    if (c.head.find("\r\n\r\n") == std::string::npos && n != 0) return;
    const size_t left = answer.size() - c.sent;
    const size_t count = piece == 0 || piece > left ? left : piece;
    if (count > 0) {
      const ssize_t written = send(c.fd, answer.data() + c.sent, count, MSG_NOSIGNAL);
      if (written > 0) c.sent += static_cast<size_t>(written);
      if (written > 0 && c.sent < answer.size()) return;
    }
    shutdown(c.fd, SHUT_WR);
    close(c.fd);
    c = Connection();
  }

  int listener_ = -1;
  int port_ = 0;
};
