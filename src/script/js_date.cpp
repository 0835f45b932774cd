#include "script/js_date.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/object_base.h"

double g_Nan = NAN;

namespace {

constexpr double kMsPerDay = 86400000;
constexpr double kMsPerHour = 3600000;
constexpr double kMsPerMinute = 60000;
constexpr double kMsPerSecond = 1000;

// Day of the year of the first of each month in a common year.
constexpr double kMonthDay[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// The remainder with the sign of the divisor.
double Modulo(double a, double b) {
  double r = std::fmod(a, b);
  return r < 0 ? r + b : r;
}

bool Finite(double a, double b, double c = 0, double d = 0) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

void SetReal(RValue& result, double d) {
  FREE_RValue(&result);
  JS_SetReal(&result, d);
}

// An argument as a number: numbers and bools directly, other kinds through ToNumber (so undefined and text
// that is not a number give NaN). A missing argument gives the default.
double Field(int argc, RValue* args, int i, double missing) {
  if (i >= argc) return missing;
  RValue const* arg = &args[i];
  uint32_t kind = KindOf(arg);
  if (JS_IsNumberKind(kind)) return JS_NumberOf(arg);
  if (kind == VALUE_BOOL) return arg->val != 0 ? 1 : 0;
  RValue n = g_undefined;
  if (F_JS_ToNumber(n, arg) != 0 || KindOf(&n) != VALUE_REAL) return g_Nan;
  return n.val;
}

// The time of year, month[, date, hours, minutes, seconds, ms]; years 0 to 99 are taken as 1900 to 1999.
double TimeFromFields(int argc, RValue* args) {
  double year = Field(argc, args, 0, 0);
  double month = Field(argc, args, 1, 0);
  double date = Field(argc, args, 2, 1);
  double hours = Field(argc, args, 3, 0);
  double minutes = Field(argc, args, 4, 0);
  double seconds = Field(argc, args, 5, 0);
  double ms = Field(argc, args, 6, 0);
  if (!std::isnan(year) && year >= 0 && year <= 99) year += 1900;
  return jsdate::TimeClip(
      jsdate::MakeDate(jsdate::MakeDay(year, month, date), jsdate::MakeTime(hours, minutes, seconds, ms)));
}

// The text of an argument: a string's own text, else its ToString text; false when an exception is pending.
bool Text(int argc, RValue* args, RValue* text) {
  RValue undefined = g_undefined;
  int code = F_JS_ToString(*text, argc > 0 ? &args[0] : &undefined);
  return code != 2;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// n ASCII digits at p: their value, p moved past them; false (p unchanged) when they are not all there.
bool Digits(char const*& p, int n, double* out) {
  double value = 0;
  for (int i = 0; i < n; ++i) {
    if (!IsDigit(p[i])) return false;
    value = value * 10 + (p[i] - '0');
  }
  p += n;
  *out = value;
  return true;
}

// A separator then n digits.
bool Separated(char const*& p, char separator, int n, double* out) {
  if (*p != separator) return false;
  char const* q = p + 1;
  if (!Digits(q, n, out)) return false;
  p = q;
  return true;
}

// The year: four digits, or a sign and six digits (the form toISOString prints outside the years 0 to 9999).
// The year zero has no minus sign: "-000000" is no year.
bool Year(char const*& p, double* out) {
  if (Digits(p, 4, out)) return true;
  if (*p != '+' && *p != '-') return false;
  char const* q = p + 1;
  double magnitude = 0;
  if (!Digits(q, 6, &magnitude) || (*p == '-' && magnitude == 0)) return false;
  *out = *p == '-' ? -magnitude : magnitude;
  p = q;
  return true;
}

// What an offset "+HH", "+HH:MM", "-HH" or "-HH:MM" at p adds to a local time to give UTC; 0 for anything
// else. The fields are local time at that offset east of UTC, so "+01:00" takes an hour away and "-01:00"
// adds one.
double OffsetToUtc(char const* p) {
  if (*p != '+' && *p != '-') return 0;
  double const sign = *p == '+' ? -1 : 1;
  double hours = 0, minutes = 0;
  char const* q = p + 1;
  if (!Digits(q, 2, &hours)) return 0;
  Separated(q, ':', 2, &minutes);
  return sign * (hours * kMsPerHour + minutes * kMsPerMinute);
}

}  // namespace

namespace jsdate {

double Day(double t) { return std::floor(t / kMsPerDay); }
double TimeWithinDay(double t) { return Modulo(t, kMsPerDay); }

double DaysInYear(double y) {
  bool leap = std::fmod(y, 4) == 0 && (std::fmod(y, 100) != 0 || std::fmod(y, 400) == 0);
  return leap ? 366 : 365;
}

double DayFromYear(double y) {
  return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) + std::floor((y - 1601) / 400);
}

double TimeFromYear(double y) { return kMsPerDay * DayFromYear(y); }

double YearFromTime(double t) {
  if (!std::isfinite(t)) return g_Nan;
  // An estimate from the mean year, then at most a few steps to the exact year; where reals are too coarse
  // to tell neighbouring years apart the estimate stands.
  double y = std::floor(t / (kMsPerDay * 365.2425)) + 1970;
  for (int i = 0; i < 4 && TimeFromYear(y) > t; ++i) --y;
  for (int i = 0; i < 4 && TimeFromYear(y + 1) <= t; ++i) ++y;
  return y;
}

double InLeapYear(double t) { return DaysInYear(YearFromTime(t)) == 366 ? 1 : 0; }
double DayWithinYear(double t) { return Day(t) - DayFromYear(YearFromTime(t)); }

double MonthFromTime(double t) {
  double d = DayWithinYear(t);
  double leap = InLeapYear(t);
  if (d < 31) return 0;
  for (int m = 2; m < 12; ++m)
    if (d < kMonthDay[m] + leap) return m - 1;
  return 11;
}

double DateFromTime(double t) {
  double d = DayWithinYear(t);
  int m = static_cast<int>(MonthFromTime(t));
  if (m == 0) return d + 1;
  if (m == 1) return d - 30;
  return d - kMonthDay[m] - InLeapYear(t) + 1;
}

double WeekDay(double t) { return Modulo(Day(t) + 4, 7); }
double LocalTime(double t) { return t; }
double UTC(double t) { return t; }
double HourFromTime(double t) { return Modulo(std::floor(t / kMsPerHour), 24); }
double MinFromTime(double t) { return Modulo(std::floor(t / kMsPerMinute), 60); }
double SecFromTime(double t) { return Modulo(std::floor(t / kMsPerSecond), 60); }
double msFromTime(double t) { return Modulo(t, kMsPerSecond); }

double MakeTime(double hour, double min, double sec, double ms) {
  if (!Finite(hour, min, sec, ms)) return g_Nan;
  return std::floor(hour) * kMsPerHour + std::floor(min) * kMsPerMinute + std::floor(sec) * kMsPerSecond +
         std::floor(ms);
}

double MakeDay(double year, double month, double date) {
  if (!Finite(year, month, date)) return g_Nan;
  double y = std::floor(year), m = std::floor(month), dt = std::floor(date);
  double ym = y + std::floor(m / 12);
  int mn = static_cast<int>(Modulo(m, 12));
  double firstOfMonth = kMonthDay[mn] + (mn >= 2 && DaysInYear(ym) == 366 ? 1 : 0);
  return Day(TimeFromYear(ym)) + firstOfMonth + dt - 1;
}

double MakeDate(double day, double time) {
  if (!Finite(day, time)) return g_Nan;
  return day * kMsPerDay + time;
}

double TimeClip(double t) {
  if (!std::isfinite(t) || std::fabs(t) > kJSDateMaxTime) return g_Nan;
  return std::floor(t) + 0.0;  // -0 becomes +0
}

double DateGetNow() { return static_cast<double>(time(nullptr)) * 1000; }

double ParseText(char const* text) {
  double year = 1970, month = 1, day = 1, hours = 0, minutes = 0, seconds = 0, ms = 0, offset = 0;
  char const* p = text;
  if (Year(p, &year) && Separated(p, '-', 2, &month) && Separated(p, '-', 2, &day) && Separated(p, 'T', 2, &hours) &&
      Separated(p, ':', 2, &minutes)) {
    if (Separated(p, ':', 2, &seconds) && !Separated(p, ':', 3, &ms)) Separated(p, '.', 3, &ms);
    // Once the time of day has its minutes, an offset may follow its last field read; "Z" is UTC itself.
    offset = OffsetToUtc(p);
  }
  // The signed years and the offset reach past the range of time values: those times are NaN.
  return TimeClip(MakeDate(MakeDay(year, month - 1, day), MakeTime(hours, minutes, seconds, ms)) + offset);
}

}  // namespace jsdate

void JS_Date_create(RValue& result, double time) {
  QJObjectBase* date = JS_NewOrdinaryObject(JS_Standard_Builtin_Date_Prototype, "Date");
  date->Add("[[PrimitiveValue]]", time, 0);
  FREE_RValue(&result);
  JS_SetObject(&result, date);
}

void JS_Date_constructor(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  double time = 0;
  if (argc == 0) {
    time = jsdate::DateGetNow();
  } else if (argc == 1 && KindOf(&args[0]) == VALUE_STRING) {
    time = jsdate::ParseText(JS_TextOf(&args[0]));
  } else if (argc == 1) {
    time = Field(argc, args, 0, 0);  // a single number is taken as it is, without TimeClip
  } else {
    time = TimeFromFields(argc, args);
  }
  if (g_fDoExceptionUnwind) time = 0;
  JS_Date_create(result, time);
}

void JS_DateCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  RValue date = g_undefined;
  JS_Date_constructor(date, self, other, argc, args);
  if (!g_fDoExceptionUnwind) F_JS_ToString(result, &date);
  FREE_RValue(&date);
}

