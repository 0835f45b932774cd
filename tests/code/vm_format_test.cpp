// The instruction format: sizes, handler choice, the legacy renumbering, the word emitter and the checks a
// code block passes before it runs.
#include "code/vm_format.h"

#include <cstring>
#include <memory>

#include "code/vm_decode.h"
#include "code/vm_instructions.h"
#include "code/vm_fixture.h"

namespace {

using VMFormatTest = VMTest;

// Sizes are in bytes: a plain word is 4, and the operand flag on a double adds its 8 operand bytes
// for 12.
TEST(VMFormat, SizesByType) {
  EXPECT_EQ(VM_InstructionLength(Assembler::Word(eVMO_Push, eVMT_Double, 0, 0, false)), 4);
  EXPECT_EQ(VM_InstructionLength(Assembler::Word(eVMO_Push, eVMT_Double, 0, 0, true)), 12);
  // Types 8 to 15 carry no operand bytes, so the flag leaves the length at 4.
  for (int type = 8; type < 16; ++type)
    EXPECT_EQ(VM_InstructionLength(Assembler::Word(eVMO_Push, type, 0, 0, true)), 4) << type;
  EXPECT_EQ(g_paramSize[eVMT_Variable], 4);
  // The size in code and the size a value takes on the stack differ: a variable is 4 bytes in code
  // but 16 on the stack.
  EXPECT_EQ(ParamSizeOnStack(eVMT_Variable), 16);
  EXPECT_EQ(g_paramSize[eVMT_String], 4);
  EXPECT_EQ(ParamSizeOnStack(eVMT_String), 8);
  // ParamSize gives 0 for type 7 even though the table entry is 4.
  EXPECT_EQ(ParamSize(7), 0);
  EXPECT_EQ(g_paramSize[7], 4);
  // 0x12 is masked to type 2, whose size is 4.
  EXPECT_EQ(ParamSize(0x12), 4) << "only the low four bits count";
  EXPECT_EQ(ParamSizeOnStack(7), 0);
  EXPECT_EQ(ParamSizeOnStack(-1), 0);
}

TEST(VMFormat, HandlerChoice) {
  // Builds a flagged Call word and passes the index's own bytes as its operand, so only the index
  // selects the handler.
  auto call = [](int32_t index) {
    uint32_t word = Assembler::Word(eVMO_Call, eVMT_Int32, 0, 0, true);
    return VM_ChooseHandler(word, reinterpret_cast<uint8_t const*>(&index));
  };
  // Indices below 100000 (including -1) go to the library handler, 100000 to 499998 to the ZSL
  // handler, and 499999 and above to DoCall.
  EXPECT_EQ(call(5), DoCallLibrary);
  EXPECT_EQ(call(-1), DoCallLibrary);
  EXPECT_EQ(call(100000), DoCallZSL);
  EXPECT_EQ(call(499998), DoCallZSL);
  EXPECT_EQ(call(499999), DoCall);
  EXPECT_EQ(call(500000), DoCall) << "extension function 0";
  uint32_t none = 0;
  auto none8 = reinterpret_cast<uint8_t const*>(&none);
  // These two Pop words differ only in bit 0x40000000, which picks the local-variable pop over the
  // plain one.
  EXPECT_EQ(VM_ChooseHandler(0x4555FFF9u, none8), DoPopLocalVariable);
  EXPECT_EQ(VM_ChooseHandler(0x0555FFF9u, none8), DoPop);
  // These two Conv words differ only in bit 8; with it set, the general DoConv is chosen.
  EXPECT_EQ(VM_ChooseHandler(0x07520000u, none8), DoConvIntToVariable);
  EXPECT_EQ(VM_ChooseHandler(0x07520100u, none8), DoConv);
  // Every other opcode's handler is read straight from g_instructions by opcode.
  for (uint32_t op = 0; op < 32; ++op) {
    if (op != eVMO_Pop && op != eVMO_Conv && op != eVMO_Call) {
      EXPECT_EQ(VM_ChooseHandler(op << 24, none8), g_instructions[op]) << op;
    }
  }
  EXPECT_EQ(g_instructions[31], DoPopNull);
}

TEST(VMFormat, LegacyRenumbering) {
  struct Case {
    uint32_t old, now;
  } cases[] = {{1, 5}, {16, 20}, {23, 22}, {30, 29}, {31, 31}, {0, 0}, {2, 6}};
  for (Case const& c : cases) {
    // The low 24 bits and the 0x40 top bit must come through unchanged.
    uint32_t word = (c.old << 24) | 0x40523456u;
    EXPECT_EQ(VM_ConvertLegacyWord(word), (c.now << 24) | 0x40523456u) << c.old;
  }
  // Old 17 to 22 all become Set (21), with old minus 16 kept in bits 8 to 11; old 19, for example,
  // gives Set with 3.
  for (uint32_t old = 17; old <= 22; ++old) {
    uint32_t converted = VM_ConvertLegacyWord((old << 24) | 0x00520000u);
    EXPECT_EQ(VM_Opcode(converted), static_cast<uint32_t>(eVMO_Set));
    EXPECT_EQ((converted >> 8) & 0xF, old - 16);
    EXPECT_EQ(converted & 0xFFFF00FFu, (21u << 24) | 0x00520000u) << "other bits kept";
  }
}

// The buffer starts with 4 bytes of room and grows as values are appended.
TEST(VMFormat, WriteBuffer) {
  VMWriteBuffer b(4);
  b.AddVal(1.0);
  b.AddVal(1.5f);
  b.AddVal(int64_t{-2});
  b.AddVal(true);
  b.Add(2, 7u, 8u);
  uint32_t words[8];
  ASSERT_EQ(b.Written(), 32);
  memcpy(words, b.start, sizeof words);
  // Values are stored low word first, so 1.0 gives 0 then 0x3FF00000, and -2 as int64 gives
  // 0xFFFFFFFE then 0xFFFFFFFF.
  EXPECT_EQ(words[0], 0x00000000u);
  EXPECT_EQ(words[1], 0x3FF00000u);
  EXPECT_EQ(words[2], 0x3FC00000u);
  EXPECT_EQ(words[3], 0xFFFFFFFEu);
  EXPECT_EQ(words[4], 0xFFFFFFFFu);
  EXPECT_EQ(words[5], 1u);
  EXPECT_EQ(words[6], 7u);
  EXPECT_EQ(words[7], 8u);
  EXPECT_EQ(b.size, 32) << "capacity doubled from 4 as often as needed";
  b.Reserve(100);
  // Reserve(100) grows the capacity from 32 to 256.
  EXPECT_EQ(b.size, 256);
  EXPECT_EQ(memcmp(b.start, words, sizeof words), 0) << "what was written stays";
}

TEST_F(VMFormatTest, ConvertingTwiceKeepsTheTables) {
  Assembler a;
  a.push_i32(1);
  a.push_i32(2);
  Program p(a);
  VMBuffer* buffer = p.code()->m_pVM;
  ASSERT_TRUE(buffer->convertBuffer());
  void** handlers = buffer->handlers;
  int32_t* index = buffer->indexOfWord;
  // indexOfWord maps a word offset to an instruction number: each 2-word push takes one entry, and
  // word 4 (the end) maps to 2.
  EXPECT_EQ(index[0], 0);
  EXPECT_EQ(index[2], 1);
  EXPECT_EQ(index[4], 2) << "the end maps to the spare entry";
  EXPECT_EQ(handlers[0], reinterpret_cast<void*>(DoPush));
  // A second conversion succeeds and keeps the same table pointers.
  ASSERT_TRUE(buffer->convertBuffer());
  EXPECT_EQ(buffer->handlers, handlers);
  EXPECT_EQ(buffer->indexOfWord, index);
}

// The operand flag on a type without operand bytes (8-15), in the last word of a block, adds no operand: the
// block is validated and converted without reading past its end (sized exactly, for the sanitizers).
TEST_F(VMFormatTest, OperandFlagWithoutOperandBytesEndingABlock) {
  for (uint32_t opcode = 0; opcode < 32; ++opcode) {
    for (uint32_t type = 8; type < 16; ++type) {
      // The type is put in both type nibbles (bits 16 to 19 and 20 to 23) with the operand flag
      // set.
      const uint32_t word = (opcode << 24) | VM_OPERAND_FLAG | (type << 16) | (type << 20);
      ASSERT_EQ(VM_InstructionLength(word), 4);
      // The block is allocated at exactly 4 bytes, so any read past the word is caught.
      std::unique_ptr<uint8_t[]> block(new uint8_t[4]);
      memcpy(block.get(), &word, 4);
      VMBuffer buffer;
      buffer.start = block.get();
      buffer.size = 4;
      // Rejecting the word is allowed; if it is accepted, its decoded bits must be zero.
      if (buffer.convertBuffer()) { EXPECT_EQ(buffer.decoded[0].bits, 0u) << opcode << " " << type; }
    }
  }
}

TEST_F(VMFormatTest, ValidationRejectsMalformedCode) {
  Function_Add("one_builtin", nullptr, 0, false);
  // Returns -1 for valid code, otherwise the byte offset reported as bad.
  auto check = [](std::vector<uint32_t> words) {
    int32_t bad = -1;
    bool ok = VM_ValidateCode(reinterpret_cast<uint8_t const*>(words.data()), static_cast<int32_t>(words.size() * 4),
                              true, &bad);
    return ok ? -1 : bad;
  };
  uint32_t pushI32 = Assembler::Word(eVMO_Push, eVMT_Int32, 0, 0, true);
  uint32_t pushStr = Assembler::Word(eVMO_Push, eVMT_String, 0, 0, true);
  uint32_t call = Assembler::Word(eVMO_Call, eVMT_Int32, 0, 0, true);
  uint32_t branch = eVMO_Branch << 24;
  EXPECT_EQ(check({pushI32, 5}), -1);
  EXPECT_EQ(check({pushI32}), 0) << "the operand runs past the end";
  EXPECT_EQ(check({branch | 1}), -1) << "a branch to the end";
  EXPECT_EQ(check({branch | 2}), 0) << "beyond the end";
  // Branch offsets count in words: 0x7FFFFF is -1, so the branch at byte 8 targets byte 4, the
  // push's operand.
  EXPECT_EQ(check({pushI32, 5, branch | 0x7FFFFF}), 8) << "a branch into an operand (offset -1)";
  EXPECT_EQ(check({branch | 0x7FFFFF}), 0) << "before the start";
  EXPECT_EQ(check({pushStr, 2}), -1);
  // With three strings installed, only indices 0 to 2 are valid.
  EXPECT_EQ(check({pushStr, 3}), 0) << "outside the string table";
  EXPECT_EQ(check({call, 0}), -1);
  // With "one_builtin" registered here, index 0 passes and index 1 fails.
  EXPECT_EQ(check({call, 1}), 0) << "no such built-in";
  EXPECT_EQ(check({call, static_cast<uint32_t>(-1)}), 0);
  EXPECT_EQ(check({call, 100000}), -1) << "scripts are resolved when called";
  // with (self) { leave }: the block's end (the leave) is its own target.
  uint32_t pushImmediate = (static_cast<uint32_t>(eVMO_PushImmediate) << 24) | 0xFFFFu;
  uint32_t pushEnv = (static_cast<uint32_t>(eVMO_PushEnv) << 24) | 1u;
  // PopEnv with 0xF00000 is the leave form, so the validator checks no target for it.
  EXPECT_EQ(check({pushImmediate, pushEnv, (static_cast<uint32_t>(eVMO_PopEnv) << 24) | 0xF00000u}), -1) << "the leave form has no target";
  EXPECT_EQ(check({Assembler::Word(eVMO_Push, eVMT_Short, 0, 7, true)}), -1)
      << "a short push with the operand flag has no operand bytes to read";
}

TEST_F(VMFormatTest, InvalidBufferStopsWithVMError) {
  Assembler a;
  a.raw(Assembler::Word(eVMO_Push, eVMT_Int32, 0, 0, true));  // no operand follows
  // A death test: the bad block ends the process with code 255 and a message naming the code and
  // the offset.
  EXPECT_EXIT(Run(a), testing::ExitedWithCode(255), "Invalid bytecode in test_code at offset 0");
}

}  // namespace
