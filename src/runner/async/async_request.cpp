/*
 * Keeps the request list and its records. Each record is built under "HttpMutex", and "DsMutex"
 * for its own ds_map, then takes the next id and is linked at the head or the tail. Posted results
 * and completed requests are records set to finished while the lock is still held, so the dispatch
 * never sees them running. PB_DSMap hands the posted map to the event, and PB_DSMapCleanup frees
 * it and its buffer afterwards. FINALIZE_Async_Requests deletes every record without raising any
 * event.
 */
#include "runner/async/async_request.h"

#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/buffer_table.h"
#include "data/ds_handles.h"
#include "data/ds_map.h"
#include "data/ds_mutex.h"
#include "data/ds_native.h"
#include "runner/event/event_state.h"

HTTP_REQ_CONTEXT* g_pHttpHead = nullptr;
int32_t g_HTTP_ID = 0;
Mutex* g_pHTTPMutex = nullptr;

Mutex* HTTP_GetMutex() {
  // Producers on other threads may be the first users, so creation must itself be race-free.
  static std::once_flag s_once;
  // A function-local static, so the mutex lives until the process exits; g_pHTTPMutex is only ever
  // set inside call_once.
  static ProcessLifetimeMutex s_lock;
  std::call_once(s_once, [] { g_pHTTPMutex = s_lock.Make("HttpMutex"); });
  return g_pHTTPMutex;
}

// Every record, derived ones included, is allocated and freed through the memory manager, so
// records must be released with delete.
void* HTTP_REQ_CONTEXT::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void HTTP_REQ_CONTEXT::operator delete(void* p) { MemoryManager::Free(p); }

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* url, int bufferSize, PFN_HTTP_PROCESS process,
                                   PFN_HTTP_CLEANUP cleanup, void* data, bool atTail)
    : m_pProcess(process), m_pCleanup(cleanup), m_pUserData(data) {
  HTTP_AutoMutex httpLock;
  DS_AutoMutex dsLock;
  if (url != nullptr) m_pURL = QJStrDup(url);
  // Ids count up by one per record under the lock, starting from 0; only FINALIZE_Async_Requests
  // resets the counter.
  m_id = g_HTTP_ID++;
  // A map table or a block the memory manager refuses leaves the request without headers or buffer.
  m_dsMap = DsTable_Make(themaps, FindFreeDsMapIndex());
  if (bufferSize > 0) {
    m_pBuffer = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<size_t>(bufferSize), MX_TAG, false));
    if (m_pBuffer != nullptr) {
      std::memset(m_pBuffer, 0xFF, static_cast<size_t>(bufferSize));
      // The size is recorded only once the block exists, so m_bufferSize never counts bytes that
      // were not allocated.
      m_bufferSize = bufferSize;
    }
  }
  // Tail insertion walks the whole list, one step per record. With an empty list, tail and head
  // are the same place.
  if (atTail && g_pHttpHead != nullptr) {
    HTTP_REQ_CONTEXT* last = g_pHttpHead;
    while (last->m_pNext != nullptr) last = last->m_pNext;
    last->m_pNext = this;
  } else {
    // Head insertion means the next pass visits this record before all older ones.
    m_pNext = g_pHttpHead;
    g_pHttpHead = this;
  }
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
  HTTP_AutoMutex httpLock;
  MemoryManager::Free(m_pBuffer);
  m_pBuffer = nullptr;
  MemoryManager::Free(m_pURL);
  m_pURL = nullptr;
  if (m_dsMap >= 0) {
    // "DsMutex" is taken only when there is a map to destroy, still after "HttpMutex".
    DS_AutoMutex dsLock;
    DsMap_Destroy(m_dsMap);
    m_dsMap = -1;
  }
}

