#pragma once
// Registration of the resource built-in family.

// Registers the family's built-ins with the function table.
void InitResourceFunctions();
