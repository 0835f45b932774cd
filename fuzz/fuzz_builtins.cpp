#include "fuzz_builtins.h"

#include <cstdlib>
#include <cstdio>
#include <vector>

#include "code/function_table.h"
#include "code/vm.h"
#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "script/slot_table.h"
#include "fuzz_target.h"
#include "runner/zsl_functions.h"

void FuzzStartBuiltins() {
  static bool started = false;
  FuzzQuietConsoles();
  if (started) return;
  started = true;
  InitZSLFunctions();
}

void FuzzStartInterpreter() {
  static const bool started = [] {
    MemoryManager::Init();
    INITIALIZE_SlotObjects();
    Code_Variable_Init(0, 0, 0);
    VM::Init();
    return true;
  }();
  (void)started;
  FuzzStartBuiltins();
}

RValue FuzzCall(const char* name, std::initializer_list<RValue> args) {
  int index = -1;
  BuiltinRoutine routine = nullptr;
  const char* found = nullptr;
  int argc = 0;
  int flag = 0;
  if (!Code_Function_Find(name, &index) || (Code_Function_GET_the_function(index, &found, &routine, &argc, &flag),
                                             routine == nullptr)) {
    std::fprintf(stderr, "fuzz target calls %s, which is not registered\n", name);
    std::abort();
  }
  std::vector<RValue> cells(args);
  RValue result = Undefined();
  routine(result, nullptr, nullptr, static_cast<int>(cells.size()), cells.empty() ? nullptr : cells.data());
  for (RValue& v : cells) FREE_RValue(&v);
  return result;
}

double FuzzCallNumber(const char* name, std::initializer_list<RValue> args) {
  RValue result = FuzzCall(name, args);
  const uint32_t kind = result.kind & 0x00FFFFFF;
  double number = -1;
  if (kind == VALUE_REAL || kind == VALUE_BOOL) number = result.val;
  else if (kind == VALUE_INT32) number = result.v32;
  else if (kind == VALUE_INT64) number = static_cast<double>(result.v64);
  FREE_RValue(&result);
  return number;
}
