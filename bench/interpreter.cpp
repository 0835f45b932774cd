// The bytecode interpreter against lua5.4 on equivalent programs. Each case runs hand-assembled bytecode under
// Google Benchmark; the same run starts lua5.4 on bench/lua/<case>.lua (which times N repetitions with
// os.clock) and prints per case "<case>: ours <ns> ns, lua5.4 <ns> ns, ratio <ours / lua>" in CPU time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "bytecode/assembler.h"
#include "code/script.h"
#include "code/vm.h"
#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "script/slot_table.h"

namespace {

using namespace mxbc;

struct World {
  World() {
    MemoryManager::Init();
    INITIALIZE_SlotObjects();
    Code_Variable_Init(0, 0, 0);
    g_nLocalVariables = 8;
  }
};

// Runs the program once per iteration.
void ExecLoop(benchmark::State& state, Program& program) {
  for (auto _ : state) {
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    VM::Exec(program.code(), nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
    benchmark::DoNotOptimize(result.val);
  }
}

// Entry: one VM::Exec of push int32 5, store it in local 0, push local 0 twice.
void BM_Entry(benchmark::State& state) {
  static World world;
  Assembler a;
  a.push_i32(5);
  a.pop_var(kLocal, Ref(UserId(0)), eVMT_Int32);
  a.push_var(kLocal, Ref(UserId(0)));
  a.push_var(kLocal, Ref(UserId(0)));
  Program program(a, "entry");
  ExecLoop(state, program);
}
BENCHMARK(BM_Entry);

// Calls: one VM::Exec making 1,000 straight-line script calls (each result dropped) of a script whose body is
// one exit.
void BM_Calls(benchmark::State& state) {
  static World world;
  static Assembler empty;
  static bool ready = false;
  if (!ready) {
    empty.exit();
    static Program callee(empty, "empty");
    Script_Main_items.items = static_cast<CScript**>(MemoryManager::Alloc(sizeof(CScript*), MX_TAG, true));
    Script_Main_names = static_cast<char**>(MemoryManager::Alloc(sizeof(char*), MX_TAG, true));
    auto* script = new CScript();
    script->m_pCode = callee.code();
    script->m_pName = "empty";
    Script_Main_items.items[0] = script;
    Script_Main_names[0] = nullptr;
    Script_Main_items.count = Script_Main_number = 1;
    ready = true;
  }
  Assembler a;
  for (int i = 0; i < 1000; ++i) {
    a.call(100000, 0);
    a.pop_null(eVMT_Variable);
  }
  Program program(a, "calls");
  ExecLoop(state, program);
}
BENCHMARK(BM_Calls);

struct Case {
  char const* name;
  char const* benchmark;
  long repetitions;
};
constexpr Case kCases[] = {{"entry", "BM_Entry", 1000000}, {"calls", "BM_Calls", 1000}};

// The nanoseconds per repetition lua5.4 reports for a case, or a negative value when it cannot run.
double LuaNanoseconds(Case const& c) {
  std::string command = std::string("lua5.4 ") + MX_BENCH_LUA_DIR + "/" + c.name + ".lua " +
                        std::to_string(c.repetitions) + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  double ns = -1;
  if (fscanf(pipe, "%lf", &ns) != 1) ns = -1;
  if (pclose(pipe) != 0) return -1;
  return ns;
}

class LuaComparison : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) cpu_[run.benchmark_name()] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Print() const {
    bool haveLua = std::system("command -v lua5.4 >/dev/null 2>&1") == 0;
    if (!haveLua) {
      std::printf("lua5.4 not found\n");
      return;
    }
    for (Case const& c : kCases) {
      auto ours = cpu_.find(c.benchmark);
      if (ours == cpu_.end()) continue;
      double lua = LuaNanoseconds(c);
      if (lua <= 0) {
        std::printf("%s: ours %.1f ns, lua5.4 did not run\n", c.name, ours->second);
        continue;
      }
      std::printf("%s: ours %.1f ns, lua5.4 %.1f ns, ratio %.2f\n", c.name, ours->second, lua, ours->second / lua);
    }
  }

 private:
  std::map<std::string, double> cpu_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  LuaComparison reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.Print();
  return 0;
}
