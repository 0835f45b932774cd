#pragma once
// The built-in constants registered at start-up, in their fixed order.
#include <cstddef>

#include "code/function_table.h"

// When a row is registered: the built-in functions' registration condition.
using ConstantCondition = RegistrationCondition;

struct BuiltinConstant {
  char const* name;
  double value;
  ConstantCondition condition;
};

extern const BuiltinConstant g_BuiltinConstants[];  // kBuiltinConstantCount rows
constexpr size_t kBuiltinConstantCount = 513;

// Registers every row whose condition holds now, in table order.
void RegisterBuiltinConstants();
// The same for another family's table of `count` rows.
void AddBuiltinConstantRows(BuiltinConstant const* rows, size_t count);
