#include "resource/extension.h"

// No extension package is loaded: no function exists.
int Extension_Function_GetId(const char* /*name*/) { return -1; }

int Extension_Function_GetArguments(int /*id*/) { return -100; }
