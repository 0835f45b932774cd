// Single-value conversions to numbers and the string-to-number tests.
#include "core/rvalue_conversions.h"

#include <strings.h>

#include <cstdlib>

#include "core/error_report.h"
#include "core/float_to_int.h"

namespace {

// Plain ASCII range test, so the string tests do not depend on the locale.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A string value whose holder is null reads as null text; each conversion below treats that as 0
// or false with no error.
char const* TextOf(RValue const* v) { return v->pRefString ? v->pRefString->m_thing : nullptr; }

// The refusal messages of one conversion, by kind.
struct Refusals {
  const char* notConvertible;  // has one %s: the text
  const char* isArray;
  const char* isUndefined;
  const char* isUnset;
  const char* badKind;  // has one %d: the kind number
};

// The array, undefined and unset messages go through "%s", so only badKind is used as a format.
// For example, a kind-9 value read by REAL_RValue_Ex with kReal reports "REAL argument incorrect
// type 9".
void Refuse(Refusals const& r, RValue const* v) {
  switch (KindOf(v)) {
    case VALUE_ARRAY:
      QJError("%s", r.isArray);
      break;
    case VALUE_UNDEFINED:
      QJError("%s", r.isUndefined);
      break;
    case VALUE_UNSET:
      QJError("%s", r.isUnset);
      break;
    default:
      QJError(r.badKind, static_cast<int>(KindOf(v)));
      break;
  }
}

const Refusals kReal = {"unable to convert string \"%s\" to number", "REAL argument is array",
                        "REAL argument is undefined", "REAL argument is unset", "REAL argument incorrect type %d"};
const Refusals kInt32 = {"unable to convert string \"%s\" to integer", "I32 argument is array",
                         "I32 argument is undefined", "I32 argument is unset", "I32 argument incorrect type %d"};
const Refusals kInt64 = {"unable to convert string \"%s\" to int64", "INT64 argument is array",
                         "I64 argument is undefined", "I64 argument is unset", "I64 argument incorrect type %d"};
// isUndefined can stay null because BOOL_RValue answers false for undefined before it reaches
// Refuse.
const Refusals kBool = {"unable to convert string \"%s\" to bool", "bool argument is array", nullptr,
                        "bool argument is unset", "bool argument incorrect type %d"};
// notConvertible is null because PTR_RValue reads any string as hexadecimal and never refuses one.
const Refusals kPtr = {nullptr, "PTR argument is array", "PTR argument is undefined", "PTR argument is unset",
                       "PTR argument incorrect type %d"};

}  // namespace

// Only the first two characters are checked. "1abc" passes and atof gives 1, ".5" passes, "-.5"
// fails because its second character is '.', and "" fails on its terminator.
bool isValidNumber(char const* t) {
  if (!t) return false;
  if (IsDigit(t[0])) return true;
  return (t[0] == '+' || t[0] == '-' || t[0] == '.') && IsDigit(t[1]);
}

// A leading point is refused here, but "3.7" passes on its first digit and is then read as 3.
bool isValidInteger(char const* t) {
  if (!t) return false;
  if (IsDigit(t[0])) return true;
  return (t[0] == '+' || t[0] == '-') && IsDigit(t[1]);
}

bool isValidBool(char const* t) {
  return isValidNumber(t) || (t && (strcasecmp(t, "true") == 0 || strcasecmp(t, "false") == 0));
}

// *failed is written only on failure, so the caller must set it to false beforehand.
double ConvertStringToDouble(char const* text, bool report, bool* failed) {
  if (isValidNumber(text)) return atof(text);
  if (failed) *failed = true;
  if (report) QJError("unable to convert string \"%s\" to float", text ? text : "");
  return 0.0;
}

int64_t ConvertStringToInt64(char const* text, bool report, bool* failed) {
  if (isValidInteger(text)) return atol(text);
  if (failed) *failed = true;
  if (report) QJError("unable to convert string \"%s\" to int64", text ? text : "");
  return 0;
}

