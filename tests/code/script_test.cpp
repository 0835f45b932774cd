// Scripts: the table read from the script chunk, lookups, preparation, Script_Perform and the script
// built-ins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/qjrvalue.h"
#include "code/script_functions.h"
#include "code/vm_format.h"
#include "code_fixture.h"
#include "core/stream.h"
#include "gameplay/timeline.h"
#include "resource/resource_functions.h"
#include "runner/event/event_perform.h"
#include "runner/run/run_state.h"
#include "script/script_ref.h"
#include "script/slot_table.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"

namespace {

// A script chunk over the image: one slot per name (nullptr: an empty slot), code index = slot number.
struct ScriptChunk {
  // The builder holds the bytes. body is the offset of the slot count, and bodySize is the byte
  // length from that count to the end.
  ImageBuilder image;
  uint32_t body = 0;
  int64_t bodySize = 0;

  // Each named slot writes its text, then a two-word record of the name offset and the slot
  // number. An empty slot records offset 0. The body is the count followed by each record offset.
  // For example, {"scr_a", nullptr, "scr_b"} gives the body 3, rec0, 0, rec2.
  explicit ScriptChunk(const std::vector<const char*>& names) {
    std::vector<uint32_t> records;
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == nullptr) {
        records.push_back(0);
        continue;
      }
      const uint32_t name = image.Text(names[i]);
      records.push_back(image.U32(name));
      image.U32(static_cast<uint32_t>(i));
    }
    body = image.U32(static_cast<uint32_t>(names.size()));
    for (uint32_t r : records) image.U32(r);
    bodySize = image.Offset() - body;
    image.Install();
  }
  // Passes the body, its size, and the image base used to resolve the stored offsets.
  bool Load() { return Script_Load(image.Data() + body, bodySize, image.Data()); }
};

class Scripts : public CodeWorldTest {
 protected:
  // The recorded call data is static, so it is reset here before every test.
  void SetUp() override {
    CodeWorldTest::SetUp();
    s_argc = -1;
    s_calls = 0;
    s_lastArg = 0;
    s_seenCount = 0;
  }

  // A compiled build whose code index i runs ScriptBody.
  void Compiled(int count) {
    // Every code index runs ScriptBody. The table is bound through Code_Bind_LLVMVars and g_fQJC
    // is set so scripts resolve against it.
    table_.assign(count, SZSLFunc{"zsl_Script", reinterpret_cast<void*>(&ScriptBody)});
    vars_ = SLLVMVars{};
    vars_.nQJCode = count;
    vars_.pZSLFuncs = table_.data();
    Code_Bind_LLVMVars(&vars_);
    g_fQJC = true;
  }

  // Records the argument count, the last argument if it is real (otherwise -1), and the reference
  // count of a string first argument. It then frees the previous result and returns real 42.
  static QJRValue& ScriptBody(CInstance*, CInstance*, QJRValue& result, int argc, QJRValue** args) {
    ++s_calls;
    s_argc = argc;
    if (argc > 0) {
      s_lastArg = KindOf(args[argc - 1]) == VALUE_REAL ? args[argc - 1]->val : -1;
      if (KindOf(args[0]) == VALUE_STRING) s_seenCount = args[0]->pRefString->m_refCount;
    }
    FREE_RValue(&result);
    result.kind = VALUE_REAL;
    result.val = 42.0;
    return result;
  }

  // These are static because the table holds a plain function pointer with no access to the
  // fixture object.
  static inline int s_argc = -1;
  static inline int s_calls = 0;
  static inline double s_lastArg = 0;
  static inline int s_seenCount = 0;
  std::vector<SZSLFunc> table_;
  SLLVMVars vars_{};
};

