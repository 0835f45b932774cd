#pragma once
// The runtime clock: wall-clock microseconds since Timing_Init, the precise frame wait, and the game's time
// base (CTimingSource).
#include <cstdint>

// The wall-clock time at Timing_Init in microseconds (g_TimingStart is the public copy read by seeding).
extern int64_t timing_start;
extern int64_t g_TimingStart;
// Milliseconds before a wait's deadline at which Timing_Sleep stops sleeping and spins (initially 10).
extern int32_t g_SleepMargin;
// The sleep margin was set on the command line ("-sleepmargin").
extern bool g_OverrideSleepMargin;

// Sets the clock base to now; called once, early in start-up.
void Timing_Init();
// Microseconds since the clock base.
int64_t Timing_Time();
// Waits t microseconds: returns at once for t <= 0, caps t at 3 s, sleeps up to g_SleepMargin before the
// deadline and spins for the rest (the spin also ends if the clock goes backwards).
void Timing_Sleep(long t);
void Timing_Wait(long t);

class CTimingSource {
 public:
  constexpr CTimingSource() = default;
  // total = 0, delta = 0, not paused; last = now at a fixed rate, else 0.
  void Reset();
  // Fixed rate in frames per second; 0 or below measures real time. Then Reset.
  void SetFrameRate(double fps);
  // Advances one frame: by the truncated frame length at a fixed rate, else by the measured time.
  void Update();
  // The fixed rate; else 1,000,000 / delta once a frame was measured; else 30.
  double GetFPS() const;

  int64_t total = 0;
  int64_t last = 0;
  bool paused = false;
  double frameRate = 0.0;
  int64_t delta = 0;
};

// The game's time base: measured (frame rate 0) until the runner sets the game speed.
extern CTimingSource g_GameTimer;
