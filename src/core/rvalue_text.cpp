// The text form of any value (STRING_RValue), appended to a growable buffer.
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/error_report.h"
#include "core/float_to_int.h"
#include "core/memory_manager.h"
#include "core/rvalue_conversions.h"
#include "script/object_text.h"

int g_countSTRING_RValue = 0;
int g_countInOutSTRING_RValue = 0;
int g_comparisonSTRING_RValue = 0;

namespace {

constexpr uint32_t kInProgress = UINT32_MAX;

void AppendFormat(char** cursor, char** buffer, int* capacity, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

void AppendFormat(char** cursor, char** buffer, int* capacity, const char* format, ...) {
  char text[512];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  STRING_RValue_Append(cursor, buffer, capacity, text);
}

// An array being printed: where the walk stands in it.
struct OpenArray {
  RefDynamicArrayOfRValue* array;
  int entryCount;  // the visit mark it gets when it closes
  int row;
  int column;
  bool rowOpen;
};

// Appends the text of one value that is not an array.
void AppendScalar(char** cursor, char** buffer, int* capacity, RValue const* v) {
  switch (KindOf(v)) {
    case VALUE_REAL:
      if (v->val == static_cast<double>(DoubleToInt64(v->val)))
        AppendFormat(cursor, buffer, capacity, "%lld", static_cast<long long>(DoubleToInt64(v->val)));
      else
        AppendFormat(cursor, buffer, capacity, "%.2f", v->val);
      break;
    case VALUE_STRING:
      STRING_RValue_Append(cursor, buffer, capacity,
                           v->pRefString && v->pRefString->m_thing ? v->pRefString->m_thing : "");
      break;
    case VALUE_PTR:
      // Formatted by hand: the C library would print a null pointer as "(nil)".
      AppendFormat(cursor, buffer, capacity, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(v->ptr));
      break;
    case VALUE_UNDEFINED:
      STRING_RValue_Append(cursor, buffer, capacity, "undefined");
      break;
    case VALUE_OBJECT:
      JS_Object_AppendText(cursor, buffer, capacity, v->pObj);
      break;
    case VALUE_INT32:
      AppendFormat(cursor, buffer, capacity, "%d", v->v32);
      break;
    case VALUE_INT64:
      AppendFormat(cursor, buffer, capacity, "%lld", static_cast<long long>(v->v64));
      break;
    case VALUE_BOOL:
      STRING_RValue_Append(cursor, buffer, capacity, v->val == 0.0 ? "0" : "1");
      break;
    case VALUE_UNSET:
      QJError("STRING argument is unset");
      break;
    default:
      STRING_RValue_Append(cursor, buffer, capacity, "");
      break;
  }
}

}  // namespace

bool STRING_RValue_BeginVisit(uint32_t* mark) {
  if (*mark >= static_cast<uint32_t>(g_comparisonSTRING_RValue)) return false;
  *mark = kInProgress;
  return true;
}

void STRING_RValue_EndVisit(uint32_t* mark, int entryCount) { *mark = static_cast<uint32_t>(entryCount); }

void STRING_RValue_Append(char** cursor, char** buffer, int* capacity, char const* text) {
  if (*capacity < 0) return;  // a piece was refused before: nothing lands after it
  size_t len = strlen(text);
  size_t offset = *buffer ? static_cast<size_t>(*cursor - *buffer) : 0;
  if (!*buffer || static_cast<size_t>(*capacity) < offset + len + 1) {
    size_t want = offset + len + 2;
    size_t doubled = static_cast<size_t>(*capacity) * 2;
    size_t size = doubled > want ? doubled : want;
    // Growth stops at the memory manager's largest block; a text that needs more asks for what it needs,
    // which is refused and reported.
    if (size > kMemoryManagerLargestBlock)
      size = want > kMemoryManagerLargestBlock ? want : kMemoryManagerLargestBlock;
    auto* grown = static_cast<char*>(MemoryManager::ReAlloc(*buffer, size, MX_TAG, false));
    // Refused (reported; errors suppressed): the text becomes empty and takes no later piece, so that no
    // text with a piece missing comes out. The block stays the caller's to free.
    if (grown == nullptr) {
      if (*buffer != nullptr) {
        **buffer = '\0';
        *cursor = *buffer;
      }
      *capacity = -1;
      return;
    }
    *buffer = grown;
    *capacity = static_cast<int>(size);
  }
  memcpy(*buffer + offset, text, len + 1);
  *cursor = *buffer + offset + len;
}

// Arrays nest as deep as a script makes them, so they are walked with a list of open arrays rather than by
// recursion. Each array is "{ " then its rows, each "{ " items separated by "," then " }, ", then " }". An
// array already open on the path (a cycle) or already printed since the last separator shows no rows.
void STRING_RValue(char** cursor, char** buffer, int* capacity, RValue const* v) {
  std::vector<OpenArray> open;  // allocates only for arrays
  RValue const* next = v;
  for (;;) {
    if (next != nullptr) {
      // Counters wrap as unsigned so a long run never overflows a signed integer.
      g_countSTRING_RValue = static_cast<int>(static_cast<uint32_t>(g_countSTRING_RValue) + 1);
      const int entryCount = g_countSTRING_RValue;
      if (g_countInOutSTRING_RValue == 0) g_comparisonSTRING_RValue = entryCount;
      ++g_countInOutSTRING_RValue;
      if (KindOf(next) == VALUE_ARRAY) {
        STRING_RValue_Append(cursor, buffer, capacity, "{ ");
        RefDynamicArrayOfRValue* a = next->pRefArray;
        next = nullptr;
        if (a && STRING_RValue_BeginVisit(&a->visited)) {
          open.push_back({a, entryCount, 0, 0, false});
          continue;
        }
        STRING_RValue_Append(cursor, buffer, capacity, " }");
      } else {
        AppendScalar(cursor, buffer, capacity, next);
        next = nullptr;
      }
      --g_countInOutSTRING_RValue;
    }
    if (open.empty()) break;
    OpenArray& top = open.back();
    if (top.row < top.array->length) {
      DynamicArrayOfRValue& row = top.array->m_Array[top.row];
      if (!top.rowOpen) {
        STRING_RValue_Append(cursor, buffer, capacity, "{ ");
        top.rowOpen = true;
      }
      if (top.column < row.length) {
        if (top.column > 0) {
          STRING_RValue_Append(cursor, buffer, capacity, ",");
          g_comparisonSTRING_RValue = g_countSTRING_RValue;
        }
        next = &row.arr[top.column++];
        continue;
      }
      STRING_RValue_Append(cursor, buffer, capacity, " }, ");
      ++top.row;
      top.column = 0;
      top.rowOpen = false;
      continue;
    }
    STRING_RValue_EndVisit(&top.array->visited, top.entryCount);
    STRING_RValue_Append(cursor, buffer, capacity, " }");
    open.pop_back();
    --g_countInOutSTRING_RValue;
  }
}
