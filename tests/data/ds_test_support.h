#pragma once
// Calling the ds_* built-ins by name through the function table, with every table and container released
// after each test.
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "code/error.h"
#include "code/function_table.h"
#include "core/rvalue.h"
#include "data/ds_functions.h"
#include "data/ds_handles.h"
#include "data/ds_precision.h"
#include "support/builtin_call.h"

// The text of a string value; any other kind reads as "". (Named apart from the buffer tests' TextOf, which
// names the kind: both are inline in one test executable, where one name would be one function.)
inline std::string DsTextOf(const RValue& v) {
  return (v.kind & MASK_KIND_RVALUE) == VALUE_STRING && v.pRefString != nullptr &&
                 v.pRefString->m_thing != nullptr
             ? v.pRefString->m_thing
             : std::string();
}

class DsTest : public ::testing::Test {
 protected:
  static constexpr const char* kInvalid = "Data structure with index does not exist.";

  void SetUp() override {
    FINALIZE_DataStructures();
    FINALIZE_Code_Function();
    DS_ResetPrecision();
    InitDataStructuresFunctions();
  }

  void TearDown() override {
    for (RValue& v : owned_) FREE_RValue(&v);
    owned_.clear();
    FINALIZE_DataStructures();
    FINALIZE_Code_Function();
    DS_ResetPrecision();
  }

  static BuiltinRoutine Routine(const char* name) { return RegisteredRoutine(name); }

  // Calls a built-in by name with a result preset to undefined. Argument cells and the result are released
  // after the test; the returned reference stays valid until then.
  const RValue& Call(const char* name, std::initializer_list<RValue> args) {
    std::vector<RValue> cells(args);
    BuiltinRoutine routine = Routine(name);
    RValue result = MakeUndefined();
    if (routine != nullptr) routine(result, nullptr, nullptr, static_cast<int>(cells.size()), cells.data());
    for (RValue& c : cells) owned_.push_back(c);
    results_.push_back(result);
    owned_.push_back(result);
    return results_.back();
  }

  double CallReal(const char* name, std::initializer_list<RValue> args) {
    const RValue& r = Call(name, args);
    EXPECT_EQ(r.kind, VALUE_REAL) << name;
    return r.val;
  }

  // Standard output and standard error written while `fn` runs (the consoles and the error report). Errors run
  // from a clean error state without a window ("-headless"), so each report is logged and the game goes on.
  template <typename Fn>
  static std::string Output(Fn&& fn) {
    const bool suppressed = g_fSuppressErrors;
    INITIALIZE_Code_Error();
    g_fSuppressErrors = suppressed;
    g_fNoErrorWindow = true;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    fn();
    std::string err = ::testing::internal::GetCapturedStderr();
    INITIALIZE_Code_Error();
    g_fSuppressErrors = suppressed;
    return ::testing::internal::GetCapturedStdout() + err;
  }

  static bool Reported(const std::string& out) { return out.find(kInvalid) != std::string::npos; }

 private:
  std::vector<RValue> owned_;
  std::deque<RValue> results_;  // stable addresses for the returned references
};
