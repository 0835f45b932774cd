#pragma once
// The string builder of compiled scripts' concatenation chains: a growable NUL-terminated block from
// QJAlloc. Its fields are public: whoever owns a builder frees its buffer with QJFree.
#include <cstddef>
#include <cstdint>

struct RValue;

struct QJStrBuilder {
  char* buffer = nullptr;
  int32_t capacity = 0;  // bytes in buffer; -1 once the builder has refused (see refused())
  int32_t length = 0;    // bytes of text, terminator not counted

  // Makes room for n more bytes (terminator included in n) and returns the current end of the text. The
  // block never grows past the memory manager's largest; when the room cannot be had the refusal is reported
  // through the memory manager's error handler and, should that return (errors suppressed), the result is
  // null and the builder has refused: its text is dropped (buffer null, length 0) and every later request
  // is refused too, unreported, so that no later piece can land after a missing one.
  char* ensureSpace(int n);
  // True once a request for room was refused: the builder holds no text and takes none.
  bool refused() const { return capacity < 0; }
  // Drops the text and refuses from now on, as a refused request does: for an owner that could not make a
  // piece of the text itself.
  void refuse();
  // Appends a text (null appends nothing).
  QJStrBuilder& operator<<(const char* text);
  // Appends the decimal text of an integer.
  QJStrBuilder& operator<<(int value);
  // Appends the text form of a value; undefined is a fatal error.
  QJStrBuilder& operator<<(const RValue& value);
  // Appends n bytes of text; false (nothing appended) when the room was refused, now or before.
  bool append(const char* text, int n);

 private:
  char* reserve(int64_t n);
};

static_assert(sizeof(QJStrBuilder) == 16);
static_assert(offsetof(QJStrBuilder, buffer) == 0 && offsetof(QJStrBuilder, capacity) == 8 &&
              offsetof(QJStrBuilder, length) == 12);
