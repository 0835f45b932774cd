#pragma once
// Value cells for tests. Values made with Str or MakeString hold a new holder; release them with FREE_RValue
// (or hold them in a Cell, which releases on destruction).
#include <cstdint>

#include "core/rvalue.h"

inline RValue MakeValue(uint32_t kind, int64_t bits) {
  RValue v;
  v.v64 = bits;
  v.flags = 0;
  v.kind = kind;
  return v;
}
inline RValue Real(double d) {
  RValue v = MakeValue(VALUE_REAL, 0);
  v.val = d;
  return v;
}
inline RValue Bool(bool b) {
  RValue v = MakeValue(VALUE_BOOL, 0);
  v.val = b ? 1.0 : 0.0;
  return v;
}
inline RValue Int32(int32_t i) { return MakeValue(VALUE_INT32, static_cast<uint32_t>(i)); }
inline RValue Int64(int64_t i) { return MakeValue(VALUE_INT64, i); }
inline RValue Undefined() { return MakeValue(VALUE_UNDEFINED, 0); }
inline RValue Unset() { return MakeValue(VALUE_UNSET, 0); }
inline RValue Str(char const* text) {
  RValue v = Undefined();
  QJCreateString(&v, text);
  return v;
}

// The same makers under the names the built-in suites use.
inline RValue MakeReal(double v) { return Real(v); }
inline RValue MakeInt32(int32_t v) { return Int32(v); }
inline RValue MakeInt64(int64_t v) { return Int64(v); }
inline RValue MakeUndefined() { return Undefined(); }
inline RValue MakeString(const char* text) { return Str(text); }

// A value that releases what it holds when it goes out of scope.
struct Cell {
  RValue v = Undefined();
  Cell() = default;
  explicit Cell(RValue init) : v(init) {}
  ~Cell() { FREE_RValue(&v); }
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;
};

// An array whose element 0 is an array whose element 0 is ... `depth` arrays, the innermost holding the
// real 1 (release with FREE_RValue).
inline RValue NestedArrayChain(int depth) {
  RValue chain = Real(1);
  for (int i = 0; i < depth; ++i) {
    RValue outer = g_undefined;
    SET_RValue(&outer, &chain, 0);
    FREE_RValue(&chain);
    COPY_RValue(&chain, &outer);
    FREE_RValue(&outer);
  }
  return chain;
}

// How many arrays are nested through element 0, and the value at the bottom.
inline int NestedArrayDepth(RValue const* value, RValue const** bottom) {
  int levels = 0;
  while (KindOf(value) == VALUE_ARRAY && value->pRefArray != nullptr && value->pRefArray->length > 0 &&
         value->pRefArray->m_Array[0].length > 0) {
    value = &value->pRefArray->m_Array[0].arr[0];
    ++levels;
  }
  *bottom = value;
  return levels;
}
