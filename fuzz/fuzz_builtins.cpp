#include "fuzz_builtins.h"

#include <cstdlib>
#include <cstdio>
#include <vector>

#include "code/error.h"
#include "code/function_table.h"
#include "code/vm.h"
#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "platform/open_url.h"
#include "script/slot_table.h"
#include "fuzz_target.h"
#include "runner/zsl_functions.h"

namespace {

// Built-ins a target must never run, each with why. Code from an input may call any built-in by its index;
// these are replaced by a routine that does nothing (the result stays undefined), as if the call were left
// out.
struct SkippedBuiltin {
  const char* name;
  const char* why;
};
constexpr SkippedBuiltin kSkippedBuiltins[] = {
    // Script test failures: report the text and end the process by design (JS_FatalError).
    {"$FAIL", "ends the process"},
    {"$ERROR", "ends the process"},
    {"ERROR", "ends the process"},
    {"testFailed", "ends the process"},
};

void SkippedRoutine(RValue&, CInstance*, CInstance*, int, RValue*) {}

// url_open and its variants hand their text to the desktop's opener, a program of its own: not from a target.
int NoOpener(char const*) { return 0; }

}  // namespace

void FuzzStartBuiltins() {
  static bool started = false;
  FuzzQuietConsoles();
  if (started) return;
  started = true;
  InitZSLFunctions();
  for (const SkippedBuiltin& skipped : kSkippedBuiltins) {
    int index = -1;
    if (!Code_Function_Find(skipped.name, &index)) {
      std::fprintf(stderr, "fuzz harness skips %s (%s), which is not registered\n", skipped.name, skipped.why);
      std::abort();
    }
    Function_Replace(skipped.name, SkippedRoutine);
  }
  g_pOpenURL = NoOpener;
}

void FuzzStartInterpreter() {
  static const bool started = [] {
    MemoryManager::Init();
    INITIALIZE_SlotObjects();
    Code_Variable_Init(0, 0, 0);
    VM::Init();
    // As at the runner's start: the object model's fatal errors (a foreign kind in a conversion, ...) are
    // runtime errors through QJError, which the targets suppress, not an end of the process.
    INITIALIZE_Code_Error();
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
