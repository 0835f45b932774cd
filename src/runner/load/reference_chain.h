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
// lies outside the image or the count is larger than the image could hold. Every place is an operand word
// that belongs to one chain, so the chains of one load together hold at most one place per four bytes of
// the image: the places are counted across the load, and a chain that would pass that total is refused, so
// crafted chains that revisit each other's places cannot make the load quadratic.
bool PatchReferenceChain(uint8_t* image, int64_t length, ReferenceChain chain, ChainKind kind, int32_t value);

// Starts the count of patched places for a new load of the game file.
void ReferenceChain_BeginLoad();
