#pragma once
// The gesture built-ins: setters and getters of the recognisers' thresholds (input/gestures.h). Times are
// taken and given in seconds and kept in whole microseconds; distances in inches, speeds in inches per
// second, angles in degrees. Setters store any value, zero and negative ones included, and leave the result
// as the caller preset it; getters answer reals.
#include "code/function_table.h"

MX_BUILTIN(F_GestureDragTime);
MX_BUILTIN(F_GestureDragDistance);
MX_BUILTIN(F_GestureFlickSpeed);
MX_BUILTIN(F_GestureDoubleTapTime);
MX_BUILTIN(F_GestureDoubleTapDistance);
MX_BUILTIN(F_GesturePinchDistance);
MX_BUILTIN(F_GesturePinchAngleTowards);
MX_BUILTIN(F_GesturePinchAngleAway);
MX_BUILTIN(F_GestureRotateTime);
MX_BUILTIN(F_GestureRotateAngle);
MX_BUILTIN(F_GestureTapCount);
MX_BUILTIN(F_GestureGetDragTime);
MX_BUILTIN(F_GestureGetDragDistance);
MX_BUILTIN(F_GestureGetFlickSpeed);
MX_BUILTIN(F_GestureGetDoubleTapTime);
MX_BUILTIN(F_GestureGetDoubleTapDistance);
MX_BUILTIN(F_GestureGetPinchDistance);
MX_BUILTIN(F_GestureGetPinchAngleTowards);
MX_BUILTIN(F_GestureGetPinchAngleAway);
MX_BUILTIN(F_GestureGetRotateTime);
MX_BUILTIN(F_GestureGetRotateAngle);
MX_BUILTIN(F_GestureGetTapCount);
