// Typed readers of built-in function arguments.
#include "core/argument_getters.h"

#include <cstring>

#include "code/function_table.h"
#include "core/error_report.h"
#include "core/float_to_int.h"
#include "core/memory_manager.h"
#include "core/rvalue_conversions.h"
#include "core/string_nursery.h"
#include "script/js_to_number.h"

// It is read only for the name that refusals print; null prints "<unknown>".
BuiltinFunctionEntry* g_pFunction = nullptr;

namespace {

const char* FunctionName() { return g_pFunction ? g_pFunction->name : "<unknown>"; }

void Refuse(RValue const* args, int i, const char* expecting) {
  // The argument number is printed one-based, so index 0 is argument 1.
  QJError("%s argument %d incorrect type (%s) expecting a %s", FunctionName(), i + 1, KindName(&args[i]), expecting);
}

// A digit-led string or an object is converted by ToNumber and read again as a real.
bool NumericViaToNumber(RValue const* arg, RValue* out) {
  uint32_t k = KindOf(arg);
  // Only a string whose first byte is an ASCII digit counts, so "-3", " 3" and ".5" are refused,
  // as is a string with no holder or no text.
  bool digitLed = k == VALUE_STRING && arg->pRefString && arg->pRefString->m_thing &&
                  arg->pRefString->m_thing[0] >= '0' && arg->pRefString->m_thing[0] <= '9';
  if (!digitLed && k != VALUE_OBJECT) return false;
  *out = g_undefined;
  F_JS_ToNumber(*out, arg);
  // Any conversion result other than a real is released and the argument refused.
  if (KindOf(out) != VALUE_REAL) {
    FREE_RValue(out);
    return false;
  }
  return true;
}

// The numeric reading shared by the real, float and integer getters; false when the kind is refused.
bool ReadNumber(RValue const* arg, RValue* number) {
  switch (KindOf(arg)) {
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_INT32:
    case VALUE_INT64:
      *number = *arg;
      return true;
    default:
      return NumericViaToNumber(arg, number);
  }
}

double AsReal(RValue const& n) {
  switch (KindOf(&n)) {
    case VALUE_INT32:
      return n.v32;
    case VALUE_INT64:
      return static_cast<double>(n.v64);
    default:
      return n.val;
  }
}

int64_t AsInt64(RValue const& n) {
  switch (KindOf(&n)) {
    case VALUE_INT32:
      return n.v32;
    case VALUE_INT64:
      return n.v64;
    default:
      return DoubleToInt64(n.val);
  }
}

}  // namespace

double QJGetReal(RValue const* args, int i) {
  RValue n;
  if (ReadNumber(&args[i], &n)) return AsReal(n);
  Refuse(args, i, "Number (QJGR)");
  return 0.0;
}

float QJGetFloat(RValue const* args, int i) {
  RValue n;
  if (ReadNumber(&args[i], &n)) return static_cast<float>(AsReal(n));
  Refuse(args, i, "Number (QJGF)");
  return 0.0f;
}

int32_t QJGetInt32(RValue const* args, int i) {
  RValue n;
  // Only the low 32 bits are kept: 4294967295 gives -1 and 4294967301 gives 5.
  if (ReadNumber(&args[i], &n)) return static_cast<int32_t>(static_cast<uint32_t>(AsInt64(n)));
  Refuse(args, i, "Number (QJGI32)");
  return 0;
}

uint32_t QJGetUint32(RValue const* args, int i) {
  RValue n;
  if (ReadNumber(&args[i], &n)) {
    uint32_t k = KindOf(&n);
    // A negative real is truncated as a signed 32-bit integer.
    if ((k == VALUE_REAL || k == VALUE_BOOL) && n.val < 0) return static_cast<uint32_t>(DoubleToInt32(n.val));
    // Other values keep their low 32 bits, so an integer -1 gives 4294967295.
    return static_cast<uint32_t>(AsInt64(n));
  }
  Refuse(args, i, "Number (QJGU32)");
  return 0;
}

int64_t QJGetInt64(RValue const* args, int i) {
  RValue n;
  if (ReadNumber(&args[i], &n)) return AsInt64(n);
  Refuse(args, i, "Number");
  return 0;
}

bool QJGetBool(RValue const* args, int i) {
  RValue const& a = args[i];
  switch (KindOf(&a)) {
    case VALUE_REAL:
      // A real is true only above 0.5, so 0.5 is false. A bool is true when nonzero, integers must
      // be positive, and undefined is false without a refusal.
      return a.val > 0.5;
    case VALUE_BOOL:
      return a.val != 0.0;
    case VALUE_INT32:
      return a.v32 > 0;
    case VALUE_INT64:
      return a.v64 > 0;
    case VALUE_UNDEFINED:
      return false;
    default:
      Refuse(args, i, "Number (QJGB)");
      return false;
  }
}

void* QJGetPtr(RValue const* args, int i) {
  if (KindOf(&args[i]) == VALUE_PTR) return args[i].ptr;
  Refuse(args, i, "Pointer");
  return nullptr;
}

int64_t QJGetPtrOrInt(RValue const* args, int i) {
  RValue const& a = args[i];
  switch (KindOf(&a)) {
    case VALUE_REAL:
      // Bools are refused here, unlike in the numeric getters; an int32 is sign-extended and a
      // pointer is read as its 64 bits.
      return DoubleToInt64(a.val);
    case VALUE_PTR:
    case VALUE_INT64:
      return a.v64;
    case VALUE_INT32:
      return a.v32;
    default:
      Refuse(args, i, "Number or Pointer");
      return -1;
  }
}

char const* QJGetString(RValue const* args, int i) {
  RValue const& a = args[i];
  switch (KindOf(&a)) {
    case VALUE_STRING:
      // A string with no holder gives null.
      return a.pRefString ? a.pRefString->m_thing : nullptr;
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_OBJECT: {
      int capacity = 16;
      char* buffer = static_cast<char*>(MemoryManager::Alloc(capacity, MX_TAG, true));
      char* cursor = buffer;
      // STRING_RValue may grow the buffer and updates buffer, cursor and capacity. The text ends
      // at cursor, with its terminator after it.
      STRING_RValue(&cursor, &buffer, &capacity, &a);
      // The nursery copy takes the final capacity. A null from the nursery makes the result null,
      // and the work buffer is freed either way.
      char* copy = NurseryAlloc(capacity);
      if (copy) memcpy(copy, buffer, static_cast<size_t>(cursor - buffer) + 1);
      MemoryManager::Free(buffer);
      return copy;
    }
    default:
      Refuse(args, i, "String (QJGS)");
      return nullptr;
  }
}
