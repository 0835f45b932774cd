#pragma once
// Captures what the non-fatal error display logs on standard output during a call. The call runs from a clean
// error state with the error window disabled ("-headless"), so every report is logged and the game goes on.
#include <gtest/gtest.h>

#include <string>

#include "code/error.h"

template <typename F>
std::string CaptureErrorOutput(F&& call) {
  INITIALIZE_Code_Error();
  g_fNoErrorWindow = true;
  ::testing::internal::CaptureStdout();
  call();
  std::string out = ::testing::internal::GetCapturedStdout();
  INITIALIZE_Code_Error();
  return out;
}

// Whether the output is one logged report holding the message.
inline bool IsLoggedReport(const std::string& out, const std::string& message) {
  return out.rfind("ERROR!!! :: ", 0) == 0 && out.find(message) != std::string::npos &&
         out.find("ERROR!!! :: ", 1) == std::string::npos;
}

// What the error display logs on a recorded release console during a call, from a clean error state with the
// error window off.
template <typename Console, typename F>
std::string RecordedErrorOutput(Console& console, F&& call) {
  INITIALIZE_Code_Error();
  g_fNoErrorWindow = true;
  console.release.messages.clear();
  call();
  INITIALIZE_Code_Error();
  return console.release.All();
}
