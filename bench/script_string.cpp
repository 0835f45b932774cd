// String pattern methods against the pattern library alone over the same 1 MB text: a global replace and a
// pattern split against the same search loop written directly on PCRE2 (goal: at most 1.5 times the loop),
// and charCodeAt over a 10,000-character text, which walks the UTF-8 text from its start for every position,
// against reading the same positions as indexes of a String object (goal: indexing at least 10 times faster);
// and making a String object over 10,000, 100,000 and 1,000,000 characters (goal: at most 12 times the time
// for 10 times the text). The ratios are printed at the end of the run.
#include <benchmark/benchmark.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdio>
#include <string>

#include "ratio_reporter.h"
#include "script_world.h"
#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "core/variable_global.h"
#include "script/garbage_collector.h"
#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_global.h"
#include "script/js_property.h"
#include "script/js_regexp.h"
#include "script/js_standard_objects.h"
#include "script/js_string.h"
#include "script/js_value.h"
#include "script/object_base.h"
#include "script/slot_table.h"

namespace {

constexpr char kPattern[] = "[;:] *";
constexpr int kUnitTextLength = 10000;

void StartWorld() {
  StartScriptWorld();
  static const bool built = (JS_StandardObjectsSetup(), true);
  (void)built;
}

// Every object made so far is freed, so that no run pays for the pages of earlier ones.
void FreeObjects() { FreeScriptObjects(JS_StandardObjectsSetup); }

// 1 MB of words with a separator about every 100 bytes.
std::string const& BigText() {
  static const std::string text = [] {
    std::string t;
    char const* line = "the quick brown fox jumps over the lazy dog while seven wizards quietly vex a jumbo sphinx; ";
    while (t.size() < (1u << 20)) t += line;
    return t;
  }();
  return text;
}

RValue Text(char const* text) {
  RValue v = g_undefined;
  QJCreateString(&v, text);
  return v;
}

RValue Object(QJObjectBase* obj) {
  RValue v;
  JS_SetObject(&v, obj);
  return v;
}

QJObjectBase* MakeRegExp(char const* flags) {
  RValue args[2] = {Text(kPattern), Text(flags)}, rx = g_undefined;
  JS_RegExp(rx, nullptr, nullptr, 2, args);
  for (RValue& a : args) FREE_RValue(&a);
  return JS_ObjectOf(&rx);
}

QJObjectBase* StringObject(char const* text) {
  RValue arg = Text(text), obj = g_undefined;
  JS_String(obj, nullptr, nullptr, 1, &arg);
  FREE_RValue(&arg);
  return JS_ObjectOf(&obj);
}

// A String-class wrapper holding only the text: the methods read their this through toString, and a full
// String object of 1 MB would spend its time making a million index properties, which is not what is measured.
QJObjectBase* BareWrapper(char const* text) {
  QJObjectBase* obj = JS_NewOrdinaryObject(JS_Standard_Builtin_String_Prototype, "String");
  obj->Add("[[PrimitiveValue]]", text, 0);
  return obj;
}

// The results are freed between runs (outside the timing), so no run pays for the pages of earlier ones.
void StringMethod(benchmark::State& state, bool split) {
  StartWorld();
  RValue replacement = Text("-");
  for (auto _ : state) {
    state.PauseTiming();
    FreeObjects();
    RValue args[2] = {Object(MakeRegExp(split ? "" : "g")), replacement};
    QJObjectBase* subject = BareWrapper(BigText().c_str());
    RValue result = g_undefined;
    state.ResumeTiming();
    if (split)
      JS_String_prototype_split(result, reinterpret_cast<CInstance*>(subject), nullptr, 1, args);
    else
      JS_String_prototype_replace(result, reinterpret_cast<CInstance*>(subject), nullptr, 2, args);
    benchmark::DoNotOptimize(result.v64);
    FREE_RValue(&result);
  }
  FreeObjects();
  FREE_RValue(&replacement);
}

// The library alone: every match of the pattern over the text, from the start of the text.
void LibraryLoop(benchmark::State& state) {
  int error;
  PCRE2_SIZE offset;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kPattern), PCRE2_ZERO_TERMINATED,
                                   PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF, &error, &offset,
                                   nullptr);
  pcre2_match_data* md = pcre2_match_data_create(33, nullptr);
  std::string const& text = BigText();
  for (auto _ : state) {
    size_t start = 0, matches = 0;
    while (pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, 0, md, nullptr) >= 0) {
      PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
      start = ov[1] == start ? ov[1] + 1 : ov[1];
      ++matches;
    }
    benchmark::DoNotOptimize(matches);
  }
  pcre2_match_data_free(md);
  pcre2_code_free(code);
}

