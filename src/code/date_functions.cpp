// The date built-ins that make, validate, increment and read date-times, and the family's registration rows.
#include "code/date_functions.h"

#include <climits>
#include <ctime>

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/date_support.h"
#include "code/date_time.h"
#include "code/error.h"

// One row per built-in, in registration order: the script name, its function, its argument count
// and false.
const BuiltinRegistration g_DateFunctionRegistrations[DATE_FUNCTION_COUNT] = {
    {"date_current_datetime", F_DateCurrentDateTime, 0, false},
    {"date_current_date", F_DateCurrentDate, 0, false},
    {"date_current_time", F_DateCurrentTime, 0, false},
    {"date_create_datetime", F_DateCreateDateTime, 6, false},
    {"date_create_date", F_DateCreateDate, 3, false},
    {"date_create_time", F_DateCreateTime, 3, false},
    {"date_valid_datetime", F_DateValidDateTime, 6, false},
    {"date_valid_date", F_DateValidDate, 3, false},
    {"date_valid_time", F_DateValidTime, 3, false},
    {"date_inc_year", F_DateIncYear, 2, false},
    {"date_inc_month", F_DateIncMonth, 2, false},
    {"date_inc_week", F_DateIncWeek, 2, false},
    {"date_inc_day", F_DateIncDay, 2, false},
    {"date_inc_hour", F_DateIncHour, 2, false},
    {"date_inc_minute", F_DateIncMinute, 2, false},
    {"date_inc_second", F_DateIncSecond, 2, false},
    {"date_get_year", F_DateGetYear, 1, false},
    {"date_get_month", F_DateGetMonth, 1, false},
    {"date_get_week", F_DateGetWeek, 1, false},
    {"date_get_day", F_DateGetDay, 1, false},
    {"date_get_hour", F_DateGetHour, 1, false},
    {"date_get_minute", F_DateGetMinute, 1, false},
    {"date_get_second", F_DateGetSecond, 1, false},
    {"date_get_weekday", F_DateGetWeekday, 1, false},
    {"date_get_day_of_year", F_DateGetDayOfYear, 1, false},
    {"date_get_hour_of_year", F_DateGetHourOfYear, 1, false},
    {"date_get_minute_of_year", F_DateGetMinuteOfYear, 1, false},
    {"date_get_second_of_year", F_DateGetSecondOfYear, 1, false},
    {"date_year_span", F_DateYearSpan, 2, false},
    {"date_month_span", F_DateMonthSpan, 2, false},
    {"date_week_span", F_DateWeekSpan, 2, false},
    {"date_day_span", F_DateDaySpan, 2, false},
    {"date_hour_span", F_DateHourSpan, 2, false},
    {"date_minute_span", F_DateMinuteSpan, 2, false},
    {"date_second_span", F_DateSecondSpan, 2, false},
    {"date_compare_datetime", F_DateCompareDateTime, 2, false},
    {"date_compare_date", F_DateCompareDate, 2, false},
    {"date_compare_time", F_DateCompareTime, 2, false},
    {"date_date_of", F_DateDateOf, 1, false},
    {"date_time_of", F_DateTimeOf, 1, false},
    {"date_datetime_string", F_DateDateTimeString, 1, false},
    {"date_date_string", F_DateDateString, 1, false},
    {"date_time_string", F_DateTimeString, 1, false},
    {"date_days_in_month", F_DateDaysInMonth, 1, false},
    {"date_days_in_year", F_DateDaysInYear, 1, false},
    {"date_leap_year", F_DateLeapYear, 1, false},
    {"date_is_today", F_DateIsToday, 1, false},
    {"date_set_timezone", F_DateSetTimezone, 1, false},
    {"date_get_timezone", F_DateGetTimezone, 0, false},
};

