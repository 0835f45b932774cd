#pragma once
// Script arrays of reals for the drawing built-ins' tests: made from values, and read back.
#include <vector>

#include "core/rvalue.h"
#include "draw/create_array.h"
#include "support/value_cells.h"

// A one-dimensional array of reals (release with FREE_RValue).
inline RValue RealArray(const std::vector<double>& values) {
  RValue a = Undefined();
  CreateArray(&a, 0);
  for (size_t i = 0; i < values.size(); ++i) {
    RValue cell = Real(values[i]);
    SET_RValue_Array(&a, &cell, static_cast<int>(i));
  }
  return a;
}

// The reals of a one-dimensional array result; empty for anything else.
inline std::vector<double> ArrayReals(const RValue& v) {
  std::vector<double> out;
  if (KindOf(&v) != VALUE_ARRAY || v.pRefArray == nullptr || v.pRefArray->length < 1) return out;
  const DynamicArrayOfRValue& row = v.pRefArray->m_Array[0];
  for (int i = 0; i < row.length; ++i) out.push_back(row.arr[i].val);
  return out;
}
