#include "step_budget.h"

#include "code/vm.h"
#include "script/js_exception.h"

namespace {

int64_t s_left = 0;
bool s_spent = false;

// Asked before every instruction. Once the steps are spent the instruction about to run is the context's
// last: the unwinding of an exception that no context catches is raised, so the loop of every running context
// returns after it (a branch cannot lead back). A throw caught by that very instruction resumes at its
// handler for one more instruction.
bool CountStep() {
  if (--s_left < 0) {
    s_spent = true;
    g_fDoExceptionUnwind = true;
    g_caughtExec = nullptr;
  }
  return true;
}

}  // namespace

StepBudget::StepBudget(int64_t steps)
    : savedConnected_(g_pVMDebuggerConnected), savedLoop_(g_pVMDebuggerMessageLoop) {
  s_left = steps;
  s_spent = false;
  g_pVMDebuggerConnected = CountStep;
  g_pVMDebuggerMessageLoop = nullptr;
}

StepBudget::~StepBudget() {
  if (s_spent) JS_ClearException();
  g_pVMDebuggerConnected = savedConnected_;
  g_pVMDebuggerMessageLoop = savedLoop_;
}

bool StepBudget::Spent() { return s_spent; }
