#pragma once
// Extension packages: functions of native libraries and extension scripts, by id.
#include <cstdint>

struct RValue;

// Id of the first extension function named `name` across all packages, -1 when none.
int Extension_Function_GetId(const char* name);
// The argument count of extension function `id`, -100 when no package has it.
int Extension_Function_GetArguments(int id);

// Call kinds of extension functions.
constexpr int32_t EXTENSION_CALL_NATIVE = 0;  // a native library function
constexpr int32_t EXTENSION_CALL_SCRIPT = 2;  // an extension-script function

// Per extension function id (0 .. g_ExtensionCallCount - 1): its call kind, and its native id (for an
// extension-script function, the number of the script that implements it). Set by the extension loader.
extern int32_t* callkind;
extern int32_t* calllist;
extern int32_t g_ExtensionCallCount;

// Calls a native library function of an extension with the argument cells (borrowed), writing its result.
void DLL_Call(int nativeId, int argc, RValue* args, RValue* result);
// Calls an extension-script function by id with the argument cells, writing its result.
void Ext_Call(int id, int argc, RValue* args, RValue* result);
// Calls extension function `id` when it is a native library function (0 <= id < g_ExtensionCallCount and
// its call kind is native): DLL_Call of its native id. False otherwise, leaving the result alone.
bool Extension_Call_DLL_Function(int id, int argc, RValue* args, RValue* result);
// Runs every package's initialisation (game start) and finalisation (game end) functions; false when one
// fails. No package carries such functions until extension packages are loaded.
bool Extension_Initialize();
bool Extension_Finalize();
// Hands the interpreter its extension calls (extension function index - 500000).
void INITIALIZE_Extension_Calls();
