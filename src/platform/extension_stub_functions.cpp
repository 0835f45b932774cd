#include "platform/extension_stub_functions.h"

#include "code/builtin_result.h"
#include "platform/registration.h"

MX_BUILTIN(F_ExtensionStubFuncReal) { Result_SetReal(result, 0.0); }
// A string value without text must never reach scripts: the stand-in answers the empty string.
MX_BUILTIN(F_ExtensionStubFuncString) { QJCreateString(&result, ""); }

namespace {
BuiltinRegistration const kExtensionStubFunctions[] = {
    {"extension_stubfunc_real", F_ExtensionStubFuncReal, 0, false},
    {"extension_stubfunc_string", F_ExtensionStubFuncString, 0, false},
};
}  // namespace

void Wexo_RegisterExtensionStubFunctions() { Wexo_AddRows(kExtensionStubFunctions); }
