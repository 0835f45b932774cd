#pragma once
// Script arrays of numbers made by the drawing family's helpers.
#include "core/rvalue.h"

// Makes `result` (released first) a new one-dimensional array of the n reals that follow.
void CreateArray(RValue* result, int n, ...);
// The same from n single-precision values.
void CreateArray(RValue* result, const float* values, int n);
// The same from n double-precision values (an empty array for n 0).
void CreateArray(RValue* result, const double* values, int n);
// Makes `result` a one-dimensional array from n pairs that follow, each a real (double) and a text
// (const char*): element i is the text when it is not null, else the real.
void CreateArrayValOrString(RValue* result, int n, ...);
