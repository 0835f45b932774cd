#include "code/script.h"

// No scripts are loaded yet: every name is unknown.
int Script_Find(const char* /*name*/) { return -1; }

CScript* Script_Find_Parent(const char* /*name*/) { return nullptr; }

const char* Script_GetName(CScript* /*script*/) { return nullptr; }
