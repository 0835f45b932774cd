#pragma once
// The date module's clock: the current calendar time, broken down in local time or UTC.
#include <ctime>

// True (the start value): dates are read and made in local time; false: in UTC.
extern bool g_bLocalTime;

// The current time (the system clock's seconds) broken down in local time when g_bLocalTime, else UTC.
struct tm CurrentTimeToTM();
