#include "script/js_boolean_number.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_value.h"
#include "script/object_base.h"

namespace {

constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
// Fraction digits written in a radix that is not a power of two, where the fraction never ends by itself.
constexpr int kMaxInexactFractionDigits = 52;

QJObjectBase* This(CInstance* self) { return reinterpret_cast<QJObjectBase*>(self); }

bool HasClass(QJObjectBase* obj, char const* className) {
  return obj != nullptr && obj->m_pClassName != nullptr && strcmp(obj->m_pClassName, className) == 0;
}

// The own [[PrimitiveValue]] cell, or null.
RValue* Primitive(QJObjectBase* obj) {
  RValue* cell = obj->FindValue("[[PrimitiveValue]]");
  return cell != nullptr && !JS_IsUnset(cell) ? cell : nullptr;
}

// The number a Number object holds, or false after raising TypeError with the message.
bool ThisNumber(CInstance* self, double* out, char const* message) {
  QJObjectBase* obj = This(self);
  if (!HasClass(obj, "Number")) {
    JSThrowTypeError(message);
    return false;
  }
  RValue* cell = Primitive(obj);
  *out = cell != nullptr && JS_IsNumberKind(KindOf(cell)) ? JS_NumberOf(cell) : 0.0;
  return true;
}

void SetText(RValue& result, char const* text) {
  FREE_RValue(&result);
  QJCreateString(&result, text);
}

void SetToString(RValue& result, double x) {
  RValue number;
  JS_SetReal(&number, x);
  F_JS_ToString(result, &number);
}

// The argument's ToInteger (NaN gives 0); false when an exception is pending.
bool Integer(RValue const* arg, double* out) {
  *out = F_JS_ToInteger(arg);
  return !g_fDoExceptionUnwind;
}

bool Given(int argc, RValue* args) { return argc > 0 && KindOf(&args[0]) != VALUE_UNDEFINED; }

bool PowerOfTwo(int radix) { return (radix & (radix - 1)) == 0; }

}  // namespace

std::string JS_NumberRadixText(double value, int radix) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  std::string text;
  if (value < 0) {
    text = "-";
    value = -value;
  }
  double whole;
  double fraction = std::modf(value, &whole);
  std::string integer;
  do {
    integer.push_back(kDigits[static_cast<int>(std::fmod(whole, radix))]);
    whole = std::floor(whole / radix);
  } while (whole != 0);
  text.append(integer.rbegin(), integer.rend());
  if (fraction != 0) {
    text.push_back('.');
    // Multiplying by a power of two is exact and drops a bit each time, so such fractions end (at most 1,074
    // binary digits); other radixes could go on for ever.
    int limit = PowerOfTwo(radix) ? 1 << 30 : kMaxInexactFractionDigits;
    for (int n = 0; fraction != 0 && n < limit; ++n) {
      double digit;
      fraction = std::modf(fraction * radix, &digit);
      text.push_back(kDigits[static_cast<int>(digit)]);
    }
  }
  return text;
}

void F_JSBooleanCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  bool truth = argc > 0 && JS_ToBoolean(args[0]);
  FREE_RValue(&result);
  JS_SetBool(&result, truth);
}

void JS_Boolean_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  QJObjectBase* obj = This(self);
  if (!HasClass(obj, "Boolean")) {
    JSThrowTypeError("Boolean.toString : object is not a Boolean");
    return;
  }
  RValue* cell = Primitive(obj);
  SetText(result, cell == nullptr ? "unknown-bool" : JS_ToBoolean(*cell) ? "true" : "false");
}

void JS_Boolean_prototype_valueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  QJObjectBase* obj = This(self);
  if (!HasClass(obj, "Boolean")) {
    JSThrowTypeError("Boolean.valueOf : object is not a Boolean");
    return;
  }
  RValue* cell = Primitive(obj);
  bool truth = cell != nullptr && JS_ToBoolean(*cell);
  FREE_RValue(&result);
  JS_SetBool(&result, truth);
}