bool ConvertStringToBool(char const* text, bool report, bool* failed) {
  // Numeric text is compared with 0.5, so "0.6" gives true and "0.5" gives false. The words are
  // matched in any case, so "TRUE" gives true.
  if (isValidNumber(text)) return atof(text) > 0.5;
  if (text && strcasecmp(text, "true") == 0) return true;
  if (text && strcasecmp(text, "false") == 0) return false;
  if (failed) *failed = true;
  if (report) QJError("unable to convert string \"%s\" to bool", text ? text : "");
  return false;
}

double REAL_RValue_Ex(RValue const* v) {
  switch (KindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      // A bool is stored in the double member, so it is read like a real.
      return v->val;
    case VALUE_INT32:
      return v->v32;
    case VALUE_PTR:
    case VALUE_INT64:
      return static_cast<double>(v->v64);
    case VALUE_STRING: {
      char const* t = TextOf(v);
      if (!t) return 0.0;
      if (isValidNumber(t)) return atof(t);
      QJError(kReal.notConvertible, t);
      return 0.0;
    }
    default:
      Refuse(kReal, v);
      return 0.0;
  }
}

namespace {

// The integer reading shared by INT32_RValue and INT64_RValue; `truncate` narrows reals and bools.
int64_t ReadInteger(RValue const* v, Refusals const& refusals, int64_t (*truncate)(double)) {
  switch (KindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return truncate(v->val);
    case VALUE_PTR:
    case VALUE_INT64:
      return v->v64;
    case VALUE_INT32:
      return v->v32;
    case VALUE_STRING: {
      char const* t = TextOf(v);
      if (!t) return 0;
      if (isValidInteger(t)) return strtoll(t, nullptr, 10);
      QJError(refusals.notConvertible, t);
      return 0;
    }
    default:
      Refuse(refusals, v);
      return 0;
  }
}

// Widens DoubleToInt32 to the int64 signature so INT32_RValue can share ReadInteger.
int64_t TruncateTo32(double d) { return DoubleToInt32(d); }

}  // namespace

int32_t INT32_RValue(RValue const* v) {
  // Only the low 32 bits of the 64-bit result are kept. For example, an int64 holding 0x100000005
  // gives 5.
  return static_cast<int32_t>(static_cast<uint32_t>(ReadInteger(v, kInt32, TruncateTo32)));
}

int64_t INT64_RValue(RValue const* v) { return ReadInteger(v, kInt64, DoubleToInt64); }

bool BOOL_RValue(RValue const* v) {
  switch (KindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      // Reals and bools count as true only above 0.5, while int32 and int64 values count as true
      // above 0.
      return v->val > 0.5;
    case VALUE_INT32:
      return v->v32 > 0;
    case VALUE_INT64:
      return v->v64 > 0;
    case VALUE_UNDEFINED:
      return false;
    case VALUE_PTR:
      QJError("bool argument is ptr");
      return false;
    case VALUE_STRING: {
      char const* t = TextOf(v);
      if (!t) return false;
      if (isValidNumber(t)) return atof(t) > 0.5;
      // isValidNumber has already failed here, so isValidBool passes only for "true" or "false",
      // and the comparison with "true" picks the result.
      if (isValidBool(t)) return strcasecmp(t, "true") == 0;
      QJError(kBool.notConvertible, t);
      return false;
    }
    default:
      Refuse(kBool, v);
      return false;
  }
}

int64_t PTR_RValue(RValue const* v) {
  switch (KindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return DoubleToInt64(v->val);
    case VALUE_PTR:
    case VALUE_OBJECT:
    case VALUE_INT64:
      return v->v64;
    case VALUE_INT32:
      return v->v32;
    case VALUE_STRING: {
      char const* t = TextOf(v);
      // Strings are read as hexadecimal with no test, so "ff" gives 255 and "xyz" gives 0 with no
      // error.
      return t ? strtoll(t, nullptr, 16) : 0;
    }
    default:
      Refuse(kPtr, v);
      return 0;
  }
}