// Slot 1 is empty and slot 3 is past the end, so both report no script and the name "<undefined>".
// m_index equals the slot because the chunk stores the slot number as the code index.
TEST_F(Scripts, LoadFillsTheTableWithNamesAndEmptySlots) {
  ScriptChunk chunk({"scr_a", nullptr, "scr_b"});
  g_fQJC = true;
  ASSERT_TRUE(chunk.Load());
  EXPECT_EQ(Script_Number(), 3);
  EXPECT_TRUE(Script_Exists(0));
  EXPECT_FALSE(Script_Exists(1));
  EXPECT_FALSE(Script_Exists(3));
  EXPECT_STREQ(Script_Name(2), "scr_b");
  EXPECT_STREQ(Script_Name(1), "<undefined>");
  EXPECT_STREQ(Script_Name(-1), "<undefined>");
  EXPECT_EQ(Script_Data(2)->m_index, 2);
  EXPECT_EQ(Script_Data(7), nullptr);
}

// Three slots plus one sub-function make four. The later scr_dup in slot 2 wins the lookup, and
// the sub-function is appended at slot 3 with its index and second value.
TEST_F(Scripts, SubFunctionsFollowAndALaterNameWins) {
  ScriptChunk chunk({"scr_dup", "scr_other", "scr_dup"});
  SSubFunction subs[1] = {{"scr_other", 9, 77}};
  g_pSubFunctions = subs;
  g_numSubFunctions = 1;
  g_fQJC = true;
  ASSERT_TRUE(chunk.Load());
  EXPECT_EQ(Script_Number(), 4);
  EXPECT_EQ(Script_Find("scr_dup"), 2);
  EXPECT_EQ(Script_Find("scr_other"), 3);
  EXPECT_EQ(Script_Find("scr_none"), -1);
  EXPECT_EQ(Script_Find(nullptr), -1);
  CScript* sub = Script_Data(3);
  EXPECT_EQ(sub->m_index, 9);
  EXPECT_EQ(sub->m_second, 77);
  EXPECT_EQ(sub->m_pName, Script_Main_names[3]) << "the name copy is shared";
}

TEST_F(Scripts, BadChunkFailsTheLoadAndLeavesNoScripts) {
  ScriptChunk chunk({"scr_a", "scr_b"});
  g_fQJC = true;
  g_fSuppressErrors = true;
  // A size of 8 covers the count and only one record, while the count says two, so the load fails.
  EXPECT_FALSE(Script_Load(chunk.image.Data() + chunk.body, 8, chunk.image.Data()))
      << "slot count beyond the body";
  EXPECT_TRUE(Code_Error_Occured);
  // body + 8 is the second record's offset word. Pointing it at the image size puts the record
  // past the end, so the load fails and leaves an empty table.
  chunk.image.Patch32(chunk.body + 8,
                      static_cast<uint32_t>(chunk.image.Size()));  // second record past the end
  EXPECT_FALSE(chunk.Load());
  EXPECT_EQ(Script_Number(), 0);
  EXPECT_FALSE(Script_Exists(0));
}

TEST_F(Scripts, BadChunkIsAFatalLoadError) {
  ScriptChunk chunk({"scr_a"});
  // Without g_fSuppressErrors, a body too short even for its count ends the process with code 1
  // and prints "Error on load".
  EXPECT_EXIT(Script_Load(chunk.image.Data() + chunk.body, 2, chunk.image.Data()), testing::ExitedWithCode(1),
              "Error on load");
}

TEST_F(Scripts, ScriptNameShadowsABuiltIn) {
  // The built-in is registered first. After loading, the name resolves to the script in slot 1,
  // encoded as FUNCTION_INDEX_SCRIPT + 1.
  Function_Add("draw_text", nullptr, 3, false);
  ScriptChunk chunk({"scr_a", "draw_text"});
  g_fQJC = true;
  ASSERT_TRUE(chunk.Load());
  int index = -1;
  EXPECT_TRUE(Code_Function_Find("draw_text", &index));
  EXPECT_EQ(index, FUNCTION_INDEX_SCRIPT + 1);
}

