/*
 * Implements frame pacing as pure functions. DecideFramePacing turns one frame's inputs into a
 * speed, a wait and a swap interval. CountFrame and FrameElapsed update timing state held by the
 * caller and handle a clock that moves backwards.
 */
#include "runner/run/frame_pacing.h"

#include <algorithm>
#include <cmath>

#include "core/float_to_int.h"

FramePacing DecideFramePacing(const FramePacingInput& in) {
  FramePacing out;
  bool swapRule = true;
  if (in.layerModel) {
    // Without a game speed, the speed is 60 and neither the wait nor the swap-interval rule
    // applies.
    if (in.timerFrameRate <= 0.0) {
      out.speed = 60;
      swapRule = false;
    } else {
      out.speed = DoubleToInt32(in.timerFps);
    }
  } else {
    out.speed = in.hasRoom ? std::max(in.roomSpeed, 1) : 60;
  }
  if (out.speed <= 0) out.speed = 1;
  if (!(in.layerModel && in.timerFrameRate <= 0.0)) {
    // For example, speed 60 and 5000 µs spent give about 16666.7 - 5000 = 11666 µs once truncated.
    float wait = 1000000.0f / static_cast<float>(out.speed) - static_cast<float>(in.spent);
    if (wait < 0.0f) wait = 0.0f;
    out.wait = std::min<int64_t>(static_cast<int64_t>(wait), 1000000);
  }
  if (!in.roomSpeedSync) {
    out.wait = 0;
    return out;
  }
  if (!in.sleepTiming) {
    out.setSyncInterval = true;
    out.syncInterval = in.sync;
    if (swapRule) {
      // For example, refresh 120 and speed 60 give r = 2 and distance 0, so the interval is
      // max(sync, 2) and the wait is 0. Refresh 144 gives 2.4, whose distance of 0.4 keeps the
      // wait.
      const float r = static_cast<float>(in.displayRefresh) / static_cast<float>(out.speed);
      const float f = std::floor(r);
      const float d = r - f;
      float n = f, distance = d;
      if (1.0f - d < d) {
        n = std::ceil(r);
        distance = 1.0f - d;
      }
      if (distance < 0.1f && static_cast<int32_t>(n) <= 4) {
        out.syncInterval = std::max(in.sync, static_cast<int32_t>(n));
        out.wait = 0;
      }
    }
  }
  return out;
}

void CountFrame(FrameCounter& counter, int64_t now) {
  if (now < counter.lastfpstime) counter.lastfpstime = now;
  if (now / 1000000 > counter.lastfpstime / 1000000) {
    counter.fps = counter.newfps;
    counter.lastfpstime = now;
    counter.newfps = 1;
  } else {
    ++counter.newfps;
  }
}

int64_t FrameElapsed(int64_t& lasttime, int64_t now) {
  if (now < lasttime) lasttime = now;
  return now - lasttime;
}
