#pragma once
// The table of named constants: the language's keywords, the enumerations of the built-in families, and the
// constants that extensions and the game options add. Names may repeat; lookups search from the last
// registration backwards, so the latest registration of a name wins.
#include <cstdint>

#include "core/rvalue.h"

// Owned copies of the names and the values, parallel, in registration order; const_numb entries.
extern char** const_names;
extern RValue* const_values;
extern int32_t const_numb;

// Appends an owned copy of the name and a copy of the value.
void AddConstant(char const* name, RValue* value);
void AddRealConstant(char const* name, double value);
void AddStringConstant(char const* name, char const* text);

// True when the name is an identifier: a letter or '_' first, then letters, digits or '_'; "" is false.
bool CheckConstName(char const* name);

// Adds a constant defined outside the runtime (an extension's or the game options'). The name is trimmed;
// an invalid name shows "Constant name %s  is not valid." and gives false. The value text becomes a real
// when the whole text (ASCII blanks trimmed) is a decimal number, the text between the quotes when it is
// quoted, else a string of the text as given.
bool Code_Constant_Add(char const* name, char const* valueText);

// The game options' constants (option_const_name / option_const_val); false at the first invalid name.
bool Code_Constant_Prepare();

// Resolves a name: a resource of that exact name (sprite, sound, object, audio, background, path, font,
// time line, script, room, shader, first found) gives its index; else the last constant of that exact name
// gives its value. Neither: false, with out the real -1.
bool Code_Constant_Find(char const* name, RValue* out);

// The value of the last constant whose name equals `name` ignoring ASCII case, or null.
RValue* Code_Constant_Find_IgnoreCase(char const* name);

// Registers the built-in constants, then the platform services' constants.
void INITIALIZE_Code_Constant();
// Frees every name and value and empties the table.
void FINALIZE_Code_Constant();
