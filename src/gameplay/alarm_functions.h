#pragma once
// alarm_set(index, value) and alarm_get(index) on the calling instance.
#include "code/function_table.h"

// Sets alarm index (0..11) of self; other indices, or no calling instance, change nothing. No result.
MX_BUILTIN(F_AlarmSet);
// Alarm index of self; -1 outside 0..11 or without a calling instance.
MX_BUILTIN(F_AlarmGet);
