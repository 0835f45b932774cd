#pragma once
// Calling registered built-in functions from the fuzz targets, the way a game script calls them.
#include <initializer_list>

#include "core/rvalue.h"
#include "support/value_cells.h"

// Registers every landed family of built-in functions once per process and quiets the consoles.
void FuzzStartBuiltins();
// Once per process, for the targets that run code on their own objects: the memory manager, the slot
// table of script objects, the variable tables and the interpreter's exception hooks (a throw with no handler
// stops the code). Then FuzzStartBuiltins.
void FuzzStartInterpreter();

// Calls the built-in registered under `name` with the given arguments (released after the call). The caller
// releases the result.
RValue FuzzCall(const char* name, std::initializer_list<RValue> args);
// The number a call gives (a real, boolean or integer result), -1 for any other result.
double FuzzCallNumber(const char* name, std::initializer_list<RValue> args);
