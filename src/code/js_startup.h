#pragma once
// The object model's start-up pieces that read the code subsystem's tables: the order of INITIALIZE_JavaScript,
// the tw object (built-in functions, constants and global built-in variables as properties) and the
// intrinsics registered as built-in functions.

// Function, the global object, tw, Object, then the standard objects.
void INITIALIZE_JavaScript();
// Whether a built-in variable is one of the global ones exposed on the tw object.
bool isGlobalBuiltinVar(char const* name);
// Registers the 26 intrinsics ("$PRINT" ... "@@ForInIteratorDelete@@") with Function_Add.
void InitJavaScriptFunctions();
