// Three-way comparison of two values of any kinds.
#include "core/value_compare.h"

#include <cmath>
#include <cstring>

#include "core/float_to_int.h"
#include "core/rvalue_conversions.h"

namespace {

// Plain three-way order by == and <, giving -1, 0 or 1.
template <typename T>
int Exact(T a, T b) {
  return a == b ? 0 : (a < b ? -1 : 1);
}

// Equal within the precision; a NaN difference counts as equal.
int WithinPrecision(double d, double precision) {
  // d is the left operand minus the right, so its sign gives the order: 0.3 - 0.1 with precision
  // 1e-6 gives 1.
  if (std::isnan(d) || std::fabs(d) <= precision) return 0;
  return d < 0 ? -1 : 1;
}

// Exact real comparison in which NaN counts as equal.
int ExactReal(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return 0;
  return Exact(a, b);
}

// A string value without a reference block reads as a null text.
char const* TextOf(RValue const& v) { return v.pRefString ? v.pRefString->m_thing : nullptr; }

int CompareStrings(RValue const& l, RValue const& r) {
  char const* a = TextOf(l);
  char const* b = TextOf(r);
  if (a && b) {
    // The magnitude strcmp returns is collapsed to -1 or 1, keeping every result in the three-way
    // range.
    int c = strcmp(a, b);  // unsigned bytes
    return c == 0 ? 0 : (c < 0 ? -1 : 1);
  }
  // With one or both texts missing, two missing ones or a missing one against an empty one are
  // equal; any other pairing is 1, whichever side is missing.
  char const* other = a ? a : b;
  return (!other || other[0] == '\0') ? 0 : 1;
}

bool IsRealOrBool(uint32_t k) { return k == VALUE_REAL || k == VALUE_BOOL; }

// A text against a number: the text read as a number, else 1 ("not equal"); the text may stand on either side.
int TextVsReal(char const* text, double number, bool textOnLeft, bool raise) {
  bool failed = false;
  double t = ConvertStringToDouble(text, raise, &failed);
  if (failed) return 1;
  return textOnLeft ? ExactReal(t, number) : ExactReal(number, t);
}

int TextVsInt64(char const* text, int64_t number, bool textOnLeft, bool raise, bool low32) {
  bool failed = false;
  int64_t t = ConvertStringToInt64(text, raise, &failed);
  if (failed) return 1;
  // Int32 operands compare against the text's value cut to its low 32 bits: the text "4294967297"
  // becomes 1 and equals int32 1.
  if (low32) t = static_cast<int32_t>(static_cast<uint32_t>(t));
  return textOnLeft ? Exact(t, number) : Exact(number, t);
}

int TextVsBool(char const* text, int64_t number, bool textOnLeft, bool raise) {
  bool failed = false;
  // The text's truth becomes 0 or 1 and is compared with the bool's real converted to an integer,
  // so bool 1.0 equals a text the converter reads as true.
  int64_t t = ConvertStringToBool(text, raise, &failed) ? 1 : 0;
  if (failed) return 1;
  return textOnLeft ? Exact(t, number) : Exact(number, t);
}

}  // namespace

int QJCompareVal(RValue const& lhs, RValue const& rhs, double precision, bool raise) {
  uint32_t lk = KindOf(&lhs);
  uint32_t rk = KindOf(&rhs);

  // Reals and bools both keep their value in val, so any pair of them compares by difference
  // within precision; this pair is tested before the mixed kinds below.
  if (IsRealOrBool(lk) && IsRealOrBool(rk)) return WithinPrecision(lhs.val - rhs.val, precision);
  // Mixed real and int32 operands are narrowed to float before subtracting, so 16777217.0 against
  // int32 16777216 rounds to the same float and compares equal.
  if (lk == VALUE_REAL && rk == VALUE_INT32)
    return WithinPrecision(static_cast<float>(lhs.val) - static_cast<float>(rhs.v32), precision);
  if (lk == VALUE_INT32 && rk == VALUE_REAL)
    return WithinPrecision(static_cast<float>(lhs.v32) - static_cast<float>(rhs.val), precision);
  // Against int64 the real goes through DoubleToInt64 and compares exactly; precision plays no
  // part.
  if (IsRealOrBool(lk) && rk == VALUE_INT64) return Exact(DoubleToInt64(lhs.val), rhs.v64);
  if (lk == VALUE_INT64 && IsRealOrBool(rk)) return Exact(lhs.v64, DoubleToInt64(rhs.val));
  if (lk == VALUE_INT32 && rk == VALUE_INT32) return Exact(lhs.v32, rhs.v32);
  if (lk == VALUE_INT32 && rk == VALUE_BOOL) return Exact(lhs.v32, DoubleToInt32(rhs.val));
  if (lk == VALUE_BOOL && rk == VALUE_INT32) return Exact(DoubleToInt32(lhs.val), rhs.v32);
  if (lk == VALUE_INT32 && rk == VALUE_INT64) return Exact(static_cast<int64_t>(lhs.v32), rhs.v64);
  if (lk == VALUE_INT64 && rk == VALUE_INT32) return Exact(lhs.v64, static_cast<int64_t>(rhs.v32));
  if (lk == VALUE_INT64 && rk == VALUE_INT64) return Exact(lhs.v64, rhs.v64);
  if (lk == VALUE_STRING && rk == VALUE_STRING) return CompareStrings(lhs, rhs);
  if (lk == VALUE_REAL && rk == VALUE_STRING) return TextVsReal(TextOf(rhs), lhs.val, false, raise);
  if (lk == VALUE_STRING && rk == VALUE_REAL) return TextVsReal(TextOf(lhs), rhs.val, true, raise);
  if (lk == VALUE_STRING && rk == VALUE_INT32) return TextVsInt64(TextOf(lhs), rhs.v32, true, raise, true);
  if (lk == VALUE_INT32 && rk == VALUE_STRING) return TextVsInt64(TextOf(rhs), lhs.v32, false, raise, true);
  if (lk == VALUE_STRING && rk == VALUE_INT64) return TextVsInt64(TextOf(lhs), rhs.v64, true, raise, false);
  if (lk == VALUE_INT64 && rk == VALUE_STRING) return TextVsInt64(TextOf(rhs), lhs.v64, false, raise, false);
  if (lk == VALUE_STRING && rk == VALUE_BOOL) return TextVsBool(TextOf(lhs), DoubleToInt64(rhs.val), true, raise);
  if (lk == VALUE_BOOL && rk == VALUE_STRING) return TextVsBool(TextOf(rhs), DoubleToInt64(lhs.val), false, raise);
  // Arrays are equal only as the same non-null reference and have no order, so every other pair is
  // 1.
  if (lk == VALUE_ARRAY && rk == VALUE_ARRAY) return (lhs.pRefArray && lhs.pRefArray == rhs.pRefArray) ? 0 : 1;
  if (lk == VALUE_PTR && rk == VALUE_PTR) {
    auto a = reinterpret_cast<uintptr_t>(lhs.ptr);
    auto b = reinterpret_cast<uintptr_t>(rhs.ptr);
    // Pointers order inversely to their addresses: the lower address on the left gives 1.
    return a == b ? 0 : (a < b ? 1 : -1);
  }
  if (lk == VALUE_UNDEFINED && rk == VALUE_UNDEFINED) return 0;
  // Every other pairing of kinds counts as unequal: a real against an array gives -1, an array
  // against a real gives 1.
  return lk == VALUE_REAL ? -1 : 1;
}
