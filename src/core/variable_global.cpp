// The global variables object, the scope head and the declared globals.
#include "core/variable_global.h"

#include "core/code_variable.h"

QJObjectBase* g_pGlobal = nullptr;
QJObjectBase* g_pScopeHead = nullptr;
cARRAY_STRUCTURE<bool> globdecl;

void Variable_Global_Init() {
  globdecl.setLength(0);
  globdecl.setLength(GLOBAL_DECLARATION_START);
}

void Variable_Global_Declare(int id) {
  if (id < VARIABLE_USER_ID_BASE) return;
  int slot = id - VARIABLE_USER_ID_BASE;
  if (slot >= globdecl.length) {
    int length = globdecl.length;
    while (length <= slot) length += GLOBAL_DECLARATION_STEP;
    globdecl.setLength(length);
  }
  globdecl.items[slot] = true;
}

bool Variable_Global_Declared(int id) {
  if (id < VARIABLE_USER_ID_BASE) return false;
  // A slot past the current length reads as undeclared, and reading it does not grow the array.
  int slot = id - VARIABLE_USER_ID_BASE;
  return slot < globdecl.length && globdecl.items[slot];
}
