#pragma once
// A bytecode assembler on VMWriteBuffer: one call per instruction, labels for branch targets and builders
// for variable-reference operands. Tests and benchmarks write programs with it; Program wraps the result in
// a code block the interpreter can run.
#include <cstdint>
#include <memory>
#include <vector>

#include "code/code.h"
#include "code/vm_buffer.h"
#include "code/vm_format.h"

namespace mxbc {

// Instance types of variable access.
enum Target : int16_t {
  kSelf = -1,
  kOther = -2,
  kAll = -3,
  kNoone = -4,
  kGlobal = -5,
  kByName = -6,
  kLocal = -7,
  kLocalOrSelf = -8,
  kStackMember = -9,
  kStackElement = -10,
  kScopeChain = -11,
  kEnclosingLocal = -12,
  kArgument = -13,
  kNone = -14,
};

// A variable-reference operand: the id, where the index and the instance come from, and the flags.
struct Ref {
  int32_t id;
  bool indexFromStack = false;     // bit 31 clear: the index is taken from the stack
  bool instanceFromStack = false;  // bit 29 clear: the instance is taken from the stack
  bool add100000 = false;          // bit 30
  bool clearFlag = false;          // bit 28
  explicit Ref(int32_t variableId) : id(variableId) {}
  Ref& Indexed() { indexFromStack = true; return *this; }
  Ref& StackInstance() { instanceFromStack = true; return *this; }
  Ref& InstancePlus100000() { add100000 = true; return *this; }
  Ref& ClearConfigurable() { clearFlag = true; return *this; }
  uint32_t Bits() const;
};

// A user variable id for slot n (100000 + n).
constexpr int32_t UserId(int32_t slot) { return 100000 + slot; }

struct Label {
  int index = -1;
};

class Assembler {
 public:
  Assembler();

  // The word for an opcode, types and immediate (bit 30 when `operand`).
  static uint32_t Word(eVM_Opcode op, int firstType, int secondType, uint32_t immediate, bool operand);

  // Pushes.
  void push_f64(double v);
  void push_f32(float v);
  void push_i32(int32_t v);
  void push_i64(int64_t v);
  void push_bool(bool v);
  void push_str(int32_t stringIndex);
  void push_patch_str(int32_t index);
  void push_short(int16_t v);
  void push_imm(int16_t v);
  void push_var(int16_t instance, Ref const& ref);
  void push_var_no_operand(int16_t instance);
  void push_local(int32_t id);
  void push_global(int32_t id);
  void push_builtin(int32_t id);
  // Stores: the value's type is the second type (variable by default); first type variable.
  void pop_var(int16_t instance, Ref const& ref, int valueType = eVMT_Variable);
  // Stores with first type int32: the value lies on top, above the index and instance.
  void pop_var_i32(int16_t instance, Ref const& ref, int valueType);
  void pop_local_fast(int32_t id);  // the word DoPopLocalVariable runs
  void delete_var(int16_t instance, Ref const& ref);
  void rearrange(int secondType, int k, int m);
  void pop_null(int type);
  void dup(int type, int extra);
  void swap(int top, int below);
  // Calls and branches.
  void call(int32_t functionIndex, int argc);
  void call_value(int argc);
  void ret(int type);
  void exit();
  Label label();
  void bind(Label l);
  // The byte offset a bound label stands for.
  int32_t Offset(Label l) const { return m_labels[static_cast<size_t>(l.index)]; }
  void branch(Label l);
  void branch_true(Label l);
  void branch_false(Label l);
  // With-blocks: the push jumps to `end` (the pop) when nothing is visited; the pop jumps back to `body`.
  void push_env(Label end);
  void push_env_object(Label end);
  void pop_env(Label body);
  void pop_env_leave();
  // Any word (and operand words).
  void raw(uint32_t word);

  // The code's bytes so far (branch targets resolved).
  std::vector<uint8_t> Bytes();
  int32_t Size() const { return m_buffer.Written(); }

 private:
  void Operand(uint32_t v) { m_buffer.AddVal(static_cast<int32_t>(v)); }
  void Branch(eVM_Opcode op, Label l, uint32_t bits = 0);

  VMWriteBuffer m_buffer;
  std::vector<int32_t> m_labels;                  // bound offsets, -1 unbound
  std::vector<std::pair<int32_t, int>> m_fixups;  // branch word offset, label
};

// A runnable code block made from assembled bytes (the block owns a copy of them).
class Program {
 public:
  explicit Program(Assembler& a, char const* name = "test_code");
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  CCode* code() { return m_code; }

 private:
  std::vector<uint8_t> m_bytes;
  CCode* m_code;
};

}  // namespace mxbc
