#pragma once
// A reference chain of the bytecode: an entry of the variable or function chunk names its first referring
// place and how many there are. The operand word 4 bytes past a place's instruction holds, until patched,
// the distance (relative to that place) to the next place; patching writes the bound value there and
// follows the distance.
#include <cstdint>

struct ReferenceChain {
  int32_t count;
  int32_t first;  // offset of the first place's instruction, from the image's start
};

enum class ChainKind {
  Variable,     // keeps the word's top 4 bits; 28-bit distance
  OldVariable,  // keeps the word's top 4 bits; 29-bit distance
  Function,     // the whole word; 32-bit distance
};

// Patches every place of the chain with `value`. False, leaving the places patched so far, when a place
// lies outside the image or the count is larger than the image could hold.
bool PatchReferenceChain(uint8_t* image, int64_t length, ReferenceChain chain, ChainKind kind, int32_t value);