void HTTP_REQ_CONTEXT::SetResponseHeaders(const char* text) {
  if (text == nullptr) return;
  HTTP_AutoMutex httpLock;
  DS_AutoMutex dsLock;
  CDS_Map* map = DsMap_Get(m_dsMap);
  if (map == nullptr) return;
  const std::string all(text);
  // For "Content-Type: text/plain\r\nX" the map gets "Content-Type" = "text/plain", and "X" is
  // skipped because it has no ": ".
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find("\r\n", start);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    // On the last line end is all.size(), so start passes the end and the loop stops. A trailing
    // "\r\n" therefore yields no empty line.
    start = end + 2;
    const size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    map->Add(line.substr(0, colon).c_str(), 0.0, line.substr(colon + 2).c_str());
  }
}

namespace {

void PostFinished(int map, int buffer, int eventNumber) {
  auto* data = static_cast<SPostedEventData*>(MemoryManager::Alloc(sizeof(SPostedEventData), MX_TAG, false));
  *data = SPostedEventData{map, eventNumber, buffer};
  HTTP_AutoMutex lock;  // the record is finished before the dispatch can see it
  auto* record = new HTTP_REQ_CONTEXT(nullptr, 0, PB_DSMap, PB_DSMapCleanup, data, true);
  record->m_status = HTTP_STATUS_FINISHED;
}

void ResetAsyncLoad() { g_HTTP_AsyncLoad = -1; }

}  // namespace

void CreateAsynEventWithDSMap(int map, int eventNumber) { PostFinished(map, -1, eventNumber); }

void CreateAsynEventWithDSMapAndBuffer(int map, int buffer, int eventNumber) {
  PostFinished(map, buffer, eventNumber);
}

HTTP_REQ_CONTEXT* CreateCompletedHTTPRequest(PFN_HTTP_PROCESS process, void* data) {
  HTTP_AutoMutex lock;
  auto* record = new HTTP_REQ_CONTEXT(nullptr, 0, process, nullptr, data, false);
  // At the head, this record is finished in the next pass ahead of every older record.
  record->m_status = HTTP_STATUS_FINISHED;
  return record;
}

int PB_DSMap(HTTP_REQ_CONTEXT*, void* data, int* mapIndex) {
  const auto* posted = static_cast<const SPostedEventData*>(data);
  *mapIndex = posted->map;
  return posted->eventNumber;
}

void PB_DSMapCleanup(HTTP_REQ_CONTEXT* record) {
  auto* posted = static_cast<SPostedEventData*>(record->m_pUserData);
  // Clearing m_pUserData after the free makes a second call do nothing.
  if (posted == nullptr) return;
  DestroyDsMap(posted->map);
  if (posted->buffer >= 0) FreeIBuffer(posted->buffer);
  MemoryManager::Free(posted);
  record->m_pUserData = nullptr;
}

int HttpCreateProgressMap(HTTP_REQ_CONTEXT* record) {
  // "status" is always 1 here; "url" is the record's url, or "" when it has none.
  return CreateDsMap(5, "id", static_cast<double>(record->m_id), nullptr, "status", 1.0, nullptr, "url", 0.0,
                     record->m_pURL != nullptr ? record->m_pURL : "", "contentLength",
                     static_cast<double>(record->m_contentLength), nullptr, "sizeDownloaded",
                     static_cast<double>(record->m_received), nullptr);
}

int HttpCreateUpdateMap(HTTP_REQ_CONTEXT* record, void*, int* mapIndex) {
  *mapIndex = HttpCreateProgressMap(record);
  // 62 is the same progress event the dispatch raises for records reporting progress.
  return 62;
}

// The hook resets async_load when the data structures are all freed, so it no longer names a
// destroyed map.
void INITIALIZE_Async_Requests() { DS_AddFreeAllHook(ResetAsyncLoad); }

void FINALIZE_Async_Requests() {
  HTTP_AutoMutex lock;
  // Each record is unlinked before delete, as the destructor requires. Process callbacks do not
  // run, so no events are raised, but every clean-up runs so posted maps and buffers are freed.
  while (HTTP_REQ_CONTEXT* record = g_pHttpHead) {
    g_pHttpHead = record->m_pNext;
    record->m_pNext = nullptr;
    if (record->m_pCleanup != nullptr) record->m_pCleanup(record);
    delete record;
  }
  // Ids start again from 0 for records made after this.
  g_HTTP_ID = 0;
  g_HTTP_AsyncLoad = -1;
}
