#include "core/qj_str_builder.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/error_report.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "core/rvalue_conversions.h"

namespace {

int64_t grown(int64_t base) { return base * 3 / 2; }

}  // namespace

char* QJStrBuilder::ensureSpace(int n) {
  if (n < 0) n = 0;
  if (static_cast<int64_t>(capacity) - length - 1 < n) {
    int64_t need = static_cast<int64_t>(length) + n;
    int64_t size = grown(capacity != 0 ? capacity : n);
    if (size < need) size = grown(need);
    if (size > INT32_MAX) size = INT32_MAX;
    if (size < need) {
      // A text of 2 GiB cannot be held in a builder; report it as the allocator reports a failed request.
      char message[128];
      snprintf(message, sizeof message, "Memory allocation failed: Attempting to allocate %llu bytes\n",
               static_cast<unsigned long long>(need));
      if (g_MMErrorHandler) g_MMErrorHandler(message);
      fputs(message, stderr);
      exit(1);
    }
    char* block = static_cast<char*>(QJAlloc(static_cast<size_t>(size)));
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

void QJStrBuilder::append(const char* text, int n) {
  if (n < 0) n = 0;
  char* end = ensureSpace(n + 1);
  memcpy(end, text, static_cast<size_t>(n));
  end[n] = 0;
  length += n;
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
  int capacity = 256;
  char* scratch = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(capacity), MX_TAG, false));
  scratch[0] = 0;
  char* cursor = scratch;
  STRING_RValue(&cursor, &scratch, &capacity, &value);
  append(scratch, static_cast<int>(cursor - scratch));
  MemoryManager::Free(scratch);
  return *this;
}
