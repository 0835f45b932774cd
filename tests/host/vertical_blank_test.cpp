// The vertical-blank wait on a fake clock whose blanks come every period (or never), and the presentation
// that does not wait twice when the swap itself waits for the blank.
#include "host/vertical_blank.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "host/gl_view.h"
#include "runner/run/main_loop.h"

namespace {

constexpr int64_t kPeriod = 16666;  // 60 Hz in whole microseconds, as the wait computes it

int64_t g_time = 0;
bool g_counting = true;
int g_sleeps = 0;

// Moves the fake time on; the counter follows it while blanks are counted.
void Advance(int64_t micros) {
  g_time += micros;
  if (g_counting) g_CurrVSync.store(static_cast<int32_t>(g_time / kPeriod), std::memory_order_relaxed);
}

const VBlankClock kFakeClock{[] {
                               Advance(50);  // every read of the clock costs a little time
                               return g_time;
                             },
                             [](int64_t micros) {
                               ++g_sleeps;
                               Advance(micros);
                             }};

class VBlankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_time = 0;
    g_counting = true;
    g_sleeps = 0;
    g_CurrVSync = 0;
    g_LastVSync = 0;
    g_DisplayRefresh = 60.0;
    VBlank_SetClock(&kFakeClock);
  }
  void TearDown() override {
    VBlank_SetClock(nullptr);
    g_DisplayRefresh = 60.0;
    g_UseSleepTiming = false;
    g_SyncInterval = 1;
  }
};

TEST_F(VBlankTest, NoBlanksReturnAtOnce) {
  Advance(kPeriod * 3);
  WaitForVBlank(0);
  EXPECT_EQ(g_time, kPeriod * 3) << "not even the clock is read";
  EXPECT_EQ(g_LastVSync, 0);
}

TEST_F(VBlankTest, TwoBlanksAreSleptThenSpunFor) {
  Advance(1000);
  WaitForVBlank(2);
  EXPECT_EQ(g_CurrVSync.load(), 2);
  EXPECT_EQ(g_LastVSync, 2);
  EXPECT_GE(g_time, 2 * kPeriod);
  EXPECT_LT(g_time, 2 * kPeriod + 100) << "the last blank is caught by spinning";
  EXPECT_EQ(g_sleeps, 1);
}

TEST_F(VBlankTest, AStoppedCounterEndsTheWaitAtTheCap) {
  g_counting = false;
  const struct {
    double rate;
    int n;
    int64_t cap;
  } cases[] = {{60.0, 1, 2 * kPeriod}, {60.0, 10, 100000}, {0.0, 1, 16000}, {-5.0, 3, 16000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.n << " blanks");
    g_DisplayRefresh = c.rate;
    const int64_t start = g_time;
    WaitForVBlank(c.n);
    EXPECT_GE(g_time - start, c.cap);
    EXPECT_LE(g_time - start, c.cap + 200);
    EXPECT_EQ(g_LastVSync, 0);
  }
}

// The swap blocks until the next blank; a wait for one blank before it would make that the blank after.
TEST_F(VBlankTest, ASwapThatWaitsForTheBlankIsNotWaitedForTwice) {
  g_SyncInterval = 1;
  g_UseSleepTiming = false;
  static std::vector<int64_t> presents;
  presents.clear();
  const auto swap = [] {
    Advance(kPeriod - g_time % kPeriod);
    presents.push_back(g_time);
  };
  for (int frame = 0; frame < 5; ++frame) {
    Advance(3000);  // the frame's work
    PresentFrame(swap, true);
  }
  ASSERT_EQ(presents.size(), 5u);
  for (size_t i = 1; i < presents.size(); ++i) EXPECT_EQ(presents[i] - presents[i - 1], kPeriod) << i;

  // A swap that does not wait leaves the wait to the soft counter: one blank per frame as well.
  presents.clear();
  const auto immediate = [] { presents.push_back(g_time); };
  for (int frame = 0; frame < 3; ++frame) {
    Advance(3000);
    PresentFrame(immediate, false);
  }
  for (size_t i = 1; i < presents.size(); ++i) EXPECT_NEAR(presents[i] - presents[i - 1], kPeriod, 100) << i;
}

TEST_F(VBlankTest, TheCounterThreadCountsAndTakesTheDisplayRate) {
  VBlank_SetClock(nullptr);
  g_DisplayRefresh = 0;
  VBlank_Start(0);
  EXPECT_EQ(g_DisplayRefresh, 60.0) << "a display without a rate counts at 60 Hz";
  VBlank_Start(1000);
  EXPECT_EQ(g_DisplayRefresh, 1000.0);
  const int32_t before = g_CurrVSync.load();
  for (int i = 0; i < 2000 && g_CurrVSync.load() < before + 3; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GE(g_CurrVSync.load(), before + 3);
  VBlank_Stop();
  EXPECT_FALSE(VBlank_Running());
}

}  // namespace
