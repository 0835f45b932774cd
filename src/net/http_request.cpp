/*
 * Implements the script HTTP functions on top of a client supplied by the host. Each call makes a
 * request record, whose id is the call's result, and passes the URL, body and id to the client's
 * matching hook when one is registered. The host reports progress through httpReceiving and
 * completion through httpResult, which find records by id under the HTTP mutex and store the
 * status, headers, final URL and body bytes. The process callback chosen when the request was made
 * builds a result map from the record (text result, written file or filled buffer) and returns
 * event number 62.
 */
#include "net/http_request.h"

#include <cstring>
#include <string>

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/error.h"
#include "code/function_table.h"
#include "code/string_functions.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/ds_map.h"
#include "data/ds_mutex.h"
#include "data/ds_native.h"
#include "data/load_save.h"

namespace {

// The receive buffer size every record starts with; httpResult swaps in a larger buffer when a
// body is longer.
constexpr int kRequestBuffer = 131072;
constexpr int kHttpEvent = 62;
constexpr int kMaxSavePath = 1024;

// Copy of the host's hook table; g_hasClient tells a set client from the zeroed default. Without a
// client, each request still gets a record and an id, but nothing is sent.
HttpClient g_client{};
bool g_hasClient = false;

HTTP_REQ_CONTEXT* FindRecord(int id) {
  for (HTTP_REQ_CONTEXT* record = g_pHttpHead; record != nullptr; record = record->m_pNext)
    if (record->m_id == id) return record;
  return nullptr;
}

const char* UrlOf(const HTTP_REQ_CONTEXT* record) { return record->m_pURL != nullptr ? record->m_pURL : ""; }

// A request arrived when bytes came with a status; a transport failure (status 0) carries only its error text.
bool Arrived(const HTTP_REQ_CONTEXT* record) {
  return record->m_pBuffer != nullptr && record->m_received > 0 && record->m_httpStatus != 0;
}

void FreeUserData(HTTP_REQ_CONTEXT* record) {
  MemoryManager::Free(record->m_pUserData);
  record->m_pUserData = nullptr;
}

// The record's received bytes as text ending at the first NUL.
std::string BodyText(const HTTP_REQ_CONTEXT* record) {
  if (record->m_pBuffer == nullptr || record->m_received <= 0) return {};
  const auto* text = reinterpret_cast<const char*>(record->m_pBuffer);
  return std::string(text, strnlen(text, static_cast<size_t>(record->m_received)));
}

// The text of a header entry's key or value: strings as they are, numbers as the script prints them; false for
// any other kind.
bool HeaderText(const RValue& value, std::string* out) {
  if (value.kind == VALUE_STRING) {
    const char* text = value.pRefString != nullptr ? value.pRefString->m_thing : nullptr;
    *out = text != nullptr ? text : "";
    return true;
  }
  if (value.kind != VALUE_REAL && value.kind != VALUE_INT32 && value.kind != VALUE_INT64) return false;
  // Numbers are turned into text by QJZSL_string, and that returned text is freed here once
  // copied.
  char* text = QJZSL_string(value);
  *out = text != nullptr ? text : "";
  MemoryManager::Free(text);
  return true;
}

// A CR or LF in a method or header would end its line and let the text add lines of its own to the request.
bool BreaksLine(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

MX_BUILTIN(F_HttpGet) {
  const char* url = ArgString(argc, args, 0);
  Result_SetReal(result, HTTP_IsAddress(url) ? LoadSave::HTTP_Get(url, 0, HttpRequestCallback, nullptr, nullptr) : -1);
}

MX_BUILTIN(F_HttpPostString) {
  const char* url = ArgString(argc, args, 0);
  const char* body = ArgString(argc, args, 1);
  if (!HTTP_IsAddress(url)) return Result_SetReal(result, -1);
  // A missing body is sent as an empty body of length 0.
  if (body == nullptr) body = "";
  Result_SetReal(result, LoadSave::HTTP_Post(url, body, static_cast<int>(std::strlen(body)), HttpRequestCallback,
                                             nullptr, nullptr));
}

MX_BUILTIN(F_HttpGetFile) {
  const char* url = ArgString(argc, args, 0);
  const char* name = ArgString(argc, args, 1);
  if (!HTTP_IsAddress(url)) return Result_SetReal(result, -1);
  char path[kMaxSavePath];
  // A name the save area refuses (one leading out of it) keeps an empty path: nothing is written.
  if (name == nullptr || !LoadSave::_GetSaveFileName(path, sizeof path, name)) path[0] = '\0';
  // Its folders are made before the request starts, where a save's folders may be made.
  if (path[0] != '\0') EnsureDirectoryIsCreated(path);
  // The path copy becomes the record's data, read by HttpGetFileCallback as the target file, with
  // FreeUserData passed to release it.
  Result_SetReal(result, LoadSave::HTTP_Get(url, 0, HttpGetFileCallback, FreeUserData, QJStrDup(path)));
}

// Builds the method, header block and body for HTTP_Request. The body is either a string or a
// buffer index. A buffer with a nonzero position sends its bytes up to that position. A buffer at
// position 0 sends no body and instead receives the response: its index rides along as the
// record's data for HttpBufferRequestCallback.
MX_BUILTIN(F_HttpRequest) {
  const char* url = ArgString(argc, args, 0);
  const char* method = ArgString(argc, args, 1);
  const int mapIndex = ArgInt32(argc, args, 2);
  const RValue* body = ArgValue(argc, args, 3);
  if (!HTTP_IsAddress(url)) return Result_SetReal(result, -1);
  if (method != nullptr && BreaksLine(method)) {
    Error_Show_Action("http_request: the method holds a line break", false);
    return Result_SetReal(result, -1);
  }
  std::string bodyText;
  PFN_HTTP_PROCESS process = HttpRequestCallback;
  void* target = nullptr;
  if (body->kind == VALUE_STRING) {
    HeaderText(*body, &bodyText);
  } else {
    const int index = ArgInt32(argc, args, 3);
    IBuffer* buffer = GetIBuffer(index);
    if (buffer == nullptr) {
      Error_Show_Action("Illegal Buffer Index", false);
      return Result_SetReal(result, -1);
    }
    if (buffer->m_Position != 0) {
      // The bytes before the position are the body, NUL bytes included.
      bodyText.assign(reinterpret_cast<const char*>(buffer->m_pData), static_cast<size_t>(buffer->m_Position));
    } else {
      process = HttpBufferRequestCallback;
      target = reinterpret_cast<void*>(static_cast<intptr_t>(index));
    }
  }
  std::string headers;
  bool brokenLine = false;
  {
    // The map is read under the data-structure mutex. Each entry whose key and value are strings
    // or numbers becomes one "name: value\r\n" line; for example Accept and text/plain give
    // "Accept: text/plain\r\n". Entries of any other kind are skipped.
    DS_AutoMutex dsLock;
    CDS_Map* map = GetDsMap(mapIndex);
    if (map == nullptr) {
      Error_Show_Action("Data structure with index does not exist.", false);
      return Result_SetReal(result, -1);
    }
    for (const RValue* key = map->FindFirst(); key != nullptr; key = map->FindNext(key)) {
      const MapStore* entry = map->Find(key);
      std::string name, value;
      if (entry == nullptr || !HeaderText(entry->m_key, &name) || !HeaderText(entry->m_value, &value)) continue;
      // Scanning goes on after a line break is found; the request is refused only after the lock
      // has been released.
      brokenLine = brokenLine || BreaksLine(name) || BreaksLine(value);
      headers += name + ": " + value + "\r\n";
    }
  }
  if (brokenLine) {
    Error_Show_Action("http_request: a header name or value holds a line break", false);
    return Result_SetReal(result, -1);
  }
  // A null method is sent as empty text. The body goes by pointer and length, so NUL bytes from a
  // buffer body survive.
  Result_SetReal(result, LoadSave::HTTP_Request(url, method != nullptr ? method : "", headers.c_str(),
                                                bodyText.data(), static_cast<int>(bodyText.size()), process,
                                                nullptr, target, 0));
}

// The cross-origin setting always reads as empty text, and setting it does nothing.
MX_BUILTIN(F_HttpGetRequestCrossOrigin) { QJCreateString(&result, ""); }
MX_BUILTIN(F_HttpSetRequestCrossOrigin) {}

}  // namespace

// A null client zeroes the table and marks none set; otherwise the table is copied, so the
// caller's struct need not outlive the call.
void HTTP_SetClient(const HttpClient* client) {
  g_hasClient = client != nullptr;
  g_client = client != nullptr ? *client : HttpClient{};
}
bool HTTP_HasClient() { return g_hasClient; }

bool HTTP_IsAddress(const char* url) {
  return url != nullptr && (std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0);
}

// The record, and with it the returned id, is made before the hook runs; the unnamed argument is
// ignored.
int LoadSave::HTTP_Get(const char* url, int, PFN_HTTP_PROCESS process, PFN_HTTP_CLEANUP cleanup, void* data) {
  auto* record = new HTTP_REQ_CONTEXT(url, kRequestBuffer, process, cleanup, data, false);
  const int id = record->m_id;
  if (g_hasClient && g_client.get != nullptr) g_client.get(url, id);
  return id;
}

int LoadSave::HTTP_Post(const char* url, const char* body, int length, PFN_HTTP_PROCESS process,
                        PFN_HTTP_CLEANUP cleanup, void* data) {
  auto* record = new HTTP_REQ_CONTEXT(url, kRequestBuffer, process, cleanup, data, false);
  const int id = record->m_id;
  if (g_hasClient && g_client.post != nullptr) g_client.post(url, body, length, id);
  return id;
}

int LoadSave::HTTP_Request(const char* url, const char* method, const char* headers, const char* body, int length,
                           PFN_HTTP_PROCESS process, PFN_HTTP_CLEANUP cleanup, void* data, int) {
  auto* record = new HTTP_REQ_CONTEXT(url, kRequestBuffer, process, cleanup, data, false);
  const int id = record->m_id;
  if (g_hasClient && g_client.request != nullptr) g_client.request(url, method, headers, body, length, id);
  return id;
}

// Unknown ids and finished records are ignored, so a late progress report cannot overwrite a
// result.
void httpReceiving(int id, int received, int contentLength) {
  HTTP_AutoMutex lock;
  HTTP_REQ_CONTEXT* record = FindRecord(id);
  if (record == nullptr || record->m_status == HTTP_STATUS_FINISHED) return;
  record->m_status = HTTP_STATUS_PROGRESS;
  record->m_received = received;
  record->m_contentLength = contentLength;
}

// Updates every record with this id. The received count is reset first, so a result without a body
// leaves 0 bytes. So does a failed allocation of a larger buffer, which also forces status 0 so
// the result reads as a transport failure. The buffer is replaced only when too small: a length of
// 200000 exceeds 131072 and gets a buffer of exactly 200000 bytes.
void httpResult(const uint8_t* body, int httpStatus, const char* headers, int id, int length, const char* finalUrl) {
  HTTP_AutoMutex lock;
  for (HTTP_REQ_CONTEXT* record = g_pHttpHead; record != nullptr; record = record->m_pNext) {
    if (record->m_id != id) continue;
    record->m_status = HTTP_STATUS_FINISHED;
    record->m_httpStatus = httpStatus;
    {
      // Setting the headers also takes the data-structure mutex, nested inside the HTTP mutex.
      DS_AutoMutex dsLock;
      record->SetResponseHeaders(headers);
    }
    if (finalUrl != nullptr) {
      MemoryManager::Free(record->m_pURL);
      record->m_pURL = QJStrDup(finalUrl);
    }
    record->m_received = 0;
    if (body == nullptr || length <= 0) continue;
    if (record->m_bufferSize < length) {
      auto* bigger = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<size_t>(length), MX_TAG, false));
      if (bigger == nullptr) {
        record->m_httpStatus = 0;
        continue;
      }
      MemoryManager::Free(record->m_pBuffer);
      record->m_pBuffer = bigger;
    }
    std::memcpy(record->m_pBuffer, body, static_cast<size_t>(length));
    record->m_bufferSize = record->m_received = length;
  }
}

