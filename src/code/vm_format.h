#pragma once
// The bytecode instruction word, the data types with their operand and stack sizes, and the legacy opcode
// numbering. A word is 32 bits little-endian: bits 0-15 the immediate (signed where it is a number; bits
// 8-11 the comparison kind), bits 0-22 a branch offset in words, bits 16-19 the first type, 20-23 the second
// type, 24-28 the opcode, bit 30 "an operand of g_paramSize[first type] bytes follows".
#include <cstdint>

enum eVM_Type : int32_t {
  eVMT_Double = 0,
  eVMT_Float = 1,
  eVMT_Int32 = 2,
  eVMT_Int64 = 3,
  eVMT_Bool = 4,
  eVMT_Variable = 5,
  eVMT_String = 6,
  eVMT_PatchString = 7,
  eVMT_Undefined = 9,
  eVMT_Short = 15,
};

enum eVM_Opcode : uint32_t {
  eVMO_Push = 0,
  eVMO_PushLocal = 1,
  eVMO_PushGlobal = 2,
  eVMO_PushBuiltin = 3,
  eVMO_PushImmediate = 4,
  eVMO_Pop = 5,
  eVMO_Dup = 6,
  eVMO_Conv = 7,
  eVMO_Mul = 8,
  eVMO_Div = 9,
  eVMO_Rem = 10,
  eVMO_Mod = 11,
  eVMO_Add = 12,
  eVMO_Sub = 13,
  eVMO_And = 14,
  eVMO_Or = 15,
  eVMO_Xor = 16,
  eVMO_Neg = 17,
  eVMO_Not = 18,
  eVMO_Shl = 19,
  eVMO_Shr = 20,
  eVMO_Set = 21,
  eVMO_Branch = 22,
  eVMO_BranchTrue = 23,
  eVMO_BranchFalse = 24,
  eVMO_Call = 25,
  eVMO_PushEnv = 26,
  eVMO_PopEnv = 27,
  eVMO_Ret = 28,
  eVMO_Exit = 29,
  eVMO_PopNull = 30,
  eVMO_Break = 31,
};

constexpr uint32_t VM_OPERAND_FLAG = 1u << 30;
// Any word at or above this is the break instruction; its immediate selects the sub-operation.
constexpr uint32_t VM_BREAK_WORD = 0xFF000000u;
constexpr uint32_t VM_BREAKPOINT_WORD = 0xFFFF0000u;  // written over an instruction at a breakpoint
constexpr uint32_t VM_SINGLE_STEP_WORD = 0xFF0F0000u;
static_assert(VM_BREAK_WORD == 0xFF000000u && VM_BREAKPOINT_WORD == 0xFFFF0000u &&
              VM_SINGLE_STEP_WORD == 0xFF0F0000u && VM_OPERAND_FLAG == 0x40000000u);

inline uint32_t VM_Opcode(uint32_t word) { return (word >> 24) & 0x1F; }
inline int32_t VM_FirstType(uint32_t word) { return static_cast<int32_t>((word >> 16) & 0xF); }
inline int32_t VM_SecondType(uint32_t word) { return static_cast<int32_t>((word >> 20) & 0xF); }
inline int32_t VM_Immediate(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }
inline bool VM_HasOperand(uint32_t word) { return (word & VM_OPERAND_FLAG) != 0; }
// The signed 23-bit branch offset in words.
inline int32_t VM_BranchOffset(uint32_t word) { return static_cast<int32_t>(word << 9) >> 9; }

// Operand bytes in the code by type (8, 4, 4, 8, 4, 4, 4, 4, then 0).
extern const int32_t g_paramSize[16];
// Operand size for walking code outside the interpreter: types 0-6 as g_paramSize, 0 otherwise (7 included).
int ParamSize(int type);
// Stack item bytes by type: 8, 4, 4, 8, 4, 16, 8 for types 0-6, 0 otherwise.
inline int ParamSizeOnStack(int type) {
  constexpr int kSizes[7] = {8, 4, 4, 8, 4, 16, 8};
  return type >= 0 && type < 7 ? kSizes[type] : 0;
}
// Instruction length: 4, plus the operand when bit 30 is set.
inline int VM_InstructionLength(uint32_t word) {
  return 4 + (VM_HasOperand(word) ? g_paramSize[VM_FirstType(word)] : 0);
}

// The legacy opcode numbering, indexed by bits 24-28 of the old word.
extern const uint8_t g_o2nIns[32];
// Rewrites a word of the old layout: the new opcode from g_o2nIns, bits 0-23 and 29-31 kept; an old
// comparison (17-22) becomes opcode 21 with the comparison kind 1-6 in bits 8-11 (bits 8-15 replaced).
uint32_t VM_ConvertLegacyWord(uint32_t word);
