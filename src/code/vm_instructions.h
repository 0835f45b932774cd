#pragma once
// The handler table of the interpreter. Every handler receives the instruction word, the stack pointer, the
// operand (the byte after the word) and the running context, and returns the new stack pointer.
#include <cstdint>

struct VMExec;

using VMHandler = uint8_t* (*)(uint32_t word, uint8_t* sp, uint8_t* operand, VMExec* exec);

// The 32 opcode slots, in opcode order (slot 31 is DoPopNull, which also runs the break instruction).
extern const VMHandler g_instructions[32];

#define MX_VM_HANDLER(name)                                                                         \
  uint8_t* name([[maybe_unused]] uint32_t word, [[maybe_unused]] uint8_t* sp, [[maybe_unused]] uint8_t* operand, \
                [[maybe_unused]] VMExec* exec)
MX_VM_HANDLER(DoPush);
MX_VM_HANDLER(DoPushLocal);
MX_VM_HANDLER(DoPushGlobal);
MX_VM_HANDLER(DoPushBuiltin);
MX_VM_HANDLER(DoPushImmediate);
MX_VM_HANDLER(DoPop);
MX_VM_HANDLER(DoDup);
MX_VM_HANDLER(DoConv);
MX_VM_HANDLER(DoMul);
MX_VM_HANDLER(DoDiv);
MX_VM_HANDLER(DoRem);
MX_VM_HANDLER(DoMod);
MX_VM_HANDLER(DoAdd);
MX_VM_HANDLER(DoSub);
MX_VM_HANDLER(DoAnd);
MX_VM_HANDLER(DoOr);
MX_VM_HANDLER(DoXor);
MX_VM_HANDLER(DoNeg);
MX_VM_HANDLER(DoNot);
MX_VM_HANDLER(DoShl);
MX_VM_HANDLER(DoShr);
MX_VM_HANDLER(DoSet);
MX_VM_HANDLER(DoBranch);
MX_VM_HANDLER(DoBranchTrue);
MX_VM_HANDLER(DoBranchFalse);
MX_VM_HANDLER(DoCall);
MX_VM_HANDLER(DoPushEnv);
MX_VM_HANDLER(DoPopEnv);
MX_VM_HANDLER(DoRet);
MX_VM_HANDLER(DoExit);
MX_VM_HANDLER(DoPopNull);
// Specialised handlers chosen by VMBuffer::convertBuffer.
MX_VM_HANDLER(DoPopLocalVariable);
MX_VM_HANDLER(DoConvIntToVariable);
MX_VM_HANDLER(DoCallLibrary);
MX_VM_HANDLER(DoCallZSL);
// The break instruction (any word from 0xFF000000); rewind: the operand pointer is rewound to re-run the
// replaced instruction.
uint8_t* DoBreak(uint32_t word, uint8_t* sp, uint8_t* operand, VMExec* exec, bool rewind);

// The handler convertBuffer chooses for a word and its operand (the operand is read only for calls).
VMHandler VM_ChooseHandler(uint32_t word, uint8_t const* operand);
