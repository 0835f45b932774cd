#pragma once
// An HTTP/1.1 server for the tests, on 127.0.0.1 at a port the system chooses or a given one, serving each
// connection on a thread of its own and closing it after one response. Responses are chosen per path; every
// request received is recorded. A response can stop part-way until the test releases it (slow delivery
// without clocks), echo the request, or close the connection without answering.
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class HttpTestServer {
 public:
  struct Response {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers{};  // sent in this order
    std::string body{};
    bool sendLength = true;          // a "Content-Length" header
    bool echo = false;               // the body is the request: method, CR LF, header lines, CR LF, body
    bool closeWithoutAnswer = false;
    long holdAfter = -1;             // body bytes sent before waiting for Release() (-1: all at once)
  };
  struct Request {
    std::string method, path, body;
    std::vector<std::pair<std::string, std::string>> headers;  // in the order received
  };

  // Listens on `port` (0: one the system chooses); throws std::runtime_error when it cannot.
  explicit HttpTestServer(int port = 0);
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  // "http://127.0.0.1:<port><path>".
  std::string Url(const std::string& path) const;
  void Serve(const std::string& path, Response response);
  // Lets every held response send the rest of its body.
  void Release();
  std::vector<Request> Requests();
  // True once some held response has sent its first part and waits.
  bool Holding();

 private:
  void AcceptLoop();
  void Handle(int socket);

  int listener_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  bool stopping_ = false;
  int holding_ = 0;
  std::map<std::string, Response> routes_;
  std::vector<Request> requests_;
};
