/*
 * Implements the host's HTTP client on libcurl's multi interface. Get, Post and Request each build
 * one Transfer and add it to a single multi handle. HttpBridge_Pump drives every transfer, reports
 * progress, and hands each finished one to httpResult or to its download callback before freeing
 * it. Bodies are kept in memory, or for HttpBridge_Download streamed into a SafeFileWriter that is
 * committed only on success. Requests reach Get, Post and Request through the client that
 * HttpBridge_Init installs, and each transfer copies g_limits when it starts, so
 * HttpBridge_SetLimits affects only later requests.
 */
#include "host/http_bridge.h"

#include <curl/curl.h>

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "core/safe_file_writer.h"
#include "net/http_request.h"

namespace {

// A "Content-Length" reserves the body up front only up to this; beyond it the body grows as data arrives.
constexpr int64_t kMaxReserve = int64_t{64} << 20;

// One request's state, held in g_transfers from Launch until Release; the easy handle's
// CURLOPT_PRIVATE points back to it.
struct Transfer {
  CURL* easy = nullptr;
  int id = 0;
  bool reportsProgress = false;  // GET only
  std::vector<uint8_t> body;
  std::string headers;  // the final response's "name: value\r\n" lines
  std::string sent;     // the request body, owned for the transfer's life
  curl_slist* headerList = nullptr;
  // This stays -1 when the last response had no Content-Length header.
  int64_t contentLength = -1;
  // This makes the reserve happen once, at the first body chunk.
  bool reserved = false;
  // Once set, this text takes precedence over curl's own error text in the reports.
  const char* failure = nullptr;  // set when the body cannot be kept
  char error[CURL_ERROR_SIZE] = {};
  // A download to a file: the body goes to `file`, and `done` replaces the report to httpResult.
  int handle = 0;
  std::unique_ptr<SafeFileWriter> file;
  // This counts bytes written to the file so far.
  int64_t received = 0;
  std::function<void(int64_t, int64_t)> progress;
  std::function<void(bool, const std::string&)> done;
  int64_t memoryLimit = 0;
  int64_t fileLimit = 0;
};

// Handles start at 1, so 0 can mean "no download", as HttpBridge_Download returns before init and
// as HttpBridge_Cancel ignores.
int g_nextHandle = 1;
HttpLimits g_limits;

CURLM* g_multi = nullptr;
std::vector<Transfer*> g_transfers;

// Returning fewer bytes than offered makes curl abort the transfer with a write error, and
// `failure` then supplies the reported text.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (t->file != nullptr) {
    // With fileLimit 100 and 90 bytes received, a 20-byte chunk fails the download.
    if (t->received + static_cast<int64_t>(bytes) > t->fileLimit) {
      t->failure = "the downloaded file is too large";
      return 0;
    }
    if (!t->file->Write(data, bytes)) {
      t->failure = "unable to write the downloaded file";
      return 0;
    }
    t->received += static_cast<int64_t>(bytes);
    return bytes;
  }
  // The limit is at most INT32_MAX, so the body's size still fits the int passed to httpResult.
  if (static_cast<int64_t>(t->body.size() + bytes) > t->memoryLimit) {
    t->failure = "response body too large";
    return 0;
  }
  try {
    if (!t->reserved) {
      t->reserved = true;
      // curl's announced length is capped at kMaxReserve: a 200 MB announcement reserves 64 MB,
      // and the rest grows as it arrives.
      curl_off_t announced = -1;
      if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK && announced > 0)
        t->body.reserve(static_cast<size_t>(announced < kMaxReserve ? announced : kMaxReserve));
    }
    t->body.insert(t->body.end(), data, data + bytes);
  } catch (const std::bad_alloc&) {
    t->failure = "out of memory for the response body";
    return 0;
  }
  return bytes;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  std::string line(data, bytes);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // Every status line starts a response: only the last one's headers are reported (redirects, 100 Continue).
  if (line.compare(0, 5, "HTTP/") == 0) {
    t->headers.clear();
    t->contentLength = -1;
    return bytes;
  }
  const size_t colon = line.find(':');
  // Lines with no name before a colon, such as the blank line that ends the headers, are skipped.
  if (colon == std::string::npos || colon == 0) return bytes;
  // Whitespace after the colon is dropped and the header rewritten, so "Content-Length:  42"
  // becomes "Content-Length: 42".
  size_t value = colon + 1;
  while (value < line.size() && (line[value] == ' ' || line[value] == '\t')) ++value;
  const std::string name = line.substr(0, colon);
  t->headers += name + ": " + line.substr(value) + "\r\n";
  // strtoll reads the leading digits; a value that is not a number gives 0.
  if (strcasecmp(name.c_str(), "Content-Length") == 0) t->contentLength = std::strtoll(line.c_str() + value, nullptr, 10);
  return bytes;
}

