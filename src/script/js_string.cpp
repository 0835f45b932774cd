/*
 * Implements the String constructor and most String.prototype natives. Each method converts this
 * and its arguments with ToString into Text holders, which are released on return. When a
 * conversion fails or leaves an exception pending, the method returns without touching result.
 * Methods that take positions work on C_UTF16String copies, so indexes and lengths count UTF-16
 * units, not bytes. Results are assembled as UTF-8 and stored with SetText or ToUTF8. Case mapping
 * goes through utf8proc, one code point at a time.
 */
#include "script/js_string.h"

#include <utf8proc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_value.h"
#include "script/object_base.h"
#include "script/utf16_string.h"

namespace {

// An argument past argc reads as undefined, so callers index without checking the count.
RValue const* Arg(int argc, RValue* args, int i) { return i < argc ? &args[i] : &g_undefined; }

// The old content of result is freed before the new text is stored.
void SetText(RValue& result, char const* text) {
  FREE_RValue(&result);
  QJCreateString(&result, text);
}

void SetNumber(RValue& result, double x) {
  FREE_RValue(&result);
  JS_SetReal(&result, x);
}

// ToInteger of a value; false when an exception is pending.
bool Integer(RValue const* value, double* out) {
  *out = F_JS_ToInteger(value);
  // The converted value is stored before the check, so callers must ignore *out when this returns
  // false.
  return !g_fDoExceptionUnwind;
}

// A text taken by ToString and released when the method ends.
struct Text {
  // Starts as undefined, so the destructor has a defined value to free when the conversion fails
  // or never runs.
  RValue value = g_undefined;
  ~Text() { FREE_RValue(&value); }
  char const* c_str() const { return JS_TextOf(&value); }
};

// Rewrites every code point of a text through a mapping.
template <typename Map>
std::string MapCodepoints(char const* text, Map map) {
  std::string out;
  CCodepointIterator_UTF8 it(text);
  // Iteration stops at code point 0, so any text after an embedded NUL is dropped.
  for (uint32_t c = it.GetNext(); c != 0; c = it.GetNext()) JS_AppendUTF8(out, map(c));
  return out;
}

bool IsTrimSpace(uint32_t c) {
  // Tab, line feed, form feed, carriage return, space, no-break space and the two line and
  // paragraph separators count as trim space.
  return c == 9 || c == 10 || c == 12 || c == 13 || c == 32 || c == 0xA0 || c == 0x2028 || c == 0x2029;
}

// Clamps a ToInteger value into 0..n, counting a negative one from n.
int FromEnd(double v, int n) {
  // For n = 5: v = -2 gives 3, v = -9 gives 0, and v = 7 gives 5.
  if (v < 0) return static_cast<int>(std::max(0.0, n + v));
  return static_cast<int>(std::min<double>(v, n));
}

// For n = 5: v = -3 gives 0, and v = 9 gives 5.
int Clamp(double v, int n) { return static_cast<int>(std::clamp<double>(v, 0, n)); }

bool UnitsMatch(C_UTF16String const& text, int at, C_UTF16String const& search) {
  // Callers must keep at + search.m_count within text.m_count, because memcmp does not check
  // bounds.
  return std::memcmp(text.m_pBuffer + at, search.m_pBuffer, sizeof(uint16_t) * search.m_count) == 0;
}

// The unit a number gives in fromCharCode: 0 for 0, NaN and the infinities, else truncated modulo 65536.
uint16_t UnitOf(double d) {
  // For example, 3.7 gives 3, 65537 gives 1, and -1 has fmod -1, which then wraps to 65535.
  if (!std::isfinite(d) || d == 0) return 0;
  double m = std::fmod(std::trunc(d), 65536.0);
  if (m < 0) m += 65536.0;
  return static_cast<uint16_t>(m);
}

}  // namespace

// Conversion code 1 raises a TypeError here. Any other nonzero code also returns false, with
// nothing thrown here.
bool JS_StringArgText(RValue const* value, RValue* out) {
  int code = F_JS_ToString(*out, value);
  if (code == 1) JSThrowTypeError("NoMessage");
  return code == 0;
}

bool JS_StringThisText(CInstance* self, RValue* out) {
  RValue thisValue = g_undefined;
  // A null self converts as undefined. Any other self is treated as an object pointer.
  if (self != nullptr) JS_SetObject(&thisValue, reinterpret_cast<QJObjectBase*>(self));
  return JS_StringArgText(&thisValue, out);
}