TEST_F(Scripts, PreparationRunsOnlyGlobalInitialisationCode) {
  static int s_globalRuns = 0;
  static CInstance* s_globalSelf = nullptr;
  static CInstance* s_globalOther = nullptr;
  s_globalRuns = 0;
  ScriptChunk chunk({"scr_a", "scr_b"});
  Compiled(3);
  // Code index 2 is replaced by a two-argument function and listed in g_pGlobalScripts, so
  // preparation runs it once with g_pGlobal as both self and other. That address is only compared.
  table_[2].function = reinterpret_cast<void*>(+[](CInstance* self, CInstance* other) {
    ++s_globalRuns;
    s_globalSelf = self;
    s_globalOther = other;
  });
  int32_t globals[1] = {2};
  g_pGlobalScripts = globals;
  g_numGlobalScripts = 1;
  g_pGlobal = reinterpret_cast<QJObjectBase*>(0x4000);
  ASSERT_TRUE(chunk.Load());
  EXPECT_TRUE(Script_Prepare());
  EXPECT_EQ(s_globalRuns, 1);
  EXPECT_EQ(s_globalSelf, reinterpret_cast<CInstance*>(0x4000));
  EXPECT_EQ(s_globalOther, reinterpret_cast<CInstance*>(0x4000));
  EXPECT_EQ(s_calls, 0) << "no script body runs";
  // Preparation binds each script to the compiled entry with the same code index.
  EXPECT_EQ(Script_Data(1)->m_pCompiledEntry, &table_[1]);
  EXPECT_EQ(g_TotalCodeBlocks, 0) << "the global code's block is destroyed";
}

TEST_F(Scripts, PreparationStopsAtTheFirstScriptThatCannotCompile) {
  ScriptChunk chunk({"scr_a", "scr_missing"});
  // There is only one compiled entry, so scr_missing at code index 1 has nothing to bind.
  // Preparation prints the compilation error, sets aborterror and stops the room.
  Compiled(1);
  g_fNoErrorWindow = true;
  ASSERT_TRUE(chunk.Load());
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(Script_Prepare());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "ERROR!!! :: COMPILATION ERROR in Script: scr_missing\n\n");
  EXPECT_TRUE(aborterror);
  EXPECT_EQ(New_Room, ROOM_CHANGE_STOP);
}

TEST_F(Scripts, BytecodeParentAndCompileIndexLookups) {
  ImageBuilder image;
  const uint32_t outerName = image.Text("outer");
  const uint32_t innerName = image.Text("inner");
  // The two code records share these bytecode words. Each record's fourth word is an offset
  // relative to that word itself, and the fifth is the entry offset: 0 for outer, 4 for inner.
  const uint32_t bytecode = image.U32(eVMO_Exit << 24);  // two exits: the outer code and the inner entry
  image.U32(eVMO_Exit << 24);
  uint32_t codes[2];
  for (int i = 0; i < 2; ++i) {
    codes[i] = image.U32(i == 0 ? outerName : innerName);
    image.U32(8);
    image.U32(0);
    const uint32_t field = image.Offset();
    image.U32(bytecode - field);
    image.U32(i == 0 ? 0 : 4);
  }
  // The script chunk holds one script, outer, whose record is the name offset followed by code
  // index 0.
  const uint32_t outerRecord = image.U32(outerName);
  image.U32(0);
  const uint32_t body = image.U32(1);
  image.U32(outerRecord);
  image.Install();
  g_ppQJCode = codes;
  g_nQJCode = 2;
  g_fCompiledToVM = g_subFunctionsOption = true;
  SSubFunction subs[1] = {{"inner", 1, 0}};
  g_pSubFunctions = subs;
  g_numSubFunctions = 1;
  ASSERT_TRUE(Script_Load(image.Data() + body, 8, image.Data()));
  ASSERT_TRUE(Script_Prepare());
  // inner is a sub-function whose code shares outer's bytecode, so its parent is script 0, as is
  // outer's own.
  EXPECT_EQ(Script_Find_Parent("inner"), Script_Data(0));
  EXPECT_EQ(Script_Find_Parent("outer"), Script_Data(0));
  EXPECT_EQ(Script_Find_Parent("none"), nullptr);
  EXPECT_EQ(Script_FindCompileIndex(1), Script_Data(1));
  EXPECT_EQ(Script_FindCompileIndex(5), nullptr);
  // Preparation leaves one code block per code record, and Script_Free releases both.
  EXPECT_EQ(g_TotalCodeBlocks, 2);
  Script_Free();
  EXPECT_EQ(g_TotalCodeBlocks, 0);
}

