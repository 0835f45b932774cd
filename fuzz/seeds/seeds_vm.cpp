// Seeds of the decode target: a control byte, then code words written with the bytecode assembler.
#include <cstring>

#include "bytecode/assembler.h"
#include "seeds.h"

using namespace mxbc;

namespace {

void AddProgram(SeedSink& out, uint8_t control, Assembler& a) { out.Add(control, a.Bytes()); }

}  // namespace

void VmDecodeSeeds(SeedSink& out) {
  {  // the joined sequences: local op constant stored, compared and branched, converted and branched
    Assembler a;
    Label skip = a.label(), end = a.label();
    a.push_var(kLocal, Ref(UserId(1)));
    a.push_f64(1.5);
    a.raw(Assembler::Word(eVMO_Add, eVMT_Double, eVMT_Variable, 0, false));
    a.pop_local_fast(UserId(2));
    a.push_var(kLocal, Ref(UserId(0)));
    a.push_i32(2);
    a.raw(Assembler::Word(eVMO_Set, eVMT_Int32, eVMT_Variable, 1u << 8, false));
    a.branch_false(skip);
    a.push_var(kLocal, Ref(UserId(3)));
    a.push_i32(1);
    a.raw(Assembler::Word(eVMO_Sub, eVMT_Int32, eVMT_Variable, 0, false));
    a.pop_local_fast(UserId(3));
    a.bind(skip);
    a.push_var(kLocal, Ref(UserId(4)));
    a.raw(Assembler::Word(eVMO_Conv, eVMT_Variable, eVMT_Int32, 0, false));
    a.branch_true(end);
    a.push_i32(7);
    a.pop_var(kLocal, Ref(UserId(5)), eVMT_Int32);
    a.bind(end);
    for (uint8_t control : {0, 1, 2, 3, 4, 5}) AddProgram(out, control, a);
  }
  {  // typed arithmetic, comparisons, conversions and discards on the stack
    Assembler a;
    a.push_f64(2.5);
    a.push_i32(3);
    a.raw(Assembler::Word(eVMO_Mul, eVMT_Int32, eVMT_Double, 0, false));
    a.push_var(kLocal, Ref(UserId(6)));
    a.raw(Assembler::Word(eVMO_Div, eVMT_Variable, eVMT_Double, 0, false));
    a.raw(Assembler::Word(eVMO_Conv, eVMT_Variable, eVMT_Bool, 0, false));
    a.pop_null(eVMT_Bool);
    a.push_i64(5);
    a.push_imm(-2);
    a.raw(Assembler::Word(eVMO_Rem, eVMT_Int32, eVMT_Int64, 0, false));
    a.pop_var(kLocal, Ref(UserId(7)), eVMT_Int64);
    a.push_var(kArgument, Ref(0));
    a.pop_null(eVMT_Variable);
    AddProgram(out, 0, a);
    AddProgram(out, 3, a);
  }
  {  // variables of self: read, stored with a value and with typed numbers, joined with an operator
    Assembler a;
    a.push_var(kSelf, Ref(UserId(1)));
    a.push_i32(1);
    a.raw(Assembler::Word(eVMO_Add, eVMT_Int32, eVMT_Variable, 0, false));
    a.pop_var(kSelf, Ref(UserId(2)));
    a.push_f64(0.5);
    a.pop_var(kSelf, Ref(UserId(3)), eVMT_Double);
    a.push_var(kLocal, Ref(UserId(4)));
    a.pop_var(kSelf, Ref(UserId(5)));
    a.push_i32(-3);
    a.pop_var(kSelf, Ref(UserId(6)), eVMT_Int32);
    for (uint8_t control : {0, 7, 20}) AddProgram(out, control, a);
  }
  {  // code the validation refuses: an operand running past the end
    std::vector<uint8_t> bytes(5, 0);
    uint32_t word = Assembler::Word(eVMO_Push, eVMT_Double, 0, 0, true);
    memcpy(bytes.data() + 1, &word, 4);
    out.Add(bytes);
  }
}
