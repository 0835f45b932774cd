// The text form of any value (STRING_RValue), appended to a growable buffer.
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "code/error.h"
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

void AppendArray(char** cursor, char** buffer, int* capacity, RefDynamicArrayOfRValue* a, int entryCount) {
  STRING_RValue_Append(cursor, buffer, capacity, "{ ");
  if (a && STRING_RValue_BeginVisit(&a->visited)) {
    for (int r = 0; r < a->length; ++r) {
      DynamicArrayOfRValue& row = a->m_Array[r];
      STRING_RValue_Append(cursor, buffer, capacity, "{ ");
      for (int c = 0; c < row.length; ++c) {
        if (c > 0) {
          STRING_RValue_Append(cursor, buffer, capacity, ",");
          g_comparisonSTRING_RValue = g_countSTRING_RValue;
        }
        STRING_RValue(cursor, buffer, capacity, &row.arr[c]);
      }
      STRING_RValue_Append(cursor, buffer, capacity, " }, ");
    }
    STRING_RValue_EndVisit(&a->visited, entryCount);
  }
  STRING_RValue_Append(cursor, buffer, capacity, " }");
}

}  // namespace

bool STRING_RValue_BeginVisit(uint32_t* mark) {
  if (*mark >= static_cast<uint32_t>(g_comparisonSTRING_RValue)) return false;
  *mark = kInProgress;
  return true;
}

void STRING_RValue_EndVisit(uint32_t* mark, int entryCount) { *mark = static_cast<uint32_t>(entryCount); }

void STRING_RValue_Append(char** cursor, char** buffer, int* capacity, char const* text) {
  size_t len = strlen(text);
  size_t offset = *buffer ? static_cast<size_t>(*cursor - *buffer) : 0;
  if (!*buffer || static_cast<size_t>(*capacity) < offset + len + 1) {
    size_t want = offset + len + 2;
    size_t doubled = static_cast<size_t>(*capacity) * 2;
    size_t size = doubled > want ? doubled : want;
    *buffer = static_cast<char*>(MemoryManager::ReAlloc(*buffer, size, MX_TAG, false));
    *capacity = static_cast<int>(size);
  }
  memcpy(*buffer + offset, text, len + 1);
  *cursor = *buffer + offset + len;
}

void STRING_RValue(char** cursor, char** buffer, int* capacity, RValue const* v) {
  // Counters wrap as unsigned so a long run never overflows a signed integer.
  g_countSTRING_RValue = static_cast<int>(static_cast<uint32_t>(g_countSTRING_RValue) + 1);
  int entryCount = g_countSTRING_RValue;
  if (g_countInOutSTRING_RValue == 0) g_comparisonSTRING_RValue = entryCount;
  ++g_countInOutSTRING_RValue;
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
    case VALUE_ARRAY:
      AppendArray(cursor, buffer, capacity, v->pRefArray, entryCount);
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
  --g_countInOutSTRING_RValue;
}