// Six entries: id, url, the body text as result, http_status, response_headers (the record's
// header map) and status, which is 0 when the response arrived and -1 otherwise. A transport
// failure without error text reports unknown error.
int HttpRequestCallback(HTTP_REQ_CONTEXT* record, void*, int* map) {
  std::string text = BodyText(record);
  if (record->m_httpStatus == 0 && text.empty()) text = "unknown error";
  *map = CreateDsMap(6, "id", static_cast<double>(record->m_id), nullptr, "url", 0.0, UrlOf(record), "result", 0.0,
                     text.c_str(), "http_status", static_cast<double>(record->m_httpStatus), nullptr,
                     "response_headers", static_cast<double>(record->m_dsMap), nullptr, "status",
                     Arrived(record) ? 0.0 : -1.0, nullptr);
  return kHttpEvent;
}

// The result entry holds the target path. Status is 0 only when the response arrived, a path was
// kept and the file write succeeded.
int HttpGetFileCallback(HTTP_REQ_CONTEXT* record, void* data, int* map) {
  const char* path = data != nullptr ? static_cast<const char*>(data) : "";
  const bool written = Arrived(record) && path[0] != '\0' &&
                       LoadSave::_WriteFile(path, record->m_pBuffer, record->m_received);
  *map = CreateDsMap(6, "id", static_cast<double>(record->m_id), nullptr, "url", 0.0, UrlOf(record), "result", 0.0,
                     path, "http_status", static_cast<double>(record->m_httpStatus), nullptr, "response_headers",
                     static_cast<double>(record->m_dsMap), nullptr, "status", written ? 0.0 : -1.0, nullptr);
  return kHttpEvent;
}

