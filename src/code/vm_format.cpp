#include "code/vm_format.h"

const int32_t g_paramSize[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};

static_assert(sizeof(g_paramSize) / sizeof(g_paramSize[0]) == 16);

int ParamSize(int type) {
  static constexpr int kSizes[7] = {8, 4, 4, 8, 4, 4, 4};
  type &= 0xF;
  return type < 7 ? kSizes[type] : 0;
}

const uint8_t g_o2nIns[32] = {0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                              20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};

uint32_t VM_ConvertLegacyWord(uint32_t word) {
  uint32_t old = VM_Opcode(word);
  uint32_t converted = (word & ~(0x1Fu << 24)) | (static_cast<uint32_t>(g_o2nIns[old]) << 24);
  if (g_o2nIns[old] == eVMO_Set) {
    // Old comparisons 17-22 are kinds 1-6. The kind comes from the opcode bits alone, so a set bit 29-31
    // never leaks into bits 12-15.
    converted = (converted & ~0xFF00u) | ((old - 16) << 8);
  }
  return converted;
}
