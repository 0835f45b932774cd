// Built-in variables of the clock: milliseconds since start-up and the fields of the calendar time.
#include "code/builtin_code_variables.h"
#include "code/date_time.h"
#include "core/timing.h"

// The division is done on integers before the conversion, so 1234567 gives 1234.
MX_GETVAR(GV_CurrentTime) { (void)self, (void)arrayIndex; return ResultReal(out, static_cast<double>(Timing_Time() / 1000)); }
// tm_year counts years from 1900, so 1900 is added back.
MX_GETVAR(GV_CurrentYear) { (void)self, (void)arrayIndex; return ResultReal(out, CurrentTimeToTM().tm_year + 1900); }
// tm_mon runs 0 to 11; adding 1 gives 1 to 12.
MX_GETVAR(GV_CurrentMonth) { (void)self, (void)arrayIndex; return ResultReal(out, CurrentTimeToTM().tm_mon + 1); }
// tm_mday already runs from 1, so it is passed on unchanged.
MX_GETVAR(GV_CurrentDay) { (void)self, (void)arrayIndex; return ResultReal(out, CurrentTimeToTM().tm_mday); }
// tm_wday counts from 0 for Sunday and is passed on unchanged.
MX_GETVAR(GV_CurrentWeekday) { (void)self, (void)arrayIndex; return ResultReal(out, CurrentTimeToTM().tm_wday); }
MX_GETVAR(GV_CurrentHour) { (void)self, (void)arrayIndex; return ResultReal(out, CurrentTimeToTM().tm_hour); }
MX_GETVAR(GV_CurrentMinute) { (void)self, (void)arrayIndex; return ResultReal(out, CurrentTimeToTM().tm_min); }
MX_GETVAR(GV_CurrentSecond) { (void)self, (void)arrayIndex; return ResultReal(out, CurrentTimeToTM().tm_sec); }
