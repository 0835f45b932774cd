#include "code/date_support.h"

#include <climits>

#include "code/date_time.h"
#include "core/float_to_int.h"

namespace {

constexpr int kDaysPerMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Division rounding toward negative infinity.
constexpr int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Leap years from year 1 up to and including y (negative counts for years before 1).
constexpr int64_t LeapYearsThrough(int64_t y) { return FloorDiv(y, 4) - FloorDiv(y, 100) + FloorDiv(y, 400); }

// Days from 1 January 1970 to 1 January of year y (negative before 1970).
constexpr int64_t DaysBeforeYear(int64_t y) {
  return 365 * (y - 1970) + LeapYearsThrough(y - 1) - LeapYearsThrough(1969);
}
static_assert(DaysBeforeYear(1970) == 0 && DaysBeforeYear(1971) == 365 && DaysBeforeYear(1973) == 1096 &&
              DaysBeforeYear(1969) == -365 && DaysBeforeYear(1900) == -25567);

bool IsLeap64(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Days of the months before month 0..11 of a year.
int64_t DaysBeforeMonth(int month0, bool leap) {
  int64_t days = 0;
  for (int m = 0; m < month0; ++m) days += kDaysPerMonth[m];
  if (leap && month0 > 1) ++days;
  return days;
}

}  // namespace

bool is_leap_year(int year) { return IsLeap64(year); }

int DaysInMonth(int month, int year) {
  if (month < 1 || month > 12) return 0;
  return kDaysPerMonth[month - 1] + ((month == 2 && is_leap_year(year)) ? 1 : 0);
}

bool date_is_valid(int day, int month, int year) {
  if (year < 0 || year < 1970) return false;
  if (month < 1 || month > 12) return false;
  return day >= 1 && day <= DaysInMonth(month, year);
}

int DayOfYear(int year, int month, int day) {
  if (year < 0 || month < 1 || month > 12) return 0;
  return static_cast<int>(DaysBeforeMonth(month - 1, is_leap_year(year))) + day;
}

int64_t GetSecondOfYear(int year, int month, int day, int hour, int minute, int second) {
  if (year < 0 || month < 1 || month > 12) return 0;
  const int64_t days = DaysBeforeMonth(month - 1, is_leap_year(year)) + day - 1;
  return days * 86400 + int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
}

int64_t _qjtimegm(const struct tm* fields) {
  // The month is brought into 0..11 first, carrying whole years, so the table is never read outside.
  int64_t year = int64_t{fields->tm_year} + 1900 + FloorDiv(fields->tm_mon, 12);
  const int month0 = static_cast<int>(fields->tm_mon - FloorDiv(fields->tm_mon, 12) * 12);
  const int64_t days = DaysBeforeYear(year) + DaysBeforeMonth(month0, IsLeap64(year));
  return (((days + fields->tm_mday) * 24 + fields->tm_hour) * 60 + fields->tm_min) * 60 + fields->tm_sec -
         86400;
}

double DateFromSeconds(int64_t seconds) {
  return (static_cast<double>(seconds) + 0.5) / DATE_SECONDS_PER_DAY + DATE_EPOCH;
}

int64_t DateToSeconds(double value) { return DoubleToInt64((value - DATE_EPOCH) * DATE_SECONDS_PER_DAY); }

bool DateBreakDown(int64_t seconds, bool local, struct tm* out) {
  const time_t t = static_cast<time_t>(seconds);
  if ((local ? localtime_r(&t, out) : gmtime_r(&t, out)) == nullptr) return false;
  // The calendar year must itself fit an int.
  return out->tm_year <= INT_MAX - 1900;
}

bool DateBreakDownValue(double value, struct tm* out) {
  return DateBreakDown(DateToSeconds(value), g_bLocalTime, out);
}
