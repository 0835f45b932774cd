#pragma once
// The built-in variable registry: every built-in variable's id is its index here, with its getter and
// setter. Filled at start-up by the built-in variable catalogue, instance variables first.
#include <cstdint>

#include "core/code_variable.h"
#include "core/rvalue.h"

class CInstance;

using TGetVarRoutine = bool (*)(CInstance* self, int arrayIndex, RValue* out);
using TSetVarRoutine = bool (*)(CInstance* self, int arrayIndex, RValue* value);

struct RVariableRoutine {
  char* f_name;                   // owned copy
  TGetVarRoutine f_getroutine;
  TSetVarRoutine f_setroutine;    // null for a read-only variable
  bool f_canset;                  // the setter is not null
};

constexpr int MAX_BUILTIN_VARIABLES = 500;
static_assert(MAX_BUILTIN_VARIABLES == 500 && MAX_BUILTIN_VARIABLES <= VARIABLE_BUILTIN_ID_MAX + 1);

extern RVariableRoutine builtin_variables[MAX_BUILTIN_VARIABLES];
extern int builtin_numb;
// Name -> registry index; keys are the registry's own name copies.
extern CNameHashMap* g_builtinVarLookup;
// Index of the first global built-in: entries below it belong to instances.
extern int g_nStartGlobalVariables;

// Registers a built-in variable (the last argument is ignored). A full registry shows
// "INTERNAL ERROR: Adding too many variables" and adds nothing.
void Variable_BuiltIn_Add(const char* name, TGetVarRoutine getter, TSetVarRoutine setter, bool flag);
// The registry index of a name (hash and text must match), or -1.
int Variable_BuiltIn_Find(const char* name);

// A variable whose routines belong to a higher floor: its owner provides them by name before the registry is
// filled, and the catalogue's row (with no routines of its own) takes them. Providing a name again replaces
// its routines; the name must stay valid (a literal).
void Variable_BuiltIn_Provide(const char* name, TGetVarRoutine getter, TSetVarRoutine setter);
// One provided variable of an owner's table; Variable_BuiltIn_ProvideRows provides each row in turn.
struct BuiltinVariableProvision {
  const char* name;
  TGetVarRoutine getter;
  TSetVarRoutine setter;  // null: read-only
};
void Variable_BuiltIn_ProvideRows(const BuiltinVariableProvision* rows, int count);
// The routines provided for a name; false when none were.
bool Variable_BuiltIn_Provided(const char* name, TGetVarRoutine* getter, TSetVarRoutine* setter);
// The entry's name, or "<unknown built-in variable>".
const char* Variable_BuiltIn_Find_Name(int index);
// Whether an id addresses the registry (every id up to 9999 counts as built-in).
inline bool Variable_IsBuiltInId(int id) { return id >= 0 && id <= VARIABLE_BUILTIN_ID_MAX; }
