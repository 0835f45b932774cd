#pragma once
// Calling registered built-in functions from the fuzz targets, the way a game script calls them.
#include <initializer_list>

#include "core/rvalue.h"
#include "support/value_cells.h"

// Registers every landed family of built-in functions once per process and quiets the consoles. The built-ins
// that end the process by design (the script test failures) are replaced by a routine that does nothing, and
// url_open's opener by one that starts nothing: code from an input may call any built-in.
void FuzzStartBuiltins();
// Once per process, for the targets that run code on their own objects: the memory manager, the slot
// table of script objects, the variable tables, the interpreter's exception hooks (a throw with no handler
// stops the code) and the object model's fatal errors as runtime errors (INITIALIZE_Code_Error, as at the
// runner's start). Then FuzzStartBuiltins.
void FuzzStartInterpreter();

// Calls the built-in registered under `name` with the given arguments (released after the call). The caller
// releases the result.
RValue FuzzCall(const char* name, std::initializer_list<RValue> args);
// The number a call gives (a real, boolean or integer result), -1 for any other result.
double FuzzCallNumber(const char* name, std::initializer_list<RValue> args);
