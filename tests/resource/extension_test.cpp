// Extension packages from the EXTN chunk (written by the data-file writer) through preparation, the call
// tables, the lookups, the init and final functions and the calls into the test library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "code/compiled_code.h"
#include "code/constant.h"
#include "code/function_table.h"
#include "code/qjrvalue.h"
#include "code/random.h"
#include "code/script.h"
#include "datafile/extensions.h"
#include "native_fixture.h"
#include "runner/instance/instance.h"
#include "runner/load/game_data.h"
#include "runner/load/load_error.h"
#include "runner/run/run_state.h"
#include "support/compiled_script.h"
#include "support/value_cells.h"
#include "tools/chunk_body.h"

using namespace datafile;

namespace {

// Each test loads an EXTN chunk into the global extension tables. TearDown clears the registered
// constants, the script state and the globals these tests set, so the next test does not inherit
// them.
class Extensions : public NativeWorld {
 protected:
  void TearDown() override {
    // This drops the constants that Extension_Prepare registered, such as "kept_constant".
    FINALIZE_Code_Constant();
    Script_Free();
    g_pLLVMVars = nullptr;
    g_fQJC = false;
    g_nWADSize = 0;
    g_fSuppressErrors = false;
    g_bLoadFailed = false;
    NativeWorld::TearDown();
  }

  // Writes and reads the chunk; the file stays alive for the texts' sake (they are copied anyway).
  bool Load(const std::vector<std::optional<ExtensionPackageDesc>>& packages) {
    Writer w;
    WriteExtensions(w, packages);
    // Only the EXTN chunk is written, so the writer's chunk order check is turned off.
    file_ = w.Finish(FinishOptions{.enforceOrder = false});
    return LoadFile();
  }
  bool LoadFile() {
    // The image size is set before loading. DamageIsTheChunksLoadError pushes fields to this size
    // plus 4 and expects the load to fail.
    g_nWADSize = static_cast<int64_t>(file_.size());
    int64_t size = 0;
    // The result is the chunk body's offset within the file, with its length stored in size; a
    // negative result would mean the chunk was not found.
    const int64_t body = BodyOf(file_, "EXTN", &size);
    EXPECT_GE(body, 0);
    // The whole image is passed as the third argument along with the body, since offsets inside
    // the chunk point into the whole file.
    return Extension_Load(file_.data() + body, size, file_.data());
  }
  // Reads the log of mark_init and mark_final through a definition of its own.
  static std::string Log() { return CallText(Define("call_log", 0, 1), {}); }

