#pragma once
// The type test, conversion and array built-ins.
#include "code/function_table.h"

MX_BUILTIN(F_IsBool);
MX_BUILTIN(F_IsReal);
MX_BUILTIN(F_IsString);
MX_BUILTIN(F_IsArray);
MX_BUILTIN(F_IsUndefined);
MX_BUILTIN(F_IsInt32);
MX_BUILTIN(F_IsInt64);
MX_BUILTIN(F_IsPtr);
MX_BUILTIN(F_IsVec3);
MX_BUILTIN(F_IsVec4);
MX_BUILTIN(F_IsMatrix);
MX_BUILTIN(F_Typeof);
MX_BUILTIN(F_Real);
MX_BUILTIN(F_Bool);
MX_BUILTIN(F_Int64);
MX_BUILTIN(F_Ptr);
MX_BUILTIN(F_ArrayLength1D);
MX_BUILTIN(F_ArrayLength2D);
MX_BUILTIN(F_ArrayHeight2D);
MX_BUILTIN(F_ArrayGet);
MX_BUILTIN(F_ArraySet);
MX_BUILTIN(F_ArraySetPre);
MX_BUILTIN(F_ArraySetPost);
MX_BUILTIN(F_ArrayGet2D);
MX_BUILTIN(F_ArraySet2D);
MX_BUILTIN(F_ArraySet2DPre);
MX_BUILTIN(F_ArraySet2DPost);
MX_BUILTIN(F_ArrayEquals);
MX_BUILTIN(F_ArrayCreate);
MX_BUILTIN(F_ArrayCopy);

// Not registered in the built-in table: whether argument 0 is a callable object, and method(instance,
// function): a function object bound to the instance running a script (by compile index), a built-in
// (0x1000000 | its index) or an unbound copy of a callable.
void F_IsMethod(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Method(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
