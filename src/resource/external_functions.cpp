/*
 * Implements the external_* script built-ins by turning script arguments into DLL_Define or
 * DLL_Call requests. Every define path maps each argument kind to 1 (text) or 0 (number) and goes
 * through Define. Define reports a failure through Error_Show_Action and returns the native index
 * as a real. Call paths pass the arguments after argument 0 to DLL_Call, using argument 0 as the
 * index. The numbered forms fix the argument count at compile time through templates and always
 * use DLL_CDECL.
 */
#include "resource/external_functions.h"

#include "code/error.h"
#include "core/argument_getters.h"
#include "core/rvalue.h"
#include "resource/native_library.h"

namespace {

constexpr char kDefineFailed[] = "Error defining an external function.";

// The old result is released before it becomes a real, so a value it held is not kept.
void SetReal(RValue& result, double value) {
  FREE_RValue(&result);
  result.kind = VALUE_REAL;
  result.val = value;
}

// DLL_Define with the argument kinds given (1 means text) and the message on failure; the index or -1.
void Define(RValue& result, const char* library, const char* symbol, int convention, int count,
            const int* kinds, int resultKind) {
  // Only result kind 1 asks for a text result; every other value asks for a number.
  const int index = DLL_Define(library, symbol, convention, count, kinds, resultKind == 1 ? 1 : 0);
  // After the message, the negative index is still stored as the result.
  if (index < 0) Error_Show_Action(kDefineFailed, false);
  SetReal(result, index);
}

// external_define0 .. 4: dll, name, N argument kinds, result kind.
template <int N>
void DefineNumbered(RValue& result, RValue* args) {
  // Slots past N stay 0, meaning number.
  int kinds[DLL_MAX_ARGS] = {};
  // The kinds sit at arguments 2..N+1 and the result kind directly after them. For N = 2, the
  // result kind is argument 4.
  for (int i = 0; i < N; ++i) kinds[i] = QJGetInt32(args, 2 + i) == 1 ? 1 : 0;
  Define(result, QJGetString(args, 0), QJGetString(args, 1), DLL_CDECL, N, kinds, QJGetInt32(args, 2 + N));
}

// external_define5 .. 8: dll, name, result kind; N number arguments.
template <int N>
void DefineNumbers(RValue& result, RValue* args) {
  // Every argument of these forms is a number, so all kinds stay 0 and the result kind is argument
  // 2.
  const int kinds[DLL_MAX_ARGS] = {};
  Define(result, QJGetString(args, 0), QJGetString(args, 1), DLL_CDECL, N, kinds, QJGetInt32(args, 2));
}

template <int N>
void CallNumbered(RValue& result, RValue* args) {
  // The arguments after the index are passed as they are, and DLL_Call writes into the result
  // directly.
  DLL_Call(QJGetInt32(args, 0), N, args + 1, &result);
}

}  // namespace

MX_BUILTIN(F_ExternalDefine) {
  SetReal(result, -1.0);
  // Argument 4 holds the count, so the total must be exactly count + 5; for example, count 2 needs
  // 7 arguments.
  const int count = argc > 4 ? QJGetInt32(args, 4) : -1;
  if (argc <= 4 || argc != count + 5) {
    Error_Show_Action("Wrong number of arguments to external_define()", false);
    return;
  }
  if (count > DLL_MAX_ARGS) {
    Error_Show_Action("DLL functions can have at most 16 arguments", false);
    return;
  }
  int kinds[DLL_MAX_ARGS] = {};
  bool text = false;
  for (int i = 0; i < count; ++i) {
    const int kind = QJGetInt32(args, 5 + i);
    kinds[i] = kind == 1 ? 1 : 0;
    // Any kind other than 0 counts toward the text check below, although only 1 is stored as text.
    text = text || kind != 0;
  }
  // With more than DLL_MAX_TEXT_ARGS_COUNT arguments, only signatures of all numbers get through.
  if (count > DLL_MAX_TEXT_ARGS_COUNT && text) {
    Error_Show_Action("DLL functions with more than 4 arguments cannot have string arguments", false);
    return;
  }
  Define(result, QJGetString(args, 0), QJGetString(args, 1), QJGetInt32(args, 2), count, kinds,
         QJGetInt32(args, 3));
}

MX_BUILTIN(F_ExternalCall) {
  const int id = argc > 0 ? QJGetInt32(args, 0) : -1;
  if (id < 0) {
    SetReal(result, -1.0);
    return;
  }
  // The call writes into a fresh undefined value. The old result is released only after the call
  // returns, then replaced by a plain struct copy.
  RValue temporary{};
  temporary.kind = VALUE_UNDEFINED;
  DLL_Call(id, argc - 1, args + 1, &temporary);
  FREE_RValue(&result);
  result = temporary;
}

MX_BUILTIN(F_ExternalFree) { DLL_Free(QJGetString(args, 0)); }

MX_BUILTIN(F_ExternalDefine0) { DefineNumbered<0>(result, args); }
MX_BUILTIN(F_ExternalDefine1) { DefineNumbered<1>(result, args); }
MX_BUILTIN(F_ExternalDefine2) { DefineNumbered<2>(result, args); }
MX_BUILTIN(F_ExternalDefine3) { DefineNumbered<3>(result, args); }
MX_BUILTIN(F_ExternalDefine4) { DefineNumbered<4>(result, args); }
MX_BUILTIN(F_ExternalDefine5) { DefineNumbers<5>(result, args); }
MX_BUILTIN(F_ExternalDefine6) { DefineNumbers<6>(result, args); }
MX_BUILTIN(F_ExternalDefine7) { DefineNumbers<7>(result, args); }
MX_BUILTIN(F_ExternalDefine8) { DefineNumbers<8>(result, args); }
MX_BUILTIN(F_ExternalCall0) { CallNumbered<0>(result, args); }
MX_BUILTIN(F_ExternalCall1) { CallNumbered<1>(result, args); }
MX_BUILTIN(F_ExternalCall2) { CallNumbered<2>(result, args); }
MX_BUILTIN(F_ExternalCall3) { CallNumbered<3>(result, args); }
MX_BUILTIN(F_ExternalCall4) { CallNumbered<4>(result, args); }
MX_BUILTIN(F_ExternalCall5) { CallNumbered<5>(result, args); }
MX_BUILTIN(F_ExternalCall6) { CallNumbered<6>(result, args); }
MX_BUILTIN(F_ExternalCall7) { CallNumbered<7>(result, args); }
MX_BUILTIN(F_ExternalCall8) { CallNumbered<8>(result, args); }
