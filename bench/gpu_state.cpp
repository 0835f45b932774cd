// The gpu_* built-ins against the render-state manager called directly, in the same run: a push, four
// setters and a pop per step (the built-ins through their registered routines and argument cells, the peer
// through the manager and the engine setters), and a round trip of the whole state through a 98-key ds_map
// (gpu_get_state, gpu_set_state, the map destroyed) against the same round trip through the state stack.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdio>

#include "builtin_routine.h"
#include "data/ds_map.h"
#include "draw/draw_lifecycle.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_manager.h"
#include "ratio_reporter.h"
#include "runner/load/game_flags.h"

namespace {
BuiltinRoutine Routine(const char* name) {
  BuiltinRoutine routine = RegisteredBuiltin(name);
  if (routine == nullptr) std::fprintf(stderr, "%s is not registered\n", name);
  return routine;
}

RValue Number(double v) {
  RValue r = g_undefined;
  r.kind = VALUE_REAL;
  r.val = v;
  return r;
}

void Call(BuiltinRoutine routine, RValue& result, int argc, RValue* args) {
  routine(result, nullptr, nullptr, argc, args);
}

void BuiltinPushSetPop(benchmark::State& state) {
  g_States.Reset();
  BuiltinRoutine push = Routine("gpu_push_state"), pop = Routine("gpu_pop_state");
  BuiltinRoutine blend = Routine("gpu_set_blendmode"), zfunc = Routine("gpu_set_zfunc");
  BuiltinRoutine cull = Routine("gpu_set_cullmode"), bias = Routine("gpu_set_tex_mip_bias");
  RValue result = g_undefined;
  RValue one = Number(1), three = Number(3), two = Number(2), half = Number(0.5);
  for (auto _ : state) {
    Call(push, result, 0, nullptr);
    Call(blend, result, 1, &one);
    Call(zfunc, result, 1, &three);
    Call(cull, result, 1, &two);
    Call(bias, result, 1, &half);
    Call(pop, result, 0, nullptr);
  }
  benchmark::DoNotOptimize(g_States.GetRenderState(eRS_ZFunc));
}
BENCHMARK(BuiltinPushSetPop);

void DirectPushSetPop(benchmark::State& state) {
  g_States.Reset();
  const uint32_t halfBits = std::bit_cast<uint32_t>(0.5f);
  for (auto _ : state) {
    g_States.SaveStates();
    GR_D3D_Set_Blend(1);
    g_States.SetRenderState(eRS_SeparateAlphaBlendEnable, 0);
    g_States.SetRenderState(eRS_ZFunc, 3);
    g_States.SetRenderState(eRS_CullMode, 2);
    for (int stage = 0; stage < kTextureStages; ++stage)
      g_States.SetSamplerState(stage, eSS_MipBias, halfBits);
    g_States.RestoreStates();
  }
  benchmark::DoNotOptimize(g_States.GetRenderState(eRS_ZFunc));
}
BENCHMARK(DirectPushSetPop);

void BuiltinStateMapRoundTrip(benchmark::State& state) {
  g_States.Reset();
  BuiltinRoutine get = Routine("gpu_get_state"), set = Routine("gpu_set_state");
  RValue result = g_undefined;
  for (auto _ : state) {
    Call(get, result, 0, nullptr);
    Call(set, result, 1, &result);
    DsMap_Destroy(static_cast<int>(result.val));
  }
}
BENCHMARK(BuiltinStateMapRoundTrip);

void StackRoundTrip(benchmark::State& state) {
  g_States.Reset();
  for (auto _ : state) {
    g_States.SaveStates();
    g_States.RestoreStates();
  }
}
BENCHMARK(StackRoundTrip);
}  // namespace

int main(int argc, char** argv) {
  g_isVorn = true;
  Init3DFunctions();
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  std::printf("push, four setters, pop: built-ins / manager calls, ratio %.3f\n",
              reporter.Ratio("BuiltinPushSetPop", "DirectPushSetPop"));
  std::printf("whole state round trip: 98-key ds_map / state stack, ratio %.3f\n",
              reporter.Ratio("BuiltinStateMapRoundTrip", "StackRoundTrip"));
  FINALIZE_Code_Function();
  return 0;
}
