// Seeds of the HTTP completion target: the test server's canned responses fetched with libcurl, each written
// as the report the host's client gives (status, final response headers, final URL, body), for every
// completion; and a transport failure.
#include <curl/curl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "seeds.h"
#include "support/http_test_server.h"

namespace {

struct Fetched {
  long status = 0;
  std::string headers, body, url;
};

size_t KeepBody(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

size_t KeepHeader(char* data, size_t size, size_t count, void* out) {
  auto* text = static_cast<std::string*>(out);
  std::string line(data, size * count);
  if (line.compare(0, 5, "HTTP/") == 0) text->clear();
  else if (line.find(": ") != std::string::npos) *text += line;
  return size * count;
}

Fetched Fetch(const std::string& url) {
  Fetched f;
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, KeepBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &f.body);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, KeepHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &f.headers);
  if (curl_easy_perform(easy) != CURLE_OK) f.body = "Recv failure: Connection reset by peer";
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &f.status);
  char* effective = nullptr;
  curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
  f.url = effective != nullptr ? effective : "";
  curl_easy_cleanup(easy);
  return f;
}

void Word(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> Seed(uint8_t mode, const Fetched& f) {
  std::vector<uint8_t> out{mode};
  Word(out, static_cast<uint32_t>(f.status));
  Word(out, static_cast<uint32_t>(f.body.size()));
  const std::string headers = f.headers.substr(0, 0xFFFF);
  out.push_back(static_cast<uint8_t>(headers.size()));
  out.push_back(static_cast<uint8_t>(headers.size() >> 8));
  out.insert(out.end(), headers.begin(), headers.end());
  const std::string url = f.url.substr(0, 255);
  out.push_back(static_cast<uint8_t>(url.size()));
  out.insert(out.end(), url.begin(), url.end());
  out.insert(out.end(), f.body.begin(), f.body.end());
  return out;
}

}  // namespace

void HttpResultSeeds(SeedSink& out) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  HttpTestServer server;
  server.Serve("/text", {.headers = {{"Content-Type", "text/plain"}}, .body = "hello"});
  server.Serve("/nul", {.body = std::string("ab\0cd", 5)});
  server.Serve("/empty", {.body = ""});
  server.Serve("/moved", {.status = 302, .headers = {{"Location", "/text"}}, .body = "see"});
  server.Serve("/error", {.status = 500, .headers = {{"X-Reason", "broken"}, {"Retry-After", "5"}}, .body = "no"});
  server.Serve("/drop", {.closeWithoutAnswer = true});
  // The server's port changes from run to run; the seeds name a fixed one so they come out the same.
  const std::string root = server.Url("");
  auto fetch = [&](const char* path) {
    Fetched f = Fetch(server.Url(path));
    if (f.url.rfind(root, 0) == 0) f.url = "http://127.0.0.1:8080" + f.url.substr(root.size());
    return f;
  };
  for (const char* path : {"/text", "/nul", "/empty", "/moved", "/error", "/missing"}) {
    const Fetched f = fetch(path);
    for (uint8_t mode : {0, 1, 2, 3}) out.Add(Seed(mode, f));
  }
  // A transport failure: status 0, the error text as body, no final URL.
  Fetched failed = fetch("/drop");
  failed.status = 0;
  out.Add(Seed(3 | 8, failed));
}

// Seeds of the HTTP response target: whole answers as a server sends them (a body with its length, a chunked
// body, a redirect, headers without a body, a cut answer), for each kind of request.
void HttpResponseSeeds(SeedSink& out) {
  const std::string answers[] = {
      "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
      "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n",
      "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\nX-A: 1\r\nX-B:\t2\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\ncut short",
      "HTTP/1.0 200 OK\r\n\r\nbody until the connection closes",
  };
  for (const std::string& answer : answers)
    for (uint8_t mode : {0, 1, 2, 6}) out.Add(mode, answer);
}
