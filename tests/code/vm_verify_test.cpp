// The operand-stack check of code blocks: short stacks, items taken as the wrong kind, paths that meet with
// different stacks, with-records, entries and catch blocks; and what it leaves for the run itself (an
// instance taken from the stack, a catch position off the checked code, room made once at entry).
#include <functional>
#include <string>
#include <vector>

#include "code/vm_buffer.h"
#include "code/vm_exception.h"
#include "code/vm_fixture.h"
#include "code/vm_verify.h"

namespace {

class VMVerifyTest : public VMTest {
 protected:
  // The offset of the first fault, -1 when the code checks out.
  static int32_t Check(Assembler& a, int32_t entry = 0, VMStackShape* shape = nullptr) {
    std::vector<uint8_t> bytes = a.Bytes();
    int32_t bad = -1;
    bool ok = VM_ValidateCode(bytes.data(), static_cast<int32_t>(bytes.size()), true, &bad, entry, shape);
    return ok ? -1 : bad;
  }
};

TEST_F(VMVerifyTest, RefusesShortStacksWrongKindsAndUnevenPaths) {
  int32_t builtin = Builtin("noop", [](RValue&, CInstance*, CInstance*, int, RValue*) {});
  struct Case {
    char const* what;
    std::function<void(Assembler&)> build;
    int32_t bad;  // -1: accepted
  } cases[] = {
      {"discard on an empty stack", [](Assembler& a) { a.pop_null(eVMT_Variable); }, 0},
      {"branch on an empty stack",
       [](Assembler& a) {
         Label l = a.label();
         a.branch_true(l);
         a.bind(l);
       },
       0},
      {"return of a value not there", [](Assembler& a) { a.ret(eVMT_Variable); }, 0},
      {"a 4-byte item taken as a value",
       [](Assembler& a) {
         a.push_i32(1);
         a.push_i32(2);
         a.push_i32(3);
         a.push_i32(4);
         a.pop_null(eVMT_Variable);
       },
       32},
      {"a string taken as a value",
       [](Assembler& a) {
         a.push_str(0);
         a.push_str(0);
         a.pop_var(kSelf, Ref(UserId(1)));
       },
       16},
      {"a number duplicated as values",
       [](Assembler& a) {
         a.push_f64(1);
         a.push_f64(2);
         a.dup(eVMT_Variable, 0);
       },
       24},
      {"a call taking more arguments than pushed",
       [builtin](Assembler& a) {
         a.push_var(kSelf, Ref(UserId(1)));
         a.call(builtin, 3);
       },
       8},
      {"a store into an element with no container",
       [](Assembler& a) {
         a.push_f64(1);
         a.pop_var(kStackElement, Ref(UserId(0)), eVMT_Double);
       },
       12},
      {"paths meeting with different stacks",
       [](Assembler& a) {
         Label join = a.label();
         a.push_i32(1);
         a.branch_true(join);
         a.push_i32(2);
         a.bind(join);
         a.exit();
       },
       20},
      {"a loop that grows the stack each round",
       [](Assembler& a) {
         Label top = a.label();
         a.bind(top);
         a.push_i32(1);
         a.branch(top);
       },
       0},
      {"the end of a with-block popped with no record", [](Assembler& a) { a.pop_env_leave(); }, 0},
      {"a with-record taken as a number",
       [](Assembler& a) {
         Label end = a.label();
         a.push_i32(-1);
         a.push_env(end);
         a.pop_null(eVMT_Int64);
         a.bind(end);
         a.pop_env_leave();
       },
       12},
      {"a return that gives the caller nothing", [](Assembler& a) { a.ret(eVMT_Undefined); }, 0},
      {"a breakpoint word no breakpoint covers",
       [](Assembler& a) {
         a.raw(VM_BREAKPOINT_WORD);
         a.push_imm(1);
       },
       0},
      {"a typed push with no operand", [](Assembler& a) { a.raw(Assembler::Word(eVMO_Push, eVMT_Double, 0, 0, false)); }, 0},
      // Accepted: the shapes well-formed code has.
      {"a counted loop",
       [](Assembler& a) {
         Label top = a.label(), end = a.label();
         a.bind(top);
         a.push_var(kSelf, Ref(UserId(1)));
         a.raw(Assembler::Word(eVMO_Conv, eVMT_Variable, eVMT_Bool, 0, false));
         a.branch_false(end);
         a.push_var(kSelf, Ref(UserId(1)));
         a.push_i32(1);
         a.raw(Assembler::Word(eVMO_Sub, eVMT_Int32, eVMT_Variable, 0, false));
         a.pop_var(kSelf, Ref(UserId(1)));
         a.branch(top);
         a.bind(end);
       },
       -1},
      {"a with-block",
       [builtin](Assembler& a) {
         Label body = a.label(), end = a.label();
         a.push_i32(-1);
         a.push_env(end);
         a.bind(body);
         a.call(builtin, 0);
         a.pop_null(eVMT_Variable);
         a.bind(end);
         a.pop_env(body);
       },
       -1},
      {"a call, its result stored and a value returned",
       [builtin](Assembler& a) {
         a.push_f64(2);
         a.raw(Assembler::Word(eVMO_Conv, eVMT_Double, eVMT_Variable, 0, false));
         a.push_str(0);
         a.raw(Assembler::Word(eVMO_Conv, eVMT_String, eVMT_Variable, 0, false));
         a.call(builtin, 2);
         a.dup(eVMT_Variable, 0);
         a.pop_var(kSelf, Ref(UserId(1)));
         a.ret(eVMT_Variable);
       },
       -1},
  };
  for (Case& c : cases) {
    Assembler a;
    c.build(a);
    EXPECT_EQ(Check(a), c.bad) << c.what;
  }
}

TEST_F(VMVerifyTest, EntriesStartEmptyAndCatchBlocksWithTheExceptionsValue) {
  // Offset 0 branches over a function body at 4 (an entry of its own) and a catch block at 16 that stores
  // the exception's value; the body and the catch are reached by no path of the code itself.
  Assembler a;
  Label over = a.label();
  a.branch(over);
  a.push_var(kSelf, Ref(UserId(1)));  // the body: a value returned
  a.ret(eVMT_Variable);
  a.pop_var(kSelf, Ref(UserId(2)));  // the catch block
  a.bind(over);
  a.exit();
  VMStackShape shape;
  ASSERT_EQ(Check(a, 0, &shape), -1);
  EXPECT_EQ(shape.depthAt[0], 0);
  EXPECT_EQ(shape.depthAt[4 / 4], 0) << "the body starts empty";
  EXPECT_EQ(shape.depthAt[16 / 4], 16) << "the catch block starts with one value";
  EXPECT_EQ(shape.depthAt[8 / 4], VM_DEPTH_UNREACHED) << "the operand word of the push";
  EXPECT_EQ(Check(a, 16), 16) << "an entry at the catch block would take a value never pushed";
  EXPECT_EQ(shape.maxBytes, 16);
}

// Code that holds thousands of items at once (a long list of numbers, a call with many arguments) is
// valid however deep its stack gets: the run grows its stack block. Taking one item too many still fails.
TEST_F(VMVerifyTest, DeepStacksAreCheckedByTheirItemsNotByTheStartingBlock) {
  constexpr int kNumbers = 20000, kArguments = 5000;
  const int32_t sink = Sink();
  const Item three = V(Real(3));
  const int32_t count = Builtin("count_arguments", [](RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = Real(argc > 0 ? argc + args[argc - 1].val : -1);
  });
  struct Case {
    char const* what;
    std::function<void(Assembler&, Label)> build;  // binds the label at the instruction that fails
    bool accepted;
    std::vector<double> sunk;
  } const cases[] = {
      {"20,000 numbers, each taken again",
       [&](Assembler& a, Label) {
         for (int i = 0; i < kNumbers; ++i) a.push_f64(i + 1);
         for (int i = 1; i < kNumbers; ++i) a.pop_null(eVMT_Double);
         a.pop_var(kSelf, Ref(sink), eVMT_Double);
       },
       true,
       {1}},
      {"a call with 5,000 arguments",
       [&](Assembler& a, Label) {
         for (int i = 0; i < kArguments; ++i) three.push(a);
         a.call(count, kArguments);
         a.pop_var(kSelf, Ref(sink));
       },
       true,
       {kArguments + 3}},
      {"20,000 numbers and one discard too many",
       [&](Assembler& a, Label bad) {
         for (int i = 0; i < kNumbers; ++i) a.push_f64(i);
         for (int i = 0; i < kNumbers; ++i) a.pop_null(eVMT_Double);
         a.bind(bad);
         a.pop_null(eVMT_Double);
       },
       false,
       {}},
      {"20,000 numbers, one taken as a value",
       [&](Assembler& a, Label bad) {
         for (int i = 0; i < kNumbers; ++i) a.push_f64(i);
         a.bind(bad);
         a.pop_null(eVMT_Variable);
       },
       false,
       {}},
  };
  for (Case const& c : cases) {
    Assembler a;
    Label bad = a.label();
    c.build(a, bad);
    s_sunk.clear();
    if (!c.accepted) {
      EXPECT_EQ(Check(a), a.Offset(bad)) << c.what;
      continue;
    }
    VMStackShape shape;
    ASSERT_EQ(Check(a, 0, &shape), -1) << c.what;
    EXPECT_GT(shape.maxBytes, 1 << 16) << c.what;
    bool failed = false;
    RValue result = RunSuppressed(a, &failed);
    FREE_RValue(&result);
    EXPECT_FALSE(failed) << c.what;
    EXPECT_EQ(s_sunk, c.sunk) << c.what;
  }
}

TEST_F(VMVerifyTest, CodeThatFailsTheCheckNeverRuns) {
  // 200,000 discards on an empty stack would read far past the stack block.
  Assembler a;
  for (int i = 0; i < 200000; ++i) a.pop_null(eVMT_Variable);
  bool failed = false;
  RunSuppressed(a, &failed);
  EXPECT_TRUE(failed);
}

TEST_F(VMVerifyTest, InstanceTakenFromTheStackCannotNameTheStackItems) {
  // The instance of a reference comes from the stack at run time: a -9 there would take a container
  // value that the check never saw pushed.
  Assembler a;
  a.push_i32(-9);
  a.push_var(kSelf, Ref(UserId(1)).StackInstance());
  a.pop_null(eVMT_Variable);
  bool failed = false;
  RunSuppressed(a, &failed);
  EXPECT_TRUE(failed);
  EXPECT_EXIT(Run(a), testing::ExitedWithCode(255), "stack underflow: instance -9 taken from the stack");
}

TEST_F(VMVerifyTest, ACatchPositionOffTheCheckedCodeFindsNoHandler) {
  VM::Init();
  int32_t hook = Builtin("@@try_hook@@", F_JSTryHook);
  int32_t raise = Builtin("raise", [](RValue&, CInstance*, CInstance*, int, RValue*) { JSThrowTypeError("boom"); });
  // The catch position points into the operand of a push (offset 4): resuming there would run the
  // operand's bytes as code.
  Assembler a;
  a.push_i32(-1);
  a.raw(Assembler::Word(eVMO_Conv, eVMT_Int32, eVMT_Variable, 0, false));
  a.push_i32(4);
  a.raw(Assembler::Word(eVMO_Conv, eVMT_Int32, eVMT_Variable, 0, false));
  a.call(hook, 2);
  a.pop_null(eVMT_Variable);
  a.call(raise, 0);
  a.pop_null(eVMT_Variable);
  EXPECT_EXIT(Run(a), testing::ExitedWithCode(1), "Unable to find a handler for exception");
}

}  // namespace
