/*
 * Holds the opcode-indexed handler table and picks, for each instruction word, either a
 * specialised handler or the table's entry.
 */
#include "code/vm_instructions.h"

#include <cstring>

#include "code/function_table.h"
#include "code/vm_format.h"

const VMHandler g_instructions[32] = {
    DoPush,   DoPushLocal, DoPushGlobal, DoPushBuiltin, DoPushImmediate, DoPop,        DoDup,         DoConv,
    DoMul,    DoDiv,       DoRem,        DoMod,         DoAdd,           DoSub,        DoAnd,         DoOr,
    DoXor,    DoNeg,       DoNot,        DoShl,         DoShr,           DoSet,        DoBranch,      DoBranchTrue,
    DoBranchFalse, DoCall, DoPushEnv,    DoPopEnv,      DoRet,           DoExit,       DoPopNull,     DoPopNull};

static_assert(sizeof(g_instructions) / sizeof(g_instructions[0]) == 32);

VMHandler VM_ChooseHandler(uint32_t word, uint8_t const* operand) {
  uint32_t opcode = VM_Opcode(word);
  // A pop of Variable into Variable, with an operand and the immediate 0xFFF9, gets
  // DoPopLocalVariable; other pops use DoPop.
  if (opcode == eVMO_Pop && (word & 0x40FFFFFFu) == (VM_OPERAND_FLAG | 0x55FFF9u)) return DoPopLocalVariable;
  // A conversion from Int32 to Variable (types 2 and 5) with bits 8-11 clear gets
  // DoConvIntToVariable.
  if (opcode == eVMO_Conv && (word & 0xF00u) == 0 && ((word >> 16) & 0xFF) == 0x52) return DoConvIntToVariable;
  if (opcode == eVMO_Call && VM_FirstType(word) == eVMT_Int32 && VM_HasOperand(word)) {
    // For a call with an Int32 operand, that operand is the function index, read with memcpy since
    // it may be unaligned.
    int32_t index;
    memcpy(&index, operand, sizeof index);
    if (index < FUNCTION_INDEX_SCRIPT) return DoCallLibrary;
    // Scripts only: 499999 is script_execute and 500000 up are extension functions (the general DoCall).
    if (index < FUNCTION_INDEX_SCRIPT_EXECUTE) return DoCallZSL;
  }
  // Every other word takes its opcode's slot.
  return g_instructions[opcode];
}
