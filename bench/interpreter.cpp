// The bytecode interpreter against lua5.4 on equivalent programs. Each case runs hand-assembled bytecode under
// Google Benchmark; the same run starts lua5.4 on bench/lua/<case>.lua (which times N repetitions with
// os.clock) and prints per case "<case>: ours <ns> ns, lua5.4 <ns> ns, ratio <ours / lua>" in CPU time.
// Locals are read and written with the forms the bytecode compiler emits (push.v / pop.v on local slots).
//
// The cases, ours / lua5.4, per repetition:
//   entry  - 1,000 calls from running code of a script that stores 5 in a local and returns it (push, store,
//            push, return); the caller drops each result / 1,000 calls of `local a = 5 return a`.
//   calls  - 1,000 calls from running code of a script whose body is one exit (code without locals) / 1,000
//            calls of an empty function.
//   loop   - one VM::Exec: a local counted down from 1,000,000 with a sum adding 1.5 each round / the same
//            while loop in a function.
//   concat - one VM::Exec: "x" appended to a local string 10,000 times / the same with `..`.
//   fib    - one VM::Exec calling the recursive script fib(27) (code without locals: it reads its argument)
//            / the recursive function fib(27).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ratio_reporter.h"

#include "bytecode/assembler.h"
#include "code/code.h"
#include "code/script.h"
#include "code/vm_buffer.h"
#include "code/vm.h"
#include "code/vm_strings.h"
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

// The code flag of code without locals (the compiler sets it in the code record; such a call makes no locals
// object).
constexpr int kNoLocals = 4;

