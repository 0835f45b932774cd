// Binding the compiled game's descriptor and the bytecode's variable and function references.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "code/vm_format.h"
#include "core/variable_builtin.h"
#include "load_fixture.h"
#include "runner/load/code_binding.h"

using namespace datafile;

namespace {

void NoRoutine(RValue&, CInstance*, CInstance*, int, RValue*) {}

class CodeBindingTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    Variable_BuiltIn_Add("x", nullptr, nullptr, false);
    Function_Add("first_builtin", NoRoutine, 0, false);
    Function_Add("fnA", NoRoutine, 1, false);
  }
  void TearDown() override {
    LoaderTest::TearDown();
    FINALIZE_Variable_Main();
  }

  // The image offset of bytecode word `word` of code entry 0 of the loaded file.
  static int64_t WordOffset(int word) {
    const uint32_t record = ImageRead<uint32_t>(reinterpret_cast<const uint8_t*>(g_ppQJCode), 0);
    const int64_t start = g_subFunctionsOption ? record + 12 + ImageRead<int32_t>(g_pWADBaseAddress, record + 12)
                                               : record + 8;
    return start + 4 * word;
  }
  // The bytecode word `word` of code entry 0 after the load.
  static uint32_t Word(int word) { return ImageRead<uint32_t>(g_pWADBaseAddress, WordOffset(word)); }

  // A file of one code entry of six words (three instructions with a 4-byte operand each, the operands with
  // top bits `top`), with one variable and one function referring to it.
  static std::vector<uint8_t> CodeFile(int version, uint32_t top, std::vector<Place> varPlaces,
                                       std::vector<Place> funcPlaces, const std::string& variable = "myvar",
                                       int32_t id = 5, const std::string& function = "fnA") {
    const bool newer = version > 14;
    Writer w;
    WriteHeader(w, Header(version));
    const Handle strings = WriteStrings(w, {});
    const CodeChunk code = WriteCode(w, {{"code0", {0x41020000, top, 0x42020000, top, 0x43020000, top}}}, newer);
    WriteVariables(w, {1, 3, 0}, {{variable, -1, id, std::move(varPlaces)}}, code, newer, strings);
    WriteFunctions(w, {{function, std::move(funcPlaces)}}, code, newer, strings);
    return w.Finish();
  }
};

TEST_F(CodeBindingTest, NewerVariableChainPatchesEveryPlaceFollowingBackwardDistances) {
  ASSERT_TRUE(Load(CodeFile(15, 0xA0000000, {{0, 4}, {0, 0}, {0, 2}}, {})));
  const uint32_t r = 100005;
  for (int operand : {1, 3, 5}) EXPECT_EQ(Word(operand), 0xA0000000u | r) << operand;
  EXPECT_TRUE(Printed("got 1 global variables\n"));
  EXPECT_TRUE(Printed("got 3 instance variables\n"));
  EXPECT_TRUE(Printed("got 0 local variables\n"));
  EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("myvar"), 5);
}

TEST_F(CodeBindingTest, OlderVariableChainUsesTwentyNineBitDistances) {
  ASSERT_TRUE(Load(CodeFile(14, 0xE0000000, {{0, 2}, {0, 0}, {0, 4}}, {})));
  const uint32_t r = static_cast<uint32_t>(Code_Variable_Find("myvar"));
  EXPECT_GE(r, 100000u);
  // The patch keeps the top 4 bits, so bit 28 of a backward distance (word 2 -> word 0) stays set.
  EXPECT_EQ(Word(1), 0xE0000000u | r);
  EXPECT_EQ(Word(3), 0xF0000000u | r);
  EXPECT_EQ(Word(5), 0xE0000000u | r);
}

TEST_F(CodeBindingTest, FunctionChainReplacesWholeWords) {
  int index = -1;
  ASSERT_TRUE(Code_Function_Find("fnA", &index));
  for (int version : {14, 15}) {
    SCOPED_TRACE(version);
    ResetLoaderWorld();
    Function_Add("first_builtin", NoRoutine, 0, false);
    Function_Add("fnA", NoRoutine, 1, false);
    ASSERT_TRUE(Load(CodeFile(version, 0xF0000000, {}, {{0, 4}, {0, 2}})));
    EXPECT_EQ(Word(5), static_cast<uint32_t>(index));
    EXPECT_EQ(Word(3), static_cast<uint32_t>(index));
    EXPECT_EQ(Word(1), 0xF0000000u);  // no reference: untouched
  }
}

