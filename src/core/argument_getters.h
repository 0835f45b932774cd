#pragma once
// Typed readers of built-in function arguments. `args` is the argument array, `i` the zero-based index.
// A refusal raises "<function> argument <i+1> incorrect type (<kind>) expecting ..." through QJError;
// should that return, the getter gives its fallback (0, false, null; QJGetPtrOrInt -1).
#include <cstdint>

#include "core/rvalue.h"

struct BuiltinFunctionEntry;

// The table row of the built-in being called; its name is printed by the refusals (may be null).
extern BuiltinFunctionEntry* g_pFunction;

double QJGetReal(RValue const* args, int i);
float QJGetFloat(RValue const* args, int i);
int32_t QJGetInt32(RValue const* args, int i);
uint32_t QJGetUint32(RValue const* args, int i);
int64_t QJGetInt64(RValue const* args, int i);
bool QJGetBool(RValue const* args, int i);
void* QJGetPtr(RValue const* args, int i);
int64_t QJGetPtrOrInt(RValue const* args, int i);
// A string argument's own text (not copied); any other accepted kind's text form in the string nursery.
char const* QJGetString(RValue const* args, int i);
