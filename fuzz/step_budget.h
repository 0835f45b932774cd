#pragma once
// A bound on the interpreter for the targets that run code from their input. While a budget is set, code runs
// through the interpreter's debug loop, which asks the debugger hook before every instruction; the budget's
// hook counts the instructions and, once they are spent, makes every running context return as from an
// exception none of them catches, so code that loops forever or calls itself widely stops (the pending
// unwinding is cleared when the budget ends). Nothing else of the debugger runs (no single stepping, no
// message loop).
#include <cstdint>

class StepBudget {
 public:
  explicit StepBudget(int64_t steps);
  ~StepBudget();
  StepBudget(const StepBudget&) = delete;
  StepBudget& operator=(const StepBudget&) = delete;

  // Whether the code ran out of steps.
  static bool Spent();

 private:
  bool (*savedConnected_)();
  void (*savedLoop_)();
};