  std::vector<uint8_t> file_;
};

// The length of kinds becomes the argument count. The desc's field order is name, id, kind,
// result, symbol, kinds, and it differs from this helper's parameter order.
ExtensionFunctionDesc Function(const char* name, int id, const char* symbol, std::vector<int32_t> kinds = {},
                               int result = 2, int kind = 0) {
  return ExtensionFunctionDesc{name, id, kind, result, symbol, std::move(kinds)};
}

ExtensionFileDesc Library(std::vector<std::optional<ExtensionFunctionDesc>> functions, const char* init = "",
                          const char* final = "") {
  // Every library is named "exttest.dll" with kind 7. Note that the desc takes the final function
  // before the init.
  return ExtensionFileDesc{"exttest.dll", final, init, 7, std::move(functions)};
}

// The nullopt entries leave a null package slot, an include with a null name, and a function
// holding only its defaults.
TEST_F(Extensions, TheChunkReadsBackWithEmptySlotsAndDefaults) {
  std::vector<int32_t> many(18, 1);
  many[15] = 0;
  ASSERT_TRUE(Load({ExtensionPackageDesc{"Folder", "Pack", "Class",
                                         {Library({Function("ext_add", 3, "shape_111", {0, 0}, 1, 12), std::nullopt,
                                                   Function("ext_many", 4, "numbers_16_1", many)},
                                                  "ext_start", "ext_end"),
                                          std::nullopt}},
                    std::nullopt}));
  // The null package slot still counts as a slot.
  ASSERT_EQ(Extension_Main_number, 2);
  EXPECT_EQ(g_pExtensionPackages[1], nullptr);
  const CExtensionPackage* p = g_pExtensionPackages[0];
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->GetFolder(), "Folder");
  EXPECT_STREQ(p->GetName(), "Pack");
  EXPECT_STREQ(p->GetClassName(), "Class");
  ASSERT_EQ(p->GetIncludesCount(), 2);
  const CExtensionFile* file = p->GetIncludes(0);
  EXPECT_STREQ(file->GetFileName(), "exttest.dll");
  EXPECT_STREQ(file->GetInit(), "ext_start");
  EXPECT_STREQ(file->GetFinal(), "ext_end");
  EXPECT_EQ(file->GetKind(), 7);
  EXPECT_EQ(file->GetConstantsCount(), 0);
  ASSERT_EQ(file->GetFunctionsCount(), 3);
  const CExtensionFunction* add = file->GetFunctions(0);
  EXPECT_STREQ(add->GetName(), "ext_add");
  EXPECT_STREQ(add->GetExternalName(), "shape_111");
  EXPECT_EQ(add->GetId(), 3);
  EXPECT_EQ(add->GetKind(), 12);
  EXPECT_EQ(add->GetReturnType(), 1);
  EXPECT_EQ(add->GetArgCount(), 2);
  EXPECT_EQ(add->GetArgType(1), 0);
  // Index 2 is past the two counted arguments and reads as 2.
  EXPECT_EQ(add->GetArgType(2), 2);
  // Offset 0: the defaults.
  const CExtensionFunction* none = file->GetFunctions(1);
  EXPECT_EQ(none->GetName(), nullptr);
  EXPECT_EQ(none->GetArgCount(), -1);
  EXPECT_EQ(none->GetReturnType(), 2);
  EXPECT_EQ(none->GetArgType(0), 2);
  const CExtensionFile* empty = p->GetIncludes(1);
  EXPECT_EQ(empty->GetFileName(), nullptr);
  EXPECT_EQ(empty->GetFunctionsCount(), 0);
  // Kinds past the 16th are dropped; reading past 15 gives 2.
  const CExtensionFunction* wide = file->GetFunctions(2);
  // 18 kinds were written: the count keeps 18, but index 16 already reads as the default 2.
  EXPECT_EQ(wide->GetArgCount(), 18);
  EXPECT_EQ(wide->GetArgType(14), 1);
  EXPECT_EQ(wide->GetArgType(15), 0);
  EXPECT_EQ(wide->GetArgType(16), 2);
}

// Three slots, one of them null. The draw after loading equals the third draw from seed 1234, so
// the load used two draws, one for each real package.
TEST_F(Extensions, EachPackageTakesOneDrawOfTheScriptsRandomSequence) {
  InitRandom(1234);
  QJRandom();
  QJRandom();
  const unsigned third = QJRandom();
  InitRandom(1234);
  ASSERT_TRUE(Load({ExtensionPackageDesc{"a"}, std::nullopt, ExtensionPackageDesc{"b"}}));
  EXPECT_EQ(QJRandom(), third);
  // A package made by hand gets a "temp%d" folder of one draw below 999.
  InitRandom(99);
  // This is the one draw the default constructor takes for its "temp" folder.
  const unsigned draw = QJRandom(999);
  InitRandom(99);
  CExtensionPackage made;
  EXPECT_EQ(std::string(made.GetFolder()), "temp" + std::to_string(draw));
}