TEST_F(Scripts, BytecodePreparationFailsWithoutCodeRecords) {
  ScriptChunk chunk({"scr_a"});
  // Bytecode mode with no code records to bind, so preparation fails. Stdout is captured only to
  // keep the error out of the test log.
  g_fCompiledToVM = true;
  g_fNoErrorWindow = true;
  ASSERT_TRUE(chunk.Load());
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(Script_Prepare());
  ::testing::internal::GetCapturedStdout();
}

// Scripts 0 (present), 1 (empty slot) and 5 (out of range). Only 0 runs and returns true, but
// every path frees the argument cells and restores Argument and g_ArgumentCount.
TEST_F(Scripts, PerformConsumesItsArgumentCellsOnEveryPath) {
  ScriptChunk chunk({"scr_a", nullptr});
  Compiled(1);
  ASSERT_TRUE(chunk.Load());
  ASSERT_TRUE(Script_Prepare());
  RValue text{};
  QJCreateString(&text, "shared");
  RefString* holder = text.pRefString;
  for (int script : {0, 1, 5}) {
    RValue cells[2] = {};
    COPY_RValue(&cells[0], &text);
    cells[1].kind = VALUE_REAL;
    cells[1].val = 3.0;
    EXPECT_EQ(holder->m_refCount, 2);
    DynamicArrayOfRValue args{2, cells};
    RValue result{};
    result.kind = VALUE_UNSET;
    // These values are set only so they can be read back unchanged after the call.
    Argument = reinterpret_cast<RValue*>(0x10);
    g_ArgumentCount = 9;
    EXPECT_EQ(Script_Perform(script, nullptr, nullptr, 2, &result, &args), script == 0) << script;
    EXPECT_EQ(holder->m_refCount, 1) << script;
    EXPECT_EQ(KindOf(&cells[0]), VALUE_UNDEFINED);
    EXPECT_EQ(Argument, reinterpret_cast<RValue*>(0x10));
    EXPECT_EQ(g_ArgumentCount, 9);
    if (script == 0) {
      EXPECT_EQ(s_seenCount, 2) << "the script saw the cell's reference";
      EXPECT_EQ(result.val, 42.0);
    }
  }
  FREE_RValue(&text);
}

TEST_F(Scripts, ATimeLineScriptMomentRunsItsScript) {
  // Slot 7 holds scr_seven. The moment at step 4 names it, and the moment at step 9 names slot 6,
  // which is empty.
  ScriptChunk chunk({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "scr_seven"});
  Compiled(8);
  ASSERT_TRUE(chunk.Load());
  ASSERT_TRUE(Script_Prepare());
  auto* line = new CTimeLine();
  line->AddMomentScript(4, 7);
  line->AddMomentScript(9, 6);  // an empty script slot
  EXPECT_EQ(line->GetEntry(0), 15u);
  TimeLine_Insert(0, line);
  New_Room = ROOM_CHANGE_NONE;
  // The first moment runs scr_seven with no arguments. The second names an empty slot, so the call
  // count stays at 1.
  Perform_Event_TimeLine(nullptr, nullptr, 0, 0);
  EXPECT_EQ(s_calls, 1);
  EXPECT_EQ(s_argc, 0);
  Perform_Event_TimeLine(nullptr, nullptr, 0, 1);
  EXPECT_EQ(s_calls, 1);
  TimeLine_FreeAll();
}

