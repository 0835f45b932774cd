#pragma once
// TErrStreamConsole: a console that collects its output into one growing text (used to compose reports).
#include <cstdint>

#include "core/console.h"

class TErrStreamConsole : public tagIConsole {
 public:
  static constexpr uint32_t INITIAL_CAPACITY = 102400;
  static constexpr int PIECE_SIZE = 16384;

  TErrStreamConsole();
  ~TErrStreamConsole() override;
  TErrStreamConsole(const TErrStreamConsole&) = delete;
  TErrStreamConsole& operator=(const TErrStreamConsole&) = delete;

  // Does nothing and reports success.
  bool Create(wchar_t const* title, bool flag) override;
  // Appends the formatted piece (cut to PIECE_SIZE - 1 characters), growing the text when needed.
  void Output(char const* format, ...) override __attribute__((format(printf, 2, 3)));

  // The text so far ("" when no block could be had for it).
  const char* Text() const { return m_pText != nullptr ? m_pText : ""; }
  uint32_t Capacity() const { return m_capacity; }

 private:
  uint32_t m_capacity;
  char* m_pText;
};
