#pragma once
// HTTP requests: the records of the asynchronous request list that a request makes, the hand-over to the
// host's HTTP client, the client's completion and progress reports, and the completions that turn a finished
// request into the asynchronous HTTP event (62) with its ds_map.
//
// The client lives in the host, on the floor above; it registers its three calls here at start-up. Until one
// is registered a request is made and queued but never sent.
#include <cstdint>

#include "data/load_save.h"
#include "runner/async/async_request.h"

// The host's HTTP client. Each call starts a request reported later, on the main thread, through
// `httpReceiving` (GET only) and exactly one `httpResult` with the same id. Bodies are given with their length
// (they may hold NUL bytes).
struct HttpClient {
  void (*get)(const char* url, int id);
  void (*post)(const char* url, const char* body, int length, int id);
  // `headers`: "name: value" lines each ended by CR LF.
  void (*request)(const char* url, const char* method, const char* headers, const char* body, int length, int id);
};
// Registers the client (copied); null removes it.
void HTTP_SetClient(const HttpClient* client);
bool HTTP_HasClient();

// The request makers LoadSave::HTTP_Get, HTTP_Post and HTTP_Request (data/load_save.h) are defined here.

// The client's report that the body of request `id` is arriving: the record goes to receiving (3) with the
// bytes so far and the announced length (-1 unknown), so the step reports progress.
void httpReceiving(int id, int received, int contentLength);
// The client's completion of request `id`: status done (7), the HTTP status, the response headers ("name:
// value" lines ended by CR LF) into the record's map, the final URL (when given) as the record's url, and the
// body (when given) into the record's buffer. A transport failure comes with status 0 and its error text as
// body. A body the record cannot hold fails the request (status 0, no body).
void httpResult(const uint8_t* body, int httpStatus, const char* headers, int id, int length, const char* finalUrl);

// The completions of the script's requests; each answers 62 with a new ds_map through `map`.
// Keys "id", "url", "result" (the body as text), "http_status", "response_headers", "status".
int HttpRequestCallback(HTTP_REQ_CONTEXT* record, void* data, int* map);
// Writes the body to the file whose full path is the user data; "result" is that path, "status" 0 when the
// file was written.
int HttpGetFileCallback(HTTP_REQ_CONTEXT* record, void* data, int* map);
// Copies the body into the buffer whose index is the user data, at its position, growing it; "result" the
// new position, with "contentLength" and "sizeDownloaded".
int HttpBufferRequestCallback(HTTP_REQ_CONTEXT* record, void* data, int* map);

// Replaces the placeholders of the http_* built-ins.
void RegisterHttpFunctions();
