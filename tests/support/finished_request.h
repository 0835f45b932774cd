#pragma once
// Completing a request as the asynchronous dispatch would once its data has arrived: a record for the address
// with the callbacks and request record, the data and status code filled in, its completion run (the event's
// map through `map`), its clean-up run, and the record unlinked and deleted. Answers the completion's event.
#include <cstring>
#include <string>

#include "runner/async/async_request.h"

inline int CompleteFinishedRequest(const char* url, PFN_HTTP_PROCESS process, PFN_HTTP_CLEANUP cleanup,
                                   void* record, int httpStatus, const std::string& data, int* map) {
  auto* request = new HTTP_REQ_CONTEXT(url, static_cast<int>(data.size()), process, cleanup, record, false);
  if (!data.empty()) std::memcpy(request->m_pBuffer, data.data(), data.size());
  request->m_received = static_cast<int32_t>(data.size());
  request->m_httpStatus = httpStatus;
  const int event = request->m_pProcess(request, request->m_pUserData, map);
  request->m_pCleanup(request);
  g_pHttpHead = request->m_pNext;
  delete request;
  return event;
}