// Every kind of request gets these options; the caller adds its own before Launch.
Transfer* Start(const char* url, int id) {
  auto* t = new Transfer();
  t->id = id;
  t->easy = curl_easy_init();
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, url);
  // This lets HttpBridge_Pump find the Transfer from the finished easy handle.
  curl_easy_setopt(e, CURLOPT_PRIVATE, t);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  // Only http and https are allowed, for the first request and for every redirect.
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t);
  // The buffer lives inside the Transfer, so it lasts as long as the handle.
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  // A server that stalls, trickles, redirects without end or sends without end fails the request.
  curl_easy_setopt(e, CURLOPT_TIMEOUT, g_limits.totalSeconds);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, g_limits.lowSpeedBytes);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, g_limits.lowSpeedSeconds);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, g_limits.redirects);
  t->memoryLimit = std::min<int64_t>(g_limits.memoryBytes, INT32_MAX);
  t->fileLimit = g_limits.fileBytes;
  return t;
}

void SetBody(Transfer* t, const char* body, int length) {
  // The body is copied into `sent` because curl keeps only the pointer given to
  // CURLOPT_POSTFIELDS; a null body or a length of 0 or less sends an empty body.
  t->sent.assign(body != nullptr ? body : "", body != nullptr && length > 0 ? static_cast<size_t>(length) : 0);
  curl_easy_setopt(t->easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->sent.size()));
  curl_easy_setopt(t->easy, CURLOPT_POSTFIELDS, t->sent.data());
}

void Launch(Transfer* t) {
  // The header list is attached once, after every append is done.
  if (t->headerList != nullptr) curl_easy_setopt(t->easy, CURLOPT_HTTPHEADER, t->headerList);
  g_transfers.push_back(t);
  curl_multi_add_handle(g_multi, t->easy);
}

void Get(const char* url, int id) {
  Transfer* t = Start(url, id);
  // Only GET transfers report progress through httpReceiving.
  t->reportsProgress = true;
  Launch(t);
}

void Post(const char* url, const char* body, int length, int id) {
  Transfer* t = Start(url, id);
  SetBody(t, body, length);
  t->headerList = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
  Launch(t);
}

void Request(const char* url, const char* method, const char* headers, const char* body, int length, int id) {
  Transfer* t = Start(url, id);
  const std::string verb = method != nullptr ? method : "";
  // A body is set only for a positive length, so a zero length keeps the request a GET.
  if (length > 0) SetBody(t, body, length);
  if (verb == "HEAD") {
    curl_easy_setopt(t->easy, CURLOPT_NOBODY, 1L);
  } else if (!verb.empty() && verb != (length > 0 ? "POST" : "GET") &&
             verb.find_first_of("\r\n") == std::string::npos) {
    // A custom method is set only when it differs from what curl sends anyway (POST with a body,
    // GET without) and holds no CR or LF; "PUT" with a body is sent as PUT carrying that body.
    curl_easy_setopt(t->easy, CURLOPT_CUSTOMREQUEST, verb.c_str());
  }
  // A line adds a header only when it splits at ": " into a name and a value; a lone CR or LF left in it
  // would start a further line of the request, so such a line is left out.
  const std::string text = headers != nullptr ? headers : "";
  // Lines split at CRLF: "Accept: text/plain\r\nX-A: 1" adds two headers, while "Bad" or "X-Empty:
  // " is dropped because nothing follows ": ".
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    const size_t split = line.find(": ");
    if (split != std::string::npos && split > 0 && split + 2 < line.size() &&
        line.find_first_of("\r\n") == std::string::npos)
      t->headerList = curl_slist_append(t->headerList, line.c_str());
    // Past the last line `end` is the text's size, so `at` moves beyond it and the loop ends.
    at = end + 2;
  }
  Launch(t);
}

// The end of a download to a file: the file replaces any old one only when all of it arrived.
void FinishDownload(Transfer* t, CURLcode code) {
  bool ok = code == CURLE_OK && t->failure == nullptr;
  std::string text;
  if (ok) {
    ok = t->file->Commit();
    if (!ok) text = "unable to write the downloaded file";
  } else {
    t->file->Abandon();
    // The text comes from the callbacks' failure first, then curl's error buffer, then curl's
    // generic text for the code.
    text = t->failure != nullptr ? t->failure : t->error[0] != '\0' ? t->error : curl_easy_strerror(code);
  }
  if (!ok && text.empty()) text = "unknown error";
  // Without a `done` callback the outcome is not reported.
  if (t->done) t->done(ok, text);
}

