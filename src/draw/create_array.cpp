/*
 * Fills a script value with a new one-dimensional array. NewArray releases what result held and
 * gives it a fresh array reference. Each element is then stored by index with SET_RValue_Array:
 * numbers through SetReal, and texts through a temporary string value that is freed after the
 * store.
 */
#include "draw/create_array.h"

#include <cstdarg>

namespace {
void NewArray(RValue* result) {
  FREE_RValue(result);
  result->flags = 0;
  result->kind = VALUE_ARRAY;
  result->pRefArray = ARRAY_RefAlloc(result);
}
void SetReal(RValue* result, int i, double value) {
  RValue cell = g_undefined;
  cell.kind = VALUE_REAL;
  cell.val = value;
  SET_RValue_Array(result, &cell, i);
}
}  // namespace

// Each value after n must be passed as a double; a float argument is promoted, an int is not.
void CreateArray(RValue* result, int n, ...) {
  NewArray(result);
  va_list ap;
  va_start(ap, n);
  for (int i = 0; i < n; ++i) SetReal(result, i, va_arg(ap, double));
  va_end(ap);
}

void CreateArray(RValue* result, const float* values, int n) {
  NewArray(result);
  for (int i = 0; i < n; ++i) SetReal(result, i, values[i]);
}

void CreateArray(RValue* result, const double* values, int n) {
  NewArray(result);
  for (int i = 0; i < n; ++i) SetReal(result, i, values[i]);
}

void CreateArrayValOrString(RValue* result, int n, ...) {
  NewArray(result);
  va_list ap;
  va_start(ap, n);
  for (int i = 0; i < n; ++i) {
    const double real = va_arg(ap, double);
    const char* text = va_arg(ap, const char*);
    if (text == nullptr) {
      SetReal(result, i, real);
      continue;
    }
    RValue cell = g_undefined;
    QJCreateString(&cell, text);
    SET_RValue_Array(result, &cell, i);
    FREE_RValue(&cell);
  }
  va_end(ap);
}
