// The limits on nested calls: recursion of scripts inside one run, through nested runs of code blocks and
// through compiled code ends with the interpreter's error naming the script, and the stack block doubles
// as it grows.
#include <string>

#include "code/compiled_code.h"
#include "code/function_table.h"
#include "code/qjrvalue.h"
#include "code/script.h"
#include "code/vm_depth.h"
#include "code/vm_exec.h"
#include "code/vm_fixture.h"
#include "code/vm_stack.h"

namespace {

class VMDepthTest : public VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    VM::Init();
    g_VMCallDepth = g_VMNestedRuns = 0;
    s_deepest = 0;
  }
  // Runs the program with errors suppressed; whether an error stopped it.
  bool Stopped(Assembler& a) {
    bool failed = false;
    RValue r = RunSuppressed(a, &failed);
    FREE_RValue(&r);
    return failed;
  }
  static inline int s_deepest = 0;
};

TEST_F(VMDepthTest, ScriptRecursionStopsAtTheLimit) {
  // forever(): counts its depth in a built-in, then calls itself; nothing ends it but the limit.
  int32_t count = Builtin("count_depth", [](RValue& result, CInstance*, CInstance*, int, RValue*) {
    s_deepest = std::max(s_deepest, g_VMCallDepth);
    result = Real(0);
  });
  Assembler body;
  body.call(count, 0);
  body.pop_null(eVMT_Variable);
  body.call(FUNCTION_INDEX_SCRIPT + Script_Main_number, 0);
  body.ret(eVMT_Variable);
  int script = AddScript(&body, 0, 8, "forever");
  Assembler main;
  main.call(FUNCTION_INDEX_SCRIPT + script, 0);
  main.pop_null(eVMT_Variable);

  EXPECT_TRUE(Stopped(main));
  EXPECT_EQ(s_deepest, VM_MAX_CALL_DEPTH);
  EXPECT_EQ(g_VMCallDepth, 0) << "every frame left was counted out";
  EXPECT_EXIT(Run(main), testing::ExitedWithCode(255), "Stack overflow in forever: more than 10000 nested calls");
}

TEST_F(VMDepthTest, RecursionThroughNestedRunsAndCompiledCodeStopsAtTheLimit) {
  // A built-in that runs the calling script's code again: each level is a nested run of the interpreter.
  static CCode* s_code = nullptr;
  int32_t again = Builtin("run_again", [](RValue& result, CInstance*, CInstance*, int, RValue*) {
    s_deepest = std::max(s_deepest, g_VMCallDepth);
    VM::Exec(s_code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
  });
  Assembler a;
  a.call(again, 0);
  a.pop_null(eVMT_Variable);
  Program program(a, "nested");
  s_code = program.code();
  bool failed = false;
  g_fSuppressErrors = true;
  Code_Error_Occured = false;
  RValue result = Undefined();
  VM::Exec(s_code, m_self, m_other, &result, nullptr, 0, nullptr, 0, nullptr);
  failed = Code_Error_Occured;
  g_fSuppressErrors = false;
  EXPECT_TRUE(failed);
  EXPECT_EQ(s_deepest, VM_MAX_NESTED_RUNS);
  EXPECT_EQ(g_VMCallDepth, 0);
  EXPECT_EQ(g_VMNestedRuns, 0);

  // Compiled code calling itself through the compiled-call entry.
  static SZSLFunc s_entry{};
  s_deepest = 0;
  s_entry.name = "compiled_forever";
  s_entry.function = reinterpret_cast<void*>(+[](CInstance* self, CInstance* other, QJRValue& result, int,
                                                   QJRValue**) -> QJRValue& {
    s_deepest = std::max(s_deepest, g_VMCallDepth);
    Script_CallCompiled(&s_entry, self, other, static_cast<RValue*>(&result), 0, nullptr);
    return result;
  });
  g_fSuppressErrors = true;
  Code_Error_Occured = false;
  RValue out = Undefined();
  Script_CallCompiled(&s_entry, nullptr, nullptr, &out, 0, nullptr);
  g_fSuppressErrors = false;
  EXPECT_TRUE(Code_Error_Occured);
  EXPECT_EQ(s_deepest, VM_MAX_NESTED_RUNS);
  EXPECT_EQ(g_VMCallDepth, 0);
  EXPECT_EQ(g_VMNestedRuns, 0);
  EXPECT_EXIT(Script_CallCompiled(&s_entry, nullptr, nullptr, &out, 0, nullptr), testing::ExitedWithCode(255),
              "Stack overflow in compiled_forever: more than 1000 nested calls");
}

TEST_F(VMDepthTest, TheStackBlockDoublesAsItGrows) {
  VMExec e;
  e.stackSize = VM_STACK_SIZE;
  e.stackBase = static_cast<uint8_t*>(MemoryManager::Alloc(VM_STACK_SIZE, MX_TAG, true));
  uint8_t* top = e.stackBase + e.stackSize;
  uint8_t* sp = top - 8;
  VM_Write(sp, uint64_t{0x1122334455667788ull});
  e.frame = sp;
  for (int32_t want : {2 * VM_STACK_SIZE, 4 * VM_STACK_SIZE, 8 * VM_STACK_SIZE}) {
    sp = VM_GrowStack(&e, sp);
    EXPECT_EQ(e.stackSize, want);
    EXPECT_EQ(e.stackBase + e.stackSize - sp, 8) << "the items keep their distance from the top";
    EXPECT_EQ(VM_Read<uint64_t>(sp), 0x1122334455667788ull);
    EXPECT_EQ(e.frame, sp);
  }
  MemoryManager::Free(e.stackBase);
}

}  // namespace
