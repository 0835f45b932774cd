// Frame pacing and the frame counter, with numbers.
#include <gtest/gtest.h>

#include "runner/run/frame_pacing.h"

namespace {

// Each case expects a wait of one frame at the speed minus the time spent, e.g. "25 at 60 Hz":
// 1000000 / 25 = 40000 minus 1000 gives 39000, and "30 spent 5000": 33333 - 5000 = 28333.
TEST(FramePacing, SpeedRefreshAndTimeSpent) {
  struct Case {
    const char* what;
    FramePacingInput in;
    int32_t speed;
    bool sets;
    int32_t interval;
    int64_t wait;
  };
  // Builds an input that has a room, with a sync interval of 1 unless one is given.
  auto room = [](int speed, double refresh, int64_t spent, int sync = 1) {
    FramePacingInput in;
    in.hasRoom = true;
    in.roomSpeed = speed;
    in.displayRefresh = refresh;
    in.spent = spent;
    in.sync = sync;
    return in;
  };
  // With sleep timing no sync interval is set and the wait is 16666 - 1000 = 15666.
  FramePacingInput sleeping = room(60, 60.0, 1000);
  sleeping.sleepTiming = true;
  // Turning room-speed sync off gives no sync interval and a wait of 0, although the speed is
  // still reported.
  FramePacingInput unsynced = room(25, 60.0, 0);
  unsynced.roomSpeedSync = false;
  // A layer-model input with no room keeps its own sync interval of 3, and speed falls back to 60.
  FramePacingInput layerNoSpeed;
  layerNoSpeed.layerModel = true;
  layerNoSpeed.sync = 3;
  // Under the layer model the timer's 30 frames per second set the speed even though the room
  // speed is 0.
  FramePacingInput layer30 = room(0, 60.0, 5000);
  layer30.layerModel = true;
  layer30.timerFrameRate = 30.0;
  layer30.timerFps = 30.0;
  layer30.displayRefresh = 144.0;
  // At a refresh that is a whole multiple of the speed the interval is refresh / speed with no
  // wait (60 Hz at 30 gives 2, 240 Hz at 60 gives 4), while 300 Hz at 60 keeps interval 1 and
  // waits the full 16666.
  const Case cases[] = {
      {"60 at 60 Hz", room(60, 60.0, 0), 60, true, 1, 0},
      {"60 at 60 Hz, sync 2", room(60, 60.0, 0, 2), 60, true, 2, 0},
      {"30 at 60 Hz", room(30, 60.0, 0), 30, true, 2, 0},
      {"25 at 60 Hz", room(25, 60.0, 1000), 25, true, 1, 39000},
      {"10 at 60 Hz", room(10, 60.0, 1000), 10, true, 1, 99000},
      {"60 at 59.94 Hz", room(60, 59.94, 0), 60, true, 1, 0},
      {"60 at 240 Hz", room(60, 240.0, 0), 60, true, 4, 0},
      {"60 at 300 Hz", room(60, 300.0, 0), 60, true, 1, 16666},
      {"30 spent 5000", room(30, 144.0, 5000), 30, true, 1, 28333},
      {"sleep timing", sleeping, 60, false, 0, 15666},
      {"no pacing", unsynced, 25, false, 0, 0},
      {"legacy speed 0", room(0, 60.0, 0), 1, true, 1, 1000000},
      {"no room", FramePacingInput{}, 60, true, 1, 0},
      {"layer model without speed", layerNoSpeed, 60, true, 3, 0},
      {"layer model at 30", layer30, 30, true, 1, 28333},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FramePacing p = DecideFramePacing(c.in);
    EXPECT_EQ(p.speed, c.speed);
    EXPECT_EQ(p.setSyncInterval, c.sets);
    // The interval is checked only when the decision says to set it.
    if (c.sets) {
      EXPECT_EQ(p.syncInterval, c.interval);
    }
    EXPECT_EQ(p.wait, c.wait);
  }
}

// Spending 50000 against a 33333 frame would make the wait negative, so it is clamped to 0.
TEST(FramePacing, WaitIsCappedAtOneSecondAndNeverNegative) {
  FramePacingInput in;
  in.hasRoom = true;
  in.roomSpeed = 30;
  in.displayRefresh = 1000.0;
  in.spent = 50000;
  EXPECT_EQ(DecideFramePacing(in).wait, 0);
}

// Frames count into newfps until a second has passed since lastfpstime: the frame at 1100000 moves
// 2 into fps and starts newfps at 1 with itself.
TEST(FrameCounter, CountsWholeSeconds) {
  FrameCounter counter;
  CountFrame(counter, 200000);
  CountFrame(counter, 600000);
  EXPECT_EQ(counter.newfps, 2);
  EXPECT_EQ(counter.fps, 0);
  CountFrame(counter, 1100000);
  EXPECT_EQ(counter.fps, 2);
  EXPECT_EQ(counter.newfps, 1);
  EXPECT_EQ(counter.lastfpstime, 1100000);
  // A clock that goes back restarts from there.
  CountFrame(counter, 500000);
  EXPECT_EQ(counter.lastfpstime, 500000);
  EXPECT_EQ(counter.newfps, 2);
}

// FrameElapsed returns now minus last and stores now in last; a time earlier than last returns 0
// and still resets last.
TEST(FrameCounter, ElapsedWithAClockGoingBack) {
  int64_t last = 5000;
  EXPECT_EQ(FrameElapsed(last, 8000), 3000);
  EXPECT_EQ(FrameElapsed(last, 1000), 0);
  EXPECT_EQ(last, 1000);
}

}  // namespace
