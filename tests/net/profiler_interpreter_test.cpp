// The interpreter's profiler nodes, through the hooks the debugger layer installs: an event's bytecode under
// its code block, the built-ins and scripts it calls beneath it, and a function object called from native code.
#include <gtest/gtest.h>

#include "code/script.h"
#include "code/vm_call.h"
#include "code/vm_fixture.h"
#include "net/debugger.h"
#include "net/profiler.h"
#include "net/vm_hooks.h"
#include "script/js_call.h"
#include "script/js_function.h"
#include "script/js_standard_objects.h"
#include "script/script_ref.h"

namespace {

// Packs the kind into the top four bits and the index into the low 28; for example, Id(1, 5) is
// 0x10000005, which must match how the profiler forms node ids.
constexpr uint32_t Id(int kind, int index) { return static_cast<uint32_t>(kind) << 28 | static_cast<uint32_t>(index); }

// Installs the debugger hooks and an enabled profiler with an open frame, so the interpreter's
// pushes and pops build a call tree; the six previous hooks are saved and then restored in
// TearDown.
class ProfiledInterpreter : public VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    VM::Init();
    // Saved before INITIALIZE_Debugger_Hooks overwrites these globals.
    saved_ = {g_pVMProfilePush, g_pVMProfilePop, g_pVMProfilePause, g_pVMBreakCondition,
              g_pVMDebuggerConnected, g_pVMDebuggerMessageLoop};
    INITIALIZE_Debugger_Hooks();
    g_Profiler.Init(nullptr, 0);
    g_Profiler.Enable(true);
    // As the profiler tests show, BeginFrame is what sets g_bProfile when profiling is enabled and
    // not paused.
    g_Profiler.BeginFrame();
    auto nothing = [](RValue& result, CInstance*, CInstance*, int, RValue*) { result = Real(0); };
    mark_ = Builtin("mark", nothing);
    tick_ = Builtin("tick", nothing);
    Assembler body;
    body.call(tick_, 0);
    // Discards the call's result so the stack is left balanced.
    body.pop_null(eVMT_Variable);
    script_ = AddScript(&body);
    // The script's node id is formed from this code index: Id(PROFILE_CODE, 9).
    Script_Data(script_)->GetCode()->m_index = 9;
  }
  void TearDown() override {
    g_Profiler.Clean();
    g_pVMProfilePush = saved_.push;
    g_pVMProfilePop = saved_.pop;
    g_pVMProfilePause = saved_.pause;
    g_pVMBreakCondition = saved_.condition;
    g_pVMDebuggerConnected = saved_.connected;
    g_pVMDebuggerMessageLoop = saved_.loop;
    VMTest::TearDown();
  }
  // The child of `parent` with this id, or -1.
  static int Child(int parent, uint32_t id) {
    // A missing parent (-1) gives -1, so nested `Child` calls and `Calls` (0 for -1) stay valid
    // when a node is absent.
    if (parent < 0) return -1;
    for (int n = g_Profiler.NodeAt(parent).firstChild; n != -1; n = g_Profiler.NodeAt(n).nextSibling)
      if (g_Profiler.NodeAt(n).id == id) return n;
    return -1;
  }
  static uint64_t Calls(int node) { return node < 0 ? 0 : g_Profiler.NodeAt(node).calls; }

  int mark_ = 0;
  int tick_ = 0;
  int script_ = 0;

 private:
  // Hook pointers with the same signatures as the globals they hold.
  struct {
    void (*push)(int, int);
    void (*pop)();
    void (*pause)(bool);
    double (*condition)(uint8_t const*, int32_t, bool*);
    bool (*connected)();
    void (*loop)();
  } saved_{};
};

TEST_F(ProfiledInterpreter, AnEventsCodeHoldsTheBuiltInsAndScriptsItCalls) {
  Assembler event;
  event.call(mark_, 0);
  event.pop_null(eVMT_Variable);
  event.call(mark_, 0);
  event.pop_null(eVMT_Variable);
  event.call(FUNCTION_INDEX_SCRIPT + script_, 0);
  event.pop_null(eVMT_Variable);
  Program program(event, "obj_rock_Step");
  // The event's node is Id(PROFILE_CODE, 4), a direct child of the root (node 0).
  program.code()->m_index = 4;
  RValue result = Undefined();
  ExecuteIt(AsInstance(m_self), AsInstance(m_other), program.code(), &result, 0);

  const int code = Child(0, Id(PROFILE_CODE, 4));
  EXPECT_EQ(Calls(code), 1u);
  // Both `mark` calls merge into one node with 2 calls.
  EXPECT_EQ(Calls(Child(code, Id(PROFILE_BUILTIN, mark_))), 2u);
  const int script = Child(code, Id(PROFILE_CODE, 9));
  EXPECT_EQ(Calls(script), 1u);
  EXPECT_EQ(Calls(Child(script, Id(PROFILE_BUILTIN, tick_))), 1u);
  // The five nodes are the root, code 4, mark, code 9 and tick.
  EXPECT_EQ(g_Profiler.NodeCount(), 5);
  EXPECT_EQ(g_Profiler.StackDepth(), 0) << "every node the interpreter opened is closed";

  // With profiling off nothing is recorded.
  g_Profiler.Enable(false);
  ExecuteIt(AsInstance(m_self), AsInstance(m_other), program.code(), &result, 0);
  EXPECT_EQ(Calls(code), 1u);
  EXPECT_EQ(g_Profiler.NodeCount(), 5);
}

TEST_F(ProfiledInterpreter, AFunctionObjectCalledFromNativeCodeGetsItsNode) {
  QJObjectBase* fn = JS_NewFunctionObject(nullptr, 0);
  auto* ref = static_cast<CScriptRef*>(fn);
  // The function object is given the script and its code, so calling it runs the script body,
  // which calls `tick`.
  ref->m_pScript = Script_Data(script_);
  ref->m_pCode = Script_Data(script_)->GetCode();
  ref->m_construct = F_JSObjectConstructor;
  RValue result = Undefined();
  EXPECT_EQ(Call_ScriptRef(m_self, &result, fn, 0, nullptr), 0);
  // Called from native code with no bytecode running, the script's node hangs directly under the
  // root.
  const int script = Child(0, Id(PROFILE_CODE, 9));
  EXPECT_EQ(Calls(script), 1u);
  EXPECT_EQ(Calls(Child(script, Id(PROFILE_BUILTIN, tick_))), 1u);
}

}  // namespace
