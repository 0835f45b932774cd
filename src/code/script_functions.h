#pragma once
// The script built-ins: script_exists, script_get_name, script_get_text and script_execute.
#include "code/function_table.h"

// At most this many arguments after the script number reach the script.
constexpr int SCRIPT_EXECUTE_MAX_ARGUMENTS = 15;

MX_BUILTIN(F_ScriptExists);
MX_BUILTIN(F_ScriptGetName);
MX_BUILTIN(F_ScriptGetText);
MX_BUILTIN(F_ScriptExecute);

// Their registration rows (1, 1, 1 arguments and any number).
extern const BuiltinRegistration g_ScriptFunctionRows[4];
