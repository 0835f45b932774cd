// The compiled-code interface: binding the descriptor's references by name and the three call entry points.
#include <gtest/gtest.h>

#include <string>

#include "code/qjrvalue.h"
#include "code_fixture.h"
#include "support/compiled_script.h"

namespace {

// What the test built-ins and scripts saw.
int s_argc = -1;
// The result's kind as each function found it on entry. A test uses it to check what the call
// entry did to the caller's result before handing it over: VALUE_UNDEFINED for legacy calls and
// VALUE_REAL for script calls.
uint32_t s_resultKindAtEntry = 0;
int s_countSeen = 0;
// g_pFunction as seen inside F_Record, and again after F_Nesting's inner call returns. Tests
// compare these with slots of the_functions to check that each call sets the current function and
// that the entry puts the previous one back.
BuiltinFunctionEntry* s_functionSeen = nullptr;
BuiltinFunctionEntry* s_functionAfterNested = nullptr;
// Index that F_Nesting hands to the legacy entry for its inner call. The one test that uses it
// sets it; SetUp does not reset it.
int s_innerIndex = -1;

// Built-in that records what the legacy entry handed it: argc, the result kind, the current
// function and, for a string first argument, that string's reference count. It then writes real 11
// so the caller can see that the result flowed back.
MX_BUILTIN(F_Record) {
  s_argc = argc;
  s_resultKindAtEntry = KindOf(&result);
  s_functionSeen = g_pFunction;
  // The count is read while the call is in progress. A value of 1 therefore shows that the entry
  // passed the caller's own value without taking a further reference.
  if (argc > 0 && KindOf(&args[0]) == VALUE_STRING) s_countSeen = args[0].pRefString->m_refCount;
  result.kind = VALUE_REAL;
  result.val = 11.0;
}

// Calls F_Record through the entry point, then looks at g_pFunction again.
MX_BUILTIN(F_Nesting) {
  QJRValue inner;
  // Nested call through the same entry with no arguments. g_pFunction is read straight after it,
  // to see whether the entry restored this built-in's own slot.
  QJZSL_CallLegacyFunction(self, other, inner, 0, s_innerIndex, nullptr);
  s_functionAfterNested = g_pFunction;
}

// Used as the compiled function of a script. It records the same things as F_Record, but it
// returns result untouched, so whatever the caller finds afterwards is what the script entry put
// there.
QJRValue& ScriptRecord(CInstance*, CInstance*, QJRValue& result, int argc, QJRValue** args) {
  s_argc = argc;
  s_resultKindAtEntry = KindOf(&result);
  // Script arguments come as an array of pointers, while built-ins get an array of values.
  if (argc > 0 && KindOf(args[0]) == VALUE_STRING) s_countSeen = args[0]->pRefString->m_refCount;
  return result;
}

class CompiledCode : public CodeWorldTest {
 protected:
  // Puts the recorders back to their sentinels, so a test can assert s_argc == -1 to mean that no
  // function ran.
  void SetUp() override {
    CodeWorldTest::SetUp();
    s_argc = -1;
    s_resultKindAtEntry = 0;
    s_countSeen = 0;
    s_functionSeen = s_functionAfterNested = nullptr;
  }

  // One script "scr_ext" (number 0) whose compiled function is ScriptRecord, and two extension ids: a native
  // one without a bound function and one of the script kind.
  void ScriptAsExtension() {
    // ASSERT_TRUE inside a void helper only returns from the helper. A failed load is reported,
    // and the calling test still goes on.
    ASSERT_TRUE(LoadCompiledScript("scr_ext", reinterpret_cast<void*>(&ScriptRecord), table_, &vars_, &entry_));
    // Installs two extension entries. kinds_ gives each entry's call kind and natives_ its native
    // slot, and tests reach them as FUNCTION_INDEX_EXTENSION and FUNCTION_INDEX_EXTENSION + 1.
    callkind = kinds_;
    calllist = natives_;
    g_ExtensionCallCount = 2;
  }

