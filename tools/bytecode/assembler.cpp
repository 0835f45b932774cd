/*
 * Encodes interpreter instructions into a growing buffer, one 32-bit word per instruction followed
 * by any operand words: literals, variable-reference bits or a function index. Branches are
 * written with an empty offset field, and the position of each one is recorded as a fixup against
 * a label. Bytes copies the buffer and fills in each fixup with the word distance to its label's
 * bound offset, so every label a branch names must be bound before Bytes is called. Program turns
 * those bytes into a code block whose buffer points into its own copy.
 */
#include "bytecode/assembler.h"

#include <cstring>

namespace mxbc {

// The id keeps only its low 28 bits, and the flags sit above it; bits 29 and 31 are inverted, set
// when the instance or index does not come from the stack. Example: Ref(UserId(3)) with no flags
// gives 0x186A3 | 0x20000000 | 0x80000000 = 0xA00186A3.
uint32_t Ref::Bits() const {
  uint32_t bits = static_cast<uint32_t>(id) & 0x0FFFFFFF;
  if (clearFlag) bits |= 1u << 28;
  if (!instanceFromStack) bits |= 1u << 29;
  if (add100000) bits |= 1u << 30;
  if (!indexFromStack) bits |= 1u << 31;
  return bits;
}

Assembler::Assembler() : m_buffer(64) {}

uint32_t Assembler::Word(eVM_Opcode op, int firstType, int secondType, uint32_t immediate, bool operand) {
  // The opcode fills bits 24-31, the second type bits 20-23, the first type bits 16-19 and the
  // immediate bits 0-15; wider types or immediates are masked down silently, and VM_OPERAND_FLAG
  // is ORed in when an operand word follows.
  return (static_cast<uint32_t>(op) << 24) | (static_cast<uint32_t>(secondType & 0xF) << 20) |
         (static_cast<uint32_t>(firstType & 0xF) << 16) | (immediate & 0xFFFF) | (operand ? VM_OPERAND_FLAG : 0);
}

void Assembler::raw(uint32_t word) { m_buffer.AddWord(word); }

void Assembler::push_f64(double v) {
  // The literal's bytes follow the instruction word directly; how many depends on the overload of
  // AddVal picked by the argument's type.
  raw(Word(eVMO_Push, eVMT_Double, 0, 0, true));
  m_buffer.AddVal(v);
}
void Assembler::push_f32(float v) {
  raw(Word(eVMO_Push, eVMT_Float, 0, 0, true));
  m_buffer.AddVal(v);
}
void Assembler::push_i32(int32_t v) {
  raw(Word(eVMO_Push, eVMT_Int32, 0, 0, true));
  m_buffer.AddVal(v);
}
void Assembler::push_i64(int64_t v) {
  raw(Word(eVMO_Push, eVMT_Int64, 0, 0, true));
  m_buffer.AddVal(v);
}
void Assembler::push_bool(bool v) {
  raw(Word(eVMO_Push, eVMT_Bool, 0, 0, true));
  m_buffer.AddVal(v);
}
void Assembler::push_str(int32_t stringIndex) {
  raw(Word(eVMO_Push, eVMT_String, 0, 0, true));
  m_buffer.AddVal(stringIndex);
}
void Assembler::push_patch_str(int32_t index) {
  raw(Word(eVMO_Push, eVMT_PatchString, 0, 0, true));
  m_buffer.AddVal(index);
}
// The value lives in the immediate field as its 16-bit two's complement, with no operand word, so
// -1 becomes 0xFFFF.
void Assembler::push_short(int16_t v) { raw(Word(eVMO_Push, eVMT_Short, 0, static_cast<uint16_t>(v), false)); }
void Assembler::push_imm(int16_t v) {
  raw(Word(eVMO_PushImmediate, eVMT_Short, 0, static_cast<uint16_t>(v), false));
}
void Assembler::push_var(int16_t instance, Ref const& ref) {
  // The instance goes in the immediate field and the reference bits follow as the operand word.
  raw(Word(eVMO_Push, eVMT_Variable, 0, static_cast<uint16_t>(instance), true));
  Operand(ref.Bits());
}
void Assembler::push_var_no_operand(int16_t instance) {
  raw(Word(eVMO_Push, eVMT_Variable, 0, static_cast<uint16_t>(instance), false));
}
void Assembler::push_local(int32_t id) {
  // Ref(id) has no flags set, so these pushes take both index and instance from the operand rather
  // than the stack.
  raw(Word(eVMO_PushLocal, eVMT_Variable, 0, static_cast<uint16_t>(kLocal), true));
  Operand(Ref(id).Bits());
}
void Assembler::push_global(int32_t id) {
  raw(Word(eVMO_PushGlobal, eVMT_Variable, 0, static_cast<uint16_t>(kGlobal), true));
  Operand(Ref(id).Bits());
}
void Assembler::push_builtin(int32_t id) {
  raw(Word(eVMO_PushBuiltin, eVMT_Variable, 0, static_cast<uint16_t>(kSelf), true));
  Operand(Ref(id).Bits());
}
void Assembler::pop_var(int16_t instance, Ref const& ref, int valueType) {
  raw(Word(eVMO_Pop, eVMT_Variable, valueType, static_cast<uint16_t>(instance), true));
  Operand(ref.Bits());
}
void Assembler::pop_var_i32(int16_t instance, Ref const& ref, int valueType) {
  raw(Word(eVMO_Pop, eVMT_Int32, valueType, static_cast<uint16_t>(instance), true));
  Operand(ref.Bits());
}
void Assembler::pop_local_fast(int32_t id) {
  raw(Word(eVMO_Pop, eVMT_Variable, eVMT_Variable, static_cast<uint16_t>(kLocal), true));
  Operand(Ref(id).Bits());
}
void Assembler::delete_var(int16_t instance, Ref const& ref) {
  raw(Word(eVMO_Pop, eVMT_Variable, 8, static_cast<uint16_t>(instance), true));
  Operand(ref.Bits());
}
void Assembler::rearrange(int secondType, int k, int m) {
  // k fills the low byte of the immediate and m the high byte; for example k=2, m=1 gives 0x0102.
  raw(Word(eVMO_Pop, eVMT_Short, secondType, (static_cast<uint32_t>(m & 0xFF) << 8) | (k & 0xFF), false));
}
void Assembler::pop_null(int type) { raw(Word(eVMO_PopNull, type, 0, 0, false)); }
void Assembler::dup(int type, int extra) { raw(Word(eVMO_Dup, type, 0, static_cast<uint32_t>(extra & 0xFF), false)); }
void Assembler::swap(int top, int below) {
  // 0x100 selects the swap form of Dup, with top in bits 4-7 and below in bits 0-3; swap(2, 1)
  // gives immediate 0x121.
  raw(Word(eVMO_Dup, eVMT_Variable, 0, 0x100u | (static_cast<uint32_t>(top & 0xF) << 4) | (below & 0xF), false));
}
void Assembler::call(int32_t functionIndex, int argc) {
  // The argument count goes in the immediate field and the function index follows as the operand.
  raw(Word(eVMO_Call, eVMT_Int32, 0, static_cast<uint32_t>(argc), true));
  m_buffer.AddVal(functionIndex);
}
void Assembler::call_value(int argc) { raw(Word(eVMO_Call, eVMT_Variable, 0, static_cast<uint32_t>(argc), false)); }
void Assembler::ret(int type) { raw(Word(eVMO_Ret, type, 0, 0, false)); }
void Assembler::exit() { raw(Word(eVMO_Exit, eVMT_Int32, 0, 0, false)); }

Label Assembler::label() {
  // A new label stays unbound (-1) until bind; its handle is its position in m_labels.
  m_labels.push_back(-1);
  return Label{static_cast<int>(m_labels.size()) - 1};
}
// The label takes the current byte size, so it points at the next instruction written; binding
// again moves it.
void Assembler::bind(Label l) { m_labels[static_cast<size_t>(l.index)] = Size(); }
void Assembler::Branch(eVM_Opcode op, Label l, uint32_t bits) {
  // The fixup stores this word's offset before the word is written; the extra bits must stay above
  // bit 22, since the low 23 bits hold the patched offset.
  m_fixups.emplace_back(Size(), l.index);
  raw((static_cast<uint32_t>(op) << 24) | bits);
}
void Assembler::push_env(Label end) { Branch(eVMO_PushEnv, end); }
void Assembler::push_env_object(Label end) { Branch(eVMO_PushEnv, end, 1u << 23); }
void Assembler::pop_env(Label body) { Branch(eVMO_PopEnv, body); }
// This form carries a fixed 0xF00000 pattern and no label, so no fixup is recorded.
void Assembler::pop_env_leave() { raw((static_cast<uint32_t>(eVMO_PopEnv) << 24) | 0xF00000u); }
void Assembler::branch(Label l) { Branch(eVMO_Branch, l); }
void Assembler::branch_true(Label l) { Branch(eVMO_BranchTrue, l); }
void Assembler::branch_false(Label l) { Branch(eVMO_BranchFalse, l); }

std::vector<uint8_t> Assembler::Bytes() {
  // The buffer itself is never patched, so calling Bytes again re-resolves all fixups on a fresh
  // copy.
  std::vector<uint8_t> bytes(m_buffer.start, m_buffer.start + Size());
  for (auto const& [at, label] : m_fixups) {
    int32_t target = m_labels[static_cast<size_t>(label)];
    uint32_t word;
    memcpy(&word, bytes.data() + at, 4);
    // The offset counts words from the branch itself and is masked to 23 bits. A branch at byte 8
    // to a label at byte 24 gets 4; a branch at 24 back to 8 gets -4 & 0x7FFFFF = 0x7FFFFC.
    word = (word & ~0x7FFFFFu) | (static_cast<uint32_t>((target - at) / 4) & 0x7FFFFFu);
    memcpy(bytes.data() + at, &word, 4);
  }
  return bytes;
}

// m_bytes is declared before m_code, so it is filled first; the VM buffer then points into it, so
// code() is only usable while this Program lives.
Program::Program(Assembler& a, char const* name) : m_bytes(a.Bytes()), m_code(new CCode(-1, false)) {
  auto* buffer = new VMBuffer();
  buffer->start = m_bytes.data();
  buffer->size = static_cast<int32_t>(m_bytes.size());
  m_code->m_pVM = buffer;
  m_code->m_pName = name;
  m_code->m_unlisted = true;
}

Program::~Program() { delete m_code; }

}  // namespace mxbc
