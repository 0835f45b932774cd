#pragma once
// The routine a benchmark calls by the name it is registered under.
#include "code/function_table.h"

// Null when the name is not registered.
inline BuiltinRoutine RegisteredBuiltin(const char* name) {
  int index = -1;
  BuiltinRoutine routine = nullptr;
  const char* found = nullptr;
  int argc = 0, flag = 0;
  if (Code_Function_Find(name, &index)) Code_Function_GET_the_function(index, &found, &routine, &argc, &flag);
  return routine;
}
