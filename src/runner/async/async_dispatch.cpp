/*
 * Turns finished records of the request list into asynchronous "other" events once per step.
 * HandleAsyncEvents walks the list under both locks and lets each active record's visit callback
 * move it forward. Finished records go to Finish and records reporting progress go to
 * ReportProgress. Both expose a map through g_HTTP_AsyncLoad only while the event runs, then
 * destroy it. HandleWebEvent runs an event on every instance that has it, limited to the numbers
 * this pass dispatches.
 */
#include "runner/async/async_dispatch.h"

#include "data/ds_map.h"
#include "data/ds_mutex.h"
#include "platform/platform_lifecycle.h"
#include "runner/async/async_request.h"
#include "runner/event/event_perform.h"
#include "runner/event/event_state.h"
#include "runner/instance/instance.h"
#include "runner/step/event_pass.h"

namespace {

constexpr int kFirstAsyncEvent = 60;
constexpr int kLastAsyncEvent = 75;
constexpr int kProgressEvent = 62;

bool DispatchedHere(int number) {
  return number >= kFirstAsyncEvent && number <= kLastAsyncEvent && number != 65 && number != 66 && number != 68;
}

// Destroys the map async_load names (if any) and resets async_load.
void DropAsyncLoad() {
  if (g_HTTP_AsyncLoad >= 0) DsMap_Destroy(g_HTTP_AsyncLoad);
  g_HTTP_AsyncLoad = -1;
}

// Unlinks `record` (whose predecessor is `previous`, null at the head).
void Unlink(HTTP_REQ_CONTEXT* previous, HTTP_REQ_CONTEXT* record) {
  if (previous == nullptr)
    g_pHttpHead = record->m_pNext;
  else
    previous->m_pNext = record->m_pNext;
  record->m_pNext = nullptr;
}

// The process callback may leave the map untouched, so async_load is reset to -1 first. A returned
// number below 60 raises no event, but any map the callback wrote is still dropped before the
// clean-up and delete.
void Finish(HTTP_REQ_CONTEXT* record) {
  g_HTTP_AsyncLoad = -1;
  if (record->m_pProcess != nullptr) {
    const int number = record->m_pProcess(record, record->m_pUserData, &g_HTTP_AsyncLoad);
    // A number of 60 or more that DispatchedHere rejects, such as 66, still reaches
    // HandleWebEvent, which then runs nothing.
    if (number >= kFirstAsyncEvent) HandleWebEvent(number);
  }
  DropAsyncLoad();
  if (record->m_pCleanup != nullptr) record->m_pCleanup(record);
  delete record;
}

// The progress map is built here, not by the record's process callback; a record without a process
// callback raises no progress event.
void ReportProgress(HTTP_REQ_CONTEXT* record) {
  g_HTTP_AsyncLoad = -1;
  if (record->m_pProcess != nullptr) {
    g_HTTP_AsyncLoad = HttpCreateProgressMap(record);
    HandleWebEvent(kProgressEvent);
  }
  DropAsyncLoad();
}

}  // namespace

void HandleWebEvent(int number) {
  if (!DispatchedHere(number)) return;
  ForEachInstanceWithEvent(EVENT_OTHER, number, BeginEventPass(), [number](CInstance* inst) {
    Perform_Event_Object_ASync(inst, inst, inst->i_objectindex, EVENT_OTHER, number);
  });
}

void HandleAsyncEvents() {
  Push_DispatchEvents();
  ProcessZSLCallbacks();
  // "HttpMutex" is taken before "DsMutex", the only order any code uses for the pair.
  HTTP_AutoMutex httpLock;
  DS_AutoMutex dsLock;
  HTTP_REQ_CONTEXT* previous = nullptr;
  for (HTTP_REQ_CONTEXT* record = g_pHttpHead; record != nullptr;) {
    // Inactive records stay in the list untouched and still count as the predecessor for
    // unlinking.
    if (!record->m_active) {
      previous = record;
      record = record->m_pNext;
      continue;
    }
    if (record->m_pVisit != nullptr) record->m_pVisit(record);
    if (record->m_status == HTTP_STATUS_FINISHED) {
      Unlink(previous, record);
      Finish(record);
      // Finish runs game code that may add or remove records, so the saved predecessor may be
      // stale. Restarting from the head avoids that, and records before it are visited again.
      previous = nullptr;
      record = g_pHttpHead;
      continue;
    }
    if (record->m_status == HTTP_STATUS_PROGRESS) ReportProgress(record);
    previous = record;
    record = record->m_pNext;
  }
}
