// The stream reader against a plain receive loop, both reading 10,000 framed 256-byte messages from a
// loopback TCP connection that a writer thread fills. The reader makes and frees a buffer per message and
// hands it to a counting sink in place of the game; the plain loop receives into one std::vector and cuts
// each message by its header into a fresh vector. After the runs the program prints the reader's time
// divided by the plain loop's.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "core/console.h"
#include "core/memory_manager.h"
#include "data/buffer_table.h"
#include "net/network_event.h"
#include "net/socket.h"
#include "ratio_reporter.h"

namespace {

constexpr int kMessages = 10000;
constexpr int kPayload = 256;
constexpr int kFrame = kPayload + 12;
int g_delivered = 0;

// A connected loopback pair: `writer` for the thread, `reader` for the side measured.
struct LoopbackPair {
  LoopbackPair() {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
    listen(listener, 1);
    writer = socket(AF_INET, SOCK_STREAM, 0);
    connect(writer, reinterpret_cast<sockaddr*>(&a), sizeof a);
    reader = accept(listener, nullptr, nullptr);
    close(listener);
  }
  ~LoopbackPair() {
    close(writer);
    if (reader >= 0) close(reader);
  }
  int writer = -1;
  int reader = -1;
};

// The messages as SendPacket frames them.
std::vector<uint8_t> Messages() {
  std::vector<uint8_t> out;
  for (int i = 0; i < kMessages; ++i) {
    const uint32_t words[3] = {NET_PACKET_MAGIC, NET_PACKET_HEADER_SIZE, kPayload};
    const auto* w = reinterpret_cast<const uint8_t*>(words);
    out.insert(out.end(), w, w + 12);
    out.insert(out.end(), kPayload, static_cast<uint8_t>(i));
  }
  return out;
}

void WriteAll(int fd, const std::vector<uint8_t>* bytes) {
  for (size_t at = 0; at < bytes->size();) {
    const ssize_t n = send(fd, bytes->data() + at, bytes->size() - at, MSG_NOSIGNAL);
    if (n <= 0) return;
    at += static_cast<size_t>(n);
  }
}

void CountingSink(int, int buffer, int size) {
  IBuffer* b = GetIBuffer(buffer);
  if (b != nullptr && size == kPayload) benchmark::DoNotOptimize(b->m_pData[size - 1]);
  ++g_delivered;
}

void BM_StreamReader(benchmark::State& state) {
  MemoryManager::Init();
  const std::vector<uint8_t> bytes = Messages();
  g_NetworkDataSink = &CountingSink;
  for (auto _ : state) {
    LoopbackPair pair;
    qjSocket socket(pair.reader, eSocketType_TCP, false);
    socket.AllocateBuffer(65536);
    pair.reader = -1;  // the socket owns it now
    std::thread writer(WriteAll, pair.writer, &bytes);
    g_delivered = 0;
    while (g_delivered < kMessages) {
      if (!socket.ReadAndProcessDataStream(nullptr)) {
        pollfd p{socket.m_Descriptor, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) break;
      }
    }
    writer.join();
    if (g_delivered != kMessages) state.SkipWithError("messages lost");
  }
  g_NetworkDataSink = nullptr;
  FreeAllBuffers();
  state.SetItemsProcessed(state.iterations() * kMessages);
}

void BM_PlainRecv(benchmark::State& state) {
  const std::vector<uint8_t> bytes = Messages();
  for (auto _ : state) {
    LoopbackPair pair;
    std::thread writer(WriteAll, pair.writer, &bytes);
    std::vector<uint8_t> stream;
    size_t at = 0;
    int count = 0;
    uint8_t chunk[65536];
    while (count < kMessages) {
      const ssize_t n = recv(pair.reader, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      stream.insert(stream.end(), chunk, chunk + n);
      while (stream.size() - at >= 12) {
        uint32_t size;
        std::memcpy(&size, stream.data() + at + 8, 4);
        if (stream.size() - at < 12 + size) break;
        std::vector<uint8_t> message(stream.begin() + static_cast<long>(at + 12),
                                     stream.begin() + static_cast<long>(at + 12 + size));
        benchmark::DoNotOptimize(message.data());
        at += 12 + size;
        ++count;
      }
    }
    writer.join();
    if (count != kMessages) state.SkipWithError("messages lost");
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}

BENCHMARK(BM_StreamReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRecv)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunAndPrintRatio(argc, argv, "stream reader / plain recv ratio = %.2f\n", "BM_StreamReader/real_time",
                          "BM_PlainRecv/real_time");
}
