// A 16 MB response body from a loopback test server: through the host's HTTP bridge into the request record
// (a request made as the built-ins make it, the bridge pumped as the frame loop pumps it, until the record is
// finished) against libcurl's easy interface writing into a std::vector. Prints the time ratio.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "host/http_bridge.h"
#include "keep_value.h"
#include "net/http_request.h"
#include "ratio_reporter.h"
#include "runner/async/async_request.h"
#include "support/http_test_server.h"

namespace {

// 16 << 20 is 16,777,216 bytes.
constexpr size_t kBodySize = size_t{16} << 20;

HttpTestServer& Server() {
  // The server is created on the first call and never deleted, so it serves both benchmarks for
  // the whole run.
  static HttpTestServer* server = [] {
    auto* s = new HttpTestServer();
    std::string body(kBodySize, 'b');
    // Every 997th byte is set to the low byte of its offset, so the body is not one repeated
    // character.
    for (size_t i = 0; i < body.size(); i += 997) body[i] = static_cast<char>(i);
    s->Serve("/body", {.body = body});
    return s;
  }();
  return *server;
}

// An event callback that does nothing and returns 0.
int NoEvent(HTTP_REQ_CONTEXT*, void*, int*) { return 0; }

void BM_Bridge(benchmark::State& state) {
  const std::string url = Server().Url("/body");
  HttpBridge_Init();
  for (auto _ : state) {
    const int id = LoadSave::HTTP_Get(url.c_str(), 0, NoEvent, nullptr, nullptr);
    // The new request is read from the head of the request list; the id check below confirms it is
    // the request just made.
    HTTP_REQ_CONTEXT* record = g_pHttpHead;
    // The loop waits and then pumps the bridge, as the frame loop does, until the record is
    // finished.
    while (record->m_status != HTTP_STATUS_FINISHED) {
      HttpBridge_Wait(100);
      HttpBridge_Pump();
    }
    KeepValue(record->m_received);
    // The check and the teardown run with the clock paused, so only the transfer is timed.
    state.PauseTiming();
    if (record->m_id != id || record->m_received != static_cast<int>(kBodySize)) state.SkipWithError("short body");
    FINALIZE_Async_Requests();
    state.ResumeTiming();
  }
  HttpBridge_Shutdown();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}

// Returning size * count tells libcurl that every byte was taken; any other count would end the
// transfer with an error.
size_t Append(char* data, size_t size, size_t count, void* out) {
  auto* body = static_cast<std::vector<uint8_t>*>(out);
  body->insert(body->end(), data, data + size * count);
  return size * count;
}

void BM_Easy(benchmark::State& state) {
  const std::string url = Server().Url("/body");
  for (auto _ : state) {
    // A fresh vector each time means its growth is timed on every transfer.
    std::vector<uint8_t> body;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    KeepValue(body.size());
    if (body.size() != kBodySize) state.SkipWithError("short body");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}

// Real time is used because the transfers spend time waiting on the socket, which CPU time would
// not count.
BENCHMARK(BM_Bridge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Easy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  MemoryManager::Init();
  curl_global_init(CURL_GLOBAL_DEFAULT);
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  // UseRealTime adds the "/real_time" suffix to the reported names, so the lookup names include
  // it.
  const double ratio = reporter.Ratio("BM_Bridge/real_time", "BM_Easy/real_time");
  if (ratio > 0) std::printf("bridge / easy ratio = %.2f\n", ratio);
  return 0;
}