// Copies the body into the script's buffer at its current position. The result entry is the
// position after the copy: the returned end, which also becomes the buffer's position. It stays
// the old position when nothing arrived or the copy failed, and is -1 without a buffer.
// contentLength and sizeDownloaded both report the received count.
int HttpBufferRequestCallback(HTTP_REQ_CONTEXT* record, void* data, int* map) {
  IBuffer* buffer = GetIBuffer(static_cast<int>(reinterpret_cast<intptr_t>(data)));
  bool copied = false;
  double position = -1;
  if (buffer != nullptr) {
    position = buffer->m_Position;
    if (Arrived(record)) {
      const int end = IBuffer::CopyMemoryToBuffer(buffer, record->m_pBuffer, record->m_received, 0,
                                                  record->m_received, buffer->m_Position, true, false, false);
      if (end >= 0) {
        buffer->m_Position = end;
        position = end;
        copied = true;
      }
    }
  }
  const double length = record->m_received;
  *map = CreateDsMap(8, "id", static_cast<double>(record->m_id), nullptr, "url", 0.0, UrlOf(record), "result",
                     position, nullptr, "http_status", static_cast<double>(record->m_httpStatus), nullptr,
                     "response_headers", static_cast<double>(record->m_dsMap), nullptr, "contentLength", length,
                     nullptr, "sizeDownloaded", length, nullptr, "status", copied ? 0.0 : -1.0, nullptr);
  return kHttpEvent;
}

// Replaces the six HTTP script functions with the versions above.
void RegisterHttpFunctions() {
  Function_Replace("http_get", F_HttpGet);
  Function_Replace("http_post_string", F_HttpPostString);
  Function_Replace("http_get_file", F_HttpGetFile);
  Function_Replace("http_request", F_HttpRequest);
  Function_Replace("http_get_request_crossorigin", F_HttpGetRequestCrossOrigin);
  Function_Replace("http_set_request_crossorigin", F_HttpSetRequestCrossOrigin);
}
