#pragma once
// The built-in constants registered at start-up, in their fixed order.
#include <cstddef>

// When a row is registered: always, or depending on a flag of the data file's header as it stands at
// registration time (start-up registers before the header is read, so both flags are clear then).
enum ConstantCondition : unsigned char {
  kAlways,
  kNewGeneration,  // only when the new-generation flag (g_isVorn) is set
  kOldGeneration,  // only when it is clear
  kNoWorkshop,     // only when the Steam Workshop flag is clear
};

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
