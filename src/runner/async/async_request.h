#pragma once
// The asynchronous request list: every result that finishes outside the step (file and buffer requests,
// dialogs, audio, platform services, extensions) is a record in one list, completed by its producer on any
// thread and turned into an asynchronous event by the step (runner/async/async_dispatch.h).
//
// Locks: the list and every record's fields are guarded by the recursive "HttpMutex". ds_map work done while
// it is held also takes "DsMutex", always after "HttpMutex"; nothing takes them in the other order.
#include <cstddef>
#include <cstdint>

#include "core/mutex.h"

struct HTTP_REQ_CONTEXT;

// Called once when the record is finished: writes the map of the event (or leaves it) and returns the event
// number (60 or more raises that asynchronous event).
using PFN_HTTP_PROCESS = int (*)(HTTP_REQ_CONTEXT* record, void* data, int* mapIndex);
// Called after the event, before the record is deleted.
using PFN_HTTP_CLEANUP = void (*)(HTTP_REQ_CONTEXT* record);
// Called on every visit of the dispatch, before the status is looked at.
using PFN_HTTP_VISIT = void (*)(HTTP_REQ_CONTEXT* record);

// Record states.
enum : int {
  HTTP_STATUS_RUNNING = 1,
  HTTP_STATUS_PROGRESS = 3,  // receiving: progress is reported once per step until the record is finished
  HTTP_STATUS_FINISHED = 7,
};

// One pending or finished request.
struct HTTP_REQ_CONTEXT {
  // Makes a record (active, running, the next id, status code 200, content length -1, a new ds_map of its
  // own, a result area of `bufferSize` bytes filled with 0xFF when the size is above 0) and links it into
  // the list: at the tail when `atTail` and the list is not empty, else at the head. Takes "HttpMutex",
  // then "DsMutex".
  HTTP_REQ_CONTEXT(const char* url, int bufferSize, PFN_HTTP_PROCESS process, PFN_HTTP_CLEANUP cleanup,
                   void* data, bool atTail);
  // Frees the result area and the url; destroys the record's ds_map (under "HttpMutex", then "DsMutex").
  // The record must already be out of the list.
  virtual ~HTTP_REQ_CONTEXT();
  HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
  HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;
  static void* operator new(size_t size);
  static void operator delete(void* p);

  // Adds each "key: value" line of the text (lines end at "\r\n"; the key is the text before the first
  // ": ") to the record's ds_map as a string; other lines are ignored, a null text does nothing.
  void SetResponseHeaders(const char* text);

  HTTP_REQ_CONTEXT* m_pNext = nullptr;
  bool m_active = true;
  int32_t m_status = HTTP_STATUS_RUNNING;
  PFN_HTTP_PROCESS m_pProcess = nullptr;
  PFN_HTTP_CLEANUP m_pCleanup = nullptr;
  PFN_HTTP_VISIT m_pVisit = nullptr;
  void* m_pUserData = nullptr;
  char* m_pURL = nullptr;
  int32_t m_id = 0;
  int32_t m_httpStatus = 200;
  int32_t m_dsMap = -1;
  int32_t m_reserved = 0;
  uint8_t* m_pBuffer = nullptr;
  int32_t m_bufferSize = 0;
  int32_t m_received = 0;
  int32_t m_contentLength = -1;
};

// The head of the request list, and the next request id (from 0).
extern HTTP_REQ_CONTEXT* g_pHttpHead;
extern int32_t g_HTTP_ID;
extern Mutex* g_pHTTPMutex;

// Creates "HttpMutex" once (safe when several threads need it first at the same time) and returns it.
Mutex* HTTP_GetMutex();

// Scoped holder of "HttpMutex".
class HTTP_AutoMutex : public MutexLock {
 public:
  HTTP_AutoMutex() : MutexLock(HTTP_GetMutex()) {}
};

// The user data of a posted result: the event's map, its number and a buffer freed after it (-1: none).
struct SPostedEventData {
  int32_t map;
  int32_t eventNumber;
  int32_t buffer;
};

// Posts a finished result: a record at the tail of the list whose event `eventNumber` carries `map`; the
// map (and the buffer) are destroyed after the event. Any thread.
void CreateAsynEventWithDSMap(int map, int eventNumber);
void CreateAsynEventWithDSMapAndBuffer(int map, int buffer, int eventNumber);
// A finished record at the head of the list with the given process callback and no clean-up.
HTTP_REQ_CONTEXT* CreateCompletedHTTPRequest(PFN_HTTP_PROCESS process, void* data);

// Process callback of posted results: the posted map through `mapIndex`, the posted event number.
int PB_DSMap(HTTP_REQ_CONTEXT* record, void* data, int* mapIndex);
// Clean-up of posted results: destroys the posted map, frees the posted buffer, deletes the posted data.
void PB_DSMapCleanup(HTTP_REQ_CONTEXT* record);
// The progress map of a record: "id", "status" = 1, "url", "contentLength", "sizeDownloaded" (numbers as
// reals). Returns its handle.
int HttpCreateProgressMap(HTTP_REQ_CONTEXT* record);
// Process callback reporting progress: the progress map through `mapIndex`, event 62.
int HttpCreateUpdateMap(HTTP_REQ_CONTEXT* record, void* data, int* mapIndex);

// Registers the reset of the async_load map with the data structures' tear-down.
void INITIALIZE_Async_Requests();
// Unlinks every record, runs its clean-up and deletes it (shutdown and tests).
void FINALIZE_Async_Requests();
