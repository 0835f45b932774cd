// ToPrimitive, [[DefaultValue]], ToBoolean, ToString and the integer conversions of the object model.
#include "script/js_conversions.h"

#include <cmath>
#include <cstring>

#include "core/float_to_int.h"
#include "script/js_call.h"
#include "script/js_fatal.h"
#include "script/js_number_text.h"
#include "script/js_property.h"
#include "script/js_value.h"
#include "script/object_base.h"

bool F_JS_IsPrimitive(RValue const* v) {
  switch (KindOf(v)) {
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_UNDEFINED:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_NULL:
    case VALUE_BOOL:
      return true;
    default:
      return false;
  }
}

int F_JS_ToPrimitive(RValue* out, RValue* value, int hint) {
  if (F_JS_IsPrimitive(value)) {
    // Primitives are copied into out unchanged.
    COPY_RValue(out, value);
    return 0;
  }
  // An object value whose pointer is null falls through to the fatal error.
  if (KindOf(value) == VALUE_OBJECT && value->pObj != nullptr)
    return F_JS_Object_DefaultValue(value->pObj, out, hint);
  JS_FatalError("unhandled type for F_JS_ToPrimitive (%d)", static_cast<int>(KindOf(value)));
  return 1;
}

int F_JS_Object_DefaultValue(QJObjectBase* obj, RValue* out, int hint) {
  bool stringFirst = hint == VALUE_STRING;
  // Hints 0, 7 and 10 put valueOf first and hint 1 puts toString first; any other hint puts
  // toString first only for objects whose class name is "Date".
  if (hint != VALUE_REAL && hint != VALUE_INT32 && hint != VALUE_INT64 && hint != VALUE_STRING)
    stringFirst = obj->m_pClassName != nullptr && strcmp(obj->m_pClassName, "Date") == 0;
  char const* names[2] = {"valueOf", "toString"};
  if (stringFirst) std::swap(names[0], names[1]);
  for (char const* name : names) {
    RValue method;
    F_JS_Object_Get(obj, &method, name);
    // Only callable methods are called, with obj as this and no arguments; the first primitive
    // result wins, and a non-primitive result moves on to the other name.
    if (KindOf(&method) == VALUE_OBJECT && JS_IsCallable(method)) {
      RValue result = g_undefined;
      int code = Call_ScriptRef(obj, &result, method.pObj, 0, nullptr);
      FREE_RValue(&method);
      if (code == 2) {
        FREE_RValue(&result);
        return 2;
      }
      if (F_JS_IsPrimitive(&result)) {
        FREE_RValue(out);
        *out = result;
        return 0;
      }
      FREE_RValue(&result);
      continue;
    }
    // A method value of a kind foreign to the model is fatal, matching JS_IsCallable.
    if (!F_JS_IsPrimitive(&method) && KindOf(&method) != VALUE_UNSET && KindOf(&method) != VALUE_OBJECT)
      JS_FatalError("unhandled type for JS_IsCallable %d", static_cast<int>(KindOf(&method)));
    FREE_RValue(&method);
  }
  // Neither method gave a primitive; nothing is raised, and the caller decides the error.
  return 1;
}

bool JS_ToBoolean(RValue const& value) {
  switch (KindOf(&value)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64: {
      double d = JS_NumberOf(&value);
      // ±0 and NaN are false; every other number is true.
      return d != 0.0 && !std::isnan(d);
    }
    case VALUE_STRING:
      // Only the empty string is false.
      return *JS_TextOf(&value) != '\0';
    case VALUE_UNDEFINED:
    case VALUE_NULL:
    case VALUE_UNSET:
      return false;
    case VALUE_OBJECT:
      return true;
    case VALUE_BOOL:
      return value.val != 0.0;
    default:
      JS_FatalError("unhandled type (%d) for JS_ToBoolean", static_cast<int>(KindOf(&value)));
      return false;
  }
}

int F_JS_ToString(RValue& out, RValue const* value) {
  char const* text = nullptr;
  char buffer[256];
  uint32_t kind = KindOf(value);
  if (JS_IsNumberKind(kind)) {
    double d = JS_NumberOf(value);
    if (std::isnan(d))
      text = "NaN";
    else if (std::isinf(d))
      text = d < 0 ? "-Infinity" : "Infinity";
    else if (d == 0.0)
      text = "0";
    else
      JS_NumberText(d, buffer, sizeof buffer), text = buffer;
  } else {
    switch (kind) {
      case VALUE_STRING:
        // A string is copied as it is, with no new text created.
        COPY_RValue(&out, value);
        return 0;
      case VALUE_UNDEFINED:
        text = "undefined";
        break;
      case VALUE_NULL:
        text = "null";
        break;
      case VALUE_BOOL:
        text = value->val != 0.0 ? "true" : "false";
        break;
      case VALUE_OBJECT: {
        RValue primitive = g_undefined;
        // Objects convert with a string hint, then their primitive is converted again; any failure
        // code is returned and out is left untouched.
        int code = F_JS_ToPrimitive(&primitive, const_cast<RValue*>(value), VALUE_STRING);
        if (code == 0) code = F_JS_ToString(out, &primitive);
        FREE_RValue(&primitive);
        return code;
      }
      default:
        text = "[[unknown]]";
        break;
    }
  }
  FREE_RValue(&out);
  QJCreateString(&out, text);
  return 0;
}

namespace {
// ToNumber, then the integer part truncated through 64 bits (NaN, infinities and |x| >= 2^63 give 0).
int ToWrappedInteger(RValue const* value, int64_t* bits) {
  RValue number = g_undefined;
  int code = F_JS_ToNumber(number, value);
  if (code != 0) return code;
  // A ToNumber result that is not a real counts as 0.
  double d = KindOf(&number) == VALUE_REAL ? number.val : 0.0;
  *bits = std::isfinite(d) ? DoubleToInt64(std::trunc(d)) : 0;
  return 0;
}
}  // namespace

int F_JS_ToInt32(RValue& out, RValue const* value) {
  int64_t bits = 0;
  int code = ToWrappedInteger(value, &bits);
  if (code != 0) return code;
  FREE_RValue(&out);
  // The low 32 bits are read as signed. Example: 3e9 gives -1294967296, and 2^32 + 5 gives 5.
  JS_SetReal(&out, static_cast<int32_t>(static_cast<uint32_t>(bits)));
  return 0;
}

int F_JS_ToUint32(RValue& out, RValue const* value) {
  int64_t bits = 0;
  int code = ToWrappedInteger(value, &bits);
  if (code != 0) return code;
  FREE_RValue(&out);
  // The low 32 bits are read as unsigned. Example: -1 gives 4294967295.
  JS_SetReal(&out, static_cast<uint32_t>(bits));
  return 0;
}

double F_JS_ToInteger(RValue const* value) {
  RValue number = g_undefined;
  // The ToNumber code is ignored; a result that is not a real counts as 0.
  F_JS_ToNumber(number, value);
  double d = KindOf(&number) == VALUE_REAL ? number.val : 0.0;
  if (std::isnan(d)) return 0.0;
  // Infinities and both zeros come back as they are; others truncate toward zero, so -2.7 gives
  // -2.
  if (std::isinf(d) || d == 0.0) return d;
  return std::trunc(d);
}

// NaN also passes this test, since only the exponent bits are checked.
bool qjisinf(RValue const* value) { return (static_cast<uint64_t>(value->v64) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull; }
