// Microsecond clock, frame wait and timing sources.
#include "core/timing.h"

#include <sys/time.h>
#include <unistd.h>

int64_t timing_start = 0;
int64_t g_TimingStart = 0;
int32_t g_SleepMargin = 10;
bool g_OverrideSleepMargin = false;
constinit CTimingSource g_GameTimer;

namespace {
constexpr long kMaxSleep = 3000000;
constexpr double kMaxFrameLength = 1e15;  // about 31 years in microseconds

int64_t WallClockMicroseconds() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}
}  // namespace

void Timing_Init() {
  timing_start = WallClockMicroseconds();
  g_TimingStart = timing_start;
}

int64_t Timing_Time() { return WallClockMicroseconds() - timing_start; }

void Timing_Sleep(long t) {
  if (t <= 0) return;
  if (t > kMaxSleep) t = kMaxSleep;
  int64_t start = Timing_Time();
  // The margin is in milliseconds and becomes microseconds; with t = 15000 and margin 10 the sleep
  // lasts 5000 µs and the last 10 ms are spun, while a t at or under the margin skips the sleep
  // entirely.
  int64_t margin = g_SleepMargin > 0 ? static_cast<int64_t>(g_SleepMargin) * 1000 : 0;
  int64_t sleepFor = static_cast<int64_t>(t) - margin;
  if (sleepFor > 0) usleep(static_cast<useconds_t>(sleepFor));
  for (;;) {
    int64_t now = Timing_Time();
    // The deadline is measured from start, not from the end of the sleep, so an oversleep returns
    // at once and an early wake-up keeps spinning.
    if (now >= start + t || now < start) return;
  }
}

void Timing_Wait(long t) { Timing_Sleep(t); }

void CTimingSource::Reset() {
  total = 0;
  // At a fixed rate Update advances from last, so last starts at the current time; in measured
  // mode it starts at 0, so the first Update's delta is the whole time since Timing_Init.
  last = frameRate > 0 ? Timing_Time() : 0;
  delta = 0;
  paused = false;
}

void CTimingSource::SetFrameRate(double fps) {
  frameRate = fps;
  Reset();
}

void CTimingSource::Update() {
  int64_t now;
  if (frameRate > 0) {
    // A rate so low that the frame length leaves the 64-bit range gets the longest representable frame.
    double length = 1000000.0 / frameRate;
    now = last + (length < kMaxFrameLength ? static_cast<int64_t>(length) : static_cast<int64_t>(kMaxFrameLength));
  } else {
    now = Timing_Time();
  }
  delta = now - last;
  if (!paused) total += delta;
  last = now;
}

double CTimingSource::GetFPS() const {
  if (frameRate > 0) return frameRate;
  // A delta below 1 µs would divide by zero or give a negative rate, so those cases fall back to
  // 30.
  if (delta >= 1) return 1000000.0 / static_cast<double>(delta);
  return 30.0;
}
