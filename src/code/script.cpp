#include "code/script.h"

// No scripts are loaded yet: every name is unknown.
int Script_Find(const char* /*name*/) { return -1; }
