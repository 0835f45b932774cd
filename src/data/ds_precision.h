#pragma once
// The precision of container comparisons and the grid's cell operations.
#include "core/rvalue.h"

class CInstance;

// Always an absolute value; default 1e-08.
extern double theprec;
// Stores |precision| and returns the stored value.
double DS_SetPrecision(double precision);
// ds_set_precision(precision): no result, never reports an error.
void F_DsSetPrecision(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Combines `operand` into `target`: 1 set, 2 add (texts join, cut to 1023 bytes), 3 multiply; others nothing.
void DoOperation(int op, RValue* target, RValue* operand);
// Restores the default precision.
void DS_ResetPrecision();
