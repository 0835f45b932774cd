#pragma once
// A console that keeps every message as its own entry, and a scope that routes the debug and release
// consoles to one for the duration of a test.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "core/console.h"

class RecordingConsole : public tagIConsole {
 public:
  bool Create(wchar_t const*, bool) override { return true; }
  void Output(char const* format, ...) override __attribute__((format(printf, 2, 3))) {
    va_list ap;
    va_start(ap, format);
    va_list copy;
    va_copy(copy, ap);
    const int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) vsnprintf(text.data(), text.size() + 1, format, ap);
    va_end(ap);
    messages.push_back(text);
  }
  std::string All() const {
    std::string all;
    for (const std::string& m : messages) all += m;
    return all;
  }
  std::vector<std::string> messages;
};

// Routes dbg_csol and rel_csol to their own recorders until the scope ends.
class ConsoleRecording {
 public:
  ConsoleRecording() : savedDebug_(dbg_csol), savedRelease_(rel_csol) {
    dbg_csol = &debug;
    rel_csol = &release;
  }
  ~ConsoleRecording() {
    dbg_csol = savedDebug_;
    rel_csol = savedRelease_;
  }
  ConsoleRecording(const ConsoleRecording&) = delete;
  ConsoleRecording& operator=(const ConsoleRecording&) = delete;

  RecordingConsole debug;
  RecordingConsole release;

 private:
  tagIConsole* savedDebug_;
  tagIConsole* savedRelease_;
};
