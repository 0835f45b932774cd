#pragma once
// The names of variable ids for messages and saved games (variable_name_of_id.cpp): locals from the running
// function's table, instance and global names from the slot names, script variables from the scripts.

// The name of a variable id under a scope code (see the table of codes); static texts for ids without one.
const char* Variable_GetName_Scope(const char* functionName, int scope, int id);
// Built-in ids (below 100000) through the registry, else Variable_GetName_Scope.
const char* Code_Variable_Find_Name(const char* functionName, int scope, int id);
