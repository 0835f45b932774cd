#pragma once
// Object types by name. No object types are loaded yet, so every lookup misses.

// Index of the object type with this exact name, or a negative value.
int Object_Find(char const* name);