// The first cell selects script 0 and is followed by twenty reals 1 to 20. Only
// SCRIPT_EXECUTE_MAX_ARGUMENTS of them reach the script, and the last one it sees is 15.
TEST_F(Scripts, ExecuteBuiltInPassesAtMostFifteenArguments) {
  ScriptChunk chunk({"scr_a"});
  Compiled(1);
  ASSERT_TRUE(chunk.Load());
  ASSERT_TRUE(Script_Prepare());
  std::vector<RValue> cells{MakeReal(0)};
  for (int i = 1; i <= 20; ++i) cells.push_back(MakeReal(i));
  RValue result = MakeUndefined();
  F_ScriptExecute(result, nullptr, nullptr, static_cast<int>(cells.size()), cells.data());
  EXPECT_EQ(s_argc, SCRIPT_EXECUTE_MAX_ARGUMENTS);
  EXPECT_EQ(s_lastArg, 15.0);
  EXPECT_EQ(result.val, 42.0);
  EXPECT_EQ(KindOf(&cells[20]), VALUE_REAL) << "the caller's arguments stay";
}

TEST_F(Scripts, ExecuteCallsAMethodWithSelfWhenTheCollectorIsOn) {
  static int s_methodArgc = -1;
  static CInstance* s_methodSelf = nullptr;
  // With g_fJSGarbageCollection on, a method object as the first argument is called directly with
  // the caller's self and the remaining two arguments, and its result becomes the result.
  MemoryManager::Init();
  INITIALIZE_SlotObjects();
  auto* method = new CScriptRef(0, VALUE_UNSET);
  method->m_nativeFunction = +[](RValue& result, CInstance* self, CInstance*, int argc, RValue*) {
    s_methodArgc = argc;
    s_methodSelf = self;
    result.kind = VALUE_REAL;
    result.val = 9.0;
  };
  g_fJSGarbageCollection = true;
  RValue cells[3] = {};
  cells[0].kind = VALUE_OBJECT;
  cells[0].pObj = method;
  cells[1] = MakeReal(1);
  cells[2] = MakeReal(2);
  auto* self = reinterpret_cast<CInstance*>(0x5000);
  RValue result = MakeUndefined();
  F_ScriptExecute(result, self, nullptr, 3, cells);
  EXPECT_EQ(s_methodArgc, 2);
  EXPECT_EQ(s_methodSelf, self);
  EXPECT_EQ(result.val, 9.0);
  FINALIZE_ScriptObjects();
}

TEST_F(Scripts, ExecuteReportsAnErrorOfTheRun) {
  ScriptChunk chunk({"scr_a"});
  Compiled(1);
  // The script raises an error while suppression is on, so only F_ScriptExecute's own report after
  // the run reaches the output.
  table_[0].function =
      reinterpret_cast<void*>(+[](CInstance*, CInstance*, QJRValue& result, int, QJRValue**) -> QJRValue& {
        g_fSuppressErrors = true;
        QJError("inside the script");
        g_fSuppressErrors = false;
        return result;
      });
  ASSERT_TRUE(chunk.Load());
  ASSERT_TRUE(Script_Prepare());
  RValue arg = MakeReal(0);
  RValue result = MakeUndefined();
  const std::string out = CaptureErrorOutput([&] { F_ScriptExecute(result, nullptr, nullptr, 1, &arg); });
  EXPECT_EQ(out.rfind("ERROR!!! :: ", 0), 0u) << "the run's error is shown (not fatal)";

  // Code_Error_Occured is set before this run. Nothing is printed, so execute reports only an
  // error raised during its own run.
  table_[0].function = reinterpret_cast<void*>(&ScriptBody);
  ASSERT_TRUE(Script_Prepare());
  const std::string clean = CaptureErrorOutput([&] {
    Code_Error_Occured = true;  // left over from earlier code
    F_ScriptExecute(result, nullptr, nullptr, 1, &arg);
  });
  EXPECT_EQ(clean, "") << "only an error of this run is shown";
}

