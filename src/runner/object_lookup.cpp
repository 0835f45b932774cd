/*
 * Name lookup that always returns -1, whatever the name.
 */
#include "runner/object_lookup.h"

int Object_Find(char const*) { return -1; }
