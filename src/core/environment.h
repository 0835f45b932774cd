#pragma once
// Queries of the process environment and the machine.

// A new copy (memory manager, freed by the caller) of the environment variable's value; null when unset.
char* EnvironmentGetVariable(char* name);
// The runtime runs on little-endian machines only.
bool IsBigEndian();
