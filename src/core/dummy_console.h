#pragma once
// A console that accepts every message and writes nothing.
#include "core/console.h"

class DummyConsole : public tagIConsole {
 public:
  constexpr DummyConsole() = default;
  bool Create(wchar_t const* title, bool flag) override;
  void Output(char const* format, ...) override __attribute__((format(printf, 2, 3)));
};

// The process-wide discarding console, constructed at program load.
extern DummyConsole g_dummyConsole;
