// The host's HTTP client on hostile responses: the input's bytes (after a mode byte) are what a loopback server
// answers, as they are, to a request of the script's kind (bits 0-1 of the mode: http_get, http_post_string or
// http_request), so that the status line, the header lines and the body reach the client's header and body
// callbacks through the transfer library. The server closes each connection after answering; redirects are
// not followed (the limit is 0), so no address but the loopback one is ever reached. The request ends in one
// completion whose event map is built and dropped.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "code/error.h"
#include "data/buffer_table.h"
#include "data/ds_handles.h"
#include "data/ds_native.h"
#include "fuzz_builtins.h"
#include "fuzz_target.h"
#include "host/http_bridge.h"
#include "net/http_request.h"
#include "runner/async/async_request.h"

namespace {

int g_listener = -1;
int g_port = 0;

bool Listen() {
  if (g_listener >= 0) return true;
  // Only the loopback server is ever asked: no proxy from the environment.
  unsetenv("http_proxy");
  unsetenv("HTTP_PROXY");
  unsetenv("all_proxy");
  unsetenv("ALL_PROXY");
  g_listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  if (g_listener < 0 || bind(g_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(g_listener, 4) != 0 ||
      getsockname(g_listener, reinterpret_cast<sockaddr*>(&a), &length) != 0)
    return false;
  g_port = ntohs(a.sin_port);
  return true;
}

// One connection of the loopback server: it reads the request head as the client's pump sends it, then
// sends the answer as it is and closes.
struct Connection {
  int fd = -1;
  std::string head;
};

// Moves the connection on without waiting: whether it is done.
bool Serve(Connection& c, const std::vector<uint8_t>& answer) {
  char chunk[1024];
  ssize_t n;
  while ((n = recv(c.fd, chunk, sizeof chunk, MSG_DONTWAIT)) > 0) c.head.append(chunk, static_cast<size_t>(n));
  if (c.head.find("\r\n\r\n") == std::string::npos && n != 0) return false;
  if (!answer.empty()) send(c.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
  shutdown(c.fd, SHUT_WR);
  close(c.fd);
  c.fd = -1;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartBuiltins();
  if (!Listen()) return 0;
  g_fSuppressErrors = true;
  FuzzInput input(data, size);
  const uint8_t mode = input.Byte();
  const std::vector<uint8_t> answer = input.Rest();

  HttpBridge_Init();
  HttpLimits limits;
  limits.totalSeconds = 5;
  limits.lowSpeedSeconds = 2;
  limits.redirects = 0;
  limits.memoryBytes = 1 << 20;
  HttpBridge_SetLimits(limits);
  const std::string url = "http://127.0.0.1:" + std::to_string(g_port) + "/fuzz";
  switch (mode & 3) {
    case 0:
      LoadSave::HTTP_Get(url.c_str(), 0, HttpRequestCallback, nullptr, nullptr);
      break;
    case 1:
      LoadSave::HTTP_Post(url.c_str(), "a=1", 3, HttpRequestCallback, nullptr, nullptr);
      break;
    default:
      LoadSave::HTTP_Request(url.c_str(), (mode & 4) != 0 ? "HEAD" : "PUT", "X-Fuzz: 1\r\n", "body", 4,
                             HttpRequestCallback, nullptr, nullptr, 0);
      break;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  Connection connection;
  while (HttpBridge_Pending() > 0 && std::chrono::steady_clock::now() < deadline) {
    HttpBridge_Pump();
    pollfd p{g_listener, POLLIN, 0};
    if (connection.fd < 0 && poll(&p, 1, 0) > 0) connection.fd = accept(g_listener, nullptr, nullptr);
    if (connection.fd >= 0) Serve(connection, answer);
    HttpBridge_Wait(1);
  }
  if (connection.fd >= 0) close(connection.fd);
  HttpBridge_Pump();
  if (HttpBridge_Pending() > 0) std::abort();  // the time limit ends every transfer
  for (HTTP_REQ_CONTEXT* record = g_pHttpHead; record != nullptr; record = record->m_pNext) {
    if (record->m_status != HTTP_STATUS_FINISHED) std::abort();  // one completion per request
    int map = -1;
    record->m_pProcess(record, record->m_pUserData, &map);
    DestroyDsMap(map);
  }
  HttpBridge_Shutdown();
  FINALIZE_Async_Requests();
  FreeAllBuffers();
  FreeAllDataStructures();
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
