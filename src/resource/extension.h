#pragma once
// Extension packages: functions of native libraries and extension scripts, by id.

// Id of the first extension function named `name` across all packages, -1 when none.
int Extension_Function_GetId(const char* name);
// The argument count of extension function `id`, -100 when no package has it.
int Extension_Function_GetArguments(int id);
