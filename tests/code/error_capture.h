#pragma once
// Captures what the non-fatal error display writes to standard output during a call.
#include <gtest/gtest.h>

#include <string>

template <typename F>
std::string CaptureErrorOutput(F&& call) {
  ::testing::internal::CaptureStdout();
  call();
  return ::testing::internal::GetCapturedStdout();
}
