#pragma once
// How a frame paces itself: pure functions of their inputs, so the frame loop feeds them the clock and tests
// feed them numbers.
#include <cstdint>

struct FramePacingInput {
  bool layerModel = false;      // the game timer gives the speed
  double timerFrameRate = 0.0;  // the game timer's frame rate (0 or less: no game speed)
  double timerFps = 0.0;        // its frames per second
  bool hasRoom = false;
  int32_t roomSpeed = 0;        // the running room's speed (legacy model)
  int64_t spent = 0;            // microseconds the last frame took
  bool roomSpeedSync = true;    // pace frames to the game speed
  bool sleepTiming = false;     // a sleep-timing flag is set
  int32_t sync = 1;             // the configured swap interval
  double displayRefresh = 60.0;
};

struct FramePacing {
  int32_t speed = 60;              // the speed of this frame (and the room's corrected speed)
  bool setSyncInterval = false;    // the swap interval is chosen this frame
  int32_t syncInterval = 0;
  int64_t wait = 0;                // microseconds to wait
};

// Steps 3 to 6 of a frame: the speed, the wait (1,000,000 / speed less the time spent, single precision,
// capped at one second) and, when the display's refresh rate is within 0.1 of a whole multiple n <= 4 of the
// speed, the swap interval max(sync, n) instead of a wait.
FramePacing DecideFramePacing(const FramePacingInput& in);

// The frames-per-second count: `Fps` is the count of the last whole second.
struct FrameCounter {
  int64_t lastfpstime = 0;
  int32_t newfps = 0;
  int32_t fps = 0;
};
// Counts a frame ending at `now` (microseconds); a clock that went back restarts the second.
void CountFrame(FrameCounter& counter, int64_t now);
// The time since `lasttime`; a clock that went back makes lasttime `now` (and the time 0).
int64_t FrameElapsed(int64_t& lasttime, int64_t now);