TEST_F(CodeBindingTest, ShortNewerVariableBodyIsIgnored) {
  Writer w;
  WriteHeader(w, Header(15));
  WriteRaw(w, "VARI", std::vector<uint8_t>(28, 0xFF));  // padded bodies stay below 32 bytes
  ASSERT_TRUE(Load(w.Finish()));
  EXPECT_FALSE(Printed("instance variables"));
}

TEST_F(CodeBindingTest, NewerVariableHead) {
  // Instance count 0 reserves 2; under the collector "arguments" has its fixed slot, also for a -6 entry.
  Writer w;
  HeaderDesc h = Header(15);
  h.flags = 0x8000;
  WriteHeader(w, h);
  const Handle strings = WriteStrings(w, {});
  const CodeChunk code = WriteCode(w, {}, true);
  WriteVariables(w, {0, 0, 0}, {{"arguments", -1, -6, {}}, {"x", -1, -6, {}}}, code, true, strings);
  ASSERT_TRUE(Load(w.Finish()));
  EXPECT_TRUE(Printed("got 2 instance variables\n"));
  EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("arguments"), VARIABLE_ARGUMENTS_SLOT);
}

TEST_F(CodeBindingTest, VariableCountsBeyondTheFileAreALoadError) {
  // A count no file of this length can name would size the name tables (gigabytes for 2^31 - 1).
  for (const VariableCounts counts : {VariableCounts{0x7FFFFFFF, 1, 0}, VariableCounts{1, 0x40000000, 0},
                                      VariableCounts{1, 1, 0x7FFFFFFF}}) {
    ResetLoaderWorld();
    Writer w;
    WriteHeader(w, Header(15));
    const Handle strings = WriteStrings(w, {});
    const CodeChunk code = WriteCode(w, {}, true);
    WriteVariables(w, counts, {{"x", -1, 0, {}}}, code, true, strings);
    const std::vector<uint8_t> file = w.Finish();
    EXPECT_FALSE(Load(file));
    EXPECT_TRUE(g_bLoadFailed);
  }
  // Counts up to the file's length load.
  ResetLoaderWorld();
  Writer w;
  WriteHeader(w, Header(15));
  const Handle strings = WriteStrings(w, {});
  const CodeChunk code = WriteCode(w, {}, true);
  WriteVariables(w, {40, 40, 40}, {{"x", -1, 0, {}}}, code, true, strings);
  ASSERT_TRUE(Load(w.Finish()));
  EXPECT_TRUE(Printed("got 40 global variables\n"));
}

TEST_F(CodeBindingTest, OlderBodiesReadWholeEntriesOnly) {
  Writer w;
  WriteHeader(w, Header(14));
  const Handle strings = WriteStrings(w, {});
  const Handle vari = WriteRaw(w, "VARI", {});
  w.At(vari).Offset(w.Text(strings, "only")).S32(0).S32(0).U32(0xFFFFFFFF);  // 16 bytes: one entry
  ASSERT_TRUE(Load(w.Finish()));
  EXPECT_GE(Variable_FindNameNoAlloc("only"), 100000);
}

TEST_F(CodeBindingTest, UnresolvedNamesEndTheProcess) {
  EXPECT_EXIT(
      {
        ReportToStderr();
        Load(CodeFile(15, 0, {}, {{0, 0}}, "myvar", 5, "no_such_function"), false);
      },
      ::testing::ExitedWithCode(1), "Unable to find function no_such_function");
  EXPECT_EXIT(
      {
        ReportToStderr();
        Load(CodeFile(15, 0, {{0, 0}}, {}, "no_such_variable", -6), false);
      },
      ::testing::ExitedWithCode(1), "Unable to find variable no_such_variable");
}

