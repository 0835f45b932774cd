#pragma once
// The built-in function table row and the signature of every built-in routine.
#include <cstddef>
#include <cstdint>

#include "core/builtin_routine.h"
#include "core/rvalue.h"

// The name field holds the longest registered name (64 characters) and its terminator.
constexpr int BUILTIN_NAME_FIELD = 80;

struct BuiltinFunctionEntry {
  char name[BUILTIN_NAME_FIELD];
  BuiltinRoutine routine;
  int32_t argc;    // -1: any number
  int32_t flag;    // kept, never acted on
  int32_t unused;  // -1 at registration
};
static_assert(BUILTIN_NAME_FIELD >= 65);
static_assert(offsetof(BuiltinFunctionEntry, name) == 0 &&
              offsetof(BuiltinFunctionEntry, routine) == BUILTIN_NAME_FIELD &&
              offsetof(BuiltinFunctionEntry, argc) == BUILTIN_NAME_FIELD + 8 &&
              offsetof(BuiltinFunctionEntry, flag) == BUILTIN_NAME_FIELD + 12 &&
              offsetof(BuiltinFunctionEntry, unused) == BUILTIN_NAME_FIELD + 16);

// The process-wide table of built-in functions, filled at start-up by the families' registration routines.
// A built-in is reached by its position (registration order); names are resolved once, at load.
extern BuiltinFunctionEntry* the_functions;
extern int32_t the_numb;            // entries in use
extern int32_t g_CurrentMaxLength;  // capacity in entries

// The program runs compiled scripts (set) rather than bytecode (clear).
extern bool g_fQJC;

// Index spaces of Code_Function_Find: built-ins from 0, scripts from FUNCTION_INDEX_SCRIPT, the interpreter's
// own script_execute at FUNCTION_INDEX_SCRIPT_EXECUTE, extension functions from FUNCTION_INDEX_EXTENSION.
constexpr int32_t FUNCTION_INDEX_SCRIPT = 100000;
constexpr int32_t FUNCTION_INDEX_SCRIPT_EXECUTE = 499999;
constexpr int32_t FUNCTION_INDEX_EXTENSION = 500000;
// The table grows by this many entries when full.
constexpr int32_t FUNCTION_TABLE_GROWTH = 500;

// Appends one entry (duplicates are not checked; lookups find the first). A name longer than the field is
// cut to fit.
void Function_Add(const char* name, BuiltinRoutine routine, int argc, bool flag);
// Replaces the routine of the first entry named `name`; an unknown name changes nothing.
void Function_Replace(const char* name, BuiltinRoutine routine);
// Resolves a name to a script, an extension function, the interpreter's script_execute or a built-in, in that
// order. Not found (or a null/empty name): *index = -1, false.
bool Code_Function_Find(const char* name, int* index);
// For 0 <= index < the_numb hands out the entry's name field, routine, argument count and flag; any other
// index leaves the outputs untouched.
void Code_Function_GET_the_function(int index, const char** name, BuiltinRoutine* routine, int* argc,
                                    int* flag);
// The argument count of any callable index: extension count from 500000, -1 for scripts, -100 for an index
// outside the table, else the registered count.
int32_t Function_GetArguments(int index);
// Frees the table and empties it.
void FINALIZE_Code_Function();

// One row of a family's registration table: name, routine, argument count (-1 any) and flag.
struct BuiltinRegistration {
  const char* name;
  BuiltinRoutine routine;
  int32_t argc;
  bool flag;
};

// When a registration row applies, decided when its family registers: always, only for a data file of the
// newer generation (g_isVorn set), only for the older generation, or only outside the Steam-workshop mode.
// Start-up registers before the header is read, so both flags are clear then.
enum RegistrationCondition : unsigned char {
  kAlways,
  kNewGeneration,
  kOldGeneration,
  kNoWorkshop,
};
bool RegistrationConditionHolds(RegistrationCondition condition);

// A registration row with its condition.
struct ConditionalRegistration {
  BuiltinRegistration row;
  RegistrationCondition when;
};
// Registers, in order, each row whose condition holds now.
void Function_AddRows(const ConditionalRegistration* rows, size_t count);

