#pragma once
// Three-way comparison of two values of any kinds: -1, 0 (equal) or 1. Reals compare equal within
// `precision`; with `raise` a text that is not a number is a fatal error, else the pair is "not equal" (1).
#include "core/rvalue.h"

int QJCompareVal(RValue const& lhs, RValue const& rhs, double precision, bool raise);
