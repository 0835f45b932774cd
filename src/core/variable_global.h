#pragma once
// The global variables object, the scope chain, the declared globals and the globals block of a saved game.
#include "core/pointer_array.h"
#include "core/rvalue.h"

class QJObjectBase;
class IBuffer;

// The global object: made by the loader, generation 3, a collector root of generation 3.
extern QJObjectBase* g_pGlobal;
// The innermost scope object; each scope links to the next outer one through m_pScope.
extern QJObjectBase* g_pScopeHead;

// Declaration flags by global slot (set: declared with the global-variable declaration).
extern cARRAY_STRUCTURE<bool> globdecl;
constexpr int GLOBAL_DECLARATION_START = 10000;  // flags made at game start
constexpr int GLOBAL_DECLARATION_STEP = 1000;    // flags added per growth step
static_assert(GLOBAL_DECLARATION_START == 10000 && GLOBAL_DECLARATION_STEP == 1000);

// Reads a global; an unset global whose name is a function's reads as a script reference to it.
bool Variable_Global_GetVar(int id, int arrayIndex, RValue* out);
// Writes a global with the global object on the context stack.
bool Variable_Global_SetVar(int id, int arrayIndex, RValue* value);

// The scope chain: the first scope that holds the variable (reads, writes, deletes).
bool Variable_Scope_GetVar(int id, int arrayIndex, RValue* out);
bool Variable_Scope_SetVar(int id, int arrayIndex, RValue* value);
bool Variable_Scope_DeleteVar(int id, int arrayIndex);

void Variable_Global_Init();
void Variable_Global_Declare(int id);
bool Variable_Global_Declared(int id);

// The globals block: count, the values of global slots 0 .. count - 1, the flag count and the flags.
void Variable_Global_Serialise(IBuffer* buffer);
// False when the block cannot be read (a changed global count also raises "Save game format has changed");
// the globals are then unchanged.
bool Variable_Global_DeSerialise(IBuffer* buffer);

// A globals block read but not yet applied: its values are owned until Apply takes them.
struct GlobalsSaved {
  GlobalsSaved() = default;
  GlobalsSaved(const GlobalsSaved&) = delete;
  GlobalsSaved& operator=(const GlobalsSaved&) = delete;
  ~GlobalsSaved();
  RValue* values = nullptr;  // g_nGlobalVariables values, memory-manager block
  int32_t count = 0;
  bool* flags = nullptr;  // declaration flags, memory-manager block
  int32_t flagCount = 0;
};
// Reads the block into `out` without touching a global (the same failures as Variable_Global_DeSerialise).
bool Variable_Global_Read(IBuffer* buffer, GlobalsSaved* out);
// Moves the read values into the global slots and the flags into the declaration table.
void Variable_Global_Apply(GlobalsSaved* saved);

// Frees the registry's names and empties it and its name map; frees the declaration flags.
void FINALIZE_Variable_Main();
// Makes a function reference run script `scriptNumber` (registered by the code subsystem).
extern void (*g_pBindScriptReference)(QJObjectBase* reference, int scriptNumber);
// Makes out a script reference to the function a name names, answering whether one does: how an unset global
// or scope-chain name that names a function reads. The function table's owner registers it
// (code/function_reference.h, with the definition of the table); unregistered, such a name reads as unset.
extern bool (*g_pFunctionReference)(const char* name, RValue* out);
