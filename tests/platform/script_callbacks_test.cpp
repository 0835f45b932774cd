// The script-callback queue: calls queued from any thread run in order in the next pass, with their
// arguments carried by value; failing scripts are reported and the rest still run; a queued script can queue
// more calls for the same pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "code/code_fixture.h"
#include "code/qjrvalue.h"
#include "platform/platform_lifecycle.h"
#include "platform/platform_state.h"
#include "platform/script_callbacks.h"
#include "support/error_capture.h"
#include "support/lock_probe.h"
#include "support/recording_console.h"
#include "support/value_cells.h"

namespace {

// The number of scripts built into the image and bound in the function table; an index from 0 to 2
// reaches a real script.
constexpr int kScripts = 3;

// A compiled build of three scripts; each run is recorded as "<script>(<arguments>)" and then runs the
// test's hook for that script, if any.
class ScriptCallbacks : public CodeWorldTest {
 protected:
  // Builds an image with a name text and an index for each script, then a body holding the count
  // followed by the record offsets; the body's size runs to the end of the image; each index is
  // bound to Body<N> before loading.
  void SetUp() override {
    CodeWorldTest::SetUp();
    MemoryManager::Init();
    Wexo_CreateMutexes();
    // The queue is global state, so it is cleared before each test and again in TearDown.
    ZSLCallback_Clear();
    s_runs.clear();
    // The runs and hooks are static, so Body can reach them without an instance; they are reset
    // here so nothing carries over between tests.
    for (auto& hook : s_hooks) hook = nullptr;
    std::vector<uint32_t> records;
    for (uint32_t i = 0; i < kScripts; ++i) {
      const uint32_t name = image_.Text(("scr_" + std::to_string(i)).c_str());
      records.push_back(image_.U32(name));
      image_.U32(i);
    }
    const uint32_t body = image_.U32(kScripts);
    for (uint32_t r : records) image_.U32(r);
    const int64_t size = image_.Offset() - body;
    image_.Install();
    table_[0] = SZSLFunc{"zsl_0", reinterpret_cast<void*>(&Body<0>)};
    table_[1] = SZSLFunc{"zsl_1", reinterpret_cast<void*>(&Body<1>)};
    table_[2] = SZSLFunc{"zsl_2", reinterpret_cast<void*>(&Body<2>)};
    vars_ = SLLVMVars{};
    vars_.nQJCode = kScripts;
    vars_.pZSLFuncs = table_;
    Code_Bind_LLVMVars(&vars_);
    g_fQJC = true;
    ASSERT_TRUE(Script_Load(image_.Data() + body, size, image_.Data()));
    ASSERT_TRUE(Script_Prepare());
  }
  void TearDown() override {
    ZSLCallback_Clear();
    CodeWorldTest::TearDown();
  }

  static inline std::vector<std::string> s_runs;
  static inline std::function<void()> s_hooks[kScripts];
  ConsoleRecording consoles;

 private:
  // Formats reals with %g, strings in quotes, undefined as a word and any other kind by its
  // number, so each run reads as one comparable string.
  static std::string Text(QJRValue const* v) {
    switch (KindOf(v)) {
      case VALUE_REAL: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", v->val);
        return buffer;
      }
      case VALUE_STRING: return "\"" + std::string(v->pRefString->get()) + "\"";
      case VALUE_UNDEFINED: return "undefined";
      default: return "kind" + std::to_string(KindOf(v));
    }
  }

  // One entry point per script index N, matching the signature the function table calls; it
  // records the run, then runs the test's hook while the pass is still going.
  template <int N>
  static QJRValue& Body(CInstance* self, CInstance* other, QJRValue& result, int argc, QJRValue** args) {
    std::string run = std::to_string(N) + "(";
    for (int i = 0; i < argc; ++i) run += (i > 0 ? "," : "") + Text(args[i]);
    run += ")";
    // None of the expected strings carry this marker, so a callback run with a self or other
    // instance shows up as a mismatch.
    if (self != nullptr || other != nullptr) run += " with an instance";
    s_runs.push_back(run);
    if (s_hooks[N]) s_hooks[N]();
    return result;
  }

  ImageBuilder image_;
  SZSLFunc table_[kScripts] = {};
  SLLVMVars vars_{};
};

// Each queued call costs two values plus its arguments: the call with three arguments takes 5 and
// the call with none takes 2, 7 in all.
TEST_F(ScriptCallbacks, CallsQueuedFromAnotherThreadRunInOrderInTheNextPass) {
  std::thread producer([] {
    RValue args[3] = {Real(1.5), Str("two"), Int32(3)};
    ZSLCallback(1, 3, args);
    ZSLCallback(0, 0, nullptr);
    for (RValue& a : args) FREE_RValue(&a);
  });
  producer.join();
  EXPECT_EQ(ZSLCallback_QueuedValues(), 2 + 3 + 2) << "a call without arguments is two values";
  EXPECT_TRUE(s_runs.empty()) << "nothing runs until the pass";
  ProcessZSLCallbacks();
  EXPECT_EQ(s_runs, (std::vector<std::string>{"1(1.5,\"two\",3)", "0()"}));
  EXPECT_EQ(ZSLCallback_QueuedValues(), 0);
  ProcessZSLCallbacks();
  EXPECT_EQ(s_runs.size(), 2u) << "each call runs once";
}

