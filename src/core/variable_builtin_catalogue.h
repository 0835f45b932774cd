#pragma once
// The catalogue of built-in variables: the set-up that fills the registry (instance variables first, then
// the global ones, then the platform's), directory texts, and the name-file diagnostic.
#include <cstdint>

#include "core/rvalue.h"

constexpr int BUILTIN_INSTANCE_VARIABLE_COUNT = 86;
constexpr int BUILTIN_GLOBAL_VARIABLE_COUNT = 118;
constexpr int BUILTIN_PLATFORM_VARIABLE_COUNT = 6;

// Empties the registry and its name map (128 elements), then registers every built-in variable.
void INITIALIZE_Variable_BuiltIn();
// Registers the instance variables.
void InitLocalVariables();
// Sets g_nStartGlobalVariables to the registry count, registers the global variables, then the platform's.
void InitGlobalVariables();

// Makes `result` (released first) a new string of `path` with a trailing '/' unless it ends in '/' or '\';
// a null or empty path gives the empty string.
void CreateDirectoryWithTrailingSlash(RValue* result, char const* path);

// Writes "vnames.txt" in the current directory: one registered name per line in registry order, read-only
// names followed by "*". Returns the entry count, or 0 when the file cannot be opened.
int32_t CreateNameFile();
