/*
 * Exposes the gesture recognisers' thresholds to scripts as setter and getter built-ins, and
 * registers them by name. Each setter reads argument 0 and writes one global. Time setters turn
 * seconds into whole microseconds with Micros, and time getters turn them back with Seconds, so a
 * time round-trips only to microsecond precision. AddGestureFunctions walks kGestureFunctions and
 * passes each entry to Function_Add. No name is callable from scripts until that has run.
 */
#include "input/gesture_functions.h"

#include <cmath>
#include <iterator>

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "input/gestures.h"
#include "input/input_lifecycle.h"

namespace {
int64_t Micros(double seconds) { return static_cast<int64_t>(std::trunc(seconds * 1000000.0)); }
// Inverse of Micros for the getters: 160000 gives 0.16. It reproduces a setter's argument exactly
// only when that argument was a whole number of microseconds.
double Seconds(int64_t micros) { return static_cast<double>(micros) * 1e-6; }
}  // namespace

// Time setters convert through Micros because the recognisers compare these globals directly
// against differences of their int64_t timestamps.
MX_BUILTIN(F_GestureDragTime) { g_GestureDragTriggerTime = Micros(ArgReal(argc, args, 0)); }
MX_BUILTIN(F_GestureDragDistance) { g_GestureDragTriggerDistance = ArgFloat(argc, args, 0); }
MX_BUILTIN(F_GestureFlickSpeed) { g_GestureFlickTriggerSpeed = ArgFloat(argc, args, 0); }
MX_BUILTIN(F_GestureDoubleTapTime) { g_GestureDoubleTapTriggerTime = Micros(ArgReal(argc, args, 0)); }
MX_BUILTIN(F_GestureDoubleTapDistance) { g_GestureDoubleTapTriggerDistance = ArgFloat(argc, args, 0); }
MX_BUILTIN(F_GesturePinchDistance) { g_GesturePinchTriggerDistance = ArgFloat(argc, args, 0); }
MX_BUILTIN(F_GesturePinchAngleTowards) { g_GesturePinchPointAngleTowardsThreshold = ArgFloat(argc, args, 0); }
MX_BUILTIN(F_GesturePinchAngleAway) { g_GesturePinchPointAngleAwayThreshold = ArgFloat(argc, args, 0); }
MX_BUILTIN(F_GestureRotateTime) { g_GestureRotateTriggerTime = Micros(ArgReal(argc, args, 0)); }
MX_BUILTIN(F_GestureRotateAngle) { g_GestureRotateTriggerAngle = ArgFloat(argc, args, 0); }
// How the real argument becomes a flag is decided by ArgBool. The matching getter reports it back
// as 1.0 or 0.0.
MX_BUILTIN(F_GestureTapCount) { g_GestureUseTapCount = ArgBool(argc, args, 0); }

// Getters only fill result. Times come back in seconds, and the other values are stored floats
// widened to double, so a setter's 0.1 reads back as the float nearest 0.1.
MX_BUILTIN(F_GestureGetDragTime) { Result_SetReal(result, Seconds(g_GestureDragTriggerTime)); }
MX_BUILTIN(F_GestureGetDragDistance) { Result_SetReal(result, g_GestureDragTriggerDistance); }
MX_BUILTIN(F_GestureGetFlickSpeed) { Result_SetReal(result, g_GestureFlickTriggerSpeed); }
MX_BUILTIN(F_GestureGetDoubleTapTime) { Result_SetReal(result, Seconds(g_GestureDoubleTapTriggerTime)); }
MX_BUILTIN(F_GestureGetDoubleTapDistance) { Result_SetReal(result, g_GestureDoubleTapTriggerDistance); }
MX_BUILTIN(F_GestureGetPinchDistance) { Result_SetReal(result, g_GesturePinchTriggerDistance); }
MX_BUILTIN(F_GestureGetPinchAngleTowards) {
  Result_SetReal(result, g_GesturePinchPointAngleTowardsThreshold);
}
MX_BUILTIN(F_GestureGetPinchAngleAway) { Result_SetReal(result, g_GesturePinchPointAngleAwayThreshold); }
MX_BUILTIN(F_GestureGetRotateTime) { Result_SetReal(result, Seconds(g_GestureRotateTriggerTime)); }
MX_BUILTIN(F_GestureGetRotateAngle) { Result_SetReal(result, g_GestureRotateTriggerAngle); }
MX_BUILTIN(F_GestureGetTapCount) { Result_SetReal(result, g_GestureUseTapCount ? 1.0 : 0.0); }

namespace {
// Each entry holds a script name, a routine, an argument count and a flag passed to Function_Add
// unchanged. Setters declare one argument and getters none.
const BuiltinRegistration kGestureFunctions[] = {
    {"gesture_drag_time", F_GestureDragTime, 1, false},
    {"gesture_drag_distance", F_GestureDragDistance, 1, false},
    {"gesture_flick_speed", F_GestureFlickSpeed, 1, false},
    {"gesture_double_tap_time", F_GestureDoubleTapTime, 1, false},
    {"gesture_double_tap_distance", F_GestureDoubleTapDistance, 1, false},
    {"gesture_pinch_distance", F_GesturePinchDistance, 1, false},
    {"gesture_pinch_angle_towards", F_GesturePinchAngleTowards, 1, false},
    {"gesture_pinch_angle_away", F_GesturePinchAngleAway, 1, false},
    {"gesture_rotate_time", F_GestureRotateTime, 1, false},
    {"gesture_rotate_angle", F_GestureRotateAngle, 1, false},
    {"gesture_tap_count", F_GestureTapCount, 1, false},
    {"gesture_get_drag_time", F_GestureGetDragTime, 0, false},
    {"gesture_get_drag_distance", F_GestureGetDragDistance, 0, false},
    {"gesture_get_flick_speed", F_GestureGetFlickSpeed, 0, false},
    {"gesture_get_double_tap_time", F_GestureGetDoubleTapTime, 0, false},
    {"gesture_get_double_tap_distance", F_GestureGetDoubleTapDistance, 0, false},
    {"gesture_get_pinch_distance", F_GestureGetPinchDistance, 0, false},
    {"gesture_get_pinch_angle_towards", F_GestureGetPinchAngleTowards, 0, false},
    {"gesture_get_pinch_angle_away", F_GestureGetPinchAngleAway, 0, false},
    {"gesture_get_rotate_time", F_GestureGetRotateTime, 0, false},
    {"gesture_get_rotate_angle", F_GestureGetRotateAngle, 0, false},
    {"gesture_get_tap_count", F_GestureGetTapCount, 0, false},
};
}  // namespace

// Must run before scripts can look up any gesture_ name.
void AddGestureFunctions() {
  for (const BuiltinRegistration& r : kGestureFunctions) Function_Add(r.name, r.routine, r.argc, r.flag);
}