// Only "WexoGames" with this exact case is dropped; "wexogames" is kept. The kept ids are 2, 0,
// -3, 1 << 20 and 5.
TEST_F(Extensions, PreparationBindsTheTablesAndDropsTheReservedFolder) {
  InBundle();
  ASSERT_TRUE(Load({ExtensionPackageDesc{"WexoGames", "Dropped", "", {Library({Function("ext_dropped", 9, "mark_init")}, "mark_init")}},
                    ExtensionPackageDesc{"wexogames", "Kept", "",
                                         {Library({Function("ext_add", 2, "shape_111", {0, 0}, 2, 12),
                                                   Function("ext_text", 0, "shape_22", {1}, 1),
                                                   Function("ext_negative", -3, "mark_final"),
                                                   Function("ext_huge", 1 << 20, "mark_final"),
                                                   Function("ext_unbound", 5, "no_such_symbol")})}}}));
  // Constants come only from the stream form; give each package one.
  for (int i = 0; i < 2; ++i) {
    CExtensionFile* file = g_pExtensionPackages[i]->GetIncludes(0);
    file->SetConstantsCount(1);
    file->GetConstants(0)->SetName(i == 0 ? "dropped_constant" : "kept_constant");
    file->GetConstants(0)->SetValue("7");
  }
  ASSERT_TRUE(Extension_Prepare());
  EXPECT_EQ(g_pExtensionPackages[0], nullptr);
  RValue value{};
  EXPECT_FALSE(Code_Constant_Find("dropped_constant", &value));
  EXPECT_TRUE(Code_Constant_Find("kept_constant", &value));
  FREE_RValue(&value);

  // The largest usable id is 5, since -3 and 1 << 20 are left out. The call tables hold ids 0 to
  // 5, which gives 6 entries.
  EXPECT_EQ(maxfunction, 5) << "the dropped package's id 9 does not count";
  EXPECT_EQ(g_ExtensionCallCount, 6);
  const int expectedKinds[6] = {0, -1, 0, -1, -1, 0};
  // Ids 0, 2 and 5 have a function and read 0, even though ext_add's record kind is 12. Ids 1, 3
  // and 4 have none, and ids outside 0 to 5 read -1.
  for (int id = 0; id < 6; ++id) EXPECT_EQ(Extension_Function_GetKind(id), expectedKinds[id]) << id;
  EXPECT_EQ(Extension_Function_GetKind(6), -1);
  EXPECT_EQ(Extension_Function_GetKind(-1), -1);
  // Id 5 is in the tables, but the test library has no symbol "no_such_symbol".
  EXPECT_EQ(calllist[5], -1) << "a missing symbol keeps -1";
  EXPECT_EQ(function_number, 2) << "the negative id and the id past the tables' limit are not bound";
  ASSERT_GE(calllist[2], 0);
  // ext_add, whose record kind is 12, is bound as cdecl; ext_text, whose record kind is 0, is
  // bound as stdcall.
  EXPECT_EQ(g_pDLLFunctions[calllist[2]].m_callConvention, DLL_CDECL);
  EXPECT_EQ(g_pDLLFunctions[calllist[0]].m_callConvention, DLL_STDCALL);

  // Lookups by name and id, as the function table sees them.
  EXPECT_EQ(Extension_Function_GetId("ext_dropped"), -1);
  EXPECT_EQ(Extension_Function_GetId("ext_negative"), -1);
  EXPECT_EQ(Extension_Function_GetId("ext_add"), 2);
  EXPECT_STREQ(Extension_Function_GetName(2), "ext_add");
  EXPECT_EQ(Extension_Function_GetName(9), nullptr);
  EXPECT_EQ(Extension_Function_GetArguments(2), 2);
  // An id that no function has gives -100, not -1.
  EXPECT_EQ(Extension_Function_GetArguments(9), -100);
  int index = -1;
  EXPECT_TRUE(Code_Function_Find("ext_text", &index));
  // The function table sees extension ids shifted by 500000: ext_text is id 0 and becomes 500000,
  // and 500002 is ext_add.
  EXPECT_EQ(index, 500000);
  EXPECT_EQ(Function_GetArguments(500002), 2);
  EXPECT_EQ(Function_GetArguments(500009), -100);

  // Calls by extension id and from compiled code.
  RValue args[2] = {Real(1.5), Real(2)};
  RValue result{};
  result.kind = VALUE_UNDEFINED;
  EXPECT_TRUE(Extension_Call_DLL_Function(2, 2, args, &result));
  EXPECT_EQ(KindOf(&result), VALUE_REAL);
  // The library's shape_111 gives 1.5 + 2 * 2 = 5.5.
  EXPECT_EQ(result.val, 1.5 + 2 * 2);
  // 500005 is ext_unbound: the call still succeeds, with the number 0 as its result.
  EXPECT_TRUE(Ext_Call(500005, 0, nullptr, &result)) << "bound to nothing: the number 0";
  EXPECT_EQ(KindOf(&result), VALUE_REAL);
  EXPECT_EQ(result.val, 0.0);
  result.val = 9.0;
  EXPECT_FALSE(Extension_Call_DLL_Function(1, 0, nullptr, &result));
  EXPECT_FALSE(Extension_Call_DLL_Function(6, 0, nullptr, &result));
  // Id 1 has no function and id 6 is past the tables. Both calls fail without touching the result.
  EXPECT_EQ(result.val, 9.0);
  QJRValue text;
  QJCreateString(&text, "hello");
  QJRValue* cells[] = {&text};
  QJRValue compiled;
  // This is the compiled-code path: id 500000 is ext_text, which is bound to shape_22 and takes
  // one string.
  QJZSL_CallExtensionFunction(nullptr, nullptr, compiled, 1, 500000, cells);
  ASSERT_EQ(KindOf(&compiled), VALUE_STRING);
  EXPECT_STREQ(compiled.pRefString->get(), "[thello,]");
  // The argument's reference count is back to 1, so the call holds no reference to it after
  // returning.
  EXPECT_EQ(text.pRefString->m_refCount, 1);
  // The dropped package's init function is not run.
  EXPECT_TRUE(Extension_Initialize());
  // Only the dropped package had an init function, so nothing is logged.
  EXPECT_EQ(Log(), "");
}

