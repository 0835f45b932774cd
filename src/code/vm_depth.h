#pragma once
// The interpreter's limits on nested calls. One count covers every call: script frames inside a running
// block, nested runs of code blocks (events, callbacks of built-ins) and calls into compiled code. Nested
// runs and compiled calls also recurse on the machine stack (about 1 KB a level, more in instrumented
// builds), so they have a lower limit of their own. Unbounded recursion by any of these ends with the
// interpreter's error instead of exhausting memory or the machine stack.
struct VMExec;

// Calls open at once: far above what a game needs, low enough to stop runaway recursion early.
constexpr int VM_MAX_CALL_DEPTH = 10000;
// Of those, nested runs and compiled calls (each takes machine stack).
constexpr int VM_MAX_NESTED_RUNS = 1000;

// The calls and the nested runs open now.
extern int g_VMCallDepth;
extern int g_VMNestedRuns;

// Counts a call into `name` (a nested run or compiled call when `nestedRun`); at a limit raises the
// interpreter's error (a stack overflow naming the script, against `exec`) and returns false without
// counting.
bool VM_EnterCall(VMExec* exec, const char* name, bool nestedRun = false);
inline void VM_LeaveCall(bool nestedRun = false) {
  if (g_VMCallDepth > 0) --g_VMCallDepth;
  if (nestedRun && g_VMNestedRuns > 0) --g_VMNestedRuns;
}

// A nested run or compiled call for the length of a scope; entered() is false when a limit refused it.
class VMCallScope {
 public:
  VMCallScope(VMExec* exec, const char* name) : m_entered(VM_EnterCall(exec, name, true)) {}
  ~VMCallScope() {
    if (m_entered) VM_LeaveCall(true);
  }
  VMCallScope(const VMCallScope&) = delete;
  VMCallScope& operator=(const VMCallScope&) = delete;
  bool entered() const { return m_entered; }

 private:
  bool m_entered;
};