  SZSLFunc table_[1] = {};
  SLLVMVars vars_{};
  std::string entry_;
  int32_t kinds_[2] = {EXTENSION_CALL_NATIVE, EXTENSION_CALL_SCRIPT};  // no native function bound; a script kind
  // The -1 slot gives the native-kind entry no native function.
  int32_t natives_[2] = {-1, 0};
};

// Binding walks the null-terminated pFuncs list and writes each name's index in the_functions.
// room_goto was added second, so it gets 1. An unknown name gets -1 and one printed line. The
// descriptor and the stack-trace head are then published in g_pLLVMVars and g_ppQJStackTrace.
TEST_F(CompiledCode, BindingResolvesFunctionNamesAndReportsTheUnbound) {
  Function_Add("motion_add", nullptr, 2, false);
  Function_Add("room_goto", nullptr, 1, false);
  SFuncRef room{"room_goto", 0};
  SFuncRef missing{"no_such_function", 0};
  SFuncRef* funcs[] = {&room, &missing, nullptr};
  SQJStackTrace* head = nullptr;
  SLLVMVars vars{};
  vars.pFuncs = funcs;
  vars.ppQJStackTrace = &head;
  ::testing::internal::CaptureStdout();
  Code_Bind_LLVMVars(&vars);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "function no_such_function not found\n");
  EXPECT_EQ(room.index, 1);
  EXPECT_EQ(missing.index, -1);
  EXPECT_EQ(g_ppQJStackTrace, &head);
  EXPECT_EQ(g_pLLVMVars, &vars);
}

// Each variable name is bound to the id that Code_Variable_Find later returns for it. Ids are at
// least 100000, and distinct names get distinct ids. Init and FINALIZE bracket the variable table
// so the test starts and leaves it empty.
TEST_F(CompiledCode, BindingResolvesVariableNames) {
  Code_Variable_Init(0, 0, 0);
  SVarRef alpha{"alpha", -1};
  SVarRef beta{"beta", -1};
  SVarRef* names[] = {&alpha, &beta, nullptr};
  SLLVMVars vars{};
  vars.pVars = names;
  Code_Bind_LLVMVars(&vars);
  EXPECT_GE(alpha.id, 100000);
  EXPECT_NE(alpha.id, beta.id);
  EXPECT_EQ(alpha.id, Code_Variable_Find("alpha"));
  EXPECT_EQ(beta.id, Code_Variable_Find("beta"));
  FINALIZE_Code_Variable();
}

// The string placed in result is released and replaced by undefined before F_Record runs, which
// the recorded entry kind shows. The 11 comes from the built-in.
TEST_F(CompiledCode, LegacyCallWithoutArgumentsStartsFromUndefined) {
  Function_Add("f_record", F_Record, 0, false);
  QJRValue result;
  QJCreateString(&result, "released before the call");
  QJZSL_CallLegacyFunction(nullptr, nullptr, result, 0, 0, nullptr);
  EXPECT_EQ(s_argc, 0);
  EXPECT_EQ(s_resultKindAtEntry, VALUE_UNDEFINED);
  EXPECT_EQ(result.val, 11.0);
}

// Legacy arguments are lent, not copied: the string's count stays 1 both inside the call and after
// it.
TEST_F(CompiledCode, LegacyCallBorrowsItsArgumentsBitForBit) {
  Function_Add("f_record", F_Record, 1, false);
  QJRValue text;
  QJCreateString(&text, "borrowed");
  QJRValue* args[] = {&text};
  QJRValue result;
  QJZSL_CallLegacyFunction(nullptr, nullptr, result, 1, 0, args);
  EXPECT_EQ(s_argc, 1);
  EXPECT_EQ(s_countSeen, 1) << "no reference taken for the call";
  EXPECT_EQ(text.pRefString->m_refCount, 1);
}

// Function_Add order makes the_functions[0] f_record and [1] f_nesting. Setting g_pFunction to a
// local sentinel first tells a restored previous value apart from a cleared one.
TEST_F(CompiledCode, CurrentFunctionIsRestoredAfterNestedCalls) {
  Function_Add("f_record", F_Record, 0, false);
  Function_Add("f_nesting", F_Nesting, 0, false);
  s_innerIndex = 0;
  BuiltinFunctionEntry outside{};
  g_pFunction = &outside;
  QJRValue result;
  QJZSL_CallLegacyFunction(nullptr, nullptr, result, 0, 1, nullptr);
  EXPECT_EQ(s_functionSeen, &the_functions[0]);
  EXPECT_EQ(s_functionAfterNested, &the_functions[1]);
  EXPECT_EQ(g_pFunction, &outside);
}

