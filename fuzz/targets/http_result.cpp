// The HTTP client's completion report: arbitrary body, header text, status, length and final URL handed to
// httpResult for a queued request, then the completions of the script's requests build their event maps.
//
// Input: a mode byte (bits 0-1: the completion, 3 runs all three; bit 2: no body; bit 3: no final URL), the
// status and the reported length (32 bits each), the header text (16-bit length), the final URL (8-bit length),
// then the body. A reported length beyond the body is cut to it, as the client never reports more than it has.
#include <string>

#include "code/error.h"
#include "data/buffer_table.h"
#include "data/ds_handles.h"
#include "data/ds_native.h"
#include "fuzz_builtins.h"
#include "fuzz_target.h"
#include "net/http_request.h"
#include "runner/async/async_request.h"
#include "scratch_area.h"

namespace {

std::string Text(FuzzInput& in, size_t length) {
  const std::vector<uint8_t> bytes = in.Bytes(length);
  return std::string(bytes.begin(), bytes.end());
}

void Run(PFN_HTTP_PROCESS process, HTTP_REQ_CONTEXT* record, void* data) {
  int map = -1;
  process(record, data, &map);
  DestroyDsMap(map);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartBuiltins();
  g_fSuppressErrors = true;
  const ScratchArea& area = ScratchArea::Fresh();
  FuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  const int status = static_cast<int>(in.U32());
  int length = static_cast<int>(in.U32());
  const size_t headerLength = in.Byte() | (static_cast<size_t>(in.Byte()) << 8);
  const std::string headers = Text(in, headerLength);
  const std::string url = Text(in, in.Byte());
  ExactBytes body(in.Bytes(size));
  if (length > static_cast<int>(body.size())) length = static_cast<int>(body.size());

  const int id = LoadSave::HTTP_Get("http://127.0.0.1/", 0, HttpRequestCallback, nullptr, nullptr);
  httpResult((mode & 4) != 0 ? nullptr : body.data(), status, headers.c_str(), id, length,
             (mode & 8) != 0 ? nullptr : url.c_str());
  HTTP_REQ_CONTEXT* record = g_pHttpHead;
  const std::string path = area.save() + "body.bin";
  const int buffer = CreateBuffer(16, eBuffer_Grow, 1);
  const int which = mode & 3;
  if (which == 0 || which == 3) Run(HttpRequestCallback, record, nullptr);
  if (which == 1 || which == 3) Run(HttpGetFileCallback, record, const_cast<char*>(path.c_str()));
  if (which == 2 || which == 3) Run(HttpBufferRequestCallback, record, reinterpret_cast<void*>(intptr_t{buffer}));
  FINALIZE_Async_Requests();
  FreeAllBuffers();
  FreeAllDataStructures();
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