namespace {

// ---- creating ----

void ResultCurrent(RValue& result) { Result_SetReal(result, DateFromSeconds(static_cast<int64_t>(time(nullptr)))); }

// Converts fields with the selected zone (daylight saving decided by the system in local time). A result of
// -1 is the fatal conversion error; suppressed, the value is still made from -1.
void ResultCreate(RValue& result, int yearField, int month, int day, int hour, int minute, int second) {
  // Zero-initialised, so the fields not set here, such as tm_wday, start at 0.
  struct tm fields {};
  fields.tm_year = yearField;
  // Script months run from 1 and tm_mon from 0.
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  // -1 lets mktime decide whether daylight saving applies in local time.
  fields.tm_isdst = -1;
  // g_bLocalTime selects the system local conversion; otherwise _qjtimegm is used.
  const int64_t seconds = g_bLocalTime ? static_cast<int64_t>(mktime(&fields)) : _qjtimegm(&fields);
  // The error is reported but execution continues, so the result is still made from -1 seconds.
  if (seconds == -1) QJError("%s", DATE_CONVERSION_ERROR);
  Result_SetReal(result, DateFromSeconds(seconds));
}

// The year field of a year: y - 1900. The int32 difference cannot overflow for y >= INT_MIN + 1900; below,
// the field is clamped (such a year cannot be converted anyway).
int YearField(int year) { return year < INT_MIN + 1900 ? INT_MIN : year - 1900; }

// ---- incrementing ----

enum class DateField { Year, Month, Day, Hour, Minute, Second };

// Adds to one field of the value's UTC fields and converts back with the UTC conversion; -1 when the value
// cannot be broken down or the field would leave the integer range.
double IncrementDate(double value, DateField field, int64_t amount) {
  struct tm fields {};
  // The value is broken down in UTC (false), matching the UTC conversion back at the end.
  if (!DateBreakDown(DateToSeconds(value), false, &fields)) return -1.0;
  int* target = nullptr;
  switch (field) {
    case DateField::Year: target = &fields.tm_year; break;
    case DateField::Month: target = &fields.tm_mon; break;
    case DateField::Day: target = &fields.tm_mday; break;
    case DateField::Hour: target = &fields.tm_hour; break;
    case DateField::Minute: target = &fields.tm_min; break;
    case DateField::Second: target = &fields.tm_sec; break;
  }
  // The sum is taken in 64 bits before the range check. A week count of 400000000 gives an amount
  // of 2.8e9, which exceeds INT_MAX, so the result is -1.
  const int64_t sum = int64_t{*target} + amount;
  if (sum < INT_MIN || sum > INT_MAX) return -1.0;
  *target = static_cast<int>(sum);
  // Out-of-range fields are left for the conversion to normalise. For example, tm_mon 11 + 1 gives
  // 12, which is read as January of the next year.
  return DateFromSeconds(_qjtimegm(&fields));
}

void ResultIncrement(RValue& result, int argc, RValue* args, DateField field, int64_t multiplier) {
  const double value = ArgReal(argc, args, 0);
  // The multiplier is applied in 64 bits, so weeks * 7 of a large int32 cannot overflow before
  // IncrementDate checks the sum.
  const int64_t amount = int64_t{ArgInt32(argc, args, 1)} * multiplier;
  Result_SetReal(result, IncrementDate(value, field, amount));
}

// ---- reading fields ----

// The value of argument 0 broken down with the selected zone.
bool ArgFields(int argc, RValue* args, struct tm* fields) { return DateBreakDownValue(ArgReal(argc, args, 0), fields); }

// Turns the broken-down year offset back into a calendar year. For example, a tm_year of 124 reads
// as 2024.
int YearOf(const struct tm& f) { return f.tm_year + 1900; }  // tm_year is at most INT_MAX - 1900

template <typename Read>
void ResultField(RValue& result, int argc, RValue* args, double failure, Read read) {
  struct tm fields {};
  // Each built-in picks its own failure value: -1 for most readers, 0 for the position-in-year
  // readers, and 365 for days-in-year.
  Result_SetReal(result, ArgFields(argc, args, &fields) ? read(fields) : failure);
}

int64_t SecondOfYear(const struct tm& f) {
  // The tm fields are turned back to a 1-based month and a calendar year before the count.
  return GetSecondOfYear(YearOf(f), f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec);
}

}  // namespace