void JS_Date_now(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, jsdate::DateGetNow()); }

void JS_Date_UTC(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  double time = TimeFromFields(argc, args);
  if (!g_fDoExceptionUnwind) SetReal(result, time);
}

void JS_Date_parse(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue text = g_undefined;
  if (Text(argc, args, &text)) SetReal(result, jsdate::ParseText(JS_TextOf(&text)));
  FREE_RValue(&text);
}

void JS_Date_toISOString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  auto* obj = reinterpret_cast<QJObjectBase*>(self);
  RValue* cell = obj != nullptr ? obj->FindValue("[[PrimitiveValue]]") : nullptr;
  uint32_t kind = cell != nullptr ? KindOf(cell) : VALUE_UNSET;
  double t = JS_IsNumberKind(kind) ? JS_NumberOf(cell) : kind == VALUE_BOOL ? cell->val : g_Nan;
  // Times that TimeClip would refuse (NaN, the infinities, beyond 8.64e15) have no date to print.
  if (!std::isfinite(t) || std::fabs(t) > kJSDateMaxTime) {
    JSThrowRangeError("NoMessage");
    return;
  }
  // Years outside 0 to 9999 take the signed six-digit form, which Date.parse reads back.
  int const year = static_cast<int>(jsdate::YearFromTime(t));
  char yearText[16];
  if (year >= 0 && year <= 9999)
    snprintf(yearText, sizeof yearText, "%04d", year);
  else
    snprintf(yearText, sizeof yearText, "%c%06d", year < 0 ? '-' : '+', year < 0 ? -year : year);
  char text[64];
  snprintf(text, sizeof text, "%s-%02d-%02dT%02d:%02d:%02d.%03dZ", yearText,
           static_cast<int>(jsdate::MonthFromTime(t)) + 1, static_cast<int>(jsdate::DateFromTime(t)),
           static_cast<int>(jsdate::HourFromTime(t)), static_cast<int>(jsdate::MinFromTime(t)),
           static_cast<int>(jsdate::SecFromTime(t)), static_cast<int>(jsdate::msFromTime(t)));
  FREE_RValue(&result);
  QJCreateString(&result, text);
}
