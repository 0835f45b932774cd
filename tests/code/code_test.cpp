// Code blocks: construction from the data file's records or the compiled-function table, the list of blocks,
// the code-entry table and execution.
#include <gtest/gtest.h>

#include <string>

#include "code/vm_format.h"
#include "code_fixture.h"
#include "support/recording_console.h"

namespace {

using Code = CodeWorldTest;

// Records of the older layout: name, length, then the bytecode.
struct OlderImage {
  // Pieces: code_empty at 4, code_full at 15, record 0 at 25 (name, length 0), record 1 at 33
  // (name, length 8), then 8 bytecode bytes at 41.
  ImageBuilder image;
  uint32_t offsets[2];

  OlderImage() {
    const uint32_t empty = image.Text("code_empty");
    const uint32_t full = image.Text("code_full");
    offsets[0] = image.U32(empty);
    image.U32(0);
    offsets[1] = image.U32(full);
    image.U32(8);
    image.U16(3);  // first bytecode halfwords: locals count and argument word of the buffer
    image.U16(0x4002);
    image.U32(0xDEADBEEF);
    // The globals point at this object's members, so it must outlive every block built from it.
    image.Install();
    g_ppQJCode = offsets;
    g_nQJCode = 2;
    // g_fCompiledToVM makes new blocks read these bytecode records.
    g_fCompiledToVM = true;
  }
};

TEST_F(Code, BytecodeBlockReadsItsRecordAndIsListed) {
  OlderImage data;
  CCode empty(0, false);
  CCode full(1, true);
  EXPECT_STREQ(empty.m_pName, "code_empty");
  EXPECT_STREQ(full.m_pName, "code_full");
  EXPECT_EQ(empty.m_kind, 1);
  EXPECT_EQ(full.m_kind, 2);
  ASSERT_NE(full.m_pVM, nullptr);
  EXPECT_EQ(full.m_pVM->size, 8);
  EXPECT_EQ(full.m_pVM->start, data.image.Data() + data.offsets[1] + 8);
  EXPECT_EQ(full.m_pVM->localsCount, 3u);
  EXPECT_EQ(full.m_pVM->argumentWord, 0x4002u);
  EXPECT_EQ(full.m_argumentCount, 0) << "older layout keeps the block's own fields at 0";
  EXPECT_EQ(full.m_pText, nullptr) << "no debug chunks";
  // Each listed block is pushed onto the head, so full, built later, comes first.
  EXPECT_EQ(g_pFirstCode, &full);
  EXPECT_EQ(full.m_pNext, &empty);
  EXPECT_EQ(g_TotalCodeBlocks, 2);
}

TEST_F(Code, EmptyBytecodeRunsNothingAndLeavesTheResult) {
  OlderImage data;
  CCode empty(0, false);
  RValue result{};
  result.kind = VALUE_REAL;
  result.val = 7.0;
  Code_Error_Occured = true;
  // Zero-length bytecode returns true, clears the preset error flag and leaves the preset result
  // untouched.
  EXPECT_TRUE(Code_Execute(nullptr, nullptr, &empty, &result, 1));
  EXPECT_FALSE(Code_Error_Occured);
  EXPECT_EQ(KindOf(&result), VALUE_REAL);
  EXPECT_EQ(result.val, 7.0);
  EXPECT_TRUE(Code_Execute_Special(nullptr, nullptr, nullptr, &result, 0)) << "no block runs nothing";
}

TEST_F(Code, SubFunctionRecordsShareOneBytecodeBlock) {
  ImageBuilder image;
  const uint32_t outerName = image.Text("outer");
  const uint32_t innerName = image.Text("inner");
  // Three instructions: push 0x1111, discard it, exit (the inner entry).
  const uint32_t bytecode = image.U32((eVMO_PushImmediate << 24) | 0x1111u);
  image.U32((eVMO_PopNull << 24) | (eVMT_Int32 << 16));
  image.U32(eVMO_Exit << 24);
  uint32_t offsets[2];
  // Each record is 20 bytes: name, length 12, locals, argument word, a bytecode offset relative to
  // that field, and the entry offset.
  for (int i = 0; i < 2; ++i) {
    offsets[i] = image.U32(i == 0 ? outerName : innerName);
    image.U32(12);
    image.U16(i == 0 ? 4 : 1);
    image.U16(i == 0 ? 0 : (0xA000 | 2));  // inner: two arguments, flags 1 and 4
    const uint32_t field = image.Offset();
    // The bytecode lies before the field, so the difference wraps as an unsigned value. Both
    // records must still resolve to the same bytecode start.
    image.U32(bytecode - field);
    // The inner entry offset 8 is the third instruction, the exit.
    image.U32(i == 0 ? 0 : 8);
  }
  image.Install();
  g_ppQJCode = offsets;
  g_nQJCode = 2;
  g_fCompiledToVM = g_subFunctionsOption = true;
  CCode outer(0, false);
  CCode inner(1, false);
  EXPECT_EQ(outer.m_pVM->start, image.Data() + bytecode);
  EXPECT_EQ(inner.m_pVM->start, image.Data() + bytecode);
  EXPECT_EQ(inner.m_pVM->size, 12);
  EXPECT_EQ(outer.m_localsCount, 4);
  EXPECT_EQ(inner.m_entryOffset, 8);
  EXPECT_EQ(inner.m_argumentCount, 2);
  EXPECT_EQ(inner.m_codeFlags, 5);
  EXPECT_EQ(inner.m_pVM->argumentWord, 0xA002u);
}

// The statement table lies at an odd offset here: its entries are read from a copy.
TEST_F(Code, DebugChunksGiveSourceTextAndStatementTable) {
  // Debug pieces: the text at 4, its reference at 11, and the table at 15 (its count, then four
  // words at 19 to 34). Index 1 of each list belongs to code 1.
  OlderImage data;
  ImageBuilder debug;
  const uint32_t text = debug.Text("x = 1;");
  const uint32_t textRef = debug.U32(text);
  const uint32_t table = debug.U32(4);  // four words: two statements
  for (uint32_t w : {0u, 0u, 4u, 3u}) debug.U32(w);
  uint32_t scripts[2] = {0, textRef};
  uint32_t infos[2] = {0, table};
  g_ppDebugScript = scripts;
  g_ppDebugInfo = infos;
  g_nDebugScript = g_nDebugInfo = 2;
  g_pDEBUGBaseAddress = debug.Data();
  g_nDEBUGSize = debug.Size();
  CCode full(1, false);
  EXPECT_STREQ(full.GetText(), "x = 1;");
  EXPECT_EQ(full.m_pSource, full.GetText());
  ASSERT_NE(full.m_pVMDebugInfo, nullptr);
  // The size is in bytes: four words make 16, taken from just past the count.
  EXPECT_EQ(full.m_pVMDebugInfo->size, 16);
  EXPECT_EQ(memcmp(full.m_pVMDebugInfo->start, debug.Data() + table + 4, 16), 0);
  // Offset 5 lies after the second statement's offset 4, and the lookup returns that statement.
  VMDebugInfo* statement = VM::DebugInfo(full.m_pVMDebugInfo, 5);
  ASSERT_NE(statement, nullptr);
  EXPECT_EQ(statement->offset, 4);
  EXPECT_EQ(statement->position, 3);
}

TEST_F(Code, RecordsOutsideTheImageFailTheLoad) {
  OlderImage data;
  const int64_t size = data.image.Size();
  // The cases are as follows. Record past the end leaves only 4 of the record's 8 bytes. The
  // shortened image cuts off 4 of record 1's 8 bytecode bytes. Size 6 ends long before record 0 at
  // 25.
  const struct {
    const char* what;
    uint32_t recordOffset;
    int64_t imageSize;
  } cases[] = {
      {"record past the end", static_cast<uint32_t>(size - 4), size},
      {"bytecode past the end", data.offsets[1], size - 4},
      {"image cut before the record", data.offsets[0], 6},
  };
  for (const auto& c : cases) {
    INITIALIZE_Code_Error();
    // With errors suppressed, the failing constructor returns with the error flag set and no name
    // or bytecode. Without suppression the process exits, as BadRecordIsAFatalLoadError expects.
    g_fSuppressErrors = true;
    uint32_t offsets[1] = {c.recordOffset};
    g_ppQJCode = offsets;
    g_nQJCode = 1;
    g_nWADSize = c.imageSize;
    CCode code(0, false);
    EXPECT_TRUE(Code_Error_Occured) << c.what;
    EXPECT_EQ(code.m_pVM, nullptr) << c.what;
    EXPECT_EQ(code.m_pName, nullptr) << c.what;
  }
}

// Debug tables that do not fit the game's code (a table shorter than the code count, an entry or statement
// table outside the file) drop the whole debug file with one line: the code loads without debug information.
TEST_F(Code, DebugInformationThatDoesNotFitIsDropped) {
  ImageBuilder debug;
  // Pieces: the text at 4 and its reference at 11, a two-entry table at 15, a table at 27 claiming
  // 0x40000000 entries, and a text reference at 31 to 0x7FFFFFF0.
  const uint32_t text = debug.U32(debug.Text("x = 1;"));
  const uint32_t goodTable = debug.U32(2);
  debug.U32(0);
  debug.U32(1);
  const uint32_t hugeTable = debug.U32(0x40000000);
  const uint32_t badText = debug.U32(0x7FFFFFF0);
  const struct {
    const char* what;
    int32_t scriptCount, infoCount;
    uint32_t script1, info1;
  } cases[] = {
      {"script table shorter than the code", 1, 2, text, goodTable},
      {"statement table list shorter than the code", 2, 1, text, goodTable},
      {"statement table past the debug data", 2, 2, text, hugeTable},
      {"entry past the debug data", 2, 2, text, 0x10000},
      {"source text outside the debug data", 2, 2, badText, goodTable},
  };
  for (const auto& c : cases) {
    // Each case starts from a reset world, because dropping the debug file nulls its global base
    // and the blocks join the code list.
    ResetCodeWorld();
    OlderImage data;
    ConsoleRecording consoles;
    uint32_t scripts[2] = {text, c.script1};
    uint32_t infos[2] = {goodTable, c.info1};
    g_ppDebugScript = scripts;
    g_ppDebugInfo = infos;
    g_nDebugScript = c.scriptCount;
    g_nDebugInfo = c.infoCount;
    g_pDEBUGBaseAddress = debug.Data();
    g_nDEBUGSize = debug.Size();
    // Code 0's entries are valid in every case, yet code 0 also ends up without debug information,
    // and the one release line names code 1.
    CCode first(0, false);
    CCode second(1, false);
    EXPECT_FALSE(Code_Error_Occured) << c.what;
    EXPECT_NE(second.m_pVM, nullptr) << c.what;
    EXPECT_EQ(first.m_pVMDebugInfo, nullptr) << c.what;
    EXPECT_EQ(first.m_pSource, nullptr) << c.what;
    EXPECT_EQ(g_pDEBUGBaseAddress, nullptr) << c.what;
    EXPECT_EQ(consoles.release.All(), "Debug information ignored: it does not fit code 1\n") << c.what;
  }
}

TEST_F(Code, NameMustEndInsideTheImage) {
  ImageBuilder image;
  // The record at 4 has name 0 and length 0. The name is then patched to the word at 12, which is
  // the image's last four bytes.
  const uint32_t record = image.U32(0);
  image.U32(0);
  const uint32_t name = image.U32(0x41414141);  // "AAAA" with no terminator before the end
  image.Patch32(record, name);
  image.Install();
  uint32_t offsets[1] = {record};
  g_ppQJCode = offsets;
  g_nQJCode = 1;
  g_fSuppressErrors = true;
  CCode code(0, false);
  EXPECT_TRUE(Code_Error_Occured);
  EXPECT_EQ(code.m_pName, nullptr);
  EXPECT_EQ(code.m_pVM, nullptr);
}

TEST_F(Code, BadRecordIsAFatalLoadError) {
  OlderImage data;
  g_nWADSize = 6;
  // Without g_fSuppressErrors, the same short image ends the process with code 1 and an "Error on
  // load" message.
  EXPECT_EXIT(CCode(0, false), testing::ExitedWithCode(1), "Error on load");
}

// Compiled functions that record how they were called.
CInstance* s_self = nullptr;
CInstance* s_other = nullptr;
int s_calls[2] = {0, 0};
// Comma expressions count the call and keep both instances for the checks.
void Event0(CInstance* self, CInstance* other) { ++s_calls[0], s_self = self, s_other = other; }
void Event1(CInstance* self, CInstance* other) { ++s_calls[1], s_self = self, s_other = other; }

// With g_fQJC set, block index i binds table entry i and takes its name. Index 2 lies outside the
// two-entry table, gets no entry and runs nothing.
TEST_F(Code, CompiledBlockCallsExactlyItsFunction) {
  SZSLFunc table[2] = {{"zsl_Object_a_Create_0", reinterpret_cast<void*>(&Event0)},
                       {"zsl_Object_a_Step_0", reinterpret_cast<void*>(&Event1)}};
  SLLVMVars vars{};
  vars.nQJCode = 2;
  vars.pZSLFuncs = table;
  Code_Bind_LLVMVars(&vars);
  g_fQJC = true;
  s_calls[0] = s_calls[1] = 0;
  CCode step(1, false);
  EXPECT_STREQ(step.m_pName, "zsl_Object_a_Step_0");
  EXPECT_STREQ(step.GetText(), "");
  EXPECT_EQ(step.m_pCompiledEntry, &table[1]);
  // These addresses are only stored by the events, never dereferenced.
  auto* self = reinterpret_cast<CInstance*>(0x1000);
  auto* other = reinterpret_cast<CInstance*>(0x2000);
  RValue result{};
  result.kind = VALUE_UNDEFINED;
  Code_Execute(self, other, &step, &result, 1);
  EXPECT_EQ(s_calls[0], 0);
  EXPECT_EQ(s_calls[1], 1);
  EXPECT_EQ(s_self, self);
  EXPECT_EQ(s_other, other);
  // The compiled call leaves the result as it was.
  EXPECT_EQ(KindOf(&result), VALUE_UNDEFINED);
  CCode outside(2, false);
  EXPECT_EQ(outside.m_pCompiledEntry, nullptr);
  Code_Execute(self, other, &outside, &result, 1);
  EXPECT_EQ(s_calls[0] + s_calls[1], 1);
}

// Blocks are pushed at the head, so the list is c, b, a. Deleting b unlinks a middle node, then c
// is the head and a the last.
TEST_F(Code, DestroyingABlockUnlinksItAnywhereInTheList) {
  g_fQJC = true;
  auto* a = new CCode(0, false);
  auto* b = new CCode(1, false);
  auto* c = new CCode(2, false);
  auto* unlisted = new CCode(-1, false);
  EXPECT_EQ(g_TotalCodeBlocks, 3) << "index -1 is not listed";
  delete b;
  EXPECT_EQ(g_pFirstCode, c);
  EXPECT_EQ(c->m_pNext, a);
  EXPECT_EQ(g_TotalCodeBlocks, 2);
  delete c;
  EXPECT_EQ(g_pFirstCode, a);
  delete a;
  delete unlisted;
  EXPECT_EQ(g_pFirstCode, nullptr);
  EXPECT_EQ(g_TotalCodeBlocks, 0);
}

TEST_F(Code, EntryTableStoresBlocksAndNullEntries) {
  g_fQJC = true;
  // Index -1 still takes slot 0 but stores a null entry. Later indexes take slots 1 to 5, with
  // even ones as expressions (kind 2).
  EXPECT_EQ(Code_CreateEntry(-1, false), 0);
  EXPECT_EQ(Code_GetEntry(0), nullptr);
  for (int i = 1; i < 6; ++i) EXPECT_EQ(Code_CreateEntry(i, i % 2 == 0), i);
  EXPECT_EQ(Code_GetEntry(3)->m_index, 3);
  EXPECT_EQ(Code_GetEntry(4)->m_kind, 2);
  // Slots past the last one or below 0 read as null.
  EXPECT_EQ(Code_GetEntry(6), nullptr);
  EXPECT_EQ(Code_GetEntry(-1), nullptr);
  EXPECT_GE(g_nCodeEntries, 6);

  Code_FreeEntries();
  // With neither g_fQJC nor g_fCompiledToVM set, the slot is made but holds null.
  g_fQJC = false;  // neither compiled code nor bytecode
  EXPECT_EQ(Code_CreateEntry(0, false), 0);
  EXPECT_EQ(Code_GetEntry(0), nullptr);
}

// Any value but 1, including 0, 2 and -1, reads back false.
TEST_F(Code, ArgumentRelativeIsTrueOnlyForOne) {
  for (int v : {1, 0, 2, -1}) {
    Code_Main_SET_Argument_Relative(v);
    EXPECT_EQ(Code_Main_GET_Argument_Relative(), v == 1) << v;
  }
}

}  // namespace
