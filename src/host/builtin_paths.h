#pragma once
// The built-in variables of the host's paths: the working directory and the program's folder; the host
// provides them to the built-in variable registry before it is filled.
#include "core/builtin_variable_value.h"

MX_GETVAR(GV_WorkingDirectory);
MX_GETVAR(GV_ProgramDirectory);

void Host_ProvideBuiltinVariables();
