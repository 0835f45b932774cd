// Byte writes through the typed access: the fast kind against a fixed buffer with alignment 1, and a wrap
// buffer (byte by byte) against a fixed one for 4-byte elements. Each iteration fills a 4096-byte buffer.
#include <benchmark/benchmark.h>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/buffer.h"

namespace {

constexpr int kSize = 4096;

template <typename B>
void WriteAll(benchmark::State& state, eBuffer_Format kind, eBuffer_Type type) {
  MemoryManager::Init();
  B buffer(kSize, kind, 1);
  RValue value{};
  value.kind = VALUE_REAL;
  value.val = 7;
  const int count = kSize / IBuffer::SizeOf(type);
  for (auto _ : state) {
    buffer.Seek(eBuffer_Start, 0);
    for (int i = 0; i < count; ++i) benchmark::DoNotOptimize(buffer.Write(type, &value));
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_FastU8(benchmark::State& s) { WriteAll<Buffer_Fast>(s, eBuffer_Fast, eBuffer_U8); }
void BM_FixedU8(benchmark::State& s) { WriteAll<Buffer_Standard>(s, eBuffer_Fixed, eBuffer_U8); }
void BM_FixedS32(benchmark::State& s) { WriteAll<Buffer_Standard>(s, eBuffer_Fixed, eBuffer_S32); }
void BM_WrapS32(benchmark::State& s) { WriteAll<Buffer_Standard>(s, eBuffer_Wrap, eBuffer_S32); }

BENCHMARK(BM_FastU8);
BENCHMARK(BM_FixedU8);
BENCHMARK(BM_FixedS32);
BENCHMARK(BM_WrapS32);

}  // namespace

BENCHMARK_MAIN();
