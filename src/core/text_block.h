#pragma once
// New NUL-terminated texts from the memory manager, freed by the caller with MemoryManager::Free.
#include <cstddef>

// A block of n + 1 bytes holding the first n bytes of `text` and a terminator; null when n bytes cannot be
// allocated. `text` may be null only when n is 0.
char* NewTextBlock(char const* text, size_t n);
