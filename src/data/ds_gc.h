#pragma once
// The collector's walk over every ds container, under "DsMutex".
#include <cstdint>

class CGCGeneration;

// Every object a container holds becomes a dynamic root of the generation.
void DS_Add4GC(CGCGeneration* gen);
// Marks every object a container holds, and its descendants.
void DS_Mark4GC(uint32_t* bitmap, int size);
// Marks only the objects a container holds.
void DS_MarkOnlyChildren4GC(uint32_t* bitmap, int size);
