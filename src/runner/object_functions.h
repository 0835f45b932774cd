#pragma once
// The object_* built-in functions: read and change object types at run time. Changes reach instances
// created afterwards; existing instances keep their own copies.
#include "code/function_table.h"

// Registers the object functions after the rows already in the function table, in the family's order;
// object_get_depth and object_set_depth only for the legacy room model.
void Object_RegisterFunctions();
