/*
 * Declares the routines of the 49 date built-ins and the constants they share; each MX_BUILTIN
 * line gives one routine the signature set in code/function_table.h. The text built-ins are
 * defined in date_string_functions.cpp. They format argument 0 with strftime and answer "invalid
 * time" when it cannot be broken down. g_DateFunctionRegistrations is sized by
 * DATE_FUNCTION_COUNT, so a new built-in needs its declaration, its registration entry and a
 * larger count together.
 */
#pragma once
// The date_* built-ins: calendar arithmetic on date-times (code/date_support.h), registered by
// InitMiscFunctions in the order of g_DateFunctionRegistrations.
#include "code/function_table.h"

// Factors of the span built-ins (1 / 365.25, 12 / 365.25, 1 / 7).
constexpr double DATE_YEAR_SPAN_FACTOR = 0.0027378507871321013;
constexpr double DATE_MONTH_SPAN_FACTOR = 0.03285420944558522;
constexpr double DATE_WEEK_SPAN_FACTOR = 0.14285714285714285;
// The literals must be exactly the doubles of these quotients; editing a literal alone fails the
// build here.
static_assert(DATE_YEAR_SPAN_FACTOR == 1.0 / 365.25 && DATE_MONTH_SPAN_FACTOR == 12.0 / 365.25 &&
              DATE_WEEK_SPAN_FACTOR == 1.0 / 7.0);

// The fatal error of a create whose conversion gives -1.
constexpr const char* DATE_CONVERSION_ERROR =
    "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect";

// Equals the 49 declarations below. With fewer initializers the array's remaining entries are
// value-initialized; with more it does not compile.
constexpr int DATE_FUNCTION_COUNT = 49;
extern const BuiltinRegistration g_DateFunctionRegistrations[DATE_FUNCTION_COUNT];

MX_BUILTIN(F_DateCurrentDateTime);
MX_BUILTIN(F_DateCurrentDate);
MX_BUILTIN(F_DateCurrentTime);
MX_BUILTIN(F_DateCreateDateTime);
MX_BUILTIN(F_DateCreateDate);
MX_BUILTIN(F_DateCreateTime);
MX_BUILTIN(F_DateValidDateTime);
MX_BUILTIN(F_DateValidDate);
MX_BUILTIN(F_DateValidTime);
MX_BUILTIN(F_DateIncYear);
MX_BUILTIN(F_DateIncMonth);
MX_BUILTIN(F_DateIncWeek);
MX_BUILTIN(F_DateIncDay);
MX_BUILTIN(F_DateIncHour);
MX_BUILTIN(F_DateIncMinute);
MX_BUILTIN(F_DateIncSecond);
MX_BUILTIN(F_DateGetYear);
MX_BUILTIN(F_DateGetMonth);
MX_BUILTIN(F_DateGetWeek);
MX_BUILTIN(F_DateGetDay);
MX_BUILTIN(F_DateGetHour);
MX_BUILTIN(F_DateGetMinute);
MX_BUILTIN(F_DateGetSecond);
MX_BUILTIN(F_DateGetWeekday);
MX_BUILTIN(F_DateGetDayOfYear);
MX_BUILTIN(F_DateGetHourOfYear);
MX_BUILTIN(F_DateGetMinuteOfYear);
MX_BUILTIN(F_DateGetSecondOfYear);
MX_BUILTIN(F_DateYearSpan);
MX_BUILTIN(F_DateMonthSpan);
MX_BUILTIN(F_DateWeekSpan);
MX_BUILTIN(F_DateDaySpan);
MX_BUILTIN(F_DateHourSpan);
MX_BUILTIN(F_DateMinuteSpan);
MX_BUILTIN(F_DateSecondSpan);
MX_BUILTIN(F_DateCompareDateTime);
MX_BUILTIN(F_DateCompareDate);
MX_BUILTIN(F_DateCompareTime);
MX_BUILTIN(F_DateDateOf);
MX_BUILTIN(F_DateTimeOf);
MX_BUILTIN(F_DateDateTimeString);
MX_BUILTIN(F_DateDateString);
MX_BUILTIN(F_DateTimeString);
MX_BUILTIN(F_DateDaysInMonth);
MX_BUILTIN(F_DateDaysInYear);
MX_BUILTIN(F_DateLeapYear);
MX_BUILTIN(F_DateIsToday);
MX_BUILTIN(F_DateSetTimezone);
MX_BUILTIN(F_DateGetTimezone);
