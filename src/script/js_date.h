#pragma once
// Date: time values are real milliseconds since 1 January 1970 UTC, and local time is UTC. The constructor,
// Date called as a function, now, UTC, parse and toISOString are natives here (native signature: result,
// this, other, argument count, arguments); the other Date.prototype methods raise "unimplemented function".
#include "core/rvalue.h"

class CInstance;
class QJObjectBase;

// The NaN of invalid times (set when Date is built).
extern double g_Nan;

// The largest magnitude of a time value.
inline constexpr double kJSDateMaxTime = 8.64e15;

// The date arithmetic, on reals. Field routines (TimeWithinDay, WeekDay, HourFromTime, MinFromTime,
// SecFromTime, msFromTime) give the non-negative remainder, so times before 1970 have ordinary fields.
namespace jsdate {
double Day(double t);
double TimeWithinDay(double t);
double DaysInYear(double y);
double DayFromYear(double y);
double TimeFromYear(double y);
// The largest year whose start is not after t (NaN for a time that is not finite).
double YearFromTime(double t);
double InLeapYear(double t);
double DayWithinYear(double t);
double MonthFromTime(double t);
double DateFromTime(double t);
double WeekDay(double t);
double LocalTime(double t);
double UTC(double t);
double HourFromTime(double t);
double MinFromTime(double t);
double SecFromTime(double t);
double msFromTime(double t);
double MakeTime(double hour, double min, double sec, double ms);
double MakeDay(double year, double month, double date);
double MakeDate(double day, double time);
double TimeClip(double t);
// The current time in whole seconds, as milliseconds.
double DateGetNow();
// The time value of a text in the form "YYYY-MM-DDTHH:MM:SS.mmm+HH:MM" (":mmm" too; the year may be "+YYYYYY"
// or "-YYYYYY", never "-000000"; an offset or "Z" may follow the minutes, seconds or milliseconds), read as
// far as it fits, then passed through TimeClip (NaN beyond the range of time values).
double ParseText(char const* text);
}  // namespace jsdate

// A new Date object holding the time value.
void JS_Date_create(RValue& result, double time);

void JS_Date_constructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_DateCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Date_now(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Date_UTC(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Date_parse(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Date_toISOString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