void Finish(Transfer* t, CURLcode code) {
  if (t->file != nullptr) {
    FinishDownload(t, code);
    return;
  }
  long status = 0;
  char* finalUrl = nullptr;
  // The status and URL are those of the final response, after any redirects.
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &finalUrl);
  if (code == CURLE_OK && t->failure == nullptr) {
    // An empty body is passed as null with length 0.
    httpResult(t->body.empty() ? nullptr : t->body.data(), static_cast<int>(status), t->headers.c_str(), t->id,
               static_cast<int>(t->body.size()), finalUrl);
    return;
  }
  // A transport failure reports HTTP status 0 with its error text as the body.
  std::string text = t->failure != nullptr ? t->failure : t->error[0] != '\0' ? t->error : curl_easy_strerror(code);
  // Even an empty error text reaches the caller as "unknown error".
  if (text.empty()) text = "unknown error";
  httpResult(reinterpret_cast<const uint8_t*>(text.data()), 0, "", t->id, static_cast<int>(text.size()), finalUrl);
}

// The handle leaves the multi handle before it is cleaned up, and the header list it used is freed
// after it.
void Release(Transfer* t) {
  curl_multi_remove_handle(g_multi, t->easy);
  curl_easy_cleanup(t->easy);
  curl_slist_free_all(t->headerList);
  delete t;
}

}  // namespace

void HttpBridge_Init() {
  static std::once_flag s_global;
  // curl_global_init runs once per process, even when Init runs again after Shutdown; the multi
  // handle is remade whenever it is missing.
  std::call_once(s_global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (g_multi == nullptr) g_multi = curl_multi_init();
  static const HttpClient client{Get, Post, Request};
  HTTP_SetClient(&client);
}

void HttpBridge_Pump() {
  if (g_multi == nullptr) return;
  int running = 0;
  // This makes one non-blocking step of all transfers, and the body and header callbacks run
  // inside it.
  curl_multi_perform(g_multi, &running);
  for (Transfer* t : g_transfers)
    if (t->file != nullptr && t->progress && t->received > 0) t->progress(t->received, t->contentLength);
  for (Transfer* t : g_transfers)
    if (t->reportsProgress && !t->body.empty())
      httpReceiving(t->id, static_cast<int>(t->body.size()),
                    t->contentLength > INT32_MAX ? -1 : static_cast<int>(t->contentLength));
  int left = 0;
  // Each finished transfer is reported, taken out of g_transfers and freed in the same pass, so
  // Finish is its last use.
  while (CURLMsg* message = curl_multi_info_read(g_multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
    const CURLcode code = message->data.result;
    Finish(t, code);
    std::erase(g_transfers, t);
    Release(t);
  }
}

void HttpBridge_Wait(int ms) {
  // This blocks for up to `ms` milliseconds or until a transfer has activity; without a multi
  // handle it returns at once.
  if (g_multi != nullptr) curl_multi_poll(g_multi, nullptr, 0, ms, nullptr);
}

int HttpBridge_Download(const char* url, const char* path, std::function<void(int64_t, int64_t)> progress,
                        std::function<void(bool ok, const std::string& error)> done) {
  // Before HttpBridge_Init this returns 0, the "no download" handle.
  if (g_multi == nullptr) return 0;
  Transfer* t = Start(url, 0);
  t->handle = g_nextHandle++;
  t->file = std::make_unique<SafeFileWriter>();
  t->progress = std::move(progress);
  t->done = std::move(done);
  // An HTTP error status fails the transfer with its text ("The requested URL returned error: 404").
  curl_easy_setopt(t->easy, CURLOPT_FAILONERROR, 1L);
  // When the file cannot be started the transfer still runs, and `failure` makes it end as a
  // failure with this text.
  if (!t->file->Begin(path)) t->failure = "unable to write the downloaded file";
  Launch(t);
  return t->handle;
}

void HttpBridge_Cancel(int handle) {
  if (handle == 0) return;
  for (Transfer* t : g_transfers) {
    if (t->handle != handle) continue;
    // Only downloads have a nonzero handle, so `file` exists; the partial file is abandoned and
    // `done` is not called.
    t->file->Abandon();
    std::erase(g_transfers, t);
    Release(t);
    // Returning at once matters, because the erase has invalidated the loop's iterators.
    return;
  }
}

void HttpBridge_SetLimits(const HttpLimits& limits) { g_limits = limits; }

int HttpBridge_Pending() { return static_cast<int>(g_transfers.size()); }

void HttpBridge_Shutdown() {
  // The client is withdrawn first; pending transfers are then freed with no report, and the
  // partial files of downloads are abandoned.
  HTTP_SetClient(nullptr);
  for (Transfer* t : g_transfers) {
    if (t->file != nullptr) t->file->Abandon();
    Release(t);
  }
  g_transfers.clear();
  if (g_multi != nullptr) curl_multi_cleanup(g_multi);
  g_multi = nullptr;
}