// Runs the program once per iteration.
void ExecLoop(benchmark::State& state, Program& program) {
  for (auto _ : state) {
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    VM::Exec(program.code(), nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
    benchmark::DoNotOptimize(result.val);
  }
}

// The script table holding one script: the program `a` under `name` with `locals` local slots, or with the
// code flag "no locals" as the compiler marks code that has none (script number 0).
void SingleScript(Assembler& a, char const* name, int locals) {
  static std::vector<uint8_t> bytes;
  bytes = a.Bytes();
  auto* code = new CCode(-1, false);
  code->m_unlisted = true;
  code->m_pName = name;
  code->m_localsCount = locals;
  code->m_codeFlags = locals == 0 ? kNoLocals : 0;
  auto* buffer = new VMBuffer();
  buffer->start = bytes.data();
  buffer->size = static_cast<int32_t>(bytes.size());
  code->m_pVM = buffer;
  auto* script = new CScript();
  script->m_pCode = code;
  script->m_pName = name;
  // A new table: the previous one (another case's) stays allocated for the rest of the run.
  Script_Main_items.items = static_cast<CScript**>(MemoryManager::Alloc(sizeof(CScript*), MX_TAG, true));
  Script_Main_names = static_cast<char**>(MemoryManager::Alloc(sizeof(char*), MX_TAG, true));
  Script_Main_items.items[0] = script;
  Script_Main_names[0] = nullptr;
  Script_Main_items.count = Script_Main_number = 1;
}

// Entry: 1,000 calls of script 0, which stores 5 in local 0 and returns local 0.
void BM_Entry(benchmark::State& state) {
  static World world;
  Assembler body;
  body.push_i32(5);
  body.pop_var(kLocal, Ref(UserId(0)), eVMT_Int32);
  body.push_var(kLocal, Ref(UserId(0)));
  body.ret(eVMT_Variable);
  SingleScript(body, "entry", 1);
  Assembler a;
  for (int i = 0; i < 1000; ++i) {
    a.call(100000, 0);
    a.pop_null(eVMT_Variable);
  }
  Program program(a, "entry_calls");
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
    callee.code()->m_codeFlags = kNoLocals;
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

// A counted loop: local n (a value) counted down from `count` with DoSub; the body is emitted by `body`.
template <typename Body>
void CountedLoop(Assembler& a, int count, Body body) {
  a.push_i32(count);
  a.raw(0x07520000u);  // int32 to value
  a.pop_var(kLocal, Ref(UserId(1)));
  Label top = a.label();
  a.bind(top);
  body(a);
  a.push_var(kLocal, Ref(UserId(1)));
  a.push_i32(1);
  a.raw(Assembler::Word(eVMO_Sub, eVMT_Int32, eVMT_Variable, 0, false));
  a.pop_var(kLocal, Ref(UserId(1)));
  a.push_var(kLocal, Ref(UserId(1)));
  a.raw(Assembler::Word(eVMO_Conv, eVMT_Variable, eVMT_Int32, 0, false));
  a.branch_true(top);
}

// Loop: a sum adding 1.5 on each of 1,000,000 rounds.
void BM_Loop(benchmark::State& state) {
  static World world;
  Assembler a;
  a.push_f64(0.0);
  a.raw(Assembler::Word(eVMO_Conv, eVMT_Double, eVMT_Variable, 0, false));
  a.pop_var(kLocal, Ref(UserId(2)));
  CountedLoop(a, 1000000, [](Assembler& b) {
    b.push_var(kLocal, Ref(UserId(2)));
    b.push_f64(1.5);
    b.raw(Assembler::Word(eVMO_Add, eVMT_Double, eVMT_Variable, 0, false));
    b.pop_var(kLocal, Ref(UserId(2)));
  });
  a.push_var(kLocal, Ref(UserId(2)));
  Program program(a, "loop");
  ExecLoop(state, program);
}
BENCHMARK(BM_Loop)->Unit(benchmark::kMillisecond);

// Concat: "x" appended 10,000 times.
void BM_Concat(benchmark::State& state) {
  static World world;
  static uint32_t offsets[2];
  static uint8_t image[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'x', 0, 0};
  offsets[0] = 4;  // "" (length 0)
  offsets[1] = 9;  // "x" (length 1)
  g_ppQJString = offsets;
  g_nQJString = 2;
  g_pQJStringImage = image;
  g_nQJStringImageSize = sizeof image;
  Assembler a;
  a.push_str(0);
  a.raw(Assembler::Word(eVMO_Conv, eVMT_String, eVMT_Variable, 0, false));
  a.pop_var(kLocal, Ref(UserId(2)));
  CountedLoop(a, 10000, [](Assembler& b) {
    b.push_var(kLocal, Ref(UserId(2)));
    b.push_str(1);
    b.raw(Assembler::Word(eVMO_Add, eVMT_String, eVMT_Variable, 0, false));
    b.pop_var(kLocal, Ref(UserId(2)));
  });
  Program program(a, "concat");
  ExecLoop(state, program);
}
BENCHMARK(BM_Concat)->Unit(benchmark::kMillisecond);

// Fib: the recursive fib(27) as script 0, checked against 196418.
void BM_Fib(benchmark::State& state) {
  static World world;
  Assembler fib;
  Label recurse = fib.label();
  fib.push_var(kArgument, Ref(0));
  fib.push_i32(2);
  fib.raw(Assembler::Word(eVMO_Set, eVMT_Int32, eVMT_Variable, 1u << 8, false));  // n < 2
  fib.branch_false(recurse);
  fib.push_var(kArgument, Ref(0));
  fib.ret(eVMT_Variable);
  fib.bind(recurse);
  for (int k : {1, 2}) {
    fib.push_var(kArgument, Ref(0));
    fib.push_i32(static_cast<int16_t>(k));
    fib.raw(Assembler::Word(eVMO_Sub, eVMT_Int32, eVMT_Variable, 0, false));
    fib.call(100000, 1);
  }
  fib.raw(Assembler::Word(eVMO_Add, eVMT_Variable, eVMT_Variable, 0, false));
  fib.ret(eVMT_Variable);
  SingleScript(fib, "fib", 0);
  Assembler a;
  a.push_i32(27);
  a.raw(0x07520000u);  // int32 to value
  a.call(100000, 1);
  Program program(a, "fib_main");
  for (auto _ : state) {
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    VM::Exec(program.code(), nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
    if (result.val != 196418.0) state.SkipWithError("fib(27) is not 196418");
  }
}
BENCHMARK(BM_Fib)->Unit(benchmark::kMillisecond);

struct Case {
  char const* name;
  char const* benchmark;
  long repetitions;
};
constexpr Case kCases[] = {{"entry", "BM_Entry", 1000},
                           {"calls", "BM_Calls", 1000},
                           {"loop", "BM_Loop", 100},
                           {"concat", "BM_Concat", 1000},
                           {"fib", "BM_Fib", 10}};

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

class LuaComparison : public CheckedReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration)  // in nanoseconds whatever the benchmark's unit
        cpu_[run.benchmark_name()] = run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    CheckedReporter::ReportRuns(runs);
  }
  // False when lua5.4 is there but a case's script did not run (its file unreadable or failing): that case's
  // comparison is missing, and the program ends with status 1.
  bool Print() const {
    bool haveLua = std::system("command -v lua5.4 >/dev/null 2>&1") == 0;
    if (!haveLua) {
      std::printf("lua5.4 not found\n");
      return true;
    }
    bool allRan = true;
    for (Case const& c : kCases) {
      auto ours = cpu_.find(c.benchmark);
      if (ours == cpu_.end()) continue;
      double lua = LuaNanoseconds(c);
      if (lua <= 0) {
        std::printf("%s: ours %.1f ns, lua5.4 did not run %s/%s.lua\n", c.name, ours->second, MX_BENCH_LUA_DIR,
                    c.name);
        allRan = false;
        continue;
      }
      std::printf("%s: ours %.1f ns, lua5.4 %.1f ns, ratio %.2f\n", c.name, ours->second, lua, ours->second / lua);
    }
    return allRan;
  }

 private:
  std::map<std::string, double> cpu_;
};

}  // namespace

int main(int argc, char** argv) {
  LuaComparison reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  return reporter.Print() ? 0 : 1;
}
