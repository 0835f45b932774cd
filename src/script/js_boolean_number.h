#pragma once
// Boolean and Number called as functions, and the methods of Boolean.prototype and Number.prototype
// (native signature: result, this, other, argument count, arguments). The wrapper constructors are in
// js_conversions.h.
#include <string>

#include "core/rvalue.h"

class CInstance;

#define MX_WRAPPER_NATIVE(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
MX_WRAPPER_NATIVE(F_JSBooleanCall);
MX_WRAPPER_NATIVE(JS_Boolean_prototype_toString);
MX_WRAPPER_NATIVE(JS_Boolean_prototype_valueOf);
MX_WRAPPER_NATIVE(JS_Number_Call);
MX_WRAPPER_NATIVE(JS_Number_Prototype_toString);
MX_WRAPPER_NATIVE(JS_Number_Prototype_toLocaleString);
MX_WRAPPER_NATIVE(JS_Number_Prototype_valueOf);
MX_WRAPPER_NATIVE(JS_Number_Prototype_toFixed);
MX_WRAPPER_NATIVE(JS_Number_Prototype_toExponential);
MX_WRAPPER_NATIVE(JS_Number_Prototype_toPrecision);
#undef MX_WRAPPER_NATIVE

// The text of a finite or infinite number in a radix from 2 to 36 (NaN "NaN"; infinities as ToString writes
// them). Fractions in a radix that is a power of two are written until they end, which is exact; in other
// radixes they stop after 52 digits.
std::string JS_NumberRadixText(double value, int radix);
