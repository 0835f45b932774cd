#pragma once
// Registration of the platform layer's tables into the built-in function table, in row order (the order
// fixes each built-in's index).
#include <cstddef>

#include "code/function_table.h"

template <size_t N>
void Wexo_AddRows(BuiltinRegistration const (&rows)[N]) {
  for (BuiltinRegistration const& row : rows) Function_Add(row.name, row.routine, row.argc, row.flag);
}

// A name and its argument count (-1: any number), for families whose names share one routine and flag.
struct WexoNameCount {
  char const* name;
  int argc;
};

template <size_t N>
void Wexo_AddNames(WexoNameCount const (&rows)[N], BuiltinRoutine routine, bool flag) {
  for (WexoNameCount const& row : rows) Function_Add(row.name, routine, row.argc, flag);
}
