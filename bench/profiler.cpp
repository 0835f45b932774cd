// What the profiler costs. With profiling off an instrumented site must cost one flag test: 1,000 built-in
// calls through the interpreter with the profiler's hooks installed against the same program without them,
// and a loop holding a ProfileNode section against the same loop without it. With profiling on: a Push/Pop
// pair. Prints the ratios at the end.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "ratio_reporter.h"
#include "bytecode/assembler.h"
#include "code/code.h"
#include "code/function_table.h"
#include "code/vm.h"
#include "code/vm_call.h"
#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "net/profiler.h"
#include "net/vm_hooks.h"
#include "runner/step/profile_node.h"
#include "script/slot_table.h"

namespace {

using namespace mxbc;

constexpr int kCalls = 1000;

void Nothing(RValue& result, CInstance*, CInstance*, int, RValue*) {
  result.kind = VALUE_REAL;
  result.val = 0;
}

struct World {
  World() {
    MemoryManager::Init();
    INITIALIZE_SlotObjects();
    Code_Variable_Init(0, 0, 0);
    g_nLocalVariables = 8;
    Function_Add("nothing", Nothing, 0, false);
    for (int i = 0; i < kCalls; ++i) {
      a.call(0, 0);
      a.pop_null(eVMT_Variable);
    }
    program = new Program(a, "calls");
  }
  Assembler a;
  Program* program = nullptr;
};

World& TheWorld() {
  static World world;
  return world;
}

void RunCalls(benchmark::State& state, bool hooks) {
  World& world = TheWorld();
  g_bProfile = false;
  if (hooks) {
    INITIALIZE_Debugger_Hooks();
  } else {
    g_pVMProfilePush = nullptr;
    g_pVMProfilePop = nullptr;
  }
  for (auto _ : state) {
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    VM::Exec(world.program->code(), nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
    benchmark::DoNotOptimize(result.val);
  }
}

void BM_BuiltinCallsProfilingOff(benchmark::State& state) { RunCalls(state, true); }
BENCHMARK(BM_BuiltinCallsProfilingOff);
void BM_BuiltinCallsWithoutHooks(benchmark::State& state) { RunCalls(state, false); }
BENCHMARK(BM_BuiltinCallsWithoutHooks);

// A thousand loop bodies, each a tiny piece of work, with and without a section around it.
__attribute__((noinline)) void Work(int64_t* sum, int i) {
  *sum += i;
  benchmark::DoNotOptimize(*sum);
}
void BM_SectionProfilingOff(benchmark::State& state) {
  g_bProfile = false;
  int64_t sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      ProfileNode node(PROFILE_ENGINE, PROFILE_HANDLE_STEP);
      Work(&sum, i);
    }
  }
}
BENCHMARK(BM_SectionProfilingOff);
void BM_SectionAbsent(benchmark::State& state) {
  int64_t sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) Work(&sum, i);
  }
}
BENCHMARK(BM_SectionAbsent);

// A thousand Push/Pop pairs inside one profiled frame (the clock is read three times a pair).
void BM_PushPopProfilingOn(benchmark::State& state) {
  g_Profiler.Init(nullptr, 0);
  g_Profiler.Enable(true);
  int64_t sum = 0;
  for (auto _ : state) {
    g_Profiler.BeginFrame();
    for (int i = 0; i < kCalls; ++i) {
      g_Profiler.Push(PROFILE_ENGINE, PROFILE_HANDLE_STEP);
      Work(&sum, i);
      g_Profiler.Pop();
    }
    g_Profiler.EndFrame();
    g_Profiler.ResetData();
  }
  g_Profiler.Clean();
}
BENCHMARK(BM_PushPopProfilingOn);

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  const double calls = reporter.Ratio("BM_BuiltinCallsProfilingOff", "BM_BuiltinCallsWithoutHooks");
  const double section = reporter.Ratio("BM_SectionProfilingOff", "BM_SectionAbsent");
  const double pairs = reporter.Ratio("BM_PushPopProfilingOn", "BM_SectionProfilingOff");
  if (calls > 0) std::printf("built-in calls, profiling off: hooks installed / no hooks = %.3f\n", calls);
  if (section > 0) std::printf("section, profiling off: with the site / without it = %.3f\n", section);
  if (pairs > 0) std::printf("sections, profiling on / profiling off = %.3f\n", pairs);
  return 0;
}
