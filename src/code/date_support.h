#pragma once
// The date-time representation of the date built-ins and its calendar helpers. A date-time is a real: days
// since 30 December 1899 00:00, the fraction giving the time of day. Every produced value is made from a
// count of seconds since 1 January 1970 UTC with half a second added, so it never falls on a whole second.
#include <cstdint>
#include <ctime>

// 1 January 1970 00:00 UTC as a date-time, and the seconds of a day.
constexpr double DATE_EPOCH = 25569.0;
constexpr double DATE_SECONDS_PER_DAY = 86400.0;
static_assert(DATE_EPOCH == 25569.0 && DATE_SECONDS_PER_DAY == 86400.0);

// Whether y is a leap year (divisible by 4, and either not by 100 or by 400).
bool is_leap_year(int year);
// The days of month 1..12 of a year (0 for a month outside 1..12).
int DaysInMonth(int month, int year);
// True when year >= 1970, 1 <= month <= 12 and 1 <= day <= the days of that month.
bool date_is_valid(int day, int month, int year);
// 1 for 1 January: the days of the months before `month` plus `day`; 0 for a negative year.
int DayOfYear(int year, int month, int day);
// Seconds since the start of the year, 0-based; 0 for a negative year.
int64_t GetSecondOfYear(int year, int month, int day, int hour, int minute, int second);

// The UTC conversion from broken-down fields to seconds since 1970. Fields out of range are normalised (a
// month of 12 is January of the next year, a day of 0 the last day of the month before); years before
// 1970 count negatively. The fields are not changed.
int64_t _qjtimegm(const struct tm* fields);

// (t + 0.5) / 86400 + 25569.
double DateFromSeconds(int64_t seconds);
// The seconds of a date-time: (v - 25569) x 86400 truncated toward zero; INT64_MIN for NaN or a value
// outside the 64-bit range.
int64_t DateToSeconds(double value);

// Breaks seconds down in local time or UTC; false when the seconds cannot be broken down (also when the
// calendar year would not fit an int).
bool DateBreakDown(int64_t seconds, bool local, struct tm* out);
// Breaks a date-time down with the selected time zone (g_bLocalTime).
bool DateBreakDownValue(double value, struct tm* out);
