// The date built-ins, run in two time zones: UTC and one with an offset and daylight saving.
#include "code/date_functions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "support/builtin_call.h"
#include "code/date_support.h"
#include "code/date_time.h"
#include "code/error.h"

namespace {

// A TZ value to run under, with the offsets a test subtracts to turn a local hour into a UTC hour.
struct Zone {
  const char* tz;
  int summerOffsetHours;  // local minus UTC in June
  int winterOffsetHours;  // local minus UTC in January
};

// Berlin gives 2 hours in June and 1 in January (summer and winter time), while UTC gives 0 in
// both.
const Zone kZones[] = {{"UTC", 0, 0}, {"Europe/Berlin", 2, 1}};

// Lets gtest print the parameter as its zone name.
void PrintTo(const Zone& zone, std::ostream* os) { *os << zone.tz; }

// Selects a time zone for the process for the duration of a test and restores the previous one.
class DateFunctions : public ::testing::TestWithParam<Zone> {
 protected:
  // The old TZ is saved before setenv. tzset makes the C library's local-time conversion pick up
  // the new zone, and each test starts in local mode.
  void SetUp() override {
    const char* old = getenv("TZ");
    hadTz_ = old != nullptr;
    if (hadTz_) oldTz_ = old;
    setenv("TZ", GetParam().tz, 1);
    tzset();
    g_bLocalTime = true;
  }
  // Restores or removes TZ as it was found, and clears the error flags that the fatal-error test
  // sets.
  void TearDown() override {
    if (hadTz_) {
      setenv("TZ", oldTz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
    g_bLocalTime = true;
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
  }
  // Argument 1 selects UTC and 0 selects local time; TimeZoneSetting checks this mapping.
  static void UseUtc() { CallReal(F_DateSetTimezone, {1}); }
  static void UseLocal() { CallReal(F_DateSetTimezone, {0}); }

 private:
  bool hadTz_ = false;
  std::string oldTz_;
};

double Get(BuiltinRoutine routine, double value) { return CallReal(routine, {value}); }

// Returns the built-in's string, or a marker that can never equal a date text. FREE_RValue
// releases the returned string either way.
std::string Text(BuiltinRoutine routine, double value) {
  ArgList args{MakeReal(value)};
  RValue r = CallBuiltin(routine, args);
  std::string out = r.kind == VALUE_STRING && r.pRefString ? r.pRefString->m_thing : "<not a string>";
  FREE_RValue(&r);
  return out;
}

// The date-time values of the UTC fields the tests use, worked out apart from the code under test: days
// since 30 December 1899 by the civil calendar (proleptic Gregorian), plus the time of day, plus the half
// second every made value carries, as (seconds since 1970 + 0.5) / 86400 + 25569 in doubles.
struct UtcRow {
  int y, mo, d, h, mi, s;
  double value;
};
// Example: 1 January 2000 is 946684800 seconds after 1970, which is 10957 days. 10957 + 25569 =
// 36526, plus 0.5/86400 ≈ 0.000005787, gives 36526.000005787035. Row 1900-01-01 gives 2 because
// day 0 is 30 December 1899.
constexpr UtcRow kUtcDates[] = {
    {-4, 6, 10, 12, 0, 0, -695259.499994213},
    {1870, 6, 1, 0, 0, 0, -10803.999994212965},
    {1900, 1, 1, 0, 0, 0, 2.00000578703839},
    {1970, 6, 1, 0, 0, 0, 25720.00000578704},
    {1999, 12, 15, 0, 0, 0, 36509.000005787035},
    {2000, 1, 1, 0, 0, 0, 36526.000005787035},
    {2000, 1, 15, 0, 0, 0, 36540.000005787035},
    {2000, 2, 27, 0, 0, 0, 36583.000005787035},
    {2000, 2, 29, 0, 0, 0, 36585.000005787035},
    {2000, 3, 5, 0, 0, 0, 36590.000005787035},
    {2000, 6, 15, 10, 0, 0, 36692.416672453706},
    {2000, 6, 15, 12, 0, 0, 36692.500005787035},
    {2000, 12, 1, 0, 0, 0, 36861.000005787035},
    {2000, 12, 15, 0, 0, 0, 36875.000005787035},
    {2000, 12, 15, 8, 0, 0, 36875.33333912037},
    {2000, 12, 31, 23, 59, 0, 36891.999311342595},
    {2001, 1, 1, 0, 0, 0, 36892.000005787035},
    {2001, 1, 1, 0, 1, 1, 36892.00071180556},
    {2001, 1, 1, 23, 0, 0, 36892.95833912037},
    {2001, 1, 2, 1, 0, 0, 36893.041672453706},
    {2001, 1, 15, 8, 0, 0, 36906.33333912037},
    {2001, 1, 31, 0, 0, 0, 36922.000005787035},
    {2001, 2, 3, 4, 5, 6, 36925.17021412037},
    {2001, 3, 1, 0, 0, 0, 36951.000005787035},
    {2001, 3, 3, 0, 0, 0, 36953.000005787035},
    {2002, 2, 15, 0, 0, 0, 37302.000005787035},
    {2004, 1, 31, 0, 0, 0, 38017.000005787035},
    {2004, 3, 2, 0, 0, 0, 38048.000005787035},
    {2021, 3, 27, 12, 0, 0, 44282.500005787035},
    {2021, 3, 28, 12, 0, 0, 44283.500005787035},
};

// The value of UTC fields from the table (a test failure and NaN for fields it does not hold).
double UtcDate(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  // Linear search for an exact field match. ADD_FAILURE does not stop the test, and the NaN it
  // returns makes any comparison with it fail.
  for (const UtcRow& r : kUtcDates) {
    if (r.y == y && r.mo == mo && r.d == d && r.h == h && r.mi == mi && r.s == s) return r.value;
  }
  ADD_FAILURE() << "no table value for " << y << "-" << mo << "-" << d << " " << h << ":" << mi << ":" << s;
  return std::nan("");
}

}  // namespace

// The zone names begin with different letters, so the first letter is enough to name each
// instance.
INSTANTIATE_TEST_SUITE_P(Zones, DateFunctions, ::testing::ValuesIn(kZones),
                         [](const ::testing::TestParamInfo<Zone>& info) {
                           return std::string(info.param.tz[0] == 'U' ? "Utc" : "Berlin");
                         });

// 1 January 1970 gives exactly 25569 + 0.5/86400, and each field reads back. A time-only value has
// date part 1, which is 31 December 1899, so 12:00 gives 1.5 plus the half second. Years before
// 1900 take year field 0, which gives 1 January 1900 (value 2.0000058).
TEST_P(DateFunctions, CreateInUtcCarriesTheHalfSecondAndReadsBack) {
  UseUtc();
  const double epoch = CallReal(F_DateCreateDateTime, {1970, 1, 1, 0, 0, 0});
  EXPECT_NEAR(epoch, 25569.00000578704, 1e-11);
  EXPECT_EQ(epoch, 25569.0 + 0.5 / 86400.0);
  // A value this close to 25569 still counts days from 1899 (not from 1970).
  EXPECT_EQ(Get(F_DateGetYear, epoch), 1970);
  EXPECT_EQ(Get(F_DateGetDay, epoch), 1);
  EXPECT_EQ(Get(F_DateGetYear, CallReal(F_DateCreateDateTime, {1970, 1, 2, 0, 0, 0})), 1970);
  EXPECT_NEAR(CallReal(F_DateCreateTime, {12, 0, 0}), 1.5 + 0.5 / 86400.0, 1e-10) << "31 December 1899, 12:00";
  EXPECT_EQ(CallReal(F_DateCreateDateTime, {2001, 2, 3, 4, 5, 6}), UtcDate(2001, 2, 3, 4, 5, 6));
  EXPECT_EQ(CallReal(F_DateCreateDateTime, {1850, 1, 1, 0, 0, 0}), UtcDate(1900, 1, 1))
      << "a year before 1900 takes the year field 0";
}

// 29 February 2000 is day 31 + 29 = 60 of the year and a Tuesday, with weekday 0 for Sunday. Month
// 13 becomes January of the next year, and month 0 December of the year before. In 2001, Sunday 7
// January starts week 1 and the Saturday before is week 0.
TEST_P(DateFunctions, LeapDayFieldsAndMonthNormalisation) {
  UseUtc();
  const double leap = CallReal(F_DateCreateDate, {2000, 2, 29});
  EXPECT_EQ(Get(F_DateGetDay, leap), 29);
  EXPECT_EQ(Get(F_DateGetMonth, leap), 2);
  EXPECT_EQ(Get(F_DateGetDayOfYear, leap), 60);
  EXPECT_EQ(Get(F_DateGetWeek, leap), 8);
  EXPECT_EQ(Get(F_DateDaysInMonth, leap), 29);
  EXPECT_EQ(Get(F_DateDaysInYear, leap), 366);
  EXPECT_EQ(Get(F_DateLeapYear, leap), 1);
  EXPECT_EQ(Get(F_DateGetWeekday, leap), 2) << "a Tuesday";

  const double month13 = CallReal(F_DateCreateDate, {2000, 13, 1});
  EXPECT_EQ(Get(F_DateGetYear, month13), 2001);
  EXPECT_EQ(Get(F_DateGetMonth, month13), 1);
  EXPECT_EQ(month13, UtcDate(2001, 1, 1));
  EXPECT_EQ(CallReal(F_DateCreateDate, {2001, 0, 1}), UtcDate(2000, 12, 1));

  EXPECT_EQ(Get(F_DateGetWeek, CallReal(F_DateCreateDate, {2001, 1, 7})), 1);
  EXPECT_EQ(Get(F_DateGetWeek, CallReal(F_DateCreateDate, {2001, 1, 6})), 0);
  EXPECT_EQ(Get(F_DateDaysInYear, CallReal(F_DateCreateDate, {1900, 6, 1})), 365);
}

TEST_P(DateFunctions, FieldsOfYearAndTime) {
  UseUtc();
  const double v = CallReal(F_DateCreateDateTime, {2001, 3, 2, 13, 14, 15});
  // In 2001, 60 whole days (31 + 28 + 1) lie before 2 March, then 13:14:15 is 47655 seconds:
  // 5231655 in all. The day of year counts from 1, so it is 61.
  const double secondOfYear = (31 + 28 + 1) * 86400.0 + 13 * 3600 + 14 * 60 + 15;
  EXPECT_EQ(Get(F_DateGetHour, v), 13);
  EXPECT_EQ(Get(F_DateGetMinute, v), 14);
  EXPECT_EQ(Get(F_DateGetSecond, v), 15);
  EXPECT_EQ(Get(F_DateGetSecondOfYear, v), secondOfYear);
  EXPECT_EQ(Get(F_DateGetMinuteOfYear, v), std::floor(secondOfYear / 60));
  EXPECT_EQ(Get(F_DateGetHourOfYear, v), std::floor(secondOfYear / 3600));
  EXPECT_EQ(Get(F_DateGetDayOfYear, v), 61);
}

// In local mode a value is built and read back in the zone, so 12 stays 12. In UTC mode the same
// value reads at the UTC hour: 10 in a Berlin summer and 11 in winter.
TEST_P(DateFunctions, LocalModeFollowsTheZoneAndUtcModeDoesNot) {
  UseLocal();
  const double summer = CallReal(F_DateCreateDateTime, {2000, 6, 15, 12, 0, 0});
  const double winter = CallReal(F_DateCreateDateTime, {2000, 1, 15, 12, 0, 0});
  EXPECT_EQ(Get(F_DateGetHour, summer), 12);
  EXPECT_EQ(Get(F_DateGetHour, winter), 12);
  // Argument-less call: 0 means local mode.
  EXPECT_EQ(CallReal(F_DateGetTimezone, {}), 0);
  UseUtc();
  EXPECT_EQ(Get(F_DateGetHour, summer), 12 - GetParam().summerOffsetHours);
  EXPECT_EQ(Get(F_DateGetHour, winter), 12 - GetParam().winterOffsetHours);
  EXPECT_EQ(summer, UtcDate(2000, 6, 15, 12 - GetParam().summerOffsetHours));
  // 1 January 1970 00:00 local time reads back as 1970 in local mode.
  UseLocal();
  EXPECT_EQ(Get(F_DateGetYear, CallReal(F_DateCreateDateTime, {1970, 1, 1, 0, 0, 0})) , 1970);
}

// Dates before 1970 are invalid, as are month 13, day 0, 31 April and 29 February outside leap
// years (2100 included). Times are valid for hour 0–23, minute 0–59 and second 0–59.
TEST_P(DateFunctions, Validation) {
  struct {
    BuiltinRoutine routine;
    std::initializer_list<double> args;
    double expected;
  } const cases[] = {
      {F_DateValidDate, {2000, 2, 29}, 1}, {F_DateValidDate, {2001, 2, 29}, 0},
      {F_DateValidDate, {1969, 1, 1}, 0},  {F_DateValidDate, {1970, 1, 1}, 1},
      {F_DateValidDate, {2001, 13, 1}, 0}, {F_DateValidDate, {2001, 4, 31}, 0},
      {F_DateValidDate, {2001, 4, 0}, 0},  {F_DateValidDate, {2100, 2, 29}, 0},
      {F_DateValidTime, {23, 59, 59}, 1},  {F_DateValidTime, {24, 0, 0}, 0},
      {F_DateValidTime, {0, 60, 0}, 0},    {F_DateValidTime, {0, 0, -1}, 0},
      {F_DateValidDateTime, {2001, 2, 28, 23, 59, 59}, 1},
      {F_DateValidDateTime, {2001, 2, 29, 12, 0, 0}, 0},
      {F_DateValidDateTime, {2001, 2, 28, 12, 0, 60}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CallReal(c.routine, c.args), c.expected);
}

// Each increment is run in both modes and must give the same UTC result. A month added to 31
// January overflows February: 3 March in 2001, 2 March in the leap year 2004. A year added to 29
// February 2000 gives 1 March 2001.
TEST_P(DateFunctions, IncrementsWorkInUtcWhateverTheSetting) {
  for (bool local : {false, true}) {
    g_bLocalTime = local;
    EXPECT_EQ(CallReal(F_DateIncMonth, {UtcDate(2001, 1, 31), 1}), UtcDate(2001, 3, 3));
    EXPECT_EQ(CallReal(F_DateIncMonth, {UtcDate(2004, 1, 31), 1}), UtcDate(2004, 3, 2));
    EXPECT_EQ(CallReal(F_DateIncMonth, {UtcDate(2000, 12, 15, 8), 1}), UtcDate(2001, 1, 15, 8));
    EXPECT_EQ(CallReal(F_DateIncMonth, {UtcDate(2000, 12, 15), 14}), UtcDate(2002, 2, 15));
    EXPECT_EQ(CallReal(F_DateIncMonth, {UtcDate(2000, 1, 15), -1}), UtcDate(1999, 12, 15));
    EXPECT_EQ(CallReal(F_DateIncYear, {UtcDate(2000, 2, 29), 1}), UtcDate(2001, 3, 1));
    EXPECT_EQ(CallReal(F_DateIncWeek, {UtcDate(2000, 2, 27), 1}), UtcDate(2000, 3, 5));
    // Over the spring change of daylight saving a day is still 86400 seconds.
    EXPECT_EQ(CallReal(F_DateIncDay, {UtcDate(2021, 3, 27, 12), 1}), UtcDate(2021, 3, 28, 12));
    EXPECT_EQ(CallReal(F_DateIncHour, {UtcDate(2001, 1, 1, 23), 2}), UtcDate(2001, 1, 2, 1));
    EXPECT_EQ(CallReal(F_DateIncMinute, {UtcDate(2001, 1, 1), -1}), UtcDate(2000, 12, 31, 23, 59));
    EXPECT_EQ(CallReal(F_DateIncSecond, {UtcDate(2001, 1, 1), 61}), UtcDate(2001, 1, 1, 0, 1, 1));
    EXPECT_EQ(CallReal(F_DateIncYear, {UtcDate(1970, 6, 1), -100}), UtcDate(1870, 6, 1));
  }
  // Values that cannot be incremented give -1: a NaN date, or a year that would pass INT32_MAX.
  EXPECT_EQ(CallReal(F_DateIncDay, {NAN, 1}), -1);
  EXPECT_EQ(CallReal(F_DateIncYear, {UtcDate(2000, 1, 1), 2147483647}), -1) << "the year field would overflow";
}

TEST_P(DateFunctions, SpansComparisonsAndSplitting) {
  // b − a = 730.5 days. Every span is taken in either order and comes out the same, and longer
  // spans divide days by 365.25 for a year or by its twelfth for a month.
  const double a = 36000.25, b = 36730.75;
  EXPECT_EQ(CallReal(F_DateDaySpan, {a, b}), CallReal(F_DateDaySpan, {b, a}));
  EXPECT_EQ(CallReal(F_DateDaySpan, {a, b}), 730.5);
  EXPECT_DOUBLE_EQ(CallReal(F_DateYearSpan, {a, a + 365.25}), 1.0);
  EXPECT_DOUBLE_EQ(CallReal(F_DateMonthSpan, {a + 365.25, a}), 12.0);
  EXPECT_DOUBLE_EQ(CallReal(F_DateWeekSpan, {a, a + 14}), 2.0);
  EXPECT_EQ(CallReal(F_DateHourSpan, {a, a + 0.5}), 12.0);
  EXPECT_EQ(CallReal(F_DateMinuteSpan, {a + 0.5, a}), 720.0);
  EXPECT_EQ(CallReal(F_DateSecondSpan, {a, a + 0.5}), 43200.0);

  // Compare-date looks at the whole day and compare-time at the fraction. The two values here
  // share day 25569, so the date compares equal and the time compares 1. Either argument NaN gives
  // -1.
  EXPECT_EQ(CallReal(F_DateCompareDate, {25569.9, 25569.1}), 0);
  EXPECT_EQ(CallReal(F_DateCompareTime, {25569.9, 25569.1}), 1);
  EXPECT_EQ(CallReal(F_DateCompareTime, {-1.25, 0.5}), -1) << "the fraction keeps the value's sign";
  EXPECT_EQ(CallReal(F_DateCompareDate, {25570.1, 25569.9}), 1);
  EXPECT_EQ(CallReal(F_DateCompareDateTime, {25569.9, 25569.1}), 1);
  EXPECT_EQ(CallReal(F_DateCompareDateTime, {25569.1, 25569.9}), -1);
  EXPECT_EQ(CallReal(F_DateCompareDateTime, {25569.1, 25569.1}), 0);
  EXPECT_EQ(CallReal(F_DateCompareDateTime, {NAN, 1}), -1);
  EXPECT_EQ(CallReal(F_DateCompareDateTime, {1, NAN}), -1);

  // Date-of truncates toward zero: -2.5 splits into -2 and -0.5, so the time part keeps the sign.
  EXPECT_EQ(CallReal(F_DateDateOf, {36000.75}), 36000);
  EXPECT_EQ(CallReal(F_DateTimeOf, {36000.75}), 0.75);
  EXPECT_EQ(CallReal(F_DateDateOf, {-2.5}), -2);
  EXPECT_EQ(CallReal(F_DateTimeOf, {-2.5}), -0.5);
}

// Setting reports 0, and any non-zero argument selects UTC, 5 included, which clears g_bLocalTime.
TEST_P(DateFunctions, TimeZoneSetting) {
  EXPECT_EQ(CallReal(F_DateSetTimezone, {1}), 0);
  EXPECT_EQ(CallReal(F_DateGetTimezone, {}), 1);
  CallReal(F_DateSetTimezone, {0});
  EXPECT_EQ(CallReal(F_DateGetTimezone, {}), 0);
  CallReal(F_DateSetTimezone, {5});
  EXPECT_EQ(CallReal(F_DateGetTimezone, {}), 1);
  EXPECT_FALSE(g_bLocalTime);
}

// All three current-value built-ins return the same full date-time: (now + 0.5) / 86400 + 25569. A
// tick between the calls voids an attempt, and it is retried up to five times.
TEST_P(DateFunctions, CurrentValuesAgreeWithinTheSecond) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const time_t before = time(nullptr);
    const double datetime = CallReal(F_DateCurrentDateTime, {});
    const double date = CallReal(F_DateCurrentDate, {});
    const double timeOnly = CallReal(F_DateCurrentTime, {});
    if (time(nullptr) != before) continue;  // the second changed between the calls
    EXPECT_EQ(date, datetime);
    EXPECT_EQ(timeOnly, datetime);
    EXPECT_EQ(datetime, (static_cast<double>(before) + 0.5) / 86400 + 25569);
    EXPECT_EQ(CallReal(F_DateIsToday, {datetime}), 1);
    EXPECT_EQ(CallReal(F_DateIsToday, {datetime - 2}), 0);
    EXPECT_EQ(CallReal(F_DateIsToday, {datetime - 366}), 0);
    return;
  }
  FAIL() << "the clock kept changing second";
}

TEST_P(DateFunctions, ValuesThatCannotBeBrokenDown) {
  // NaN and ±1e300 cannot be broken into fields. Each built-in then falls back: -1 for year,
  // month, week and leap year; 0 for the of-year counts and days in month; 365 days in the year;
  // not today; and "invalid time" for the texts.
  for (double bad : {double(NAN), 1e300, -1e300}) {
    EXPECT_EQ(Get(F_DateGetYear, bad), -1);
    EXPECT_EQ(Get(F_DateGetMonth, bad), -1);
    EXPECT_EQ(Get(F_DateGetWeek, bad), -1);
    EXPECT_EQ(Get(F_DateLeapYear, bad), -1);
    EXPECT_EQ(Get(F_DateGetDayOfYear, bad), 0);
    EXPECT_EQ(Get(F_DateGetSecondOfYear, bad), 0);
    EXPECT_EQ(Get(F_DateDaysInMonth, bad), 0);
    EXPECT_EQ(Get(F_DateDaysInYear, bad), 365);
    EXPECT_EQ(Get(F_DateIsToday, bad), 0);
    EXPECT_EQ(Text(F_DateDateTimeString, bad), "invalid time");
    EXPECT_EQ(Text(F_DateDateString, bad), "invalid time");
    EXPECT_EQ(Text(F_DateTimeString, bad), "invalid time");
  }
  // A year before 0: the of-year built-ins and the week give 0.
  UseUtc();
  // Year -4 can be broken down, but the of-year built-ins and the week give 0 for it.
  const double ancient = UtcDate(-4, 6, 10, 12);
  EXPECT_EQ(Get(F_DateGetYear, ancient), -4);
  EXPECT_EQ(Get(F_DateGetWeek, ancient), 0);
  EXPECT_EQ(Get(F_DateGetDayOfYear, ancient), 0);
  EXPECT_EQ(Get(F_DateGetHourOfYear, ancient), 0);
  EXPECT_EQ(Get(F_DateGetSecondOfYear, ancient), 0);
}

TEST_P(DateFunctions, TextsUseTheUserLocaleAndLeaveC) {
  UseUtc();
  const double v = UtcDate(2001, 2, 3, 4, 5, 6);
  // Expected texts come from strftime with %c, %x and %X in the process's locale. The test never
  // sets that locale, so it stays "C".
  struct tm f {};
  const time_t t = DateToSeconds(v);
  gmtime_r(&t, &f);
  char expected[3][128];
  strftime(expected[0], sizeof expected[0], "%c", &f);
  strftime(expected[1], sizeof expected[1], "%x", &f);
  strftime(expected[2], sizeof expected[2], "%X", &f);
  // Under LC_ALL set to C.UTF-8, the built-ins must give the same texts as the C locale. Under an
  // uninstalled locale they still fall back to "C", which gives month/day/year as 02/03/01.
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(Text(F_DateDateTimeString, v), expected[0]);
  EXPECT_EQ(Text(F_DateDateString, v), expected[1]);
  EXPECT_EQ(Text(F_DateTimeString, v), expected[2]);
  EXPECT_EQ(Text(F_DateTimeString, v), "04:05:06");
  // An environment naming no installed locale still formats (in the "C" locale).
  setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
  EXPECT_EQ(Text(F_DateDateString, v), "02/03/01");
  unsetenv("LC_ALL");
  // After the calls the global locale is still "C" and the thread has no locale of its own, so any
  // locale the built-ins switch to lasts only for the call.
  EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
  EXPECT_EQ(uselocale(static_cast<locale_t>(0)), LC_GLOBAL_LOCALE) << "the thread's locale is restored";
}

TEST_P(DateFunctions, CreateYieldingMinusOneIsFatal) {
  UseUtc();
  // 23:59:59 on 31 December 1969 is second -1, which counts as a failed conversion and is fatal.
  // With errors suppressed, the value 25569 − 0.5/86400 is still returned and the error is
  // flagged.
  EXPECT_EXIT(CallReal(F_DateCreateDateTime, {1969, 12, 31, 23, 59, 59}), ::testing::ExitedWithCode(1),
              "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
  g_fSuppressErrors = true;
  EXPECT_NEAR(CallReal(F_DateCreateDateTime, {1969, 12, 31, 23, 59, 59}), 25568.99999421296, 1e-11);
  EXPECT_TRUE(Code_Error_Occured);
}

// The runtime's UTC conversion agrees with the system's timegm, also for months outside 0..11 and years
// before 1970.
TEST(DateSupport, QjTimegmMatchesTimegm) {
  struct {
    int year, mon, mday, hour, min, sec;
  } const cases[] = {
      {70, 0, 1, 0, 0, 0},     {70, 0, 1, 0, 0, -1},  {100, 1, 29, 12, 0, 0}, {101, 12, 1, 0, 0, 0},
      {101, 13, 31, 0, 0, 0},  {101, -1, 1, 0, 0, 0}, {101, -13, 1, 0, 0, 0}, {69, 11, 31, 23, 59, 59},
      {-1, 11, 31, 12, 0, 0},  {0, 0, 0, 12, 0, 0},   {-1904, 5, 10, 0, 0, 0}, {500, 1, 29, 0, 0, 0},
      {101, 0, 0, 0, 0, 0},    {101, 0, 31, 48, 0, 0}, {101, 2, 1, -25, -61, 3600}, {200, 24, 400, 0, 0, 0},
  };
  // timegm may normalise its argument, so it gets its own copy. Both functions then start from the
  // same out-of-range fields.
  for (const auto& c : cases) {
    struct tm f {};
    f.tm_year = c.year;
    f.tm_mon = c.mon;
    f.tm_mday = c.mday;
    f.tm_hour = c.hour;
    f.tm_min = c.min;
    f.tm_sec = c.sec;
    struct tm copy = f;
    EXPECT_EQ(_qjtimegm(&f), static_cast<int64_t>(timegm(&copy))) << c.year << " " << c.mon << " " << c.mday;
  }
}

TEST(DateSupport, CalendarHelpers) {
  // Gregorian leap rule: 1900 is not leap and 2000 is, and it also holds for years below zero.
  EXPECT_TRUE(is_leap_year(2000));
  EXPECT_TRUE(is_leap_year(2004));
  EXPECT_FALSE(is_leap_year(1900));
  EXPECT_FALSE(is_leap_year(2001));
  EXPECT_TRUE(is_leap_year(-4));
  EXPECT_TRUE(date_is_valid(29, 2, 2000));
  EXPECT_FALSE(date_is_valid(29, 2, 1900));
  EXPECT_FALSE(date_is_valid(1, 1, -1));
  // Leap 2000 has 31 + 29 = 60 days before 1 March, plus 1:02:03 = 3723 s. A negative year gives
  // 0.
  EXPECT_EQ(GetSecondOfYear(2001, 1, 1, 0, 0, 0), 0);
  EXPECT_EQ(GetSecondOfYear(2000, 3, 1, 1, 2, 3), 60 * 86400 + 3723);
  EXPECT_EQ(GetSecondOfYear(-1, 3, 1, 1, 2, 3), 0);
  // DateToSeconds gives (value − 25569) × 86400, truncated toward zero. 25570.5 gives 1.5 × 86400
  // = 129600, -0.5 s becomes 0, and NaN gives INT64_MIN. DateFromSeconds(-1) is the inverse, with
  // the half second.
  EXPECT_EQ(DateToSeconds(25569.00000578704), 0);
  EXPECT_EQ(DateToSeconds(25570.5), 129600);
  EXPECT_EQ(DateToSeconds(25568.99999421296), 0) << "truncation toward zero";
  EXPECT_EQ(DateToSeconds(NAN), INT64_MIN);
  EXPECT_EQ(DateFromSeconds(-1), 25569.0 - 0.5 / 86400.0);
}

TEST(DateSupport, RegistrationRows) {
  // 49 rows, all named date_ and with flag false. The argument counts 4 + 22 + 17 + 4 + 2 add up
  // to 49, so no row takes 4 or 5 arguments. The index checks pin where each group of built-ins
  // starts.
  static_assert(DATE_FUNCTION_COUNT == 49);
  int byCount[7] = {};
  for (const BuiltinRegistration& row : g_DateFunctionRegistrations) {
    EXPECT_EQ(std::strncmp(row.name, "date_", 5), 0) << row.name;
    EXPECT_FALSE(row.flag) << row.name;
    ASSERT_GE(row.argc, 0);
    ASSERT_LE(row.argc, 6);
    ++byCount[row.argc];
  }
  EXPECT_EQ(byCount[0], 4);
  EXPECT_EQ(byCount[1], 22);
  EXPECT_EQ(byCount[2], 17);
  EXPECT_EQ(byCount[3], 4);
  EXPECT_EQ(byCount[6], 2);
  EXPECT_STREQ(g_DateFunctionRegistrations[0].name, "date_current_datetime");
  EXPECT_STREQ(g_DateFunctionRegistrations[3].name, "date_create_datetime");
  EXPECT_STREQ(g_DateFunctionRegistrations[9].name, "date_inc_year");
  EXPECT_STREQ(g_DateFunctionRegistrations[16].name, "date_get_year");
  EXPECT_STREQ(g_DateFunctionRegistrations[28].name, "date_year_span");
  EXPECT_STREQ(g_DateFunctionRegistrations[35].name, "date_compare_datetime");
  EXPECT_STREQ(g_DateFunctionRegistrations[38].name, "date_date_of");
  EXPECT_STREQ(g_DateFunctionRegistrations[40].name, "date_datetime_string");
  EXPECT_STREQ(g_DateFunctionRegistrations[48].name, "date_get_timezone");
}
