// Direct variable access as compiled scripts use it: a user variable (one index into the slot array), a
// built-in (one call through the registry), and the name lookups done once at load.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "code/variable_access.h"
#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "core/variable_builtin.h"
#include "runner/instance/instance.h"

namespace {

// Getter registered for the built-in "x": it writes the instance's i_x into out as a real and
// returns true.
bool GetX(CInstance* self, int, RValue* out) {
  out->kind = VALUE_REAL;
  out->val = self->i_x;
  return true;
}

CInstance* MakeInstance() {
  MemoryManager::Init();
  g_nInstanceVariables = 16;
  auto* inst = new CInstance(1, 2, 100001, 0, false);
  // Slot 5 holds a real so the user-variable read has a set value to return.
  inst->m_slots[5].kind = VALUE_REAL;
  inst->m_slots[5].val = 3;
  return inst;
}

void BM_GetUserVariable(benchmark::State& state) {
  CInstance* inst = MakeInstance();
  RValue out{};
  for (auto _ : state) {
    Variable_GetValue_Direct(inst, 100005, ARRAY_INDEX_NO_INDEX, &out);
    benchmark::DoNotOptimize(out.val);
  }
  delete inst;
}

void BM_GetBuiltInVariable(benchmark::State& state) {
  CInstance* inst = MakeInstance();
  // Registers "x" only while no built-in is registered, so repeated runs of this benchmark add no
  // duplicate.
  if (builtin_numb == 0) Variable_BuiltIn_Add("x", GetX, nullptr, false);
  RValue out{};
  for (auto _ : state) {
    Variable_GetValue_Direct(inst, 0, ARRAY_INDEX_NO_INDEX, &out);
    benchmark::DoNotOptimize(out.val);
  }
  delete inst;
}

void BM_InstanceNameLookup(benchmark::State& state) {
  MemoryManager::Init();
  Code_Variable_Init(0, 0, 0);
  std::vector<std::string> names;
  for (int i = 0; i < state.range(0); ++i) names.push_back("variable_" + std::to_string(i));
  for (int i = 0; i < state.range(0); ++i) Code_Variable_Find_Set(names[static_cast<size_t>(i)].c_str(), -1, i);
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Code_Variable_Find_Slot_From_Local_Name(names[k].c_str()));
    // Cycles through the names in order, so with Arg(100) the 101st iteration looks up variable_0
    // again.
    k = (k + 1) % names.size();
  }
  // Releases the tables built above; the next argument's run builds them again from
  // Code_Variable_Init.
  FINALIZE_Code_Variable();
}

BENCHMARK(BM_GetUserVariable);
BENCHMARK(BM_GetBuiltInVariable);
// Runs the lookup with 100 and 10,000 registered names.
BENCHMARK(BM_InstanceNameLookup)->Arg(100)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