TEST_F(CodeBindingTest, UnresolvedNameFromThePlayerFailsTheLoad) {
  g_bLaunchedFromPlayer = true;
  g_fNoErrorWindow = true;
  EXPECT_FALSE(Load(CodeFile(15, 0, {}, {{0, 0}}, "myvar", 5, "no_such_function"), false));
  EXPECT_EQ(New_Room, ROOM_CHANGE_END_GAME);
}

TEST_F(CodeBindingTest, ChainPlacesOutsideTheImageAreLoadErrors) {
  for (int64_t first : {-8, -4, 1 << 24}) {
    SCOPED_TRACE(first);
    std::vector<uint8_t> file = CodeFile(15, 0, {{0, 0}}, {});
    ResetLoaderWorld();
    Function_Add("first_builtin", NoRoutine, 0, false);
    Function_Add("fnA", NoRoutine, 1, false);
    // The variable entry's first place: find it through a clean load of the same file.
    ASSERT_TRUE(Load(file));
    const int64_t field = g_pVariChunk - g_pWADBaseAddress + VARI_HEAD_SIZE + 16;
    for (int i = 0; i < 4; ++i) file[field + i] = static_cast<uint8_t>(static_cast<uint32_t>(first) >> (8 * i));
    ResetLoaderWorld();
    EXPECT_FALSE(Load(file));
    EXPECT_TRUE(g_bLoadFailed);
  }
}

// Chains that revisit places: a function chain bound to index 0 whose place holds the distance 0 loops on
// that one place for as many places as it claims. Each such chain alone stays within the image's count of
// operand words, but all the chains of a load together may not pass it, so a file of many such entries
// cannot make the load quadratic: the places are counted across the load and the excess is a load error.
TEST_F(CodeBindingTest, ChainsOfALoadTogetherHoldNoMorePlacesThanTheImageHasWords) {
  std::vector<uint8_t> file = CodeFile(15, 0, {{0, 0}}, {{0, 2}}, "myvar", 5, "first_builtin");
  ASSERT_TRUE(Load(file));
  const int64_t operand = WordOffset(3);
  const int64_t entry = std::search(file.begin(), file.end(), std::begin("FUNC"), std::end("FUNC") - 1) -
                        file.begin() + 8 + 4;
  ASSERT_EQ(ImageRead<int32_t>(file.data(), entry + 4), 1);  // the function's place count
  for (int i = 0; i < 4; ++i) file[operand + i] = 0;  // the place's distance: itself
  const int32_t words = static_cast<int32_t>(file.size() / 4);
  for (const auto& [count, loads] : {std::pair{words - 1, true}, std::pair{words, false}}) {
    SCOPED_TRACE(count);
    for (int i = 0; i < 4; ++i) file[entry + 4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i));
    ResetLoaderWorld();
    Function_Add("first_builtin", NoRoutine, 0, false);
    Function_Add("fnA", NoRoutine, 1, false);
    // The variable chain took one place already: the function chain may claim every other operand word.
    EXPECT_EQ(Load(file), loads);
    EXPECT_EQ(g_bLoadFailed, !loads);
  }
}

TEST_F(CodeBindingTest, LegacyOpcodesAreRenumbered) {
  // 0x13: a comparison of kind 3; 0x45 carries an 8-byte operand (type 0) that looks like an opcode.
  const std::vector<uint32_t> words = {0x13000000, 0x45000000, 0x13000000, 0x13000000, 0x1F000000};
  for (bool newer : {false, true}) {
    SCOPED_TRACE(newer);
    ResetLoaderWorld();
    Writer w;
    WriteHeader(w, Header(newer ? 15 : 14));
    WriteCode(w, {{"code0", words}}, newer);
    ASSERT_TRUE(Load(w.Finish()));
    if (newer) {
      for (int i = 0; i < 5; ++i) EXPECT_EQ(Word(i), words[i]);
      continue;
    }
    EXPECT_EQ(Word(0), 0x15000300u);
    EXPECT_EQ(Word(1), (0x45000000u & 0xE0FFFFFFu) | (uint32_t{g_o2nIns[5]} << 24));
    EXPECT_EQ(Word(2), 0x13000000u);  // operand
    EXPECT_EQ(Word(3), 0x13000000u);  // operand
    EXPECT_EQ(Word(4), uint32_t{g_o2nIns[0x1F]} << 24);
  }
  EXPECT_EQ(ParamSize(0), 8);
  EXPECT_EQ(ParamSize(7), 0);
  EXPECT_EQ(ParamSize(0x12), 4);
}