uint32_t utf8_tolower(uint32_t cp) {
  // Values above 0x10FFFF are outside Unicode and are passed through unmapped.
  if (cp > 0x10FFFF) return cp;
  return static_cast<uint32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(cp)));
}

uint32_t utf8_toupper(uint32_t cp) {
  if (cp > 0x10FFFF) return cp;
  return static_cast<uint32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(cp)));
}

void F_JSStringCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // With no argument or an unset one, the result is the empty text; undefined passed explicitly
  // still goes through ToString.
  if (argc == 0 || JS_IsUnset(&args[0])) {
    SetText(result, "");
    return;
  }
  Text text;
  if (!JS_StringArgText(&args[0], &text.value)) return;
  SetText(result, text.c_str());
}

void JS_String_fromCharCode(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  std::basic_string<uint16_t> units;
  for (int i = 0; i < argc; ++i) {
    RValue number = g_undefined;
    // A nonzero code with no exception pending raises a TypeError. In both cases the method stops,
    // and result keeps its old value.
    if (F_JS_ToNumber(number, &args[i]) != 0 || g_fDoExceptionUnwind) {
      if (!g_fDoExceptionUnwind) JSThrowTypeError("NoMessage");
      return;
    }
    units.push_back(UnitOf(JS_NumberOf(&number)));
  }
  std::string text;
  JS_AppendUnitsUTF8(text, units.data(), static_cast<int>(units.size()));
  SetText(result, text.c_str());
}

void JS_String_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  auto* obj = reinterpret_cast<QJObjectBase*>(self);
  // Only an object whose class name is exactly "String" and that has a primitive cell holding a
  // text is accepted; anything else raises a TypeError.
  RValue* cell = obj != nullptr && obj->m_pClassName != nullptr && strcmp(obj->m_pClassName, "String") == 0
                     ? obj->FindValue("[[PrimitiveValue]]")
                     : nullptr;
  if (cell == nullptr || KindOf(cell) != VALUE_STRING) {
    JSThrowTypeError("NoMessage");
    return;
  }
  // Texts are never changed in place, so the result shares the held one.
  RValue copy = *cell;
  copy.flags = 0;
  FREE_RValue(&result);
  COPY_RValue(&result, &copy);
}

void JS_String_prototype_charAt(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  Text text;
  double pos;
  if (!JS_StringThisText(self, &text.value) || !Integer(Arg(argc, args, 0), &pos)) return;
  uint16_t unit = UTF8_get_U16_at_pos(text.c_str(), pos);
  std::string out;
  JS_AppendUnitsUTF8(out, &unit, 1);
  SetText(result, out.c_str());
}

void JS_String_prototype_charCodeAt(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  Text text;
  double pos;
  if (!JS_StringThisText(self, &text.value) || !Integer(Arg(argc, args, 0), &pos)) return;
  // pos counts UTF-16 units of the UTF-8 text, as in charAt.
  SetNumber(result, UTF8_get_U16_at_pos(text.c_str(), pos));
}

void JS_String_prototype_concat(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  Text text;
  if (!JS_StringThisText(self, &text.value)) return;
  // Arguments are converted and appended left to right, and the first one that fails ends the
  // method before result is set.
  std::string out = text.c_str();
  for (int i = 0; i < argc; ++i) {
    Text piece;
    if (!JS_StringArgText(&args[i], &piece.value)) return;
    out += piece.c_str();
  }
  SetText(result, out.c_str());
}

namespace {

// False, with a RangeError pending, when a UTF-16 copy the method needs was refused by the memory manager.
bool UnitsHeld(C_UTF16String const& units) {
  // refused() marks a copy whose buffer could not be obtained; both indexOf and lastIndexOf check
  // each copy.
  if (!units.refused()) return true;
  JSThrowRangeError("Invalid string length");
  return false;
}

}  // namespace

void JS_String_prototype_indexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  Text text, search;
  double pos = 0;
  if (!JS_StringThisText(self, &text.value) || !JS_StringArgText(Arg(argc, args, 0), &search.value)) return;
  if (argc >= 2 && !Integer(&args[1], &pos)) return;
  C_UTF16String units(text.c_str()), wanted(search.c_str());
  if (!UnitsHeld(units) || !UnitsHeld(wanted)) return;
  int n = units.m_count, m = wanted.m_count;
  // A negative start becomes 0. For an empty search the clamped start is the answer, so
  // "abc".indexOf("", 5) gives 3.
  int start = Clamp(pos, n);
  int found = -1;
  if (m == 0) {
    found = start;
  } else {
    // k + m <= n keeps every comparison inside the text.
    for (int k = start; k + m <= n; ++k) {
      if (UnitsMatch(units, k, wanted)) {
        found = k;
        break;
      }
    }
  }
  SetNumber(result, found);
}

