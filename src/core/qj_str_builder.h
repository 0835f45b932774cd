#pragma once
// The string builder of compiled scripts' concatenation chains: a growable NUL-terminated block from
// QJAlloc. It is a plain aggregate: whoever owns a builder frees its buffer with QJFree.
#include <cstddef>
#include <cstdint>

struct RValue;

struct QJStrBuilder {
  char* buffer = nullptr;
  int32_t capacity = 0;  // bytes in buffer
  int32_t length = 0;    // bytes of text, terminator not counted

  // Makes room for n more bytes (terminator included in n) and returns the current end of the text.
  char* ensureSpace(int n);
  // Appends a text (null appends nothing).
  QJStrBuilder& operator<<(const char* text);
  // Appends the decimal text of an integer.
  QJStrBuilder& operator<<(int value);
  // Appends the text form of a value; undefined is a fatal error.
  QJStrBuilder& operator<<(const RValue& value);
  // Appends n bytes of text.
  void append(const char* text, int n);
};

static_assert(sizeof(QJStrBuilder) == 16);
static_assert(offsetof(QJStrBuilder, buffer) == 0 && offsetof(QJStrBuilder, capacity) == 8 &&
              offsetof(QJStrBuilder, length) == 12);