void JS_Number_Call(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1) {
    FREE_RValue(&result);
    JS_SetReal(&result, 0.0);
    return;
  }
  int code = F_JS_ToNumber(result, &args[0]);
  if (code == 1) JSThrowTypeError("Could not convert to a number");
}

void JS_Number_Prototype_valueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  double x;
  if (!ThisNumber(self, &x, "NoMessage")) return;
  FREE_RValue(&result);
  JS_SetReal(&result, x);
}

void JS_Number_Prototype_toLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  double x;
  if (ThisNumber(self, &x, "NoMessage")) SetToString(result, x);
}

void JS_Number_Prototype_toString(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  double x;
  if (!ThisNumber(self, &x, "Cannot use Number.prototype.toString on an object which is not of type Number.")) return;
  double radix = 10;
  if (argc == 1 && KindOf(&args[0]) != VALUE_UNDEFINED && !Integer(&args[0], &radix)) return;
  if (radix == 10) {
    SetToString(result, x);
    return;
  }
  if (radix < 2 || radix > 36) {
    JSThrowRangeError("Number.prototype.toString radix must be between 2 and 36 inclusive.");
    return;
  }
  SetText(result, JS_NumberRadixText(x, static_cast<int>(radix)).c_str());
}

namespace {

// toFixed, toExponential and toPrecision format into this many bytes; with at most 20 digits asked for and
// magnitudes below 1e21 for toFixed, no output comes near it.
constexpr size_t kFormatBuffer = 256;

// A digit count from low to 20, else false after RangeError with the message.
bool DigitCount(double digits, double low, char const* message) {
  if (digits >= low && digits <= 20) return true;
  JSThrowRangeError(message);
  return false;
}

// The C library's formatting of x with a digit count (the program never changes the C locale).
void SetFormatted(RValue& result, char const* format, double digits, double x) {
  char text[kFormatBuffer];
  snprintf(text, sizeof text, format, static_cast<int>(digits), x);
  SetText(result, text);
}

}  // namespace

void JS_Number_Prototype_toFixed(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  double x, f = 0;
  if (!ThisNumber(self, &x, "NoMessage")) return;
  if (argc > 0 && !Integer(&args[0], &f)) return;
  if (!DigitCount(f, 0, "Number.prototype.toFixed fraction digits should be >= 1 and <= 20")) return;
  if (std::isnan(x)) return SetText(result, "NaN");
  if (std::fabs(x) >= 1e21) return SetToString(result, x);
  SetFormatted(result, "%.*f", f, x);
}

void JS_Number_Prototype_toExponential(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  double x, f = 5;
  if (!ThisNumber(self, &x, "NoMessage")) return;
  if (Given(argc, args) && !Integer(&args[0], &f)) return;
  if (!DigitCount(f, 0, "Number.prototype.toExponential fraction digits should be >= 1 and <= 20")) return;
  if (std::isnan(x)) return SetText(result, "NaN");
  SetFormatted(result, "%.*e", f, x);
}

void JS_Number_Prototype_toPrecision(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  double x, p = 0;
  if (!ThisNumber(self, &x, "NoMessage")) return;
  if (!Given(argc, args)) return SetToString(result, x);
  if (!Integer(&args[0], &p)) return;
  if (!DigitCount(p, 1, "Number.prototype.toPrecision fraction digits should be > 1 and <= 20")) return;
  if (std::isnan(x)) return SetText(result, "NaN");
  int precision = static_cast<int>(p);
  char text[kFormatBuffer];
  int length = snprintf(text, sizeof text, "%.*g", precision, x);
  // "%g" drops trailing zeros; a text without a point that is shorter than the precision gets them back.
  if (precision > length && strchr(text, '.') == nullptr)
    snprintf(text, sizeof text, "%.*f", precision - length, x);
  SetText(result, text);
}