TEST_F(Extensions, NoPackagesGiveOneEmptyEntry) {
  ASSERT_TRUE(Load({}));
  ASSERT_TRUE(Extension_Prepare());
  EXPECT_EQ(maxfunction, 0);
  ASSERT_EQ(g_ExtensionCallCount, 1);
  // Even with no packages, the tables hold one entry, and it reads -1.
  EXPECT_EQ(callkind[0], -1);
  EXPECT_EQ(calllist[0], -1);
}

TEST_F(Extensions, InitAndFinalFunctionsRunInOrderAndARestartRunsBoth) {
  InBundle();
  ASSERT_TRUE(Load({ExtensionPackageDesc{"one", "", "",
                                         {Library({Function("mark_init", 0, "mark_init"), Function("mark_final", 1, "mark_final")},
                                                  "mark_init", "mark_final"),
                                          Library({}, "", "")}},
                    ExtensionPackageDesc{"two", "", "", {Library({Function("mark_init", 2, "mark_init"), Function("mark_final", 3, "mark_final")},
                                                                  "mark_init", "mark_final")}}}));
  ASSERT_TRUE(Extension_Prepare());
  EXPECT_TRUE(Extension_Initialize());
  // One "I" for each package. The second include of package one has empty texts and runs nothing.
  EXPECT_EQ(Log(), "II");
  EXPECT_TRUE(Extension_Finalize());
  EXPECT_TRUE(Extension_Initialize());
  // The log is never cleared, so the restart adds "FF" for the finalize and "II" for the new
  // start.
  EXPECT_EQ(Log(), "IIFFII");
}

