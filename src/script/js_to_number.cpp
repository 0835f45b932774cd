// ToNumber of the script object model. Texts are numbers when the whole text (blanks around allowed) is a
// decimal number; objects have no primitive value yet and give NaN.
#include "script/js_to_number.h"

#include <cmath>
#include <cstdlib>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

double TextToNumber(char const* text) {
  if (!text) return 0.0;
  char const* p = text;
  while (IsBlank(*p)) ++p;
  if (*p == '\0') return 0.0;
  // A decimal number: sign, digits with an optional fraction (at least one digit), optional exponent.
  char const* q = p;
  if (*q == '+' || *q == '-') ++q;
  int digits = 0;
  while (IsDigit(*q)) ++q, ++digits;
  if (*q == '.') {
    ++q;
    while (IsDigit(*q)) ++q, ++digits;
  }
  if (digits == 0) return NAN;
  if (*q == 'e' || *q == 'E') {
    char const* e = q + 1;
    if (*e == '+' || *e == '-') ++e;
    if (IsDigit(*e)) {
      while (IsDigit(*e)) ++e;
      q = e;
    }
  }
  while (IsBlank(*q)) ++q;
  if (*q != '\0') return NAN;
  return strtod(p, nullptr);
}

}  // namespace

int F_JS_ToNumber(RValue& out, RValue const* v) {
  double d;
  switch (KindOf(v)) {
    case VALUE_REAL:
      d = v->val;
      break;
    case VALUE_INT32:
      d = v->v32;
      break;
    case VALUE_INT64:
      d = static_cast<double>(v->v64);
      break;
    case VALUE_BOOL:
      d = v->val != 0.0 ? 1.0 : 0.0;
      break;
    case VALUE_NULL:
      d = 0.0;
      break;
    case VALUE_UNDEFINED:
    case VALUE_OBJECT:
      d = NAN;
      break;
    case VALUE_STRING:
      d = TextToNumber(v->pRefString ? v->pRefString->m_thing : nullptr);
      break;
    default:
      return 0;
  }
  FREE_RValue(&out);
  out.kind = VALUE_REAL;
  out.val = d;
  return 0;
}
