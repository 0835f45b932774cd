#pragma once
// MurmurHash3, x86 32-bit variant: the hash of every name map of the runtime.
#include <cstddef>
#include <cstdint>

uint32_t MurmurHash3_x86_32(const void* key, size_t length, uint32_t seed);

// The hash of a name in a name map: MurmurHash3 of the text up to its terminator, seed 0, bit 31 cleared.
uint32_t CalcNameHash(const char* name);
