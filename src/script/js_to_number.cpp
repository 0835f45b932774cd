// ToNumber of the script object model and its string grammar.
#include "script/js_to_number.h"

#include <utf8proc.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "script/js_conversions.h"
#include "script/utf16_string.h"

double JS_NaN() { return std::bit_cast<double>(UINT64_C(0x7FFFFFFFFFFFFFFF)); }

bool JS_IsNumberWhitespace(uint32_t c) {
  // Tab through carriage return, space, no-break space and U+2028 are answered without asking
  // utf8proc.
  if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x2028) return true;
  // Everything else up to U+00A0, and any value beyond the last code point, is not whitespace, so
  // utf8proc is asked only about code points that can carry a category.
  if (c <= 0xA0 || c > 0x10FFFF) return false;
  utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  // A spacing combining mark (MC), or any category utf8proc numbers from ZS through CO, counts as
  // whitespace.
  return category == UTF8PROC_CATEGORY_MC || (category >= UTF8PROC_CATEGORY_ZS && category <= UTF8PROC_CATEGORY_CO);
}

bool JS_isWhitespace(uint32_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20 || c == 0xA0 || c == 0x2028 || c == 0x2029;
}

namespace {

// Advances by the byte length JS_DecodeUTF8 reports for each character, and stops at the
// terminator or at the first character that is not number whitespace.
char const* SkipWhitespace(char const* p) {
  while (*p != '\0') {
    int len = 0;
    if (!JS_IsNumberWhitespace(JS_DecodeUTF8(p, &len))) break;
    p += len;
  }
  return p;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

double JS_TextToNumber(char const* text) {
  if (text == nullptr) return 0.0;
  char const* p = SkipWhitespace(text);
  // An empty or whitespace-only text converts to 0, not NaN.
  if (*p == '\0') return 0.0;
  double result;
  char const* end;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    end = p + 2;
    // A bare "0x" with no digit after it is NaN.
    if (HexDigit(*end) < 0) return JS_NaN();
    uint32_t value = 0;  // accumulates with 32-bit wrap-around
    for (; HexDigit(*end) >= 0; ++end) value = value * 16 + static_cast<uint32_t>(HexDigit(*end));
    // The wrapped 32-bit value is read as signed: "0xFFFFFFFF" gives 4294967295 in value and -1 as
    // the result, and "0x100000000" wraps to 0.
    result = static_cast<int32_t>(value);
  } else if (strncmp(p, "+Infinity", 9) == 0 || strncmp(p, "-Infinity", 9) == 0) {
    result = *p == '-' ? -INFINITY : INFINITY;
    end = p + 9;
  } else if (strncmp(p, "Infinity", 8) == 0) {
    result = INFINITY;
    end = p + 8;
  } else if (*p == '+' || *p == '-' || *p == '.' || (*p >= '0' && *p <= '9')) {
    char* stop = nullptr;
    // Signed forms the branches above do not match also reach strtod here, so "-0x10" gives -16
    // and "-inf" gives minus infinity.
    result = strtod(p, &stop);
    // Nothing was parsed, as for a lone "+" or ".".
    if (stop == p) return JS_NaN();
    end = stop;
  } else {
    return JS_NaN();
  }
  // A NaN from strtod, such as one parsed from "-nan", is replaced by the model's own NaN bits.
  if (std::isnan(result)) result = JS_NaN();
  // Only whitespace may follow the number: " 12 " gives 12, while "12px" gives NaN.
  return *SkipWhitespace(end) == '\0' ? result : JS_NaN();
}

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
      d = JS_NaN();
      break;
    case VALUE_STRING:
      // A string value without a reference string converts as an empty text, to 0.
      d = JS_TextToNumber(v->pRefString ? v->pRefString->m_thing : nullptr);
      break;
    case VALUE_OBJECT: {
      RValue primitive = g_undefined;
      // Objects go through ToPrimitive with the real hint; a nonzero code is returned unchanged
      // and out is left as it was.
      int code = F_JS_ToPrimitive(&primitive, const_cast<RValue*>(v), VALUE_REAL);
      if (code != 0) {
        FREE_RValue(&primitive);
        return code;
      }
      code = F_JS_ToNumber(out, &primitive);
      FREE_RValue(&primitive);
      return code;
    }
    default:
      return 0;
  }
  // d is read from v before out is released, so out may be the same value as *v.
  FREE_RValue(&out);
  out.kind = VALUE_REAL;
  out.val = d;
  return 0;
}
