#include "core/qj_str_builder.h"

#include <cstdio>
#include <cstring>

#include "core/error_report.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "core/rvalue_conversions.h"

namespace {

int64_t grown(int64_t base) { return base * 3 / 2; }

}  // namespace

char* QJStrBuilder::ensureSpace(int n) { return reserve(n < 0 ? 0 : n); }

char* QJStrBuilder::reserve(int64_t n) {
  if (refused()) return nullptr;
  if (static_cast<int64_t>(capacity) - length - 1 < n) {
    const int64_t need = static_cast<int64_t>(length) + n;
    int64_t size = grown(capacity != 0 ? capacity : n);
    if (size < need) size = grown(need);
    // Growth stops at the largest block the memory manager serves. A text that needs more asks for exactly
    // what it needs, which the memory manager refuses and reports like any request it cannot serve.
    constexpr auto kLargest = static_cast<int64_t>(kMemoryManagerLargestBlock);
    if (size > kLargest) size = need > kLargest ? need : kLargest;
    char* block = static_cast<char*>(QJAlloc(static_cast<size_t>(size)));
    // Refused (the report has been made; it returns when errors are suppressed or a launched game ended
    // itself): the builder drops its text and refuses from now on, so that its owner never takes a text
    // with a piece missing.
    if (block == nullptr) {
      refuse();
      return nullptr;
    }
    if (buffer != nullptr) {
      memcpy(block, buffer, static_cast<size_t>(length) + 1);
      QJFree(buffer);
    } else {
      block[0] = 0;
    }
    buffer = block;
    capacity = static_cast<int32_t>(size);
  }
  return buffer + length;
}

void QJStrBuilder::refuse() {
  QJFree(buffer);
  buffer = nullptr;
  length = 0;
  capacity = -1;
}

bool QJStrBuilder::append(const char* text, int n) {
  if (n < 0) n = 0;
  char* end = reserve(static_cast<int64_t>(n) + 1);
  if (end == nullptr) return false;
  memcpy(end, text, static_cast<size_t>(n));
  end[n] = 0;
  length += n;
  return true;
}

QJStrBuilder& QJStrBuilder::operator<<(const char* text) {
  if (text != nullptr) append(text, static_cast<int>(strlen(text)));
  return *this;
}

QJStrBuilder& QJStrBuilder::operator<<(int value) {
  char digits[16];
  int n = snprintf(digits, sizeof digits, "%d", value);
  append(digits, n);
  return *this;
}

QJStrBuilder& QJStrBuilder::operator<<(const RValue& value) {
  if (KindOf(&value) == VALUE_UNDEFINED) {
    QJError("unable to add undefined to a string");
    return *this;
  }
  if (refused()) return *this;
  int capacity = 256;
  char* scratch = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(capacity), MX_TAG, false));
  scratch[0] = 0;
  char* cursor = scratch;
  STRING_RValue(&cursor, &scratch, &capacity, &value);
  // A text form whose growth was refused (reported) is refused here too.
  if (capacity < 0)
    refuse();
  else
    append(scratch, static_cast<int>(cursor - scratch));
  MemoryManager::Free(scratch);
  return *this;
}