// All three built-ins return the same full current date-time, date part and time part together.
MX_BUILTIN(F_DateCurrentDateTime) { ResultCurrent(result); }
MX_BUILTIN(F_DateCurrentDate) { ResultCurrent(result); }
MX_BUILTIN(F_DateCurrentTime) { ResultCurrent(result); }

MX_BUILTIN(F_DateCreateDateTime) {
  const int year = ArgInt32(argc, args, 0);
  // Unlike date_create_date, years below 1900 map to field 0, so 1850 is made as 1900.
  ResultCreate(result, year < 1900 ? 0 : year - 1900, ArgInt32(argc, args, 1), ArgInt32(argc, args, 2),
               ArgInt32(argc, args, 3), ArgInt32(argc, args, 4), ArgInt32(argc, args, 5));
}

MX_BUILTIN(F_DateCreateDate) {
  // YearField guards the year - 1900 subtraction against int32 overflow.
  ResultCreate(result, YearField(ArgInt32(argc, args, 0)), ArgInt32(argc, args, 1), ArgInt32(argc, args, 2), 0,
               0, 0);
}

// Year, month and day fields 0: 31 December 1899 after normalisation.
MX_BUILTIN(F_DateCreateTime) {
  // The time arguments go straight into the hour, minute and second fields.
  ResultCreate(result, 0, 1, 0, ArgInt32(argc, args, 0), ArgInt32(argc, args, 1), ArgInt32(argc, args, 2));
}

namespace {
bool TimeIsValid(int hour, int minute, int second) {
  // 23:59:59 is the latest valid time, so a second of 60 is rejected.
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}
}  // namespace

MX_BUILTIN(F_DateValidDateTime) {
  // date_is_valid takes day, month and year, so the arguments are passed in reverse order.
  const bool valid = date_is_valid(ArgInt32(argc, args, 2), ArgInt32(argc, args, 1), ArgInt32(argc, args, 0)) &&
                     TimeIsValid(ArgInt32(argc, args, 3), ArgInt32(argc, args, 4), ArgInt32(argc, args, 5));
  Result_SetReal(result, valid ? 1.0 : 0.0);
}

MX_BUILTIN(F_DateValidDate) {
  const bool valid = date_is_valid(ArgInt32(argc, args, 2), ArgInt32(argc, args, 1), ArgInt32(argc, args, 0));
  Result_SetReal(result, valid ? 1.0 : 0.0);
}

MX_BUILTIN(F_DateValidTime) {
  const bool valid = TimeIsValid(ArgInt32(argc, args, 0), ArgInt32(argc, args, 1), ArgInt32(argc, args, 2));
  Result_SetReal(result, valid ? 1.0 : 0.0);
}

MX_BUILTIN(F_DateIncYear) { ResultIncrement(result, argc, args, DateField::Year, 1); }
MX_BUILTIN(F_DateIncMonth) { ResultIncrement(result, argc, args, DateField::Month, 1); }
// A week is 7 added to the day field.
MX_BUILTIN(F_DateIncWeek) { ResultIncrement(result, argc, args, DateField::Day, 7); }
MX_BUILTIN(F_DateIncDay) { ResultIncrement(result, argc, args, DateField::Day, 1); }
MX_BUILTIN(F_DateIncHour) { ResultIncrement(result, argc, args, DateField::Hour, 1); }
MX_BUILTIN(F_DateIncMinute) { ResultIncrement(result, argc, args, DateField::Minute, 1); }
MX_BUILTIN(F_DateIncSecond) { ResultIncrement(result, argc, args, DateField::Second, 1); }