void JS_String_prototype_lastIndexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  Text text, search;
  if (!JS_StringThisText(self, &text.value) || !JS_StringArgText(Arg(argc, args, 0), &search.value)) return;
  C_UTF16String units(text.c_str()), wanted(search.c_str());
  if (!UnitsHeld(units) || !UnitsHeld(wanted)) return;
  int n = units.m_count, m = wanted.m_count;
  double pos = n;
  // The default position is n, so it can only be set once the UTF-16 copy gives the unit count.
  if (argc >= 2 && !Integer(&args[1], &pos)) return;
  // For "abcabc" and "bc": n = 6, m = 2, pos = 6, so the scan starts at 4 and finds a match there.
  // When m > n, first is negative and the result is -1.
  double first = std::min<double>(n - m, pos);
  int found = -1;
  if (first >= 0) {
    for (int k = static_cast<int>(first); k >= 0; --k) {
      if (UnitsMatch(units, k, wanted)) {
        found = k;
        break;
      }
    }
  }
  SetNumber(result, found);
}

void JS_String_prototype_localeCompare(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  Text text, that;
  if (!JS_StringThisText(self, &text.value) || !JS_StringArgText(Arg(argc, args, 0), &that.value)) return;
  // The texts are compared byte by byte with strcmp, and its raw value is returned, so the result
  // need not be -1, 0 or 1.
  SetNumber(result, strcmp(text.c_str(), that.c_str()));
}

namespace {

// slice and substring: the UTF-16 copy of this, ToInteger of the start, and the end (the unit count when the
// second argument is undefined or absent). False when the method must end.
bool RangeArguments(CInstance* self, int argc, RValue* args, std::unique_ptr<C_UTF16String>* units, double* start,
                    double* end) {
  Text text;
  if (!JS_StringThisText(self, &text.value) || !Integer(Arg(argc, args, 0), start)) return false;
  *units = std::make_unique<C_UTF16String>(text.c_str());
  if (!UnitsHeld(**units)) return false;
  *end = (*units)->m_count;
  // An undefined or absent second argument keeps the end at n; otherwise ToInteger decides, and a
  // pending exception ends the method.
  return KindOf(Arg(argc, args, 1)) == VALUE_UNDEFINED || Integer(&args[1], end);
}

}  // namespace

void JS_String_prototype_slice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::unique_ptr<C_UTF16String> units;
  double start, end;
  if (!RangeArguments(self, argc, args, &units, &start, &end)) return;
  int n = units->m_count;
  // For "hello" (n = 5), slice(-3) gives from 2 and to 5, so the result is "llo". slice(3, 1)
  // gives a length of 0, so the result is empty.
  int from = FromEnd(start, n), to = FromEnd(end, n);
  units->ToUTF8(&result, from, std::max(0, to - from));
}

void JS_String_prototype_substring(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::unique_ptr<C_UTF16String> units;
  double start, end;
  if (!RangeArguments(self, argc, args, &units, &start, &end)) return;
  int n = units->m_count;
  int a = Clamp(start, n), b = Clamp(end, n);
  // Reversed bounds are swapped: substring(4, 1) copies 3 units from index 1.
  units->ToUTF8(&result, std::min(a, b), std::abs(b - a));
}

void JS_String_prototype_toLowerCase(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  Text text;
  if (!JS_StringThisText(self, &text.value)) return;
  SetText(result, MapCodepoints(text.c_str(), utf8_tolower).c_str());
}

void JS_String_prototype_toUpperCase(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  Text text;
  if (!JS_StringThisText(self, &text.value)) return;
  SetText(result, MapCodepoints(text.c_str(), utf8_toupper).c_str());
}

void JS_String_prototype_trim(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  Text text;
  if (!JS_StringThisText(self, &text.value)) return;
  std::u32string points;
  CCodepointIterator_UTF8 it(text.c_str());
  // All code points are collected first, so trimming can work from both ends before the rest is
  // re-encoded.
  for (uint32_t c = it.GetNext(); c != 0; c = it.GetNext()) points.push_back(c);
  size_t begin = 0, end = points.size();
  while (begin < end && IsTrimSpace(points[begin])) ++begin;
  while (end > begin && IsTrimSpace(points[end - 1])) --end;
  std::string out;
  for (size_t i = begin; i < end; ++i) JS_AppendUTF8(out, points[i]);
  SetText(result, out.c_str());
}
