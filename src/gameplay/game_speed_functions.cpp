/*
 * Converts script speed values to and from the frame rate of g_GameTimer. Setting takes a value
 * and a type, and a value of 0 switches the clock to frame rate 0 whatever the type. Reading
 * answers 0 whenever no positive rate is set.
 */
#include "gameplay/game_speed_functions.h"

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/error.h"
#include "core/timing.h"

namespace {
constexpr int kFramesPerSecond = 0, kMicrosecondsPerFrame = 1;
constexpr double kMicrosecondsPerSecond = 1000000.0;
}  // namespace

MX_BUILTIN(F_GameSetSpeed) {
  const double value = ArgReal(argc, args, 0);
  const int type = ArgInt32(argc, args, 1);
  if (value < 0) {
    // A negative value reports an error and leaves the clock untouched.
    Error_Show("game_set_speed() - game time can't run backwards", false);
    return;
  }
  if (value == 0) {
    g_GameTimer.SetFrameRate(0.0);
  } else if (type == kFramesPerSecond) {
    g_GameTimer.SetFrameRate(value);
  } else if (type == kMicrosecondsPerFrame) {
    // For example, 16666.67 microseconds per frame gives 1000000 / 16666.67, about 60 frames per
    // second. A type other than 0 or 1 changes nothing.
    g_GameTimer.SetFrameRate(kMicrosecondsPerSecond / value);
  }
}

// Registered with two arguments; only the type is read.
MX_BUILTIN(F_GameGetSpeed) {
  const int type = ArgInt32(argc, args, 0);
  // Written as a negated comparison so that a NaN rate also answers 0.
  if (!(g_GameTimer.frameRate > 0)) {
    Result_SetReal(result, 0.0);
    return;
  }
  const double fps = g_GameTimer.GetFPS();
  // Any type other than 0 answers microseconds per frame, here computed from the measured GetFPS.
  Result_SetReal(result, type == kFramesPerSecond ? fps : kMicrosecondsPerSecond / fps);
}