TEST_F(Scripts, ExecuteOfAMissingScriptReportsAndLeavesTheResult) {
  ScriptChunk chunk({"scr_a", nullptr});
  Compiled(1);
  ASSERT_TRUE(chunk.Load());
  // Indices 1 (empty slot), 9 (past the end) and -1 each log the missing script report and leave
  // the caller's result at 5.
  for (double n : {1.0, 9.0, -1.0}) {
    RValue result = MakeReal(5);
    RValue arg = MakeReal(n);
    const std::string out = CaptureErrorOutput([&] { F_ScriptExecute(result, nullptr, nullptr, 1, &arg); });
    EXPECT_TRUE(IsLoggedReport(out, "\n\n\nTrying to execute non-existing script.\n")) << out;
    EXPECT_EQ(result.val, 5.0);
  }
}

TEST_F(Scripts, ExistsNameAndTextBuiltIns) {
  ScriptChunk chunk({"scr_a", nullptr});
  Compiled(1);
  ASSERT_TRUE(chunk.Load());
  ASSERT_TRUE(Script_Prepare());
  // script_exists gives real 1 or 0. scr_a has no source, so its text is an empty string.
  EXPECT_EQ(CallReal(F_ScriptExists, {0}), 1.0);
  EXPECT_EQ(CallReal(F_ScriptExists, {1}), 0.0);
  const struct {
    BuiltinRoutine routine;
    double n;
    const char* text;
  } cases[] = {{F_ScriptGetName, 0, "scr_a"}, {F_ScriptGetName, 1, "<undefined>"}, {F_ScriptGetText, 0, ""}};
  for (const auto& c : cases) {
    ArgList args{MakeReal(c.n)};
    RValue result = CallBuiltin(c.routine, args);
    ASSERT_EQ(KindOf(&result), VALUE_STRING);
    EXPECT_STREQ(result.pRefString->get(), c.text);
    FREE_RValue(&result);
  }
  ArgList missing{MakeReal(1)};
  // For an empty slot, get_text still returns a string value, but one with no text behind it.
  RValue text = CallBuiltin(F_ScriptGetText, missing);
  EXPECT_EQ(KindOf(&text), VALUE_STRING);
  EXPECT_EQ(text.pRefString->get(), nullptr) << "a string without text";
  FREE_RValue(&text);
}

TEST_F(Scripts, LegacySourceIsUnscrambledWithTheFixedKey) {
  CScript script;
  script.m_pStream = new CStream();
  // The source is written in plain text and then scrambled in place with map1, so GetText must
  // reverse it using the same SCRIPT_LEGACY_KEY.
  script.m_pStream->WriteString("show_message(1);");
  // Scramble with the forward map, the inverse of what descrambling applies.
  Support_Stream::BuildMaps(SCRIPT_LEGACY_KEY);
  auto* bytes = static_cast<uint8_t*>(script.m_pStream->GetMemory());
  for (int i = 0; i < script.m_pStream->GetSize(); ++i) bytes[i] = Support_Stream::map1[bytes[i]];
  // Checking one byte confirms the stream really changed before descrambling.
  EXPECT_NE(bytes[4], 's');
  char* text = script.GetText();
  EXPECT_STREQ(text, "show_message(1);");
  MemoryManager::Free(text);
  // Once m_pText is set, GetText returns a copy of it instead of the stream text. The caller frees
  // the copy.
  script.m_pText = QJStrDup("legacy copy");
  text = script.GetText();
  EXPECT_STREQ(text, "legacy copy");
  MemoryManager::Free(text);
}

TEST_F(Scripts, ResourceFamilyRegistersTheScriptBuiltIns) {
  // Registering the resource family must add all four script built-ins. script_execute takes a
  // variable count, shown as -1.
  InitResourceFunctions();
  const struct {
    const char* name;
    int argc;
  } rows[] = {{"script_exists", 1}, {"script_get_name", 1}, {"script_get_text", 1}, {"script_execute", -1}};
  for (const auto& row : rows) {
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(row.name, &index)) << row.name;
    EXPECT_EQ(Function_GetArguments(index), row.argc) << row.name;
  }
}

}  // namespace