// Arguments are copied when queued, so the caller frees its own at once; 1 << 40 becomes the real
// 1099511627776 (printed 1.09951e+12), true becomes 1, and the array and the undefined value each
// arrive as undefined, logging one debug line apiece.
TEST_F(ScriptCallbacks, ArgumentsCrossAsNumbersAndOwnTextsOthersAsUndefined) {
  RValue array = NestedArrayChain(1);
  RValue args[5] = {Int64(1LL << 40), Bool(true), Str("text"), array, Undefined()};
  ZSLCallback(2, 5, args);
  for (RValue& a : args) FREE_RValue(&a);  // the caller's values may go at once
  ProcessZSLCallbacks();
  EXPECT_EQ(s_runs, std::vector<std::string>{"2(1.09951e+12,1,\"text\",undefined,undefined)"});
  int lines = 0;
  for (std::string const& m : consoles.debug.messages) lines += m.find("queued as undefined") != std::string::npos;
  EXPECT_EQ(lines, 2) << consoles.debug.All();
}

// Script 0 raises an error with suppression on; exactly one report is shown, script 1 still runs
// after it, and the error flag is cleared when the pass ends.
TEST_F(ScriptCallbacks, AFailingScriptIsShownAndTheCallsAfterItRun) {
  s_hooks[0] = [] {
    g_fSuppressErrors = true;
    QJError("callback went wrong");
    g_fSuppressErrors = false;
  };
  ZSLCallback(0, 0, nullptr);
  ZSLCallback(1, 0, nullptr);
  std::string const out = RecordedErrorOutput(consoles, [] { ProcessZSLCallbacks(); });
  EXPECT_EQ(out.rfind("ERROR!!! :: ", 0), 0u) << out;
  EXPECT_EQ(out.find("ERROR!!! :: ", 1), std::string::npos) << "one report, for the failing run: " << out;
  EXPECT_EQ(s_runs, (std::vector<std::string>{"0()", "1()"}));
  EXPECT_FALSE(Code_Error_Occured);
}

// A call queued during the pass is appended behind the calls already waiting and runs in that same
// pass, leaving the queue empty.
TEST_F(ScriptCallbacks, ACallQueuedByAQueuedScriptRunsInTheSamePass) {
  s_hooks[0] = [] {
    RValue arg = Real(9);
    ZSLCallback(1, 1, &arg);
  };
  ZSLCallback(0, 0, nullptr);
  ZSLCallback(2, 0, nullptr);
  ProcessZSLCallbacks();
  EXPECT_EQ(s_runs, (std::vector<std::string>{"0()", "2()", "1(9)"}));
  EXPECT_EQ(ZSLCallback_QueuedValues(), 0);
}

// A negative index drops the whole record, count and arguments included, so the next record is
// read correctly.
TEST_F(ScriptCallbacks, ANegativeScriptIndexIsDroppedWithItsRun) {
  RValue args[2] = {Real(1), Real(0)};
  ZSLCallback(-1, 2, args);  // its count 2 and arguments 1, 0 must not be read as calls of scripts 2, 1, 0
  ZSLCallback(2, 0, nullptr);
  ZSLCallback(1, 0, nullptr);
  ProcessZSLCallbacks();
  EXPECT_EQ(s_runs, (std::vector<std::string>{"2()", "1()"}));
  EXPECT_EQ(ZSLCallback_QueuedValues(), 0);
}

// An index past the last script runs nothing; the following call still runs.
TEST_F(ScriptCallbacks, AMissingScriptRunsNothingAndTheRestRun) {
  ZSLCallback(kScripts + 4, 0, nullptr);
  ZSLCallback(0, 0, nullptr);
  ProcessZSLCallbacks();
  EXPECT_EQ(s_runs, std::vector<std::string>{"0()"});
}

// The hook starts a thread that tries to queue while the pass holds the lock; the probe must see
// it blocked. The thread is joined after the pass, and its call waits for the next pass.
TEST_F(ScriptCallbacks, AnotherThreadWaitsWhileThePassRuns) {
  LockProbe probe;
  std::thread producer;
  s_hooks[0] = [&] {
    producer = std::thread([&] {
      probe.Arrive();
      ZSLCallback(1, 0, nullptr);
      probe.Enter();
    });
    // The pass holds the queue's lock: the other thread cannot queue until the pass ends.
    LockProbe::Outcome const outcome = probe.AwaitBlockedOrEntered();
    EXPECT_EQ(outcome, LockProbe::Outcome::Blocked) << OutcomeName(outcome);
  };
  ZSLCallback(0, 0, nullptr);
  ProcessZSLCallbacks();
  producer.join();
  EXPECT_TRUE(probe.Entered());
  EXPECT_EQ(s_runs, std::vector<std::string>{"0()"}) << "the late call waits for the next pass";
  ProcessZSLCallbacks();
  EXPECT_EQ(s_runs, (std::vector<std::string>{"0()", "1()"}));
}

}  // namespace
