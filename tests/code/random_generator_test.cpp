// The WELL512 generator: load state, seeding, steps, masks and the 63-bit draw.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>

#include "code/random.h"
#include "seed_zero_fixture.h"

namespace {

// Copies every generator global: the 16 state words, the index, the seed and the old-mask
// selection.
struct GeneratorSnapshot {
  std::array<uint32_t, 16> words;
  int32_t index;
  uint32_t seed;
  bool poly;
};

GeneratorSnapshot Snapshot() {
  GeneratorSnapshot s{};
  for (int i = 0; i < 16; ++i) s.words[i] = state[i];
  s.index = g_RndIndex;
  s.seed = g_nRandSeed;
  s.poly = s_nRandomPoly;
  return s;
}

// Writes a snapshot back so draws continue exactly from where the snapshot was taken.
void Restore(const GeneratorSnapshot& s) {
  for (int i = 0; i < 16; ++i) state[i] = s.words[i];
  g_RndIndex = s.index;
  g_nRandSeed = s.seed;
  s_nRandomPoly = s.poly;
}

// Taken during static initialisation, before any test draws.
const GeneratorSnapshot kAtLoad = Snapshot();

// The sixteen state words expected both at load and after InitRandom(0), followed by the first
// four outputs they give.
constexpr std::array<uint32_t, 16> kSeedZeroWords = {0x26,   0xA2,   0x237,  0x762,  0x1842, 0x4F5D,
                                                     0x351,  0xAFB,  0x2402, 0x75BC, 0x809F, 0xA42C,
                                                     0x1844, 0x4F64, 0x368,  0xB46};
constexpr std::array<uint32_t, 4> kSeedZeroOutputs = {0xCF0C5FEC, 0xE6E40FCE, 0x4D8D590E, 0xEE447205};

class RandomGenerator : public SeedZeroFixture {};

TEST_F(RandomGenerator, StateAtLoadIsSeedZero) {
  EXPECT_EQ(kAtLoad.words, kSeedZeroWords);
  EXPECT_EQ(kAtLoad.index, 0);
  EXPECT_EQ(kAtLoad.seed, 0u);
  EXPECT_FALSE(kAtLoad.poly);

  // Replaying from the load snapshot, then again after InitRandom(0), shows the two starting
  // states give the same sequence.
  Restore(kAtLoad);
  for (uint32_t expected : kSeedZeroOutputs) EXPECT_EQ(QJRandom(), expected);

  InitRandom(0);
  EXPECT_EQ(Snapshot().words, kSeedZeroWords);
  for (uint32_t expected : kSeedZeroOutputs) EXPECT_EQ(QJRandom(), expected);
}

TEST_F(RandomGenerator, SeedingCopiesTheSignIntoWordZero) {
  // InitRandom returns the seed it was given. Word zero is checked exactly, and the other words
  // only to be below 65536.
  EXPECT_EQ(InitRandom(20000), 20000u);
  EXPECT_EQ(state[0], 0x7FFFFF46u);
  for (int i = 1; i < 16; ++i) EXPECT_LT(state[i], 65536u) << "word " << i;
  EXPECT_EQ(g_nRandSeed, 20000u);
  EXPECT_EQ(g_RndIndex, 0);
}

TEST_F(RandomGenerator, SameSeedSameSequence) {
  InitRandom(12345);
  // Forty outputs run past two full passes over the 16 state words, so the index wrapping is
  // covered.
  std::array<uint32_t, 40> first{};
  for (auto& w : first) w = QJRandom();
  InitRandom(12345);
  for (uint32_t w : first) EXPECT_EQ(QJRandom(), w);
}

// The two masks differ only in bit 2, which (a << 5) never has, so selecting the old mask cannot change an
// output: what is observable is the selected mask and that reseeding keeps it.
TEST_F(RandomGenerator, OldPolySelectionSurvivesReseeding) {
  EXPECT_EQ(Random_CurrentPoly(), 0xDA442D24u);
  ChangeToOldPoly(true);
  EXPECT_EQ(Random_CurrentPoly(), 0xDA442D20u);
  InitRandom(7);
  EXPECT_TRUE(s_nRandomPoly);
  InitRandom(0);
  for (uint32_t expected : kSeedZeroOutputs) EXPECT_EQ(QJRandom(), expected);
  // Clearing the selection restores the default mask for later tests.
  ChangeToOldPoly(false);
  EXPECT_EQ(Random_CurrentPoly(), 0xDA442D24u);
}

TEST_F(RandomGenerator, DerivedDrawsTakeOneStep) {
  // Each derived draw consumes one output. iQJRandom clears the top bit, fQJRandom scales the
  // fraction, and QJRandom(n) takes the modulo of |n|, so -7 and 7 give the same kind of result.
  EXPECT_EQ(static_cast<uint32_t>(iQJRandom()), kSeedZeroOutputs[0] & 0x7FFFFFFFu);
  EXPECT_DOUBLE_EQ(fQJRandom(10.0), kSeedZeroOutputs[1] * (1.0 / 4294967296.0) * 10.0);
  EXPECT_EQ(QJRandom(7), kSeedZeroOutputs[2] % 7u);
  EXPECT_EQ(QJRandom(-7), kSeedZeroOutputs[3] % 7u);
}

TEST_F(RandomGenerator, ZeroBoundsDoNotFaultAndStillStep) {
  // A zero bound returns 0 instead of dividing by zero, but still steps: one step here and two in
  // iScript_Random, so the next raw output is the fourth.
  EXPECT_EQ(QJRandom(0), 0u);
  EXPECT_EQ(iScript_Random(0), 0);  // two steps
  EXPECT_EQ(QJRandom(), kSeedZeroOutputs[3]);
}

TEST_F(RandomGenerator, Draw63CombinesTwoOutputs) {
  // The second output's low 31 bits become the high half and the first output is the low half, so
  // the result fits in 63 bits.
  const uint64_t expected =
      (static_cast<uint64_t>(kSeedZeroOutputs[1] & 0x7FFFFFFFu) << 32) | kSeedZeroOutputs[0];
  EXPECT_EQ(Random_Draw63(), expected);
  InitRandom(0);
  // iScript_Random(n) is the 63-bit draw modulo |n|, negated for negative n. For example, n = 1000
  // gives draw % 1000.
  EXPECT_EQ(iScript_Random(1000), static_cast<long long>(expected % 1000));
  InitRandom(0);
  EXPECT_EQ(iScript_Random(-1000), -static_cast<long long>(expected % 1000));
}

TEST_F(RandomGenerator, ExtremeBoundsStayInRange) {
  for (int k = 0; k < 200; ++k) {
    // |LLONG_MIN| does not fit in long long, so only the sign of the result is checked.
    const long long lo = iScript_Random(LLONG_MIN);
    EXPECT_LE(lo, 0);
    const long long hi = iScript_Random(LLONG_MAX);
    EXPECT_GE(hi, 0);
    EXPECT_LT(hi, LLONG_MAX);
    // Even at INT_MIN the unsigned result stays below 2^31.
    EXPECT_LT(QJRandom(INT_MIN), 0x80000000u);
  }
}

}  // namespace
