#pragma once
// The external_* built-ins that define and call functions of native libraries (registered by the
// miscellaneous family outside the Steam-workshop mode). Misuse is reported through Error_Show_Action and the
// script goes on.
#include "code/function_table.h"

// dll, name, calltype, restype, argnumber, argtype x argnumber: the native function index, or -1.
MX_BUILTIN(F_ExternalDefine);
// id, then the call's arguments: the function's result; -1 for a negative id.
MX_BUILTIN(F_ExternalCall);
// path: unloads the library opened under that stored path.
MX_BUILTIN(F_ExternalFree);
// dll, name, argtype x N, restype (N = 0 .. 4), convention 0.
MX_BUILTIN(F_ExternalDefine0);
MX_BUILTIN(F_ExternalDefine1);
MX_BUILTIN(F_ExternalDefine2);
MX_BUILTIN(F_ExternalDefine3);
MX_BUILTIN(F_ExternalDefine4);
// dll, name, restype: N = 5 .. 8 number arguments, convention 0.
MX_BUILTIN(F_ExternalDefine5);
MX_BUILTIN(F_ExternalDefine6);
MX_BUILTIN(F_ExternalDefine7);
MX_BUILTIN(F_ExternalDefine8);
// id and N arguments (N = 0 .. 8).
MX_BUILTIN(F_ExternalCall0);
MX_BUILTIN(F_ExternalCall1);
MX_BUILTIN(F_ExternalCall2);
MX_BUILTIN(F_ExternalCall3);
MX_BUILTIN(F_ExternalCall4);
MX_BUILTIN(F_ExternalCall5);
MX_BUILTIN(F_ExternalCall6);
MX_BUILTIN(F_ExternalCall7);
MX_BUILTIN(F_ExternalCall8);
