/*
 * Checks the microsecond clock, the waits built on it, and CTimingSource frame timing. Timing_Init
 * fixes the base that Timing_Time measures from. Waits longer than g_SleepMargin are expected to
 * make a platform sleep, while the waits checked within the margin or at zero or less make none.
 * The tests tell these apart by counting voluntary context switches. The fixture resets the shared
 * margin to 10 both before and after each test, because several tests lower it.
 */
#include "core/timing.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {
// Voluntary context switches of the calling thread: a platform sleep makes one, a spin makes none.
long VoluntarySwitches() {
  rusage usage{};
  // RUSAGE_THREAD counts only this thread, so sleeps elsewhere in the process do not disturb the
  // count.
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

class Timing : public testing::Test {
 protected:
  void SetUp() override {
    Timing_Init();
    g_SleepMargin = 10;
  }
  void TearDown() override { g_SleepMargin = 10; }
};
}  // namespace

TEST_F(Timing, ClockStartsAtInit) {
  EXPECT_EQ(g_TimingStart, timing_start);
  EXPECT_GT(timing_start, 1500000000LL * 1000000);  // wall-clock microseconds
  int64_t a = Timing_Time();
  EXPECT_GE(a, 0);
  EXPECT_LT(a, 10000000) << "measured from the base, not from the epoch";
}

TEST_F(Timing, ZeroAndNegativeWaitsReturnWithoutSleeping) {
  // With no margin, any platform sleep would be counted, so these waits must return before
  // reaching one.
  g_SleepMargin = 0;
  long before = VoluntarySwitches();
  Timing_Sleep(0);
  Timing_Sleep(-5);
  Timing_Wait(-1000000);
  EXPECT_EQ(VoluntarySwitches(), before);
}

TEST_F(Timing, WaitWithinTheMarginSpinsWithoutSleeping) {
  long before = VoluntarySwitches();
  int64_t start = Timing_Time();
  // Timing_Sleep takes microseconds here, unlike CThread::Sleep's milliseconds.
  Timing_Sleep(8000);
  EXPECT_GE(Timing_Time() - start, 8000);
  EXPECT_EQ(VoluntarySwitches(), before) << "8,000 us is inside the 10 ms margin: no platform sleep";
}

TEST_F(Timing, WaitBeyondTheMarginSleepsFirst) {
  g_SleepMargin = 0;
  long before = VoluntarySwitches();
  int64_t start = Timing_Time();
  Timing_Wait(8000);
  EXPECT_GE(Timing_Time() - start, 8000);
  EXPECT_GT(VoluntarySwitches(), before);
}

TEST_F(Timing, LongWaitIsCappedAtThreeSeconds) {
  g_SleepMargin = 0;
  int64_t start = Timing_Time();
  // The upper bound of 4.9 s leaves slack for scheduling but rules out the full 5 s wait.
  Timing_Sleep(5000000);
  int64_t elapsed = Timing_Time() - start;
  EXPECT_GE(elapsed, 3000000);
  EXPECT_LT(elapsed, 4900000) << "a 5 s request waits about 3 s";
}

TEST(TimingSource, FixedRateAddsTruncatedFrameLength) {
  CTimingSource source;
  source.SetFrameRate(60);
  int64_t start = source.last;
  // Each fixed frame adds 1,000,000 / 60 = 16,666.67 truncated to 16,666, so 60 frames total
  // 999,960, not a full second.
  for (int i = 0; i < 60; ++i) source.Update();
  EXPECT_EQ(source.delta, 16666);
  EXPECT_EQ(source.total, 999960);
  EXPECT_EQ(source.last, start + 999960) << "a fixed-rate source never reads the clock";
  EXPECT_EQ(source.GetFPS(), 60.0);

  source.paused = true;
  source.Update();
  EXPECT_EQ(source.total, 999960) << "paused frames add nothing";
  EXPECT_EQ(source.delta, 16666);

  source.SetFrameRate(30);
  // Changing the rate resets total, delta and paused.
  EXPECT_EQ(source.total, 0);
  EXPECT_EQ(source.delta, 0);
  EXPECT_FALSE(source.paused);
  source.Update();
  // 1,000,000 / 30 = 33,333 after truncation.
  EXPECT_EQ(source.total, 33333);
}

TEST(TimingSource, MeasuredSourceFollowsTheClock) {
  Timing_Init();
  CTimingSource source;
  source.SetFrameRate(0);
  // A rate of 0 makes a measured source whose last time starts at 0, the clock base.
  EXPECT_EQ(source.last, 0);
  // Until a frame has been measured, GetFPS answers 30; afterwards it answers 1,000,000 / delta.
  EXPECT_EQ(source.GetFPS(), 30.0) << "no frame measured yet";
  Timing_Sleep(2000);
  source.Update();
  EXPECT_GE(source.delta, 2000) << "the first update measures from the clock base";
  EXPECT_EQ(source.total, source.delta);
  EXPECT_DOUBLE_EQ(source.GetFPS(), 1000000.0 / static_cast<double>(source.delta));
  source.SetFrameRate(-1);
  EXPECT_EQ(source.GetFPS(), 30.0);
}

TEST(TimingSource, TinyRateDoesNotOverflow) {
  CTimingSource source;
  // 1,000,000 / 1e-30 far exceeds any int64, yet the frame must still add a positive delta.
  source.SetFrameRate(1e-30);
  source.Update();
  EXPECT_GT(source.delta, 0);
  EXPECT_EQ(source.total, source.delta);
}

TEST(TimingSource, GameTimerStartsMeasured) {
  // The global game timer starts as a measured source (rate 0) and unpaused.
  EXPECT_EQ(g_GameTimer.frameRate, 0.0);
  EXPECT_FALSE(g_GameTimer.paused);
}
