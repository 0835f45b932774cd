// Date: the constructor and Date called as a function, now, UTC, parse and toISOString, and the date
// arithmetic over the whole range of time values.
#include <cmath>

#include "script/js_date.h"
#include "script/standard_objects_fixture.h"

namespace {

using DateTest = StandardObjectsTest;

double TimeOf(RValue date) {
  QJObjectBase* obj = JS_ObjectOf(&date);
  EXPECT_NE(obj, nullptr);
  if (obj == nullptr) return -1;
  EXPECT_STREQ(obj->m_pClassName, "Date");
  EXPECT_EQ(obj->m_pPrototype, JS_Standard_Builtin_Date_Prototype);
  RValue own;
  JS_GetOwnPropertyView(obj, &own, "[[PrimitiveValue]]");
  EXPECT_EQ(KindOf(&own), VALUE_REAL);
  EXPECT_EQ(own.flags, 0u);
  return own.val;
}

std::string Iso(double t) {
  QJObjectBase* date = JS_NewOrdinaryObject(JS_Standard_Builtin_Date_Prototype, "Date");
  date->Add("[[PrimitiveValue]]", t, 0);
  RValue text = StandardObjectsTest::Call(date, "Date.prototype.toISOString");
  std::string thrown = StandardObjectsTest::Thrown();
  return thrown.empty() ? StandardObjectsTest::Text(text) : "throws " + thrown;
}

std::vector<RValue> Reals(std::vector<double> values) {
  std::vector<RValue> args;
  for (double v : values) args.push_back(Real(v));
  return args;
}

TEST_F(DateTest, UtcAndTheConstructorFromFields) {
  struct {
    std::vector<double> fields;
    char const* iso;
  } const cases[] = {
      {{2000, 0, 1}, "2000-01-01T00:00:00.000Z"},
      {{2000, 1, 29}, "2000-02-29T00:00:00.000Z"},
      {{2001, 10, 1}, "2001-11-01T00:00:00.000Z"},
      {{1900, 1, 29}, "1900-03-01T00:00:00.000Z"},  // 1900 is not a leap year
      {{99, 0}, "1999-01-01T00:00:00.000Z"},
      {{100, 0}, "0100-01-01T00:00:00.000Z"},
      {{2000, 12, 1}, "2001-01-01T00:00:00.000Z"},
      {{2000, -1, 1}, "1999-12-01T00:00:00.000Z"},
      {{2000, 0, 1, 25, 61, 61, 1001}, "2000-01-02T02:02:02.001Z"},
      {{1969, 11, 31, 23, 59, 59, 999}, "1969-12-31T23:59:59.999Z"},
  };
  for (auto const& c : cases) {
    RValue utc = Call("Date.UTC", Reals(c.fields));
    ASSERT_EQ(KindOf(&utc), VALUE_REAL) << c.iso;
    EXPECT_EQ(Iso(utc.val), c.iso);
    EXPECT_EQ(TimeOf(New("Date", Reals(c.fields))), utc.val) << c.iso;
  }
  EXPECT_EQ(Call("Date.UTC", Reals({2000, 0, 1})).val, 946684800000.0);
  EXPECT_EQ(Call("Date.UTC", Reals({2000, 1, 29})).val, 951782400000.0);
  EXPECT_EQ(Iso(Call("Date.UTC").val), "1900-01-01T00:00:00.000Z") << "Date.UTC() is the year 1900";
  EXPECT_TRUE(std::isnan(TimeOf(New("Date", Reals({8.64e15 + 1, 0}))))) << "beyond the range after TimeClip";
  EXPECT_TRUE(std::isnan(Call("Date.UTC", {Real(2000), Str("x")}).val));
  EXPECT_TRUE(std::isnan(Call("Date.UTC", Reals({NAN, 0})).val)) << "NaN is not a year 0 to 99";
  EXPECT_TRUE(std::isnan(Call("Date.UTC", {Real(2000), Undefined()}).val));
  EXPECT_FALSE(Code_Error_Occured) << "no argument kind ends the game";
}

TEST_F(DateTest, ConstructorWithOneArgumentAndNow) {
  EXPECT_EQ(TimeOf(New("Date", {Real(946684800000)})), 946684800000.0);
  EXPECT_EQ(TimeOf(New("Date", {Real(1.5)})), 1.5) << "a single number skips TimeClip";
  EXPECT_EQ(TimeOf(New("Date", {Real(1e300)})), 1e300);
  EXPECT_EQ(TimeOf(New("Date", {Str("x")})), 0.0);
  EXPECT_EQ(TimeOf(New("Date", {Str("2000-01-01")})), 946684800000.0);
  EXPECT_EQ(Text(Call(New("Date", {Real(946684800000)}).pObj, "Date.prototype.toISOString")),
            "2000-01-01T00:00:00.000Z");

  double before = jsdate::DateGetNow();
  double now = Call("Date.now").val;
  double constructed = TimeOf(New("Date"));
  EXPECT_EQ(std::fmod(now, 1000), 0.0);
  EXPECT_EQ(std::fmod(constructed, 1000), 0.0);
  EXPECT_GE(now, before);
  EXPECT_GE(constructed, now);
  EXPECT_LE(constructed - before, 60000.0);

  Call("Date");
  EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");
  Call("Date", Reals({2000, 0}));
  EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");
}

TEST_F(DateTest, Parse) {
  struct {
    char const* text;
    double time;
  } const cases[] = {
      {"2000-01-01", 946684800000},
      // An offset east of UTC is taken away: 10:00 at +01:00 is 09:00 UTC.
      {"2000-01-01T10:00:00:000+01:00", 946720800000 - 3600000},
      {"2000-01-01T10:00:00.000+01:00", 946720800000 - 3600000},
      {"2000-01-01T10:00:00.000-01:30", 946720800000 + 5400000},
      {"2000-01-01T10:00:00:000+02", 946720800000 - 7200000},
      {"2000-01-01T00:30:00.000+01:00", 946684800000 - 1800000},  // the day before in UTC
      {"2000-01-01T10:00:00.000+00:00", 946720800000},
      {"2000-01-01T10:00:00.250Z", 946720800250},
      {"2000-01-01T10:00:00,000+01:00", 946720800000},  // no milliseconds after another separator
      {"2000-01-01T10:30:15:250", 946722615250},
      {"2000-02", 949363200000},
      {"2000-1-01", 946684800000},  // a one-digit month stops the reading after the year
      {"2000", 946684800000},
      {"garbage", 0},
      {"", 0},
      {"200", 0},
      {"2000-13-01", 978307200000},  // the fields read are taken as they are: month 13 is next January
  };
  for (auto const& c : cases) EXPECT_EQ(Call("Date.parse", {Str(c.text)}).val, c.time) << c.text;
  EXPECT_EQ(Call("Date.parse").val, 0.0);
  EXPECT_EQ(Call("Date.parse", {Real(2000)}).val, 946684800000.0) << "a number is read as its text";
}

// An offset, or "Z", ends the time of day wherever its last field is: after the minutes, the seconds or the
// milliseconds. The year may be a sign and six digits.
TEST_F(DateTest, ParseOffsetsWithoutMillisecondsAndSignedYears) {
  struct {
    char const* text;
    double time;
  } const cases[] = {
      {"2000-01-01T10:00:00+01:00", 946720800000 - 3600000},
      {"2000-01-01T10:00:00-01:30", 946720800000 + 5400000},
      {"2000-01-01T10:00:00+02", 946720800000 - 7200000},
      {"2000-01-01T10:00:00Z", 946720800000},
      {"2000-01-01T10:00+01:00", 946720800000 - 3600000},
      {"2000-01-01T10:00-00:45", 946720800000 + 2700000},
      {"2000-01-01T10:00Z", 946720800000},
      {"2000-01-01T00:00:00+00:30", 946684800000 - 1800000},  // the day before in UTC
      {"2000-01-01T10:00:00+1", 946720800000},                // one digit is no offset
      {"2000-01-01T10+01:00", 946720800000},                  // no minutes: no time of day to end
      {"+002000-01-01", 946684800000},
      {"+002000-01-01T10:00:00.000+01:00", 946720800000 - 3600000},
      {"-000001-01-01T00:00:00.000Z", -62198755200000},
      {"+275760-09-13T00:00:00.000Z", 8.64e15},
      {"-271821-04-20T00:00:00.000Z", -8.64e15},
      {"+010000-01-01T00:00:00.000Z", 253402300800000},
      {"-001-01-01T00:00:00.000Z", 0},  // a sign needs six digits
      {"+10000-01-01", 0},
  };
  for (auto const& c : cases) EXPECT_EQ(Call("Date.parse", {Str(c.text)}).val, c.time) << c.text;
}

// A parsed time passes TimeClip: the signed years and the offsets reach past 8.64e15 either way, and those
// texts give NaN (a Date made of them holds NaN, so toISOString refuses it). The year zero has no minus sign:
// "-000000" reads as nothing at all, like other text that does not fit.
TEST_F(DateTest, ParsedTimesBeyondTheRangeAreNaN) {
  char const* const beyond[] = {
      "+275761-01-01T00:00:00.000Z",
      "+275760-09-13T00:00:00.001Z",
      "-271821-04-19T23:59:59.999Z",
      "+999999-12-31T23:59:59.999Z",
      "-999999-01-01",
      "+275760-09-13T00:00:00.000-00:01",
      "-271821-04-20T00:00:00.000+00:01",
  };
  for (char const* text : beyond) {
    EXPECT_TRUE(std::isnan(Call("Date.parse", {Str(text)}).val)) << text;
    RValue date = New("Date", {Str(text)});
    EXPECT_TRUE(std::isnan(TimeOf(date))) << text;
    Call(date.pObj, "Date.prototype.toISOString");
    EXPECT_EQ(Thrown(), "RangeError: NoMessage") << text;
  }
  // The edges themselves are times, an offset bringing a year beyond back inside too.
  EXPECT_EQ(Call("Date.parse", {Str("+275760-09-13T01:00:00.000+01:00")}).val, 8.64e15);
  EXPECT_EQ(Call("Date.parse", {Str("-271821-04-19T23:00:00.000-01:00")}).val, -8.64e15);

  for (char const* text : {"-000000-01-01T00:00:00Z", "-000000-01-01", "-000000"}) {
    EXPECT_EQ(Call("Date.parse", {Str(text)}).val, 0.0) << text;
    EXPECT_EQ(TimeOf(New("Date", {Str(text)})), 0.0) << text;
  }
  EXPECT_EQ(Call("Date.parse", {Str("+000000-01-01T00:00:00Z")}).val, -62167219200000.0) << "the year zero";

  // Minus zero comes out of TimeClip as plus zero.
  EXPECT_FALSE(std::signbit(jsdate::TimeClip(-0.0)));
  EXPECT_TRUE(std::isnan(jsdate::TimeClip(8.64e15 + 1)));
}

TEST_F(DateTest, ToISOStringOfTimesOutsideTheRange) {
  EXPECT_EQ(Iso(-1), "1969-12-31T23:59:59.999Z");
  for (double t : {double(NAN), double(INFINITY), -double(INFINITY), 8.64e15 + 1, -1e300})
    EXPECT_EQ(Iso(t), "throws RangeError: NoMessage") << t;
  EXPECT_EQ(Text(Call(New("Date", {Real(1e300)}).pObj, "Date.prototype.toISOString")), "<kind 5>");
  EXPECT_EQ(Thrown(), "RangeError: NoMessage");
  Call(At("Date.prototype"), "Date.prototype.toISOString");
  EXPECT_EQ(Thrown(), "RangeError: NoMessage") << "Date.prototype holds no time";
}

// Years outside 0 to 9999 print as a sign and six digits, and every printed text reads back as its time.
TEST_F(DateTest, ToISOStringReadsBackThroughParse) {
  struct {
    double time;
    char const* iso;
  } const cases[] = {
      {8.64e15, "+275760-09-13T00:00:00.000Z"},
      {-8.64e15, "-271821-04-20T00:00:00.000Z"},
      {-62198755200000, "-000001-01-01T00:00:00.000Z"},
      {-62167219200001, "-000001-12-31T23:59:59.999Z"},
      {-62167219200000, "0000-01-01T00:00:00.000Z"},
      {253402300799999, "9999-12-31T23:59:59.999Z"},
      {253402300800000, "+010000-01-01T00:00:00.000Z"},
      {-62135596800000, "0001-01-01T00:00:00.000Z"},
      {-1, "1969-12-31T23:59:59.999Z"},
      {951782400123, "2000-02-29T00:00:00.123Z"},
  };
  for (auto const& c : cases) {
    EXPECT_EQ(Iso(c.time), c.iso) << c.time;
    EXPECT_EQ(Call("Date.parse", {Str(c.iso)}).val, c.time) << c.iso;
  }

  // A sample over the whole range, at uneven times of day.
  std::vector<std::string> failed;
  for (double t = -8.64e15; t <= 8.64e15; t += 8.64e15 / 2500 + 3723457) {
    std::string const iso = Iso(t);
    if (Call("Date.parse", {Str(iso.c_str())}).val != t && failed.size() < 10)
      failed.push_back(iso + " for " + std::to_string(t));
  }
  EXPECT_TRUE(failed.empty()) << testing::PrintToString(failed);
}

// Every day of the range, a sample of days apart: the fields of its time build the same day again, and the
// fields are in their ranges.
TEST_F(DateTest, ArithmeticRoundTripsOverTheRange) {
  for (double day = -1e8; day <= 1e8; day += 9973) {
    double t = day * 86400000 + 45296789;  // 12:34:56.789
    double y = jsdate::YearFromTime(t), m = jsdate::MonthFromTime(t), d = jsdate::DateFromTime(t);
    ASSERT_LE(jsdate::TimeFromYear(y), t) << day;
    ASSERT_GT(jsdate::TimeFromYear(y + 1), t) << day;
    ASSERT_GE(m, 0);
    ASSERT_LE(m, 11);
    ASSERT_GE(d, 1);
    ASSERT_LE(d, 31);
    ASSERT_EQ(jsdate::MakeDay(y, m, d), day) << y << "-" << m << "-" << d;
    EXPECT_EQ(jsdate::HourFromTime(t), 12);
    EXPECT_EQ(jsdate::MinFromTime(t), 34);
    EXPECT_EQ(jsdate::SecFromTime(t), 56);
    EXPECT_EQ(jsdate::msFromTime(t), 789);
    EXPECT_EQ(jsdate::WeekDay(t), std::fmod(std::fmod(day + 4, 7) + 7, 7));
  }
  EXPECT_TRUE(std::isnan(jsdate::YearFromTime(NAN)));
  EXPECT_TRUE(std::isnan(jsdate::MakeTime(1, INFINITY, 0, 0)));
  EXPECT_TRUE(std::isnan(jsdate::MakeDate(NAN, 0)));
}

}  // namespace