TEST_F(Extensions, AnInitFunctionNamedNowhereStopsTheStart) {
  ASSERT_TRUE(Load({ExtensionPackageDesc{"one", "", "", {Library({}, "nowhere", "elsewhere")}}}));
  ASSERT_TRUE(Extension_Prepare());
  EXPECT_FALSE(Extension_Initialize());
  EXPECT_NE(console.release.All().find("Could not locate initialization function nowhere"), std::string::npos)
      << console.release.All();
  // A failed start also asks the runner to stop.
  EXPECT_EQ(New_Room, ROOM_CHANGE_STOP);
  // The error state from the failed start is cleared before Finalize is tried.
  INITIALIZE_Code_Error();
  EXPECT_FALSE(Extension_Finalize());
  EXPECT_NE(console.release.All().find("Could not locate finalization function elsewhere"), std::string::npos);
}

// A compiled script as an init function: it runs with the temporary instance as self and other.
CInstance* s_self = nullptr;
CInstance* s_other = nullptr;
int s_calls = 0;
// ScriptInit stands in as the compiled body of scr_start. It records self and other and counts its
// calls.
QJRValue& ScriptInit(CInstance* self, CInstance* other, QJRValue& result, int, QJRValue**) {
  s_self = self;
  s_other = other;
  ++s_calls;
  return result;
}

TEST_F(Extensions, AnInitFunctionThatIsAScriptRunsOnATemporaryInstance) {
  static SZSLFunc table[1];
  static SLLVMVars vars{};
  static std::string entry;
  ASSERT_TRUE(LoadCompiledScript("scr_start", reinterpret_cast<void*>(&ScriptInit), table, &vars, &entry));
  ASSERT_TRUE(Load({ExtensionPackageDesc{"one", "", "", {Library({}, "scr_start")}}}));
  ASSERT_TRUE(Extension_Prepare());
  s_calls = 0;
  EXPECT_TRUE(Extension_Initialize());
  EXPECT_EQ(s_calls, 1);
  ASSERT_NE(s_self, nullptr);
  // Self and other are the same temporary instance.
  EXPECT_EQ(s_self, s_other);
  EXPECT_TRUE(Extension_Finalize()) << "no final function: nothing to run";
  EXPECT_EQ(s_calls, 1);
}

// Every record, count and text offset pushed past the image is the chunk's load error and leaves no package.
TEST_F(Extensions, DamageIsTheChunksLoadError) {
  Writer w;
  WriteExtensions(w, {ExtensionPackageDesc{"f", "n", "c", {Library({Function("ext", 1, "sym", {0, 1})}, "i", "e")}}});
  const std::vector<uint8_t> good = w.Finish(FinishOptions{.enforceOrder = false});
  int64_t size = 0;
  const int64_t body = BodyOf(good, "EXTN", &size);
  // Every offset slot the writer recorded, plus the four counts added below.
  std::vector<uint32_t> fields(w.OffsetPositions().begin(), w.OffsetPositions().end());
  fields.push_back(static_cast<uint32_t>(body));  // the package count
  // The package record's offset sits right after the package count. Inside that record, the first
  // include's offset is at +16, and inside the include, the first function's offset is at +20.
  const uint32_t package = ImageRead<uint32_t>(good.data(), body + 4);
  const uint32_t include = ImageRead<uint32_t>(good.data(), package + 16);
  const uint32_t function = ImageRead<uint32_t>(good.data(), include + 20);
  fields.push_back(package + 12);   // include count
  fields.push_back(include + 16);   // function count
  fields.push_back(function + 20);  // argument count
  for (const uint32_t at : fields) {
    file_ = good;
    // Four bytes past the end of the image, for each field in turn.
    const uint32_t past = static_cast<uint32_t>(file_.size()) + 4;
    // Each round patches a fresh copy of the good image, so exactly one field is damaged at a
    // time.
    std::memcpy(file_.data() + at, &past, 4);
    INITIALIZE_Code_Error();
    // Errors are suppressed so that a failure is seen through g_bLoadFailed.
    g_fSuppressErrors = true;
    g_bLoadFailed = false;
    EXPECT_FALSE(LoadFile()) << "field at " << at;
    EXPECT_TRUE(g_bLoadFailed) << "field at " << at;
    EXPECT_EQ(Extension_Main_number, 0) << "field at " << at;
  }
}

}  // namespace
