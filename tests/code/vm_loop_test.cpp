// The interpreter loop: results, locals and globals, nested contexts, the page pool, the locals object's
// slot 0, stack growth and the debug loop.
#include <functional>

#include "code/vm_fixture.h"
#include "core/context_stack.h"

namespace {

using VMLoopTest = VMTest;

// Stores an int32 5 in local slot 1 and a double 2.5 in global g, then pushes both back. The
// global, pushed last and so on top, becomes the result. The int32 is read back from the locals
// object as a real 5.
TEST_F(VMLoopTest, StoresAndReadsLocalsAndGlobals) {
  int32_t g = Var("g");
  Assembler a;
  a.push_i32(5);
  a.pop_var(kLocal, Ref(UserId(1)), eVMT_Int32);
  a.push_f64(2.5);
  a.pop_var(kGlobal, Ref(g), eVMT_Double);
  a.push_var(kLocal, Ref(UserId(1)));
  a.push_var(kGlobal, Ref(g));
  // The test owns this locals object and passes it to Run so it can read slot 1 directly after the
  // code finishes.
  QJObjectBase* locals = QJAllocLocalStackNew(8);
  RValue result = Run(a, 0, nullptr, locals);
  EXPECT_EQ(KindOf(&result), VALUE_REAL);
  EXPECT_EQ(result.val, 2.5);
  EXPECT_EQ(KindOf(&locals->m_slots[1]), VALUE_REAL);
  EXPECT_EQ(locals->m_slots[1].val, 5.0);
  // Once the outermost run returns, no exec context remains current.
  EXPECT_EQ(g_pCurrentExec, nullptr);
}

// The int32 pushed is dropped by pop_null, so the stack ends empty and the caller's result keeps
// the 42 it held before the call.
TEST_F(VMLoopTest, EmptyStackLeavesResultUntouched) {
  Assembler a;
  a.push_i32(1);
  a.pop_null(eVMT_Int32);
  Program p(a);
  RValue result = Real(42);
  // VM::Exec is called directly so that the prefilled result is exactly what it receives.
  VM::Exec(p.code(), m_self, m_other, &result, nullptr, 0, nullptr, 0, nullptr);
  EXPECT_EQ(result.val, 42.0);
}

// The built-in runs while the code has two arguments, so it sees a count of 2 and returns
// Argument[1]. After the run, Argument and g_ArgumentCount read nullptr and 0 again.
TEST_F(VMLoopTest, ArgumentsAreCopiedAndRegistersRestored) {
  int32_t seen = -1;
  // The registered lambda captures nothing, so it reaches the test's local seen through this
  // static holder.
  static std::function<void()> probe;
  probe = [&] { seen = g_ArgumentCount; };
  Variable_BuiltIn_Add("probe_args", [](CInstance*, int, RValue* out) {
    probe();
    *out = Real(Argument[1].val);
    return true;
  }, nullptr, false);
  Assembler a;
  a.push_builtin(Variable_BuiltIn_Find("probe_args"));
  RValue args[2] = {Real(1), Real(2)};
  RValue result = Run(a, 2, args);
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(result.val, 2.0);
  EXPECT_EQ(Argument, nullptr);
  EXPECT_EQ(g_ArgumentCount, 0);
}

// A nested VM::Exec inside a built-in variable's getter.
struct Nesting {
  // The program that every nested VM::Exec call runs.
  static inline Program* inner = nullptr;
  // The context that was current when run_inner started, compared against the inner context's
  // parent.
  static inline VMExec* outer = nullptr;
  // Set by inner_probe when the parent and child links agree in both directions.
  static inline bool linked = false;
  // Incremented by each nest call, so the outermost call counts as depth 1.
  static inline int depth = 0;
  // The depth at which nest stops starting new runs and reports.
  static inline int maxDepth = 0;
  // Pages in use, sampled at the deepest level before any context returns its page.
  static inline int inUseAtDeepest = 0;
  // Chunks in the page pool, sampled at the deepest level.
  static inline int chunksAtDeepest = 0;
};

TEST_F(VMLoopTest, NestedExecRestoresTheOuterContext) {
  Variable_BuiltIn_Add("inner_probe", [](CInstance*, int, RValue* out) {
    // Inside the inner run, the current context must name the outer one as its parent, and the
    // outer one must name it as its child.
    Nesting::linked = g_pCurrentExec->parent == Nesting::outer && Nesting::outer->child == g_pCurrentExec;
    *out = Real(3);
    return true;
  }, nullptr, false);
  Variable_BuiltIn_Add("run_inner", [](CInstance*, int, RValue* out) {
    Nesting::outer = g_pCurrentExec;
    VM::Exec(Nesting::inner->code(), nullptr, nullptr, out, nullptr, 0, nullptr, 0, nullptr);
    // The return value reports whether, after the inner run, the outer context is current again
    // with its child link cleared. The inner result 3 was written straight into out.
    return g_pCurrentExec == Nesting::outer && Nesting::outer->child == nullptr;
  }, nullptr, false);
  Assembler in;
  in.push_builtin(Variable_BuiltIn_Find("inner_probe"));
  Program inner(in);
  Nesting::inner = &inner;
  Assembler out;
  out.push_builtin(Variable_BuiltIn_Find("run_inner"));
  RValue result = Run(out);
  EXPECT_TRUE(Nesting::linked);
  EXPECT_EQ(result.val, 3.0);
}

// Each nest call runs the same program again until depth reaches 32, so 32 contexts hold one page
// each. Since a chunk yields 31 free pages, 32 pages need a second chunk. When all pages are
// returned, the free count is 31 for each chunk.
TEST_F(VMLoopTest, ThirtyTwoContextsCutASecondChunk) {
  Variable_BuiltIn_Add("nest", [](CInstance*, int, RValue* out) {
    if (++Nesting::depth < Nesting::maxDepth) {
      VM::Exec(Nesting::inner->code(), nullptr, nullptr, out, nullptr, 0, nullptr, 0, nullptr);
    } else {
      Nesting::inUseAtDeepest = stackPages.m_inUse;
      Nesting::chunksAtDeepest = stackPages.m_chunkCount;
      *out = Real(Nesting::depth);
    }
    return true;
  }, nullptr, false);
  Assembler a;
  a.push_builtin(Variable_BuiltIn_Find("nest"));
  Program nest(a);
  Nesting::inner = &nest;
  // These statics outlive the test, so depth is reset before the run.
  Nesting::depth = 0;
  Nesting::maxDepth = 32;
  // The value 32 set at the deepest level travels back out through every level's out.
  RValue result = Run(a);
  EXPECT_EQ(result.val, 32.0);
  EXPECT_EQ(Nesting::inUseAtDeepest, 32);
  EXPECT_GE(Nesting::chunksAtDeepest, 2);
  EXPECT_EQ(stackPages.m_inUse, 0) << "every page went back";
  EXPECT_EQ(stackPages.m_free, 31 * stackPages.m_chunkCount);
  EXPECT_TRUE(stackPages.Check());
}

// With the collector flag off, slot 0 of the locals object stays unset. With it on, slot 0 holds
// the arguments object handed to Run as an object value with flags 5. Both runs leave the context
// stack top at 0.
TEST_F(VMLoopTest, LocalsSlotZeroHoldsTheArgumentsObjectOnlyWithTheCollector) {
  static int contextDepth = -1;
  Variable_BuiltIn_Add("context_depth", [](CInstance*, int, RValue* out) {
    contextDepth = g_ContextStackTop;
    *out = Real(0);
    return true;
  }, nullptr, false);
  Assembler a;
  a.push_builtin(Variable_BuiltIn_Find("context_depth"));
  QJObjectBase* argumentsObject = QJObjectBase::Alloc(0, VALUE_UNSET, false);

  g_fJSGarbageCollection = false;
  QJObjectBase* locals = QJAllocLocalStackNew(8);
  Run(a, 0, nullptr, locals, argumentsObject);
  EXPECT_EQ(KindOf(&locals->m_slots[0]), VALUE_UNSET);
  EXPECT_EQ(contextDepth, 0);

  // The same locals object is reused, so slot 0 is written by this second run.
  g_fJSGarbageCollection = true;
  Run(a, 0, nullptr, locals, argumentsObject);
  EXPECT_EQ(KindOf(&locals->m_slots[0]), VALUE_OBJECT);
  EXPECT_EQ(locals->m_slots[0].pObj, argumentsObject);
  EXPECT_EQ(locals->m_slots[0].flags, 5u);
  EXPECT_EQ(g_ContextStackTop, 0);
  // The flag is global state, so it is switched back off for later tests.
  g_fJSGarbageCollection = false;
}

// Each of the 1500 rounds leaves one more value on the stack (push, store to local 1, push local),
// so the stack must grow past its starting block. The 1500 pops then take the values from the top,
// so the sink records 1499 first and 0 last.
TEST_F(VMLoopTest, DeepPushesGrowTheStack) {
  int32_t sink = Sink();
  constexpr int kCount = 1500;
  Assembler a;
  for (int i = 0; i < kCount; ++i) {
    a.push_i32(i);
    a.pop_var(kLocal, Ref(UserId(1)), eVMT_Int32);
    a.push_var(kLocal, Ref(UserId(1)));
  }
  for (int i = 0; i < kCount; ++i) a.pop_var(kSelf, Ref(sink));
  RValue result = Real(-1);
  Program p(a);
  VM::Exec(p.code(), m_self, m_other, &result, nullptr, 0, nullptr, 0, nullptr);
  ASSERT_EQ(s_sunk.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(s_sunk[i], kCount - 1 - i) << i;
  // The pops leave the stack empty, so the prefilled -1 is kept.
  EXPECT_EQ(result.val, -1.0) << "the stack ended empty";
  EXPECT_EQ(stackPages.m_inUse, 0);
}

// With a debugger reported as connected, the same program still gives 5. When a single step is
// requested, the stepped instruction still runs and both step settings are cleared afterwards.
TEST_F(VMLoopTest, DebugLoopRunsTheSameProgramAndSingleSteps) {
  g_pVMDebuggerConnected = [] { return true; };
  Assembler a;
  a.push_i32(5);
  a.pop_var(kLocal, Ref(UserId(1)), eVMT_Int32);
  a.push_var(kLocal, Ref(UserId(1)));
  RValue result = Run(a);
  EXPECT_EQ(result.val, 5.0);
  g_DoSingleStep = true;
  g_DebugStepType = 0;
  result = Run(a);
  EXPECT_EQ(result.val, 5.0) << "the stepped instruction still runs";
  EXPECT_FALSE(g_DoSingleStep);
  EXPECT_EQ(g_DebugStepType, -1);
  // The hook is cleared so that later tests do not see a connected debugger.
  g_pVMDebuggerConnected = nullptr;
}

}  // namespace
