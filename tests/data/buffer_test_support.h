#pragma once
// Values and buffer inspection for the buffer suites.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "code/error.h"
#include "core/console.h"
#include "core/rvalue.h"
#include "data/buffer.h"
#include "support/builtin_call.h"

// Writes a number through the typed access.
inline int WriteNumber(IBuffer& b, eBuffer_Type type, double v) {
  RValue r = MakeReal(v);
  return b.Write(type, &r);
}

inline int WriteText(IBuffer& b, eBuffer_Type type, const char* text) {
  RValue r = MakeString(text);
  const int code = b.Write(type, &r);
  FREE_RValue(&r);
  return code;
}

// The buffer's bytes [from, from + n).
inline std::vector<uint8_t> Bytes(const IBuffer& b, int from, int n) {
  return std::vector<uint8_t>(b.m_pData + from, b.m_pData + from + n);
}

// A value's text, or "<kind N>" for a value that is not a string.
inline std::string TextOf(const RValue& v) {
  if (KindOf(&v) != VALUE_STRING) return "<kind " + std::to_string(KindOf(&v)) + ">";
  return v.pRefString != nullptr && v.pRefString->get() != nullptr ? v.pRefString->get() : "";
}

// Asserts a value's kind and numeric payload.
inline void ExpectValue(const RValue& v, uint32_t kind, double number) {
  ASSERT_EQ(KindOf(&v), kind);
  switch (kind) {
    case VALUE_INT32:
      EXPECT_EQ(v.v32, number);
      break;
    case VALUE_INT64:
      EXPECT_EQ(v.v64, static_cast<int64_t>(number));
      break;
    default:
      EXPECT_EQ(v.val, number);
  }
}

// Captures what is written on a console (the debug or the release one) while it lives. Errors meanwhile run
// from a clean error state (suppression kept) without a window ("-headless"), so every report is logged and
// the game goes on.
class CapturingConsole : public tagIConsole {
 public:
  explicit CapturingConsole(tagIConsole** console) : console_(console), saved_(*console) {
    *console = this;
    const bool suppressed = g_fSuppressErrors;
    INITIALIZE_Code_Error();
    g_fSuppressErrors = suppressed;
    g_fNoErrorWindow = true;
  }
  ~CapturingConsole() override { *console_ = saved_; }
  bool Create(wchar_t const*, bool) override { return true; }
  void Output(char const* format, ...) override {
    char line[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    text += line;
  }
  std::string text;

 private:
  tagIConsole** console_;
  tagIConsole* saved_;
};

// The non-fatal error report of a message outside any event, as it appears on the release console.
inline std::string Displayed(const std::string& message) {
  const std::string hashes(ERROR_RULE_LENGTH, '#');
  return "ERROR!!! :: " + hashes +
         "\nERROR in\naction number 1\nof Create Event\nfor object <undefined>:\n\n\n" + message + "\n" +
         hashes + "\n" + std::string(ERROR_RULE_LENGTH, '-') + "\n\n";
}
