#pragma once
// The decoded form of a code block: one entry per instruction (and a spare entry for the end), each with its
// step routine, the instruction's word, offset, general handler and operands read once. The release loop
// runs the steps: a step for plain numbers and locals works on the decoded operands and leaves the context's
// pc, instrOffset and nextIndex alone; every other instruction (and every case a fast step does not cover)
// goes through the general step, which writes them and runs the instruction's handler as before. A step that
// starts a frequent short sequence runs the whole sequence when its operands allow, else only its own
// instruction.
#include <cstdint>

#include "code/vm_instructions.h"

struct VMExec;
struct VMDecoded;

// What a step leaves: the stack pointer and the entry to run next (null: the loop looks at the context).
struct VMStep {
  uint8_t* sp;
  VMDecoded const* next;
};

using VMStepRoutine = VMStep (*)(uint8_t* sp, VMDecoded const* d, VMExec* exec);

struct VMDecoded {
  VMStepRoutine step;
  VMHandler handler;  // the general handler of the instruction
  union {             // the operand: a constant's bits, or a variable reference's bits
    uint64_t bits;
    double d;
    int64_t l;
    int32_t i;
  };
  uint32_t word;
  int32_t offset;  // the instruction's byte offset; the spare entry's is the code size
  int32_t slot;    // a local or argument slot; the target entry index of a branch
  int32_t extra;
};

// Builds the decoded table of validated code (count instructions, words read through `wordAt`, which sees
// past breakpoints); the caller frees it with MemoryManager::Free.
VMDecoded* VM_Decode(uint8_t const* code, int32_t size, int count, void* const* handlers, int32_t const* indexOfWord);

// The word at a code address, or the word a breakpoint written there covers.
uint32_t VM_CodeWord(uint8_t const* at);

// The general step: writes instrOffset, pc and nextIndex, runs the handler and finds the next entry from pc.
VMStep VM_GeneralStep(uint8_t* sp, VMDecoded const* d, VMExec* exec);

// Set while breakpoint words are written into code: the release loop then hands over to the debug loop,
// which reads every word from the code.
extern bool g_vmBreakpointsInCode;
