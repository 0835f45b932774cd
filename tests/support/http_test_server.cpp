/*
 * Serves HTTP on loopback. The constructor listens and starts an acceptor thread that polls the
 * socket and starts one worker thread per connection. Each worker reads one request, records it,
 * looks up its path's response under the shared mutex, writes one reply and closes the socket. The
 * mutex guards the routes, the recorded requests, the workers, the flags and the held count. The
 * destructor stops the acceptor, releases any held worker, joins all the threads and closes the
 * listener.
 */
#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

bool SendAll(int socket, const char* data, size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL stops a peer that has closed from raising SIGPIPE; send fails instead and the
    // function returns false. A partial send advances the pointer until every byte is out.
    const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

HttpTestServer::HttpTestServer(int port) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  // A given port is taken again at once after an earlier run's connections (still in TIME_WAIT).
  const int reuse = 1;
  if (port != 0 && listener_ >= 0) ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 64) != 0) {
    if (listener_ >= 0) ::close(listener_);
    throw std::runtime_error("test server: cannot listen on 127.0.0.1");
  }
  // With port 0 the system chose the port during bind; getsockname reads it back.
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // libcurl must not send loopback requests to a proxy from the environment.
  ::setenv("NO_PROXY", "127.0.0.1", 1);
  ::setenv("no_proxy", "127.0.0.1", 1);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // release_ is set too, so workers waiting mid-body finish sending and can be joined.
    release_ = true;
  }
  released_.notify_all();
  // The acceptor is joined first, so no new worker can join workers_ while the workers are being
  // joined.
  acceptor_.join();
  for (std::thread& worker : workers_) worker.join();
  ::close(listener_);
}

std::string HttpTestServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpTestServer::Serve(const std::string& path, Response response) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(response);
}

void HttpTestServer::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    release_ = true;
  }
  released_.notify_all();
}

std::vector<HttpTestServer::Request> HttpTestServer::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

bool HttpTestServer::Holding() {
  std::lock_guard<std::mutex> lock(mutex_);
  return holding_ > 0;
}

void HttpTestServer::AcceptLoop() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
    }
    pollfd waiting{listener_, POLLIN, 0};
    // The poll's limit only bounds how late the loop sees the stop flag.
    if (::poll(&waiting, 1, 20) <= 0) continue;
    const int socket = ::accept(listener_, nullptr, nullptr);
    if (socket < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    workers_.emplace_back([this, socket] {
      Handle(socket);
      ::close(socket);
    });
  }
}

void HttpTestServer::Handle(int socket) {
  std::string data;
  char chunk[65536];
  size_t headerEnd;
  // Reads until the blank line that ends the headers. A peer that closes before then ends the
  // handler with nothing recorded.
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    const ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
    if (got <= 0) return;
    data.append(chunk, static_cast<size_t>(got));
  }
  Request request;
  const std::string head = data.substr(0, headerEnd);
  size_t lineEnd = head.find("\r\n");
  const std::string first = head.substr(0, lineEnd);
  const size_t space = first.find(' ');
  request.method = first.substr(0, space);
  // The path is the text between the first and second spaces: "GET /a HTTP/1.1" gives method GET
  // and path /a.
  request.path = first.substr(space + 1, first.find(' ', space + 1) - space - 1);
  size_t contentLength = 0;
  while (lineEnd != std::string::npos) {
    const size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
    const size_t colon = line.find(": ");
    // A line without ": " is skipped, so names and values are split only at a colon followed by a
    // space.
    if (colon == std::string::npos) continue;
    request.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    if (strcasecmp(request.headers.back().first.c_str(), "Content-Length") == 0)
      contentLength = std::strtoul(request.headers.back().second.c_str(), nullptr, 10);
  }
  // Bytes already read past the headers start the body; more are read until Content-Length is
  // reached or the peer closes.
  request.body = data.substr(headerEnd + 4);
  while (request.body.size() < contentLength) {
    const ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
    if (got <= 0) break;
    request.body.append(chunk, static_cast<size_t>(got));
  }
  Response response;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Requests for unknown paths and requests whose response closes without answering are recorded
    // too.
    requests_.push_back(request);
    auto route = routes_.find(request.path);
    if (route != routes_.end()) {
      response = route->second;
    } else {
      response.status = 404;
      response.body = "missing";
    }
  }
  if (response.closeWithoutAnswer) return;
  if (response.echo) {
    response.body = request.method + "\r\n";
    for (const auto& [name, value] : request.headers) response.body += name + ": " + value + "\r\n";
    response.body += "\r\n" + request.body;
  }
  std::string text = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
  for (const auto& [name, value] : response.headers) text += name + ": " + value + "\r\n";
  // Without this header the client can only find the end of the body by the close that follows.
  if (response.sendLength) text += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  text += "Connection: close\r\n\r\n";
  if (!SendAll(socket, text.data(), text.size())) return;
  // A HEAD reply sends the headers, including the full body's length, but no body.
  if (request.method == "HEAD") return;
  size_t part = response.body.size();
  // Example: holdAfter 3 on a 10-byte body sends 3 bytes, waits for Release, then sends the other
  // 7. A holdAfter of 10 or more sends everything at once.
  if (response.holdAfter >= 0 && static_cast<size_t>(response.holdAfter) < part)
    part = static_cast<size_t>(response.holdAfter);
  if (!SendAll(socket, response.body.data(), part)) return;
  if (part < response.body.size()) {
    std::unique_lock<std::mutex> lock(mutex_);
    ++holding_;
    // holding_ is raised under the lock before the wait, so Holding() can see the wait. The lock
    // is dropped before the rest is sent.
    released_.wait(lock, [this] { return release_; });
    --holding_;
    lock.unlock();
    SendAll(socket, response.body.data() + part, response.body.size() - part);
  }
}
