#pragma once
// Registers every family of built-in functions with the function table, in the fixed order that gives each
// built-in its index.
void InitZSLFunctions();
