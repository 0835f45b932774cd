// Grid cell access: the fast and the validating forms of ds_grid_get over a 64 x 64 grid, and the grid sort of
// 4096 rows by a real column.
#include <benchmark/benchmark.h>

#include "code/random.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/ds_grid.h"
#include "data/ds_grid_functions.h"
#include "data/ds_handles.h"

namespace {

constexpr int kSide = 64;

RValue Real(double v) {
  RValue r{};
  r.kind = VALUE_REAL;
  r.val = v;
  return r;
}

// Reads all 4096 cells of a fresh 64 x 64 grid through `get`, with the grid handle, x and y passed
// as reals; only the y and x slots change between calls, row by row.
void GetAll(benchmark::State& state, BuiltinRoutine get) {
  MemoryManager::Init();
  int grid = QJZSL_ds_grid_create(kSide, kSide);
  RValue args[3] = {Real(grid), Real(0), Real(0)};
  RValue result{};
  result.kind = VALUE_UNDEFINED;
  for (auto _ : state) {
    for (int y = 0; y < kSide; ++y) {
      args[2].val = y;
      for (int x = 0; x < kSide; ++x) {
        args[1].val = x;
        get(result, nullptr, nullptr, 3, args);
        benchmark::DoNotOptimize(result.val);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
  // Frees the grid created above once timing is over.
  FINALIZE_DataStructures();
}

void BM_GridGetFast(benchmark::State& s) { GetAll(s, F_DsGridGet_release); }
void BM_GridGetValidating(benchmark::State& s) { GetAll(s, F_DsGridGet_debug); }

void BM_GridSort(benchmark::State& state) {
  MemoryManager::Init();
  CDS_Grid grid(2, 4096);
  for (auto _ : state) {
    // The refill is untimed, so only Sort is measured.
    state.PauseTiming();
    // Reseeding before every refill makes each timed sort start from the same sequence, not from
    // the previous iteration's sorted column.
    InitRandom(1);
    for (int y = 0; y < 4096; ++y) {
      RValue v = Real(static_cast<double>(QJRandom(1000)));
      grid.Set(0, y, &v);
    }
    state.ResumeTiming();
    grid.Sort(0, 1);
  }
  // Each iteration counts its 4096 rows as items.
  state.SetItemsProcessed(state.iterations() * 4096);
}

BENCHMARK(BM_GridGetFast);
BENCHMARK(BM_GridGetValidating);
BENCHMARK(BM_GridSort);

}  // namespace

BENCHMARK_MAIN();
