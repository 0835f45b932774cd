#pragma once
// The time-zone setting of the date built-ins and of the current-date built-in variables.
#include <ctime>

// True: fields are read and made in the local time zone; false: in UTC. True at program start, changed only
// by date_set_timezone, never reset at game restart.
extern bool g_bLocalTime;

// The current time (the system clock's seconds) broken down with the selected time zone.
struct tm CurrentTimeToTM();
