// The host's HTTP client on hostile responses: the input's bytes (after a mode byte) are what a loopback server
// answers, as they are, to a request of the script's kind (bits 0-1 of the mode: http_get, http_post_string or
// http_request), so that the status line, the header lines and the body reach the client's header and body
// callbacks through the transfer library. The server closes each connection after answering; redirects are
// not followed (the limit is 0), so no address but the loopback one is ever reached. The request ends in one
// completion whose event map is built and dropped.
#include <cstdlib>
#include <string>

#include "code/error.h"
#include "data/buffer_table.h"
#include "data/ds_handles.h"
#include "data/ds_native.h"
#include "fuzz_builtins.h"
#include "fuzz_target.h"
#include "host/http_bridge.h"
#include "loopback_http.h"
#include "net/http_request.h"
#include "runner/async/async_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartBuiltins();
  LoopbackHttpPeer* peer = LoopbackHttpPeer::Get();
  if (peer == nullptr) return 0;
  g_fSuppressErrors = true;
  FuzzInput input(data, size);
  const uint8_t mode = input.Byte();
  const std::vector<uint8_t> answer = input.Rest();

  HttpBridge_Init();
  HttpLimits limits;
  limits.totalSeconds = 5;
  limits.lowSpeedSeconds = 2;
  limits.redirects = 0;
  limits.memoryBytes = 1 << 20;
  HttpBridge_SetLimits(limits);
  const std::string url = peer->Url("/fuzz");
  switch (mode & 3) {
    case 0:
      LoadSave::HTTP_Get(url.c_str(), 0, HttpRequestCallback, nullptr, nullptr);
      break;
    case 1:
      LoadSave::HTTP_Post(url.c_str(), "a=1", 3, HttpRequestCallback, nullptr, nullptr);
      break;
    default:
      LoadSave::HTTP_Request(url.c_str(), (mode & 4) != 0 ? "HEAD" : "PUT", "X-Fuzz: 1\r\n", "body", 4,
                             HttpRequestCallback, nullptr, nullptr, 0);
      break;
  }
  peer->Drive(answer);
  if (HttpBridge_Pending() > 0) std::abort();  // the time limit ends every transfer
  for (HTTP_REQ_CONTEXT* record = g_pHttpHead; record != nullptr; record = record->m_pNext) {
    if (record->m_status != HTTP_STATUS_FINISHED) std::abort();  // one completion per request
    int map = -1;
    record->m_pProcess(record, record->m_pUserData, &map);
    DestroyDsMap(map);
  }
  HttpBridge_Shutdown();
  FINALIZE_Async_Requests();
  FreeAllBuffers();
  FreeAllDataStructures();
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
