#pragma once
// The global variables object, the scope chain and the declared globals. Reading and writing globals and the
// scope chain is code/variable_access.h; the globals block of a saved game data/variable_global_save.h.
#include "core/pointer_array.h"
#include "core/rvalue.h"

class QJObjectBase;

// The global object: made by the loader, generation 3, a collector root of generation 3.
extern QJObjectBase* g_pGlobal;
// The innermost scope object; each scope links to the next outer one through m_pScope.
extern QJObjectBase* g_pScopeHead;

// Declaration flags by global slot (set: declared with the global-variable declaration).
extern cARRAY_STRUCTURE<bool> globdecl;
constexpr int GLOBAL_DECLARATION_START = 10000;  // flags made at game start
constexpr int GLOBAL_DECLARATION_STEP = 1000;    // flags added per growth step
static_assert(GLOBAL_DECLARATION_START == 10000 && GLOBAL_DECLARATION_STEP == 1000);

void Variable_Global_Init();
void Variable_Global_Declare(int id);
bool Variable_Global_Declared(int id);

// Frees the registry's names and empties it and its name map; frees the declaration flags.
void FINALIZE_Variable_Main();
// Makes a function reference run script `scriptNumber` (registered by the code subsystem).
extern void (*g_pBindScriptReference)(QJObjectBase* reference, int scriptNumber);
// Makes out a script reference to the function a name names, answering whether one does: how an unset global
// or scope-chain name that names a function reads. The function table's owner registers it
// (code/function_reference.h, with the definition of the table); unregistered, such a name reads as unset.
extern bool (*g_pFunctionReference)(const char* name, RValue* out);
