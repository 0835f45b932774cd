/*
 * Gives the compiled-script value cell its copying, compound operators, binary operators and
 * integer comparisons, built on the RValue helpers. Copies share string and array payloads by
 * reference count, and an array with no owner gets one; assignment holds an extra reference so it
 * cannot free its own source. Each compound operator switches on the left kind. Reals and bools
 * stay in their kind. Integers keep their width with two's complement wrapping unless a real is
 * involved. Strings join on +, repeat on * when the number is on the left, and become reals on -
 * and /. Each binary operator copies the left side and applies the compound form.
 */
#include "code/qjrvalue.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "code/math_epsilon.h"
#include "core/context_stack.h"
#include "core/error_report.h"
#include "core/memory_manager.h"
#include "core/qj_str_builder.h"
#include "core/rvalue_conversions.h"
#include "core/value_compare.h"
#include "script/garbage_collector.h"

namespace {

// Integer arithmetic of the operators wraps in two's complement.
int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
// Done in unsigned 64 bits so overflow wraps instead of being undefined: INT64_MAX + 1 gives
// INT64_MIN.
int64_t add64(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t sub64(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
int64_t mul64(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

// Truncating integer division; a zero divisor is the interpreter's fatal division error, and the one
// quotient that does not fit (the most negative value by -1) wraps to itself.
template <typename T>
bool divide(T a, T b, T* out) {
  // On zero the error is raised and false returned, so the caller does not write the cell; the -1
  // case is negated in unsigned arithmetic because the signed division INT_MIN / -1 would be
  // undefined.
  if (b == 0) {
    QJError("DoDiv :: Divide by zero");
    return false;
  }
  *out = (b == -1) ? static_cast<T>(static_cast<std::make_unsigned_t<T>>(0) - static_cast<std::make_unsigned_t<T>>(a))
                   : a / b;
  return true;
}

// Reals are read directly; every other kind goes through REAL_RValue_Ex's conversion.
double real_of(const RValue& v) { return KindOf(&v) == VALUE_REAL ? v.val : REAL_RValue_Ex(&v); }

// Only kind and payload change; any string the cell held is not released here, so the string
// branches call release first.
void set_real(RValue& v, double d) {
  v.kind = VALUE_REAL;
  v.val = d;
}
void set_int64(RValue& v, int64_t i) {
  v.kind = VALUE_INT64;
  v.v64 = i;
}

// The payload part of __localCopy; ownerCandidate (may be null) becomes an ownerless array's owner.
void copy_payload(RValue& dest, const RValue& source, const RValue* ownerCandidate) {
  dest.flags = source.flags;
  dest.kind = source.kind;
  switch (KindOf(&source)) {
    case VALUE_REAL:
    case VALUE_PTR:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_ITERATOR:
      dest.v64 = source.v64;
      break;
    case VALUE_INT32:
      dest.v32 = source.v32;
      break;
    case VALUE_STRING:
      dest.pRefString = source.pRefString;
      // The string gains a reference; a null string pointer is copied as it is.
      if (dest.pRefString != nullptr) dest.pRefString->inc();
      break;
    case VALUE_ARRAY:
      dest.pRefArray = source.pRefArray;
      if (dest.pRefArray != nullptr) {
        ++dest.pRefArray->m_refCount;
        // Only an array with no owner is claimed; an existing owner is kept.
        if (dest.pRefArray->m_Owner == nullptr && ownerCandidate != nullptr)
          dest.pRefArray->m_Owner = const_cast<RValue*>(ownerCandidate);
      }
      break;
    case VALUE_OBJECT:
      dest.pObj = source.pObj;
      // A non-null object is reported to DeterminePotentialRoot for the current context stack top.
      if (dest.pObj != nullptr) DeterminePotentialRoot(GetContextStackTop(), dest.pObj);
      break;
    default:
      break;
  }
}

void release(RValue& v) {
  // Frees only kinds that need release; kind and flags are left for the following write to
  // replace.
  if (NeedsRelease(v.kind)) FREE_RValue__Pre(&v);
}

// Drops one reference of a string or array payload (the extra one operator= holds).
void drop_reference(const RValue& held) {
  // Freeing a copy of the cell drops the count by one without touching the caller's cell; flags
  // are cleared on that copy first.
  RValue cell = held;
  cell.flags = 0;
  FREE_RValue__Pre(&cell);
}

// Matches number times string, which operator*= turns into repetition: 3 * "ab" gives "ababab".
bool left_repeats(const RValue& left, const RValue& right) {
  uint32_t k = left.kind;
  return KindOf(&right) == VALUE_STRING &&
         (k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL);
}

}  // namespace

// Starts undefined, so __localCopy, which does not release, never frees the payload of an unset
// cell.
QJRValue::QJRValue(const QJRValue& source) : QJRValue() { __localCopy(source); }

QJRValue QJRValue::Real(double value) {
  QJRValue v;
  set_real(v, value);
  return v;
}

// The source itself is the owner candidate, so an array with no owner copied here becomes owned by
// the source cell.
void QJRValue::__localCopy(const RValue& source) { copy_payload(*this, source, &source); }

// Forwards to the RValue overload, which handles self-assignment and aliasing.
QJRValue& QJRValue::operator=(const QJRValue& source) { return *this = static_cast<const RValue&>(source); }

QJRValue& QJRValue::operator=(const RValue& source) {
  // Self-assignment returns at once, because releasing first would free the payload about to be
  // copied.
  if (this == &source) return *this;
  // The source may live inside what this cell releases (an element of its own array), so its payload is
  // held by one extra reference until the copy has its own.
  RValue held = source;
  uint32_t k = KindOf(&held);
  bool holding = (k == VALUE_STRING && held.pRefString != nullptr) || (k == VALUE_ARRAY && held.pRefArray != nullptr);
  if (holding) {
    if (k == VALUE_STRING) held.pRefString->inc();
    else ++held.pRefArray->m_refCount;
  }
  // An ownerless array is owned by the cell it is copied from (cleared again should that cell be
  // released with this one).
  if (k == VALUE_ARRAY && held.pRefArray != nullptr && held.pRefArray->m_Owner == nullptr)
    held.pRefArray->m_Owner = const_cast<RValue*>(&source);
  // Traced: a cell holds array X, whose element is string S with count 1, and the cell is assigned
  // that element. S rises to 2, releasing X drops it to 1, the copy raises it to 2, and the drop
  // leaves 1.
  release(*this);
  copy_payload(*this, held, nullptr);
  if (holding) drop_reference(held);
  return *this;
}

void QJOpError(const char* op, const RValue& lhs, const RValue& rhs) {
  // Both operands are printed into builders for the message; a null buffer prints as empty, and
  // both buffers are freed after QJError.
  QJStrBuilder left, right;
  left << lhs;
  right << rhs;
  QJError("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", op, left.buffer ? left.buffer : "",
          static_cast<int>(KindOf(&lhs)), right.buffer ? right.buffer : "", static_cast<int>(KindOf(&rhs)));
  QJFree(left.buffer);
  QJFree(right.buffer);
}

void QJDuplicateMultiply(RValue& value, const RValue& text) {
  // The count is read before value is replaced; a count of zero or less, or an empty piece, gives
  // the empty string.
  int32_t count = INT32_RValue(&value);
  const char* piece = "";
  if (KindOf(&text) == VALUE_STRING && text.pRefString != nullptr && text.pRefString->m_thing != nullptr)
    piece = text.pRefString->m_thing;
  QJStrBuilder repeated;
  int pieceLength = static_cast<int>(strlen(piece));
  for (int32_t i = 0; i < count && pieceLength > 0; ++i)
    if (!repeated.append(piece, pieceLength)) break;  // refused and reported: the result is empty
  // QJCreateString puts the built string into value, replacing the number.
  QJCreateString(&value, repeated.buffer != nullptr ? repeated.buffer : "");
  QJFree(repeated.buffer);
}

QJRValue& QJRValue::operator+=(const RValue& rhs) {
  uint32_t rk = KindOf(&rhs);
  switch (KindOf(this)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      // Reals and bools add the right side's real value in place and keep their kind.
      val += real_of(rhs);
      break;
    case VALUE_STRING: {
      // Only string + string joins; string + number raises the error and leaves the cell as it
      // was.
      if (rk != VALUE_STRING) {
        QJError("unable to add a number to string");
        break;
      }
      const char* a = pRefString && pRefString->m_thing ? pRefString->m_thing : "";
      const char* b = rhs.pRefString && rhs.pRefString->m_thing ? rhs.pRefString->m_thing : "";
      QJStrBuilder joined;
      joined << a << b;
      QJCreateString(this, joined.buffer != nullptr ? joined.buffer : "");  // null: refused, reported
      QJFree(joined.buffer);
      break;
    }
    case VALUE_INT32:
      // An int32 plus a real becomes a real; any other right side is read as int32 and the sum
      // wraps: 2147483647 + 1 gives -2147483648.
      if (rk == VALUE_REAL) set_real(*this, static_cast<double>(v32) + rhs.val);
      else v32 = wrap32(static_cast<int64_t>(v32) + INT32_RValue(&rhs));
      break;
    case VALUE_INT64:
      // The same rule at 64 bits: only a real right side turns the cell into a real.
      if (rk == VALUE_REAL) set_real(*this, static_cast<double>(v64) + rhs.val);
      else v64 = add64(v64, INT64_RValue(&rhs));
      break;
    default:
      // Any other left kind is refused.
      QJOpError("+=", *this, rhs);
  }
  return *this;
}

QJRValue& QJRValue::operator-=(const RValue& rhs) {
  uint32_t rk = KindOf(&rhs);
  switch (KindOf(this)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      val -= real_of(rhs);
      break;
    case VALUE_STRING: {
      // A string minus anything is read through REAL_RValue_Ex, and the string is released before
      // the cell becomes a real.
      double left = REAL_RValue_Ex(this);
      double right = real_of(rhs);
      release(*this);
      set_real(*this, left - right);
      break;
    }
    case VALUE_INT32:
      if (rk == VALUE_REAL) set_real(*this, static_cast<double>(v32) - rhs.val);
      else v32 = wrap32(static_cast<int64_t>(v32) - INT32_RValue(&rhs));
      break;
    case VALUE_INT64:
      if (rk == VALUE_REAL) set_real(*this, static_cast<double>(v64) - rhs.val);
      else v64 = sub64(v64, INT64_RValue(&rhs));
      break;
    default:
      QJOpError("-=", *this, rhs);
  }
  return *this;
}

QJRValue& QJRValue::operator*=(const RValue& rhs) {
  uint32_t rk = KindOf(&rhs);
  uint32_t lk = KindOf(this);
  // Number times string is checked before the switch; a string on the left is not listed below and
  // falls to the refusal.
  if (left_repeats(*this, rhs)) {
    QJDuplicateMultiply(*this, rhs);
    return *this;
  }
  switch (lk) {
    case VALUE_REAL:
    case VALUE_BOOL:
      val *= real_of(rhs);
      break;
    case VALUE_INT32:
      // int32 times int64 widens to int64, int32 times int32 wraps at 32 bits, and any other right
      // side gives a real.
      if (rk == VALUE_INT64) set_int64(*this, mul64(v32, rhs.v64));
      else if (rk == VALUE_INT32) v32 = wrap32(static_cast<int64_t>(v32) * rhs.v32);
      else set_real(*this, static_cast<double>(v32) * real_of(rhs));
      break;
    case VALUE_INT64:
      // int64 times either integer kind stays int64 with wrapping; any other right side gives a
      // real.
      if (rk == VALUE_INT64 || rk == VALUE_INT32) v64 = mul64(v64, rk == VALUE_INT64 ? rhs.v64 : rhs.v32);
      else set_real(*this, static_cast<double>(v64) * real_of(rhs));
      break;
    default:
      QJOpError("*=", *this, rhs);
  }
  return *this;
}

QJRValue& QJRValue::operator/=(const RValue& rhs) {
  uint32_t rk = KindOf(&rhs);
  switch (KindOf(this)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      // Apart from a pointer divisor, this is plain floating division, so a zero divisor gives an
      // infinity or NaN rather than an error.
      if (rk == VALUE_PTR) QJOpError("/=", *this, rhs);
      else val /= real_of(rhs);
      break;
    case VALUE_STRING: {
      double left = REAL_RValue_Ex(this);
      double right = real_of(rhs);
      release(*this);
      set_real(*this, left / right);
      break;
    }
    case VALUE_INT32:
      // Integer by integer truncates (7 / 2 gives 3, -7 / 2 gives -3), and int32 by int64 widens
      // the cell to int64.
      if (rk == VALUE_INT64) {
        int64_t q;
        if (divide<int64_t>(v32, rhs.v64, &q)) set_int64(*this, q);
      } else if (rk == VALUE_INT32) {
        int32_t q;
        if (divide<int32_t>(v32, rhs.v32, &q)) v32 = q;
      } else {
        // A real or non-integer right side makes the quotient a real: int32 7 / 2.0 gives 3.5.
        set_real(*this, static_cast<double>(v32) / real_of(rhs));
      }
      break;
    case VALUE_INT64:
      if (rk == VALUE_PTR) {
        QJOpError("/=", *this, rhs);
      } else if (rk == VALUE_INT64 || rk == VALUE_INT32) {
        int64_t q;
        if (divide<int64_t>(v64, rk == VALUE_INT64 ? rhs.v64 : rhs.v32, &q)) v64 = q;
      } else {
        set_real(*this, static_cast<double>(v64) / real_of(rhs));
      }
      break;
    default:
      QJOpError("/=", *this, rhs);
  }
  return *this;
}

// Adds without building an RValue for the right side; only the refusal builds a real, and only for
// the message.
QJRValue& QJRValue::operator+=(int rhs) {
  switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
      val += rhs;
      break;
    case VALUE_STRING:
      QJError("unable to add a number to string");
      break;
    case VALUE_INT32:
      v32 = wrap32(static_cast<int64_t>(v32) + rhs);
      break;
    case VALUE_INT64:
      v64 = add64(v64, rhs);
      break;
    default:
      QJOpError("+=", *this, Real(rhs));
  }
  return *this;
}

QJRValue QJRValue::operator+(int rhs) const {
  // The left operand is copied, sharing references, and changed through the compound form, so it
  // stays unchanged itself.
  QJRValue result(*this);
  result += rhs;
  return result;
}

QJRValue QJRValue::operator+(const RValue& rhs) const {
  QJRValue result(*this);
  result += rhs;
  return result;
}

// The integer is applied as a real, so an int32 cell times 2 becomes a real, not an int32.
QJRValue QJRValue::operator*(int rhs) const { return *this * static_cast<double>(rhs); }

QJRValue QJRValue::operator*(double rhs) const {
  QJRValue result(*this);
  result *= Real(rhs);
  return result;
}

QJRValue QJRValue::operator/(int rhs) const {
  // A real divided by an integer is the common case (sprite_width / 2): no copy and release of a cell.
  if (KindOf(this) == VALUE_REAL) {
    // Only val, flags and kind are written; the new cell holds a plain real with nothing to
    // release.
    QJRValue result;
    result.val = val / static_cast<double>(rhs);
    result.flags = flags;
    result.kind = kind;
    return result;
  }
  // Other kinds divide by the integer as a real: an int32 7 / 2 gives the real 3.5.
  return *this / static_cast<double>(rhs);
}

QJRValue QJRValue::operator/(double rhs) const {
  QJRValue result(*this);
  result /= Real(rhs);
  return result;
}

namespace {

// ordering is true for >, <= and >= and false for ==, which selects the equality comparison of
// QJCompareVal.
int compare_with(const RValue& a, int n, bool ordering) {
  return QJCompareVal(a, QJRValue::Real(n), g_ZSLMathEpsilon, ordering);
}

}  // namespace

bool QJRValue::operator>(int rhs) const { return compare_with(*this, rhs, true) > 0; }
bool QJRValue::operator<=(int rhs) const { return compare_with(*this, rhs, true) <= 0; }
bool QJRValue::operator>=(int rhs) const { return compare_with(*this, rhs, true) >= 0; }
bool QJRValue::operator==(int rhs) const { return compare_with(*this, rhs, false) == 0; }
