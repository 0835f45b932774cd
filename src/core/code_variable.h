#pragma once
// Variable names and ids. One 32-bit id space serves every variable: 0..9999 built-in (the registry index;
// only 0..499 occur), 100000 + slot a user variable (the slot in the name table of its kind), -1 not found.
// The tables are filled while the game data file loads; the object model and the variable built-ins may
// add instance and global names at run time.
#include <cstddef>
#include <cstdint>

#include "core/hash_map.h"
#include "core/pointer_array.h"

class QJObjectBase;

constexpr int VARIABLE_USER_ID_BASE = 100000;      // id of user slot 0
constexpr int VARIABLE_BUILTIN_ID_MAX = 9999;      // every id up to this counts as built-in
constexpr int VARIABLE_ARGUMENTS_SLOT = 10000000;  // "arguments" under the script collector
constexpr int VARIABLE_NOT_FOUND = -1;
static_assert(VARIABLE_USER_ID_BASE == 100000 && VARIABLE_BUILTIN_ID_MAX == 9999 &&
              VARIABLE_ARGUMENTS_SLOT + VARIABLE_USER_ID_BASE == 10100000);

// Target and scope codes of variable access.
enum : int32_t {
  VARIABLE_TARGET_SELF = -1,
  VARIABLE_TARGET_OTHER = -2,
  VARIABLE_TARGET_ALL = -3,
  VARIABLE_TARGET_NOONE = -4,
  VARIABLE_TARGET_GLOBAL = -5,
  VARIABLE_TARGET_BY_NAME = -6,
  VARIABLE_TARGET_LOCAL = -7,
  VARIABLE_TARGET_STACK_OBJECT = -9,
  VARIABLE_TARGET_SCOPE_CHAIN = -11,
  VARIABLE_TARGET_ENCLOSING_LOCAL = -12,
};

// The kind given to New_Code_Variable_Find.
enum EVariableType : int32_t {
  eVT_Global = 0,
  eVT_Instance = 1,
  eVT_Local = 2,
  eVT_Any = 3,
};

// Variable counts of the game data file (the loader sets them).
extern int g_nGlobalVariables;
extern int g_nInstanceVariables;
extern int g_nLocalVariables;

// The header's code format is above 14: the name tables are in use (otherwise only the legacy list).
extern bool g_subFunctionsOption;

// Names by slot (capacity 8, step 8 at program start). The local table is created and freed, never filled.
extern cARRAY_OF_POINTERS g_VarNamesGlobal;
extern cARRAY_OF_POINTERS g_VarNamesInstance;
extern cARRAY_OF_POINTERS g_VarNamesLocal;

// The legacy list: names in order of first request; the name at position p has id 100000 + p.
extern char** VarNames;
extern int VarNumb;

// The local names of one function or code block, in slot order.
struct CLocalVariableNames {
  char* pName;     // the function's name (owned)
  int32_t count;   // number of locals
  char** ppNames;  // the local names (owned; an entry may be null)
};
extern CLocalVariableNames* g_localVariableNamesForFunctions;
extern int g_numFunctionsForLocalVars;

// Name -> instance slot. Keys are not owned by the map. Null until Code_Variable_Init.
using CNameHashMap = CHashMap<const char*, int, 7>;
extern CNameHashMap* g_instanceVarLookup;

// Empties both tables, sizes them to the counts (count 0) and makes a new, empty instance name map.
void Code_Variable_Init(int numGlobals, int numInstances, int numLocals);
// Records a name loaded from the data file; returns its id (-1 for an unknown name resolved by name, or
// for a negative slot outside that convention).
int Code_Variable_Find_Set(const char* name, int scope, int slot);
// Built-in index, else 100000 + position in the legacy list (appending a new name).
int Code_Variable_Find(const char* name);
// As Code_Variable_Find without the built-in step.
int Variable_FindName(const char* name);
// 100000 + position in the legacy list, or -1; never appends.
int Variable_FindNameNoAlloc(const char* name);
// The legacy list's name of an id, or "<unknown variable>".
const char* Variable_GetName(int id);
// Id of a name of a kind: built-ins first, then the tables the kind names; -1 when none.
int New_Code_Variable_Find(const char* name, EVariableType kind);
// Slot of a property name on an object: the global table for the global object (without the script
// collector), the instance map otherwise. -1 when absent; never adds.
int Code_Variable_Find_Slot_From_Name(QJObjectBase* obj, const char* name);
// The same, adding the name when it is new; returns its slot.
int Code_Variable_FindAlloc_Slot_From_Name(QJObjectBase* obj, const char* name);
// Makes room in the instance name map for `count` names beyond those it holds, ahead of adding many new
// property names one by one.
void Code_Variable_Reserve_Instance_Names(int count);
// The property name of a slot on an object (the table the lookups above use), or null.
const char* Code_Variable_Slot_Name(QJObjectBase* obj, int slot);
// The slot of a name in the instance name map, or -1.
int Code_Variable_Find_Slot_From_Local_Name(const char* name);
// The name's position in the global table, or -1.
int Code_Variable_Find_Slot_From_Global_Name(const char* name);

// Builds the local name tables from the block at `block` inside the loaded file image [image, image+length).
// Counts and offsets that leave the image raise "Error on load" and give false (the tables stay as they were).
bool Code_Variable_Read_Local_Names(const uint8_t* image, size_t length, const uint8_t* block);
// The local name table of a function, or null.
const CLocalVariableNames* Code_Variable_Local_Names_Of(const char* functionName);
// Frees every local name table.
void Code_Variable_Free_Local_Names();

// Frees every name table, the legacy list, the local tables and the instance name map (shutdown, tests).
void FINALIZE_Code_Variable();
