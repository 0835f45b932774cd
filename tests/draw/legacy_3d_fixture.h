#pragma once
// Calling the legacy 3D and matrix built-ins by name: both generations' rows registered (older first, then
// newer), the 3D state and both stacks back at their starts, and what the error display logs recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "code/error.h"
#include "real_arrays.h"
#include "draw/draw_lifecycle.h"
#include "gfx/matrix.h"
#include "runner/load/game_flags.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/recording_console.h"
#include "support/shared_state.h"

// Registers the 3D family for an older and for a newer data file (each once while the table holds it).
inline void RegisterLegacy3DFunctions() {
  const bool vorn = g_isVorn;
  int index = -1;
  if (!Code_Function_Find("d3d_start", &index)) {
    g_isVorn = false;
    Init3DFunctions();
  }
  if (!Code_Function_Find("matrix_stack_push", &index)) {
    g_isVorn = true;
    Init3DFunctions();
  }
  g_isVorn = vorn;
}

// A matrix as a script array.
inline RValue MatrixArray(const qjMatrix& m) {
  RValue a = Undefined();
  CreateArray(&a, m.m, 16);
  return a;
}

inline qjMatrix Translation(float x, float y, float z) {
  qjMatrix m = QJ_IDENTITY_MATRIX;
  m.m[12] = x, m.m[13] = y, m.m[14] = z;
  return m;
}
inline qjMatrix Scaling(float x, float y, float z) {
  qjMatrix m = QJ_IDENTITY_MATRIX;
  m.m[0] = x, m.m[5] = y, m.m[10] = z;
  return m;
}

// Whether the output is one logged fatal report holding the message.
inline bool IsFatalReport(const std::string& out, const std::string& message) {
  return IsLoggedReport(out, message) && out.find("FATAL ERROR in") != std::string::npos;
}

template <typename Base>
class Legacy3DCalls : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    ResetSharedState();
    g_isVorn = false;
    RegisterLegacy3DFunctions();
  }
  void TearDown() override {
    ResetSharedState();
    g_isVorn = false;
    Base::TearDown();
  }

  // The call's result (released by the caller).
  static RValue Call(const char* name, std::initializer_list<RValue> values) {
    std::vector<RValue> args(values);
    return CallByName(name, args);
  }
  // A call for its effect on real arguments (its result released).
  static void Do(const char* name, std::initializer_list<double> values) {
    std::vector<RValue> args = RealCells(values);
    Cell r(CallByName(name, args));
  }
  // The real result (NaN when there is none).
  static double Num(const char* name, std::initializer_list<RValue> values = {}) {
    Cell r(Call(name, values));
    return KindOf(&r.v) == VALUE_REAL ? r.v.val : std::nan("");
  }
  static std::vector<double> Reals(const char* name, std::initializer_list<RValue> values = {}) {
    Cell r(Call(name, values));
    return ArrayReals(r.v);
  }
  // What the error display logs during a call (the game goes on even after a fatal report: the window is
  // off), and whether the report ended the game.
  std::string Errors(const char* name, std::initializer_list<RValue> values, bool* fatal = nullptr) {
    std::string out = RecordedErrorOutput(console, [&] {
      Cell r(Call(name, values));
      if (fatal != nullptr) *fatal = aborterror;
    });
    return out;
  }

  ConsoleRecording console;
};
