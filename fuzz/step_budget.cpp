#include "step_budget.h"

#include "code/running_code.h"
#include "code/vm.h"
#include "code/vm_exec.h"

namespace {

int64_t s_left = 0;
bool s_spent = false;

bool CountStep() {
  if (--s_left < 0) {
    s_spent = true;
    for (VMExec* e = g_pCurrentExec; e != nullptr; e = e->parent) {
      e->pc = e->codeSize;
      e->callDepth = 0;
    }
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
  g_pVMDebuggerConnected = savedConnected_;
  g_pVMDebuggerMessageLoop = savedLoop_;
}

bool StepBudget::Spent() { return s_spent; }
