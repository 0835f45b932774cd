/*
 * Alarm built-ins that read their arguments as 32-bit integers and reach the alarm timers only
 * through the calling instance.
 */
#include "gameplay/alarm_functions.h"

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "runner/instance/instance.h"

MX_BUILTIN(F_AlarmSet) {
  const int index = ArgInt32(argc, args, 0);
  const int value = ArgInt32(argc, args, 1);
  if (self != nullptr) self->SetTimer(index, value);
}

MX_BUILTIN(F_AlarmGet) {
  const int index = ArgInt32(argc, args, 0);
  // Without a calling instance the result is the real -1.
  Result_SetReal(result, self != nullptr ? self->GetTimer(index) : -1);
}
