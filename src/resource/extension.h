#pragma once
// Extension packages: functions of native libraries and named constants declared by the game data file
// ("EXTN"), reached by scripts through the global function index 500000 + extension id. Extension_Prepare
// binds every function with DLL_Define and builds the call tables, indexed by extension id from 0 to
// maxfunction. Main thread only.
#include <cstdint>

#include "resource/extension_package.h"
#include "resource/native_library.h"

struct RValue;

// Call kinds of the table: 0 for an id that a function uses (a native library function), -1 for an id no
// function uses. Kind 2 (an extension script) is never written by the loader.
constexpr int32_t EXTENSION_CALL_NATIVE = 0;
constexpr int32_t EXTENSION_CALL_NONE = -1;
constexpr int32_t EXTENSION_CALL_SCRIPT = 2;

// A package in this folder is dropped at preparation (the exact, case-sensitive text).
inline constexpr char EXTENSION_DROPPED_FOLDER[] = "WexoGames";

// The package list: Extension_Main_number slots, each a package or empty.
extern CExtensionPackage** g_pExtensionPackages;
extern int32_t Extension_Main_number;

// The call tables (maxfunction + 1 entries each, g_ExtensionCallCount of them): per id its call kind and the
// native function index DLL_Define gave (-1: no function, or the binding failed).
extern int32_t maxfunction;
extern int32_t* callkind;
extern int32_t* calllist;
extern int32_t g_ExtensionCallCount;

// The package list becomes empty (the packages are freed).
void Extension_Init();
// The EXTN chunk reader. Every record and text offset is checked against the file image; one outside it is
// the loader's malformed-file error, leaving the package list empty.
bool Extension_Load(const uint8_t* body, int64_t size, const uint8_t* image);
// Drops the "WexoGames" packages, adds every constant, binds every function and builds the call tables.
// Always true.
bool Extension_Prepare();

// Runs the init functions of every include file (a script of that name, else the package's function of
// that name through its native binding): false after the fatal "Could not locate initialization function
// %s" or a failing script. Extension_Finalize does the same with the final functions.
bool Extension_Initialize();
bool Extension_Finalize();

// Calls extension function `id` when 0 <= id <= maxfunction and its call kind is 0: DLL_Call of its native
// index, true. False otherwise, leaving the result alone.
bool Extension_Call_DLL_Function(int id, int argc, RValue* args, RValue* result);
// Extension_Call_DLL_Function(globalIndex - 500000, ...).
bool Ext_Call(int globalIndex, int argc, RValue* args, RValue* result);

// Id of the first function named `name` (in package order) with an id of 0 or more; -1 when none.
int Extension_Function_GetId(const char* name);
// The argument count of function `id`: the first of 0 or more, else the last negative one found; -100 when
// no package has the id.
int Extension_Function_GetArguments(int id);
// The first non-empty name of a function with the id; null when none.
const char* Extension_Function_GetName(int id);
// callkind[id]; -1 for an id outside 0..maxfunction (or before the tables exist).
int Extension_Function_GetKind(int id);

// Hands the interpreter its extension call (extension function index - 500000).
void INITIALIZE_Extension_Calls();
// Frees the packages and the call tables (tests and fuzz targets start from nothing).
void FINALIZE_Extensions();