// -1 lies below the table, and 1 is past the only registered function. While errors are not
// suppressed, the entry exits with code 1. EXPECT_EXIT runs that in a child process, so the loop
// below still runs here.
TEST_F(CompiledCode, UnboundIndicesAreFatalInsteadOfIndexingTheTables) {
  Function_Add("f_record", F_Record, 0, false);
  QJRValue result;
  EXPECT_EXIT(QJZSL_CallLegacyFunction(nullptr, nullptr, result, 0, -1, nullptr), testing::ExitedWithCode(1),
              "call to unbound function \\(index -1\\)");
  // With errors suppressed, each entry raises Code_Error_Occured and returns without writing
  // result, so the preset 3.0 survives. This test loads no script or extension, so script index 5
  // and FUNCTION_INDEX_EXTENSION name nothing.
  g_fSuppressErrors = true;
  const struct {
    QJRValue& (*entry)(CInstance*, CInstance*, QJRValue&, int, int, QJRValue**);
    int index;
  } cases[] = {{QJZSL_CallLegacyFunction, -1},    {QJZSL_CallLegacyFunction, 1},
               {QJZSL_CallScriptFunction, -1},    {QJZSL_CallScriptFunction, 5},
               {QJZSL_CallExtensionFunction, -1}, {QJZSL_CallExtensionFunction, FUNCTION_INDEX_EXTENSION}};
  for (const auto& c : cases) {
    Code_Error_Occured = false;
    QJRValue untouched = QJRValue::Real(3.0);
    c.entry(nullptr, nullptr, untouched, 0, c.index, nullptr);
    EXPECT_TRUE(Code_Error_Occured) << c.index;
    EXPECT_EQ(untouched.val, 3.0) << c.index;
  }
  // s_argc keeps its -1 only if no case got as far as F_Record.
  EXPECT_EQ(s_argc, -1) << "nothing was called";
}

// The script entry turns result into a real before the call, as the recorded VALUE_REAL shows.
// ScriptRecord leaves it alone, so the caller ends with real 0. Only scr_ext (number 0) is loaded,
// so FUNCTION_INDEX_SCRIPT + 1 calls nothing and still yields real 0.
TEST_F(CompiledCode, ScriptCallRunsTheScriptsFunctionOrGivesZero) {
  ScriptAsExtension();
  QJRValue text;
  QJCreateString(&text, "arg");
  QJRValue* args[] = {&text};
  QJRValue result;
  QJCreateString(&result, "old");
  QJZSL_CallScriptFunction(nullptr, nullptr, result, 1, FUNCTION_INDEX_SCRIPT, args);
  EXPECT_EQ(s_argc, 1);
  EXPECT_EQ(s_resultKindAtEntry, VALUE_REAL);
  EXPECT_EQ(KindOf(&result), VALUE_REAL);
  EXPECT_EQ(result.val, 0.0);

  s_argc = -1;
  QJCreateString(&result, "old");
  QJZSL_CallScriptFunction(nullptr, nullptr, result, 0, FUNCTION_INDEX_SCRIPT + 1, nullptr);
  EXPECT_EQ(s_argc, -1) << "no such script";
  EXPECT_EQ(KindOf(&result), VALUE_REAL);
  EXPECT_EQ(result.val, 0.0);
}

// For the native kind, the entry's argument copies are released after the call. The caller's
// string is left at count 1 with its text intact.
TEST_F(CompiledCode, ExtensionCallReleasesItsCopiesAndCallsOnlyNativeKinds) {
  ScriptAsExtension();
  QJRValue text;
  QJCreateString(&text, "to the extension");
  QJRValue* args[] = {&text};
  QJRValue result;
  QJCreateString(&result, "old");
  // A native entry without a bound function gives the number 0.
  QJZSL_CallExtensionFunction(nullptr, nullptr, result, 1, FUNCTION_INDEX_EXTENSION, args);
  EXPECT_EQ(KindOf(&result), VALUE_REAL);
  EXPECT_EQ(result.val, 0.0);
  EXPECT_EQ(text.pRefString->m_refCount, 1);
  EXPECT_STREQ(text.pRefString->get(), "to the extension");

  // The script kind is never written by the loader: its entry calls nothing.
  result = QJRValue::Real(3.0);
  // result is preset to 3.0, so an unchanged value shows that this entry did not reset it either.
  QJZSL_CallExtensionFunction(nullptr, nullptr, result, 1, FUNCTION_INDEX_EXTENSION + 1, args);
  EXPECT_EQ(s_argc, -1);
  EXPECT_EQ(result.val, 3.0);
  EXPECT_EQ(text.pRefString->m_refCount, 1);
}

}  // namespace
