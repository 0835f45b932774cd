#pragma once
// The value cell of compiled scripts: exactly an RValue, given the operators the generated code uses
// (assignment, compound assignment, binary operators, comparisons with an integer). Every refusal is a
// fatal runtime error through QJError.
#include <cstddef>

#include "core/rvalue.h"

struct QJRValue : RValue {
  // An undefined value.
  QJRValue() {
    v64 = 0;
    flags = 0;
    kind = VALUE_UNDEFINED;
  }
  // A copy that shares strings and arrays (__localCopy).
  QJRValue(const QJRValue& source);
  // Releases what the value holds (inline: compiled scripts make and drop many value cells).
  ~QJRValue() {
    if (NeedsRelease(kind)) FREE_RValue__Pre(this);
  }

  // A real value.
  static QJRValue Real(double value);

  // Copies source into this cell without releasing what the cell held: flags, kind, then the payload by
  // kind (strings and arrays gain a reference, an ownerless array takes source as owner, objects pass the
  // write barrier, kinds without payload leave the cell's payload as it was).
  void __localCopy(const RValue& source);

  QJRValue& operator=(const QJRValue& source);
  QJRValue& operator=(const RValue& source);

  QJRValue& operator+=(const RValue& rhs);
  QJRValue& operator-=(const RValue& rhs);
  QJRValue& operator*=(const RValue& rhs);
  QJRValue& operator/=(const RValue& rhs);
  QJRValue& operator+=(int rhs);

  QJRValue operator+(int rhs) const;
  QJRValue operator+(const RValue& rhs) const;
  QJRValue operator*(int rhs) const;
  QJRValue operator*(double rhs) const;
  QJRValue operator/(int rhs) const;
  QJRValue operator/(double rhs) const;

  // Three-way comparison with the integer as a real, within the math epsilon.
  bool operator>(int rhs) const;
  bool operator<=(int rhs) const;
  bool operator>=(int rhs) const;
  bool operator==(int rhs) const;
};

static_assert(sizeof(QJRValue) == sizeof(RValue) && sizeof(QJRValue) == 16);
static_assert(offsetof(QJRValue, val) == 0 && offsetof(QJRValue, flags) == 8 && offsetof(QJRValue, kind) == 12);

// The fatal "invalid type for <op> lhs=<text> (type=<kind>), rhs=<text> (type=<kind>)" error.
void QJOpError(const char* op, const RValue& lhs, const RValue& rhs);
// value becomes INT32_RValue(value) repetitions of text's string (a non-string or null holder is "").
void QJDuplicateMultiply(RValue& value, const RValue& text);
