// The random built-ins: ranges, step counts, seeds, choose and the fast entries.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>

#include "code/random.h"
#include "seed_zero_fixture.h"
#include "code/random_functions.h"
#include "support/builtin_call.h"

namespace {

class RandomBuiltins : public SeedZeroFixture {
 protected:
  // Outputs of a fresh seed-0 generator, taken on a second run.
  static std::vector<uint32_t> SeedZeroOutputs(int n) {
    // Reseeds, records n outputs, then reseeds again. The routine under test then starts from the
    // same point, and comparing its following QJRandom() with outputs[k] shows it consumed exactly
    // k steps.
    InitRandom(0);
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(QJRandom());
    InitRandom(0);
    return out;
  }
};

// After a call, the next output shows how many steps the call took.
TEST_F(RandomBuiltins, RealBuiltinsTakeOneStepIntegerBuiltinsTwo) {
  const std::vector<uint32_t> outputs = SeedZeroOutputs(4);
  struct Case {
    const char* name;
    BuiltinRoutine routine;
    std::vector<double> args;
    double expected;
    int steps;
  } cases[] = {
      {"random(0)", F_Random, {0.0}, 0.0, 1},
      {"random_range(4,4)", F_RandomRange, {4.0, 4.0}, 4.0, 1},
      {"irandom(0)", F_IRandom, {0.0}, 0.0, 2},
      {"irandom_range(7,7)", F_IRandomRange, {7.0, 7.0}, 7.0, 2},
  };
  // Each case reseeds. A zero bound or equal bounds fixes the result, so only the step count
  // differs between cases. For example, irandom(0) takes two steps, so the next raw output is
  // outputs[2].
  for (const Case& c : cases) {
    InitRandom(0);
    std::vector<RValue> cells;
    for (double v : c.args) cells.push_back(MakeReal(v));
    RValue result = MakeUndefined();
    c.routine(result, nullptr, nullptr, static_cast<int>(cells.size()), cells.data());
    EXPECT_EQ(result.kind, VALUE_REAL) << c.name;
    EXPECT_EQ(result.val, c.expected) << c.name;
    EXPECT_EQ(QJRandom(), outputs[c.steps]) << c.name;
  }
}

TEST_F(RandomBuiltins, RandomScalesTheDrawByItsArgument) {
  const std::vector<uint32_t> outputs = SeedZeroOutputs(2);
  // Each 32-bit output divided by 2^32 gives a fraction in [0, 1).
  const double u0 = outputs[0] * (1.0 / 4294967296.0);
  const double u1 = outputs[1] * (1.0 / 4294967296.0);
  EXPECT_DOUBLE_EQ(CallReal(F_Random, {10.0}), u0 * 10.0);
  // The bounds arrive reversed (9, 3). The span is 6 above the low bound 3, and the draw uses the
  // second output because random(10) already consumed the first.
  EXPECT_DOUBLE_EQ(CallReal(F_RandomRange, {9.0, 3.0}), u1 * 6.0 + 3.0);
  // The fast entries are replayed from a fresh seed and must match the same two draws. A negative
  // scale simply gives a negative product.
  InitRandom(0);
  EXPECT_DOUBLE_EQ(QJZSL_random(-5.0), u0 * -5.0);
  EXPECT_DOUBLE_EQ(QJZSL_random_range(3.0, 9.0), u1 * 6.0 + 3.0);
}

TEST_F(RandomBuiltins, IntegerRangesIncludeBothEnds) {
  std::set<double> irandomNeg, irandomRange, fastRange;
  // 400 draws make it overwhelmingly likely that each of the four values appears. Comparing the
  // sets exactly shows that both ends are included and nothing lies outside.
  for (int i = 0; i < 400; ++i) {
    irandomNeg.insert(CallReal(F_IRandom, {-3.0}));
    irandomRange.insert(CallReal(F_IRandomRange, {5.0, 2.0}));
    fastRange.insert(QJZSL_irandom_range(5, 2));
  }
  EXPECT_EQ(irandomNeg, (std::set<double>{-3, -2, -1, 0}));
  EXPECT_EQ(irandomRange, (std::set<double>{2, 3, 4, 5}));
  EXPECT_EQ(fastRange, (std::set<double>{2, 3, 4, 5}));
  // The fast irandom with a negative bound stays within [-3, 0].
  for (int i = 0; i < 100; ++i) {
    const int v = QJZSL_irandom(-3);
    EXPECT_GE(v, -3);
    EXPECT_LE(v, 0);
  }
}

TEST_F(RandomBuiltins, IRandomMatchesTheDrawModuloTheSpan) {
  InitRandom(0);
  // irandom(n) is the 63-bit draw modulo |n| + 1, negated for negative n. For example, n = 100
  // gives r % 101. irandom_range(10, 20) gives 10 + r % 11.
  const uint64_t r = Random_Draw63();
  InitRandom(0);
  EXPECT_EQ(CallReal(F_IRandom, {100.0}), static_cast<double>(r % 101));
  InitRandom(0);
  EXPECT_EQ(CallReal(F_IRandom, {-100.0}), -static_cast<double>(r % 101));
  InitRandom(0);
  EXPECT_EQ(CallReal(F_IRandomRange, {10.0, 20.0}), static_cast<double>(10 + r % 11));
}

// Extreme 64-bit bounds: |n| + 1 and |a - b| + 1 are formed without overflow; a span that wraps to 0 gives
// the low bound.
TEST_F(RandomBuiltins, ExtremeInt64Bounds) {
  // Only the sign is checked at INT64_MAX and INT64_MIN: results stay on the side of zero that the
  // bound gives.
  for (int i = 0; i < 50; ++i) {
    ArgList maxArg{MakeInt64(INT64_MAX)};
    RValue r1 = CallBuiltin(F_IRandom, maxArg);
    EXPECT_GE(r1.val, 0.0);
    ArgList minArg{MakeInt64(INT64_MIN)};
    RValue r2 = CallBuiltin(F_IRandom, minArg);
    EXPECT_LE(r2.val, 0.0);
  }
  ArgList full{MakeInt64(INT64_MIN), MakeInt64(INT64_MAX)};
  RValue r = CallBuiltin(F_IRandomRange, full);
  EXPECT_EQ(r.val, static_cast<double>(INT64_MIN));
  // The 32-bit fast entry behaves the same way over the full int range.
  EXPECT_EQ(QJZSL_irandom_range(INT_MIN, INT_MAX), INT_MIN);
  // Reversed bounds one apart must still give a value no lower than the smaller bound.
  ArgList reversed{MakeInt64(INT64_MAX), MakeInt64(INT64_MAX - 1)};
  for (int i = 0; i < 20; ++i) {
    RValue v = CallBuiltin(F_IRandomRange, reversed);
    EXPECT_GE(v.val, static_cast<double>(INT64_MAX - 1));
  }
}

TEST_F(RandomBuiltins, SeedsReadBack) {
  // set_seed returns 0. Reading -1 back as 4294967295 shows the seed is kept as an unsigned 32-bit
  // value.
  EXPECT_EQ(CallReal(F_RandomSetSeed, {-1.0}), 0.0);
  EXPECT_EQ(CallReal(F_RandomGetSeed, {}), 4294967295.0);
  EXPECT_EQ(CallReal(F_RandomSetSeed, {20000.0}), 0.0);
  // This is the same word-zero value the generator test checks after InitRandom(20000).
  EXPECT_EQ(state[0], 0x7FFFFF46u);
  EXPECT_EQ(CallReal(F_RandomGetSeed, {}), 20000.0);

  // randomize returns the seed it chose, and both get_seed and g_nRandSeed then report that value.
  const double seed = CallReal(F_Randomize, {});
  EXPECT_EQ(CallReal(F_RandomGetSeed, {}), seed);
  EXPECT_EQ(g_nRandSeed, static_cast<uint32_t>(seed));
}

TEST_F(RandomBuiltins, SeedFromTimeMixesBothHalves) {
  // lo = 0x00010002, hi = 0x00000003: (hi + lo) ^ rotl(lo, 16) = 0x00010005 ^ 0x00020001.
  EXPECT_EQ(Random_SeedFromTime(0x0000000300010002LL), 0x00010005u ^ 0x00020001u);
  // A zero time gives a zero seed.
  EXPECT_EQ(Random_SeedFromTime(0), 0u);
}

TEST_F(RandomBuiltins, UseOldVersionSelectsTheMask) {
  // 1 selects the old mask and a later seed change keeps it. Both 0 and -4 clear it, so a nonzero
  // argument alone does not select it.
  EXPECT_EQ(CallReal(F_RandomUseOldVersion, {1.0}), 0.0);
  EXPECT_TRUE(s_nRandomPoly);
  CallReal(F_RandomSetSeed, {5.0});
  EXPECT_TRUE(s_nRandomPoly);
  CallReal(F_RandomUseOldVersion, {0.0});
  EXPECT_FALSE(s_nRandomPoly);
  CallReal(F_RandomUseOldVersion, {-4.0});
  EXPECT_FALSE(s_nRandomPoly);
}

// With no arguments the result is real 0, and the next raw output is still outputs[0], so no step
// was taken.
TEST_F(RandomBuiltins, ChooseWithoutArgumentsIsZeroAndDrawsNothing) {
  const std::vector<uint32_t> outputs = SeedZeroOutputs(1);
  ArgList none;
  RValue result = CallBuiltin(F_Choose, none);
  EXPECT_EQ(result.kind, VALUE_REAL);
  EXPECT_EQ(result.val, 0.0);
  EXPECT_EQ(QJRandom(), outputs[0]);
}

// choose returns the chosen argument itself: a string shares its holder, an array its record.
TEST_F(RandomBuiltins, ChooseReturnsTheArgumentWithItsKind) {
  ArgList args{MakeUndefined(), MakeUndefined(), MakeReal(42.0)};
  // args[0] becomes a string, and writing index 0 through ARRAY_LVAL_RValue turns args[1] into an
  // array holding 7.
  QJCreateString(&args[0], "text");
  ARRAY_LVAL_RValue(&args[1], 0)->val = 7.0;
  RefString* holder = args[0].pRefString;
  RefDynamicArrayOfRValue* array = args[1].pRefArray;
  std::set<int> seen;
  // Sixty draws over three arguments make it overwhelmingly likely that all three get picked.
  for (int i = 0; i < 60; ++i) {
    RValue result = CallBuiltin(F_Choose, args);
    switch (KindOf(&result)) {
      case VALUE_STRING:
        EXPECT_EQ(result.pRefString, holder);
        // A count of 2 means both the argument and the result hold the string. Freeing the result
        // below brings it back to 1, which is checked after the loop.
        EXPECT_EQ(holder->m_refCount, 2);
        seen.insert(0);
        break;
      case VALUE_ARRAY:
        EXPECT_EQ(result.pRefArray, array);
        EXPECT_EQ(array->m_refCount, 2);
        seen.insert(1);
        break;
      case VALUE_REAL:
        EXPECT_EQ(result.val, 42.0);
        seen.insert(2);
        break;
      default:
        ADD_FAILURE() << "kind " << result.kind;
    }
    FREE_RValue(&result);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(holder->m_refCount, 1);

  // The fast entry takes an array of argument pointers. With one argument it must return that same
  // string holder.
  QJRValue fast{};
  fast.kind = VALUE_UNDEFINED;
  QJRValue* pointers[] = {static_cast<QJRValue*>(&args[0])};
  QJZSL_choose(fast, 1, pointers);
  EXPECT_EQ(fast.pRefString, holder);
  FREE_RValue(&fast);
}

TEST_F(RandomBuiltins, ChoosePicksTheDrawModuloTheCount) {
  const std::vector<uint32_t> outputs = SeedZeroOutputs(1);
  ArgList args{MakeReal(10), MakeReal(11), MakeReal(12), MakeReal(13), MakeReal(14)};
  RValue result = CallBuiltin(F_Choose, args);
  // With five arguments the pick is the first raw output modulo 5, so the result is 10 plus that
  // index.
  EXPECT_EQ(result.val, 10.0 + outputs[0] % 5);
}

}  // namespace
