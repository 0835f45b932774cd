// Array objects against the standard containers over the same values: a one-argument push appending
// 1,000,000 reals (goal: at most 3 times std::vector<RValue>::push_back), and sorting 100,000 reals with the
// default compare and with a native comparator (goal: at most 2 times std::sort over the same cells with the
// same compare). The ratios are printed at the end of the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "ratio_reporter.h"
#include "script_world.h"
#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "core/variable_global.h"
#include "script/garbage_collector.h"
#include "script/js_array.h"
#include "script/js_function.h"
#include "script/js_property.h"
#include "script/js_value.h"
#include "script/object_base.h"
#include "script/slot_table.h"

namespace {

// The counts also appear in the titles that main prints, so a change here must be made in those
// strings too.
constexpr int kPushCount = 1000000;
constexpr int kSortCount = 100000;

// StartScriptWorld does its setup once per process, so every benchmark below can call StartWorld
// without setting up the world twice.
void StartWorld() { StartScriptWorld(); }

// Both the script array and the std::vector baseline hold cells made here, so both sides copy the
// same kind of value.
RValue RealValue(double d) {
  RValue v;
  JS_SetReal(&v, d);
  return v;
}

// The fixed seed 12345 gives every run, and both sort benchmarks, the same 100,000 reals in [0,
// 1e6).
std::vector<RValue> SortInput() {
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> spread(0.0, 1e6);
  std::vector<RValue> cells(kSortCount);
  for (RValue& c : cells) c = RealValue(spread(random));
  return cells;
}

// The native comparator returns a − b, so a negative result puts a first; for example, args 3 and
// 5 give −2. It reads .val of both arguments, so it expects reals, which is all that SortInput
// makes.
void NativeSubtract(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  JS_SetReal(&result, args[0].val - args[1].val);
}

// The same comparator reaches the Array sort directly and reaches std::sort through
// SortCompareProvided, so both sides call the same native code.
RValue Comparator() {
  RValue v;
  JS_SetObject(&v, JS_NewFunctionObject(NativeSubtract, 2));
  return v;
}

// Each iteration starts from an empty array, and each push call appends one value.
void BM_ArrayPush(benchmark::State& state) {
  StartWorld();
  for (auto _ : state) {
    QJObjectBase* array = F_JSNewArray_NoArguments(0);
    RValue result = g_undefined;
    for (int i = 0; i < kPushCount; ++i) {
      RValue v = RealValue(i);
      // The array object is passed as the call's this, with one argument, v.
      JS_Array_prototype_push(result, reinterpret_cast<CInstance*>(array), nullptr, 1, &v);
    }
    benchmark::DoNotOptimize(result.val);
    // Freeing the million-element array happens with timing paused, so only the pushes are
    // measured.
    state.PauseTiming();
    FreeAllObjects();
    state.ResumeTiming();
  }
}

// There is no reserve, so the vector grows by reallocation, just as the array has to.
void BM_VectorPush(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<RValue> cells;
    for (int i = 0; i < kPushCount; ++i) cells.push_back(RealValue(i));
    benchmark::DoNotOptimize(cells.data());
  }
}

// Sorts an Array holding the input; with a comparator when `provided`.
void ArraySort(benchmark::State& state, bool provided) {
  // All setup happens with timing paused. Sorting works in place, so each iteration needs a fresh,
  // unsorted array.
  StartWorld();
  const std::vector<RValue> input = SortInput();
  for (auto _ : state) {
    state.PauseTiming();
    FreeAllObjects();
    // The comparator is made after FreeAllObjects in every iteration. StdSort, by contrast, makes
    // it once and frees objects only after its loop.
    RValue comparefn = Comparator();
    QJObjectBase* array = F_JSNewArray_NoArguments(kSortCount);
    QJObjectBase* storage = JS_ArrayStorage(array);
    // The const_cast exists only because SetArrayEntry takes a non-const pointer.
    for (int i = 0; i < kSortCount; ++i) SetArrayEntry(storage, i, const_cast<RValue*>(&input[i]));
    RValue result = g_undefined;
    state.ResumeTiming();
    // With argc 0 the comparefn pointer is still passed, but no argument is counted, which gives
    // the default compare.
    JS_Array_prototype_sort(result, reinterpret_cast<CInstance*>(array), nullptr, provided ? 1 : 0, &comparefn);
    benchmark::DoNotOptimize(storage->m_slots);
  }
  FreeAllObjects();
}

// The sort input is copied outside the timing. The lambda turns the three-way order into a strict
// less-than.
void StdSort(benchmark::State& state, bool provided) {
  StartWorld();
  const std::vector<RValue> input = SortInput();
  RValue comparefn = Comparator();
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<RValue> cells = input;
    state.ResumeTiming();
    std::sort(cells.begin(), cells.end(), [&](RValue const& a, RValue const& b) {
      int order = 0;
      if (provided)
        SortCompareProvided(&comparefn, &a, &b, &order);
      else
        SortCompare(&a, &b, &order);
      // Equal cells give order 0 and therefore false, which keeps the ordering strict weak, as
      // std::sort needs.
      return order < 0;
    });
    benchmark::DoNotOptimize(cells.data());
  }
  FreeAllObjects();
}

// Each pair differs only in the container, since input and compare are the same.
void BM_ArraySortDefault(benchmark::State& state) { ArraySort(state, false); }
void BM_StdSortDefault(benchmark::State& state) { StdSort(state, false); }
void BM_ArraySortNative(benchmark::State& state) { ArraySort(state, true); }
void BM_StdSortNative(benchmark::State& state) { StdSort(state, true); }

}  // namespace

BENCHMARK(BM_ArrayPush)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorPush)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArraySortDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArraySortNative)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortNative)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  // The numerator and denominator must match the registered benchmark names exactly for Ratio to
  // find them.
  const struct {
    char const* title;
    char const* numerator;
    char const* denominator;
    double goal;
  } ratios[] = {{"push of 1,000,000 reals", "BM_ArrayPush", "BM_VectorPush", 3},
                {"sort of 100,000 reals, default compare", "BM_ArraySortDefault", "BM_StdSortDefault", 2},
                {"sort of 100,000 reals, native comparator", "BM_ArraySortNative", "BM_StdSortNative", 2}};
  // The ratios are only printed, so the exit status is 0 whether or not a goal is met. Goals print
  // with %.0f, so 3 shows as "3".
  for (auto const& r : ratios)
    std::printf("%s: ratio %.3f against the standard container (goal <= %.0f)\n", r.title,
                reporter.Ratio(r.numerator, r.denominator), r.goal);
  return 0;
}
