// typeof and the equality and relational comparisons of the object model.
#include <cmath>
#include <cstring>

#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_value.h"
#include "script/object_base.h"
#include "script/utf16_string.h"

namespace {

// Bools join the numeric kinds in comparisons, with true counting as 1 and false as 0.
bool IsNumericOrBool(uint32_t kind) { return JS_IsNumberKind(kind) || kind == VALUE_BOOL; }

double NumericValue(RValue const* v) {
  if (KindOf(v) == VALUE_BOOL) return v->val != 0.0 ? 1.0 : 0.0;
  return JS_NumberOf(v);
}

// Equality of two values of one type (numbers compared by value, NaN equal to nothing).
bool SameTypeEqual(RValue const* x, RValue const* y) {
  uint32_t kind = KindOf(x);
  // Numeric and bool values compare by value, so int32 5 equals real 5.0 and NaN equals nothing;
  // because IsNotCompatibleKind pairs bools with numbers, === also compares true with 1 here.
  if (IsNumericOrBool(kind)) return NumericValue(x) == NumericValue(y);
  switch (kind) {
    case VALUE_STRING:
      // Strings compare by their bytes.
      return strcmp(JS_TextOf(x), JS_TextOf(y)) == 0;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
      return true;
    case VALUE_OBJECT:
      // Objects compare by identity.
      return x->pObj == y->pObj;
    default:
      return false;
  }
}

// Raises the TypeError of a failed conversion (1) or passes a propagating exception on (2).
int ConversionFailed(int code, char const* message) {
  // Code 1 raises the TypeError and is still returned; code 2 passes through unchanged.
  if (code == 1) JSThrowTypeError(message);
  return code;
}

bool IsNumberOrString(uint32_t kind) { return JS_IsNumberKind(kind) || kind == VALUE_STRING; }

}  // namespace

bool IsNotCompatibleKind(uint32_t a, uint32_t b) {
  // Only the kind bits are compared; bits outside MASK_KIND_RVALUE are dropped first.
  a &= MASK_KIND_RVALUE;
  b &= MASK_KIND_RVALUE;
  if (IsNumericOrBool(a) && IsNumericOrBool(b)) return false;
  return a != b;
}

bool JS_Global_abstractStrictEqualityComparison(RValue const* x, RValue const* y) {
  if (IsNotCompatibleKind(x->kind, y->kind)) return false;
  return SameTypeEqual(x, y);
}

int JS_Global_abstractEqualityComparison(RValue* result, RValue* x, RValue* y) {
  uint32_t kx = KindOf(x), ky = KindOf(y);
  // Only the number kinds merge here: a bool against a number is not the same type for ==, so it
  // goes through conversion below.
  bool sameType = kx == ky || (JS_IsNumberKind(kx) && JS_IsNumberKind(ky));
  if (sameType) {
    result->val = SameTypeEqual(x, y) ? 1.0 : 0.0;
    return 0;
  }
  // undefined == null, and either one with itself, is true.
  bool nullish[2] = {kx == VALUE_UNDEFINED || kx == VALUE_NULL, ky == VALUE_UNDEFINED || ky == VALUE_NULL};
  if (nullish[0] && nullish[1]) {
    result->val = 1.0;
    return 0;
  }
  // One side is converted, then the comparison is repeated with the converted value.
  RValue converted = g_undefined;
  int code = -1;
  bool left = false;
  char const* message = nullptr;
  // Tested in order: number against string, bool on the left, bool on the right, then a number or
  // string against an object. Example: true == "1" turns true into 1, then 1 == "1" turns "1" into
  // 1, which is equal.
  if (JS_IsNumberKind(kx) && ky == VALUE_STRING) {
    code = F_JS_ToNumber(converted, y);
    message = "Failed to convert right-hand-side of == to a number.";
  } else if (kx == VALUE_STRING && JS_IsNumberKind(ky)) {
    code = F_JS_ToNumber(converted, x), left = true;
    message = "Failed to convert left-hand-side of == to a number.";
  } else if (kx == VALUE_BOOL) {
    code = F_JS_ToNumber(converted, x), left = true;
    message = "Failed to convert left-hand-side of == to a number.";
  } else if (ky == VALUE_BOOL) {
    code = F_JS_ToNumber(converted, y);
    message = "Failed to convert right-hand-side of == to a number.";
  } else if (IsNumberOrString(kx) && ky == VALUE_OBJECT) {
    code = F_JS_ToPrimitive(&converted, y, VALUE_REAL);
    message = "Failed to convert right-hand-side of == to a primitive.";
  } else if (kx == VALUE_OBJECT && IsNumberOrString(ky)) {
    code = F_JS_ToPrimitive(&converted, x, VALUE_REAL), left = true;
    message = "Failed to convert left-hand-side of == to a primitive.";
  }
  // No rule applied, for example an object against undefined or a string against null, so the
  // result is false.
  if (code == -1) {
    result->val = 0.0;
    return 0;
  }
  if (code != 0) {
    FREE_RValue(&converted);
    return ConversionFailed(code, message);
  }
  // The recursion ends because every conversion yields a primitive, and each round removes a
  // string, bool or object mismatch.
  code = left ? JS_Global_abstractEqualityComparison(result, &converted, y)
              : JS_Global_abstractEqualityComparison(result, x, &converted);
  FREE_RValue(&converted);
  return code;
}