std::string const& UnitText() {
  static const std::string text = [] {
    std::string t;
    for (int i = 0; i < kUnitTextLength; ++i) t += i % 3 == 0 ? "\xC3\xA9" : "a";
    return t;
  }();
  return text;
}

void BM_CharCodeAt(benchmark::State& state) {
  StartWorld();
  QJObjectBase* subject = StringObject(UnitText().c_str());
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kUnitTextLength; i += 10) {
      RValue pos, result = g_undefined;
      JS_SetReal(&pos, i);
      JS_String_prototype_charCodeAt(result, reinterpret_cast<CInstance*>(subject), nullptr, 1, &pos);
      sum += result.val;
    }
    benchmark::DoNotOptimize(sum);
  }
}

void BM_StringObjectIndex(benchmark::State& state) {
  StartWorld();
  QJObjectBase* subject = StringObject(UnitText().c_str());
  for (auto _ : state) {
    size_t bytes = 0;
    for (int i = 0; i < kUnitTextLength; i += 10) {
      RValue unit;
      F_JS_Object_Get(subject, &unit, std::to_string(i).c_str());
      bytes += strlen(JS_TextOf(&unit));
      FREE_RValue(&unit);
    }
    benchmark::DoNotOptimize(bytes);
  }
}

// A String object made over a text of N characters: its cost should grow with N, not faster.
void BM_StringObjectCreate(benchmark::State& state) {
  StartWorld();
  const std::string text(static_cast<size_t>(state.range(0)), 'a');
  for (auto _ : state) {
    state.PauseTiming();
    FreeObjects();
    state.ResumeTiming();
    benchmark::DoNotOptimize(StringObject(text.c_str()));
  }
  FreeObjects();
}

void BM_GlobalReplace(benchmark::State& state) { StringMethod(state, false); }
void BM_PatternSplit(benchmark::State& state) { StringMethod(state, true); }
void BM_LibraryLoop(benchmark::State& state) { LibraryLoop(state); }

}  // namespace

BENCHMARK(BM_GlobalReplace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatternSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CharCodeAt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StringObjectIndex)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StringObjectCreate)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  std::printf("global replace over 1 MB: ratio %.3f against the library's own loop (goal <= 1.5)\n",
              reporter.Ratio("BM_GlobalReplace", "BM_LibraryLoop"));
  std::printf("pattern split over 1 MB: ratio %.3f against the library's own loop (goal <= 1.5)\n",
              reporter.Ratio("BM_PatternSplit", "BM_LibraryLoop"));
  std::printf("charCodeAt over 10,000 characters: %.1f times the time of String object indexing (goal >= 10)\n",
              reporter.Ratio("BM_CharCodeAt", "BM_StringObjectIndex"));
  std::printf("String object over 100,000 characters: %.1f times the time over 10,000 (linear is 10, goal <= 12)\n",
              reporter.Ratio("BM_StringObjectCreate/100000", "BM_StringObjectCreate/10000"));
  std::printf("String object over 1,000,000 characters: %.1f times the time over 100,000 (linear is 10, goal <= 12)\n",
              reporter.Ratio("BM_StringObjectCreate/1000000", "BM_StringObjectCreate/100000"));
  return 0;
}
