#pragma once
// Calling the gpu_* built-ins by name against a render-state manager at its defaults, with the debug console
// recorded and every data structure freed afterwards.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/ds_handles.h"
#include "real_arrays.h"
#include "draw/draw_lifecycle.h"
#include "gfx/render_state_manager.h"
#include "runner/load/game_flags.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/recording_console.h"

// The 116 wanted values: render states 0..35, then stage x 10 + sampler state.
using StateSnapshot = std::array<uint32_t, RenderStateManager::kSavedValues>;

inline StateSnapshot TakeSnapshot() {
  StateSnapshot s{};
  for (int i = 0; i < eRS_MAX; ++i) s[i] = g_States.GetRenderState(static_cast<eRenderState>(i));
  for (int i = 0; i < kSamplerStatesTotal; ++i)
    s[eRS_MAX + i] = g_States.GetSamplerState(i / eSS_MAX, static_cast<eSamplerState>(i % eSS_MAX));
  return s;
}

inline uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Registers the 3D segment (as for a newer data file) once per test program.
inline void RegisterGpuStateFunctions() {
  int index = -1;
  if (Code_Function_Find("gpu_set_state", &index)) return;
  const bool vorn = g_isVorn;
  g_isVorn = true;
  Init3DFunctions();
  g_isVorn = vorn;
}

class GpuStateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterGpuStateFunctions(); }
  void SetUp() override { g_States.Reset(); }
  void TearDown() override {
    g_States.Reset();
    FreeAllDataStructures();
  }

  // The call's result (released by the caller).
  static RValue Call(const char* name, std::initializer_list<RValue> values) {
    ArgList args(values);
    return CallByName(name, nullptr, nullptr, args);
  }
  // The real result of a call (undefined reads as NaN).
  static double Num(const char* name, std::initializer_list<RValue> values = {}) {
    Cell r(Call(name, values));
    return KindOf(&r.v) == VALUE_UNDEFINED ? std::nan("") : r.v.val;
  }
  static std::vector<double> Reals(const char* name, std::initializer_list<RValue> values = {}) {
    Cell r(Call(name, values));
    return ArrayReals(r.v);
  }
  // What the error display logs during a call (on the recorded release console), from a clean error state
  // with the error window off so that every report is logged and the game goes on.
  template <typename F>
  std::string ErrorOutput(F&& call) {
    return RecordedErrorOutput(console, call);
  }
  std::string Errors(const char* name, std::initializer_list<RValue> values) {
    return ErrorOutput([&] {
      RValue r = Call(name, values);
      FREE_RValue(&r);
    });
  }

  ConsoleRecording console;
};