int JS_Global_abstractRelationalComparison(RValue* result, RValue* x, RValue* y, bool leftFirst) {
  // The result is a real 0.0 from the start, so early failures leave false.
  FREE_RValue(result);
  JS_SetReal(result, 0.0);
  RValue px = g_undefined, py = g_undefined;
  // Each row pairs an input with its primitive; when leftFirst is false, y is converted before x,
  // which decides which valueOf or toString runs first. The failure message names the left side
  // whichever conversion fails.
  RValue* order[2][2] = {{x, &px}, {y, &py}};
  if (!leftFirst) std::swap(order[0], order[1]);
  int code = 0;
  for (auto& step : order) {
    code = F_JS_ToPrimitive(step[1], step[0], VALUE_REAL);
    if (code != 0) break;
  }
  if (code != 0) {
    FREE_RValue(&px);
    FREE_RValue(&py);
    return ConversionFailed(code, "Comparison failed to convert left argument to primitive value.");
  }
  bool less;
  if (KindOf(&px) == VALUE_STRING && KindOf(&py) == VALUE_STRING) {
    char const* a = JS_TextOf(&px);
    char const* b = JS_TextOf(&py);
    size_t la = strlen(a), lb = strlen(b);
    // Prefix rule: when b is a prefix of a, equal strings included, a is not less; a proper prefix
    // a is less.
    if (lb <= la && strncmp(a, b, lb) == 0) {
      less = false;
    } else if (la < lb && strncmp(a, b, la) == 0) {
      less = true;
    } else {
      // Code points are compared up to the first difference. Example: "apple" < "apricot" because
      // 'p' < 'r' at the third position.
      CCodepointIterator_UTF8 ia(a), ib(b);
      uint32_t ca, cb;
      do {
        ca = ia.GetNext();
        cb = ib.GetNext();
      } while (ca == cb && ca != 0);
      less = ca < cb;
    }
  } else {
    RValue nx = g_undefined, ny = g_undefined;
    // The ToNumber codes are ignored; a result that is not a real reads as NaN below.
    F_JS_ToNumber(nx, &px);
    F_JS_ToNumber(ny, &py);
    double a = KindOf(&nx) == VALUE_REAL ? nx.val : JS_NaN();
    double b = KindOf(&ny) == VALUE_REAL ? ny.val : JS_NaN();
    if (std::isnan(a) || std::isnan(b)) {
      FREE_RValue(&px);
      FREE_RValue(&py);
      // Undefined, rather than 0.0, is what marks a comparison that involves NaN.
      JS_SetUndefined(result);
      return 0;
    }
    less = a < b;  // equal values, zeros and the infinities all follow from the ordering of doubles
  }
  FREE_RValue(&px);
  FREE_RValue(&py);
  result->val = less ? 1.0 : 0.0;
  return 0;
}

void F_JSTypeof(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue undefined = g_undefined;
  // A missing argument is typed as undefined.
  RValue* v = argc > 0 ? &args[0] : &undefined;
  uint32_t kind = KindOf(v);
  char const* text = "[[unknown]]";
  if (JS_IsNumberKind(kind))
    text = "number";
  else if (kind == VALUE_STRING)
    text = "string";
  else if (kind == VALUE_UNDEFINED || kind == VALUE_UNSET)
    text = "undefined";
  else if (kind == VALUE_OBJECT)
    text = JS_IsCallable_Object(v->pObj) ? "function" : "object";
  else if (kind == VALUE_NULL)
    text = "object";
  else if (kind == VALUE_BOOL)
    text = "boolean";
  FREE_RValue(&result);
  QJCreateString(&result, text);
}
