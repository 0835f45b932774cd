#pragma once
// Scripts of the game, by number.

// The highest script number whose name equals `name` exactly, -1 when none.
int Script_Find(const char* name);

class CScript;
// The top-level script that contains the function `name` (bytecode builds), or null; null until scripts
// are loaded.
CScript* Script_Find_Parent(const char* name);
// A script's name (null for a null script).
const char* Script_GetName(CScript* script);
