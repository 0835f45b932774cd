// Whole-value assignment of a shared array is constant time whatever the array's size (it shares by
// count); only the first element write through a non-owning cell pays for a one-level copy.
#include <benchmark/benchmark.h>

#include "core/memory_manager.h"
#include "core/rvalue.h"

namespace {

RValue MakeArray(int items) {
  RValue a;
  a.kind = VALUE_UNDEFINED;
  a.v64 = 0;
  a.flags = 0;
  RValue one;
  one.kind = VALUE_REAL;
  one.flags = 0;
  one.val = 1.0;
  for (int i = items - 1; i >= 0; --i) SET_RValue(&a, &one, i);
  return a;
}

void BM_ShareArray(benchmark::State& state) {
  MemoryManager::Init();
  RValue a = MakeArray(static_cast<int>(state.range(0)));
  RValue b;
  b.kind = VALUE_UNDEFINED;
  for (auto _ : state) {
    COPY_RValue(&b, &a);
    benchmark::DoNotOptimize(b.pRefArray);
  }
  FREE_RValue(&b);
  FREE_RValue(&a);
}

void BM_CopyOnFirstWrite(benchmark::State& state) {
  MemoryManager::Init();
  RValue a = MakeArray(static_cast<int>(state.range(0)));
  RValue b;
  b.kind = VALUE_UNDEFINED;
  RValue two;
  two.kind = VALUE_REAL;
  two.flags = 0;
  two.val = 2.0;
  for (auto _ : state) {
    COPY_RValue(&b, &a);
    SET_RValue(&b, &two, 0);  // b is not the owner: one-level copy
    benchmark::DoNotOptimize(b.pRefArray);
  }
  FREE_RValue(&b);
  FREE_RValue(&a);
}

}  // namespace

BENCHMARK(BM_ShareArray)->Arg(16)->Arg(4096);
BENCHMARK(BM_CopyOnFirstWrite)->Arg(16)->Arg(4096);
BENCHMARK_MAIN();