TEST_F(CodeBindingTest, OperandPastTheCodeIsALoadError) {
  Writer w;
  WriteHeader(w, Header(14));
  WriteCode(w, {{"code0", {0x45000000, 0}}}, false);  // an 8-byte operand with 4 bytes left
  EXPECT_FALSE(Load(w.Finish()));
  EXPECT_TRUE(g_bLoadFailed);
}

struct FakeGame {
  SVarRef a{"a", -1}, b{"b", -1}, x{"x", -1};
  SVarRef* vars[4] = {&a, &b, &x, nullptr};
  SFuncRef fn{"fnA", 0};
  SFuncRef* funcs[2] = {&fn, nullptr};
};

TEST_F(CodeBindingTest, DescriptorBindsBeforeAndAfterTheWalk) {
  static FakeGame game;
  game = FakeGame{};
  game.vars[0] = &game.a;
  game.vars[1] = &game.b;
  game.vars[2] = &game.x;
  game.funcs[0] = &game.fn;
  g_pLLVMVars = static_cast<SLLVMVars*>(MemoryManager::Alloc(sizeof(SLLVMVars), MX_TAG, true));
  g_pLLVMVars->nGlobalVariables = 1;
  g_pLLVMVars->nInstanceVariables = 2;
  g_pLLVMVars->pVars = game.vars;
  g_pLLVMVars->pFuncs = game.funcs;

  Code_Bind_Descriptor_First();
  EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("a"), 0);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("b"), 1);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("x"), -1);
  ASSERT_EQ(g_VarNamesGlobal.m_count, 1);
  EXPECT_EQ(game.x.id, Variable_BuiltIn_Find("x"));
  EXPECT_EQ(game.a.id, -1);
  ASSERT_NE(g_pGlobal, nullptr);
  EXPECT_EQ(g_pGlobal->m_numSlots, 2u);
  EXPECT_EQ(g_pGlobal->m_kind, 3);
  EXPECT_EQ(g_pScopeHead, g_pGlobal);

  ASSERT_TRUE(Load(HeaderOnly(Header(15))));
  EXPECT_EQ(game.a.id, Code_Variable_Find("a"));
  EXPECT_EQ(game.x.id, Variable_BuiltIn_Find("x"));
  int index = -1;
  Code_Function_Find("fnA", &index);
  EXPECT_EQ(game.fn.index, index);
}

TEST_F(CodeBindingTest, VariableChunkNamesSurviveTheDescriptorBinding) {
  Writer w;
  WriteHeader(w, Header(15));
  const Handle strings = WriteStrings(w, {});
  const CodeChunk code = WriteCode(w, {}, true);
  WriteVariables(w, {1, 3, 0}, {{"kept", -1, 2, {}}}, code, true, strings);
  ASSERT_TRUE(Load(w.Finish()));
  EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("kept"), 2);
  EXPECT_EQ(g_pGlobal->m_numSlots, 3u);
}

TEST_F(CodeBindingTest, ScriptListsTakeCodeIndicesBelowTheCodeCount) {
  auto file = [](std::vector<int32_t> indices) {
    Writer w;
    WriteHeader(w, Header(15));
    w.SetCodeCount(1);
    WriteCode(w, {{"code0", {0}}}, true);
    WriteScriptList(w, "GLOB", indices);
    WriteScriptList(w, "GMEN", {0});
    FinishOptions unchecked;
    unchecked.checkCodeIndices = false;
    return w.Finish(unchecked);
  };
  ASSERT_TRUE(Load(file({0, -1})));
  ASSERT_EQ(g_numGlobalScripts, 2);
  EXPECT_EQ(g_pGlobalScripts[1], -1);
  EXPECT_EQ(g_numGameEndScripts, 1);
  for (int32_t bad : {1, -2}) {
    ResetLoaderWorld();
    EXPECT_FALSE(Load(file({bad}))) << bad;
  }
}

}  // namespace
