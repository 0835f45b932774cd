#include "draw/create_array.h"

#include <cstdarg>

void CreateArray(RValue* result, int n, ...) {
  FREE_RValue(result);
  result->flags = 0;
  result->kind = VALUE_ARRAY;
  result->pRefArray = ARRAY_RefAlloc(result);
  va_list ap;
  va_start(ap, n);
  for (int i = 0; i < n; ++i) {
    RValue cell = g_undefined;
    cell.kind = VALUE_REAL;
    cell.val = va_arg(ap, double);
    SET_RValue_Array(result, &cell, i);
  }
  va_end(ap);
}