MX_BUILTIN(F_DateGetYear) {
  ResultField(result, argc, args, -1.0, [](const struct tm& f) { return double(YearOf(f)); });
}
MX_BUILTIN(F_DateGetMonth) {
  ResultField(result, argc, args, -1.0, [](const struct tm& f) { return double(f.tm_mon + 1); });
}
MX_BUILTIN(F_DateGetWeek) {
  ResultField(result, argc, args, -1.0,
              [](const struct tm& f) { return double(DayOfYear(YearOf(f), f.tm_mon + 1, f.tm_mday) / 7); });
}
MX_BUILTIN(F_DateGetDay) {
  ResultField(result, argc, args, -1.0, [](const struct tm& f) { return double(f.tm_mday); });
}
MX_BUILTIN(F_DateGetHour) {
  ResultField(result, argc, args, -1.0, [](const struct tm& f) { return double(f.tm_hour); });
}
MX_BUILTIN(F_DateGetMinute) {
  ResultField(result, argc, args, -1.0, [](const struct tm& f) { return double(f.tm_min); });
}
MX_BUILTIN(F_DateGetSecond) {
  ResultField(result, argc, args, -1.0, [](const struct tm& f) { return double(f.tm_sec); });
}
MX_BUILTIN(F_DateGetWeekday) {
  ResultField(result, argc, args, -1.0, [](const struct tm& f) { return double(f.tm_wday); });
}
MX_BUILTIN(F_DateGetDayOfYear) {
  ResultField(result, argc, args, 0.0,
              [](const struct tm& f) { return double(DayOfYear(YearOf(f), f.tm_mon + 1, f.tm_mday)); });
}
MX_BUILTIN(F_DateGetHourOfYear) {
  // Integer division truncates, so second 7199 of the year gives hour 1.
  ResultField(result, argc, args, 0.0, [](const struct tm& f) { return double(SecondOfYear(f) / 3600); });
}
MX_BUILTIN(F_DateGetMinuteOfYear) {
  ResultField(result, argc, args, 0.0, [](const struct tm& f) { return double(SecondOfYear(f) / 60); });
}
MX_BUILTIN(F_DateGetSecondOfYear) {
  ResultField(result, argc, args, 0.0, [](const struct tm& f) { return double(SecondOfYear(f)); });
}

MX_BUILTIN(F_DateDaysInMonth) {
  ResultField(result, argc, args, 0.0, [](const struct tm& f) { return double(DaysInMonth(f.tm_mon + 1, YearOf(f))); });
}
MX_BUILTIN(F_DateDaysInYear) {
  ResultField(result, argc, args, 365.0, [](const struct tm& f) { return is_leap_year(YearOf(f)) ? 366.0 : 365.0; });
}
MX_BUILTIN(F_DateLeapYear) {
  ResultField(result, argc, args, -1.0, [](const struct tm& f) { return is_leap_year(YearOf(f)) ? 1.0 : 0.0; });
}

MX_BUILTIN(F_DateIsToday) {
  ResultField(result, argc, args, 0.0, [](const struct tm& f) {
    // The argument matches today only when its year, month and day of the year equal those of the
    // current time's fields.
    const struct tm now = CurrentTimeToTM();
    return (f.tm_year == now.tm_year && f.tm_mon == now.tm_mon && f.tm_yday == now.tm_yday) ? 1.0 : 0.0;
  });
}

MX_BUILTIN(F_DateSetTimezone) {
  // 0 selects local time and any other value selects UTC. The result is always 0.
  g_bLocalTime = ArgInt32(argc, args, 0) == 0;
  Result_SetReal(result, 0.0);
}

// 0 for local time and 1 for UTC, matching the values date_set_timezone accepts.
MX_BUILTIN(F_DateGetTimezone) { Result_SetReal(result, g_bLocalTime ? 0.0 : 1.0); }
