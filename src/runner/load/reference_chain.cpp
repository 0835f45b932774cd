/*
 * Patches the bytecode's reference chains in the loaded image. Each place's operand word first
 * gives the distance to the next place and is then overwritten with the bound value. A count of
 * places patched is shared by all calls of one load; it is reset by ReferenceChain_BeginLoad and
 * checked before each chain is walked.
 */
#include "runner/load/reference_chain.h"

#include "runner/load/game_data.h"

namespace {

// Keeps the low `bits` bits and sign-extends them by xor and subtract. With bits 28 and low bits
// 0x0FFFFFF8: the xor gives 0x07FFFFF8, and subtracting 0x08000000 gives -8.
int32_t SignExtend(uint32_t word, int bits) {
  const uint32_t mask = (1u << bits) - 1;
  const uint32_t sign = 1u << (bits - 1);
  const uint32_t low = word & mask;
  return static_cast<int32_t>((low ^ sign) - sign);
}

int64_t s_placesPatched = 0;

}  // namespace

void ReferenceChain_BeginLoad() { s_placesPatched = 0; }

bool PatchReferenceChain(uint8_t* image, int64_t length, ReferenceChain chain, ChainKind kind, int32_t value) {
  if (chain.count <= 0) return true;
  // More places than operand words in the image means chains that revisit places.
  if (chain.count > length / 4 - s_placesPatched) return false;
  // The chain is counted before it is walked, so a chain that fails part-way still uses up its
  // share.
  s_placesPatched += chain.count;
  int64_t at = chain.first;
  for (int32_t i = 0; i < chain.count; ++i) {
    const int64_t operand = at + 4;
    // Every step is bounds-checked, because each distance is read from the image.
    if (operand < 0 || operand + 4 > length) return false;
    // The distance must be taken from w before the memcpy below overwrites it with the value.
    const uint32_t w = ImageRead<uint32_t>(image, operand);
    uint32_t patched = 0;
    int64_t distance = 0;
    switch (kind) {
      case ChainKind::Variable:
        patched = (w & 0xF0000000u) | (static_cast<uint32_t>(value) & 0x0FFFFFFFu);
        distance = SignExtend(w, 28);
        break;
      case ChainKind::OldVariable:
        patched = (w & 0xF0000000u) | (static_cast<uint32_t>(value) & 0x0FFFFFFFu);
        distance = SignExtend(w, 29);
        break;
      case ChainKind::Function:
        patched = static_cast<uint32_t>(value);
        distance = static_cast<int32_t>(w);
        break;
    }
    memcpy(image + operand, &patched, sizeof patched);
    at += distance;
  }
  return true;
}
