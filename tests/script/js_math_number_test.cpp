// Math, Boolean and Number: the Math functions' special operands, Boolean and Number called as functions,
// and Number.prototype's conversions to text with a radix, fixed digits, an exponent or a precision.
#include <cmath>
#include <cstdint>

#include "script/js_boolean_number.h"
#include "script/standard_objects_fixture.h"

namespace {

using MathNumberTest = StandardObjectsTest;

// A NaN constant for the tables below; ExpectSameNumber tests it with isnan, because NaN never
// equals itself under EXPECT_EQ.
constexpr double kNaN = NAN;

// Equal as numbers, NaN equal to NaN and the sign of zero compared.
void ExpectSameNumber(RValue v, double want, std::string const& what) {
  // The assertion returns from the helper when the result is not a real, so val is never compared
  // for another kind of value.
  ASSERT_EQ(KindOf(&v), VALUE_REAL) << what;
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(v.val)) << what << " gave " << v.val;
  } else {
    EXPECT_EQ(v.val, want) << what;
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is checked on its own; for example,
    // pow(-0, 3) must give -0.0, not +0.
    EXPECT_EQ(std::signbit(v.val), std::signbit(want)) << what << " sign of zero";
  }
}

// Each row calls Math.<function> with Math as this. The table expects round of NaN, infinity and
// 1e300 to give -9223372036854775808 (-2^63). It expects halves to round upward: -2.5 gives -2 and
// 2.5 gives 2. A missing argument reads as NaN: round() and pow(2) both give NaN.
TEST_F(MathNumberTest, MathFunctions) {
  struct {
    char const* function;
    std::vector<RValue> args;
    double want;
  } cases[] = {
      {"round", {Real(2.5)}, 2},
      {"round", {Real(3.5)}, 4},
      {"round", {Real(-2.5)}, -2},
      {"round", {Real(0.5)}, 0},
      {"round", {Real(kNaN)}, -9223372036854775808.0},
      {"round", {Real(INFINITY)}, -9223372036854775808.0},
      {"round", {Real(1e300)}, -9223372036854775808.0},
      {"round", {Str("7.6")}, 8},
      {"round", {}, kNaN},
      {"pow", {Real(1), Real(INFINITY)}, kNaN},
      {"pow", {Real(-1), Real(-INFINITY)}, kNaN},
      {"pow", {Real(kNaN), Real(0)}, 1},
      {"pow", {Real(-8), Real(1.0 / 3)}, kNaN},
      {"pow", {Real(0.5), Real(-INFINITY)}, INFINITY},
      {"pow", {Real(2), Real(-INFINITY)}, 0},
      {"pow", {Real(-INFINITY), Real(3)}, -INFINITY},
      {"pow", {Real(-INFINITY), Real(-3)}, -0.0},
      {"pow", {Real(-INFINITY), Real(2)}, INFINITY},
      {"pow", {Real(-0.0), Real(-3)}, -INFINITY},
      {"pow", {Real(-0.0), Real(3)}, -0.0},
      {"pow", {Real(0.0), Real(-1)}, INFINITY},
      {"pow", {Real(-2), Real(3)}, -8},
      {"pow", {Real(2)}, kNaN},
      {"max", {}, -INFINITY},
      {"min", {}, INFINITY},
      {"max", {Real(1), Real(kNaN), Real(3)}, kNaN},
      {"min", {Real(4), Str("2"), Real(3)}, 2},
      {"max", {Real(-0.0), Real(0.0)}, -0.0},  // only a strictly greater value replaces the running one
      {"atan2", {Real(1), Real(1)}, std::atan2(1.0, 1.0)},
      {"atan2", {Real(1)}, kNaN},
      {"abs", {Real(-3)}, 3},
      {"floor", {Real(-1.5)}, -2},
      {"sqrt", {Real(-1)}, kNaN},
  };
  for (auto& c : cases) {
    // The pointer difference &c - cases is the row's index, so a failure is labelled like
    // "Math.pow case 12".
    std::string what = std::string("Math.") + c.function + " case " + std::to_string(&c - cases);
    ExpectSameNumber(Call(At("Math"), (std::string("Math.") + c.function).c_str(), c.args), c.want, what);
    // An empty Thrown() means the call raised nothing; every row must return normally.
    EXPECT_EQ(Thrown(), "") << what;
  }
  // An argument ToNumber cannot convert stops max at once with TypeError "NoMessage".
  QJObjectBase* noPrimitive = JS_NewOrdinaryObject(nullptr, "Object");
  // The object is made with no prototype, so max has no conversion method to find for its second
  // argument.
  Call(At("Math"), "Math.max", {Real(1), ObjectValue(noPrimitive)});
  EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

// Math.random ignores its argument here and draws from the range [0, 2147483647) rather than [0,
// 1). Over 10000 draws, at least one must exceed 1.
TEST_F(MathNumberTest, RandomDrawsFromTheRuntimeGenerator) {
  bool aboveOne = false;
  for (int i = 0; i < 10000; ++i) {
    RValue r = Call(At("Math"), "Math.random", {Real(5)});
    ASSERT_EQ(KindOf(&r), VALUE_REAL);
    ASSERT_GE(r.val, 0.0);
    ASSERT_LT(r.val, 2147483647.0);
    aboveOne = aboveOne || r.val > 1;
  }
  EXPECT_TRUE(aboveOne);
  // Reseeding before each draw makes fQJRandom and Math.random start from the same generator
  // state. Without the second InitRandom, Math.random would take the next value instead of the one
  // in expected.
  InitRandom(42);
  double expected = fQJRandom(2147483647.0);
  InitRandom(42);
  EXPECT_EQ(Call(At("Math"), "Math.random").val, expected);
}

// Called as a function, Boolean returns a bool. In the table, the non-empty string "0" and any
// object are true, while NaN, undefined and no argument are false.
TEST_F(MathNumberTest, BooleanAndNumberAsFunctions) {
  RValue empty = Call("Boolean", {Str("")});
  EXPECT_EQ(KindOf(&empty), VALUE_BOOL) << "a bool, not a wrapper";
  EXPECT_EQ(empty.val, 0.0);
  struct {
    std::vector<RValue> args;
    bool want;
  } truths[] = {{{Str("0")}, true},  {{}, false},           {{Real(kNaN)}, false},
                {{Real(-1)}, true},  {{Undefined()}, false}, {{ObjectValue(Plain())}, true}};
  // Truth is read as val != 0, since a bool's val holds 1 or 0.
  for (auto& t : truths) EXPECT_EQ(Call("Boolean", t.args).val != 0, t.want) << &t - truths;

  ExpectSameNumber(Call("Number"), 0, "Number()");
  ExpectSameNumber(Call("Number", {Str("x")}), kNaN, "Number('x')");
  // Surrounding spaces are trimmed and the 0x prefix is read as hexadecimal, so " 0x10 " gives 16.
  ExpectSameNumber(Call("Number", {Str(" 0x10 ")}), 16, "Number(' 0x10 ')");
  ExpectSameNumber(Call("Number", {Bool(true)}), 1, "Number(true)");

  RValue wrapped = New("Boolean", {Str("")});
  ASSERT_NE(JS_ObjectOf(&wrapped), nullptr) << "new Boolean('') is a wrapper";
  EXPECT_STREQ(wrapped.pObj->m_pClassName, "Boolean");
  EXPECT_EQ(Text(Call(wrapped.pObj, "Boolean.prototype.toString")), "false");
  EXPECT_EQ(Text(Call(Wrap(Bool(true)), "Boolean.prototype.toString")), "true");
  RValue value = Call(Wrap(Bool(true)), "Boolean.prototype.valueOf");
  EXPECT_EQ(KindOf(&value), VALUE_BOOL);
  EXPECT_EQ(value.val, 1.0);
  // An object of class Boolean that holds no primitive gives the text "unknown-bool" instead of
  // throwing.
  EXPECT_EQ(Text(Call(JS_NewOrdinaryObject(nullptr, "Boolean"), "Boolean.prototype.toString")), "unknown-bool");

  struct {
    char const* path;
    char const* thrown;
  } const refusals[] = {
      {"Boolean.prototype.toString", "TypeError: Boolean.toString : object is not a Boolean"},
      {"Boolean.prototype.valueOf", "TypeError: Boolean.valueOf : object is not a Boolean"},
      {"Number.prototype.toFixed", "TypeError: NoMessage"},
      {"Number.prototype.valueOf", "TypeError: NoMessage"},
      {"Number.prototype.toLocaleString", "TypeError: NoMessage"},
      {"Number.prototype.toString",
       "TypeError: Cannot use Number.prototype.toString on an object which is not of type Number."}};
  for (auto const& r : refusals) {
    // A fresh plain object is the this for each method. The Boolean methods and
    // Number.prototype.toString throw their own messages, and the other Number methods throw
    // "NoMessage".
    Call(Plain(g_QJJSStandardBuiltInObjectPrototype), r.path);
    EXPECT_EQ(Thrown(), r.thrown) << r.path;
  }
}

// Each row wraps x as a Number and calls one prototype method. With no radix, 0.5 prints as ".5",
// but with radix 2 it prints as "0.1". The table expects a radix of 37 to throw only when it is
// the sole argument: (10).toString(37, 1) gives "10". The double nearest 1.005 lies just below it,
// so toFixed(2) gives "1.00".
TEST_F(MathNumberTest, NumberToText) {
  struct {
    double x;
    char const* method;
    std::vector<RValue> args;
    char const* text;  // "throws ..." for an exception
  } cases[] = {
      {255, "toString", {Real(16)}, "ff"},
      {255, "toString", {Real(2)}, "11111111"},
      {0.5, "toString", {Real(2)}, "0.1"},
      {-255, "toString", {Real(16)}, "-ff"},
      {-0.5, "toString", {Real(2)}, "-0.1"},
      {0, "toString", {Real(36)}, "0"},
      {35.5, "toString", {Real(36)}, "z.i"},
      {kNaN, "toString", {Real(2)}, "NaN"},
      {-INFINITY, "toString", {Real(2)}, "-Infinity"},
      {0.5, "toString", {}, ".5"},
      {1e21, "toString", {Undefined()}, "1e+21"},
      {10, "toString", {Real(10), Real(5)}, "10"},
      {10, "toString", {Real(37), Real(1)}, "10"},
      {10, "toString", {Real(37)}, "throws RangeError: Number.prototype.toString radix must be between 2 and 36 inclusive."},
      {10, "toString", {Str("x")}, "throws RangeError: Number.prototype.toString radix must be between 2 and 36 inclusive."},
      {1.005, "toFixed", {Real(2)}, "1.00"},
      {2.5, "toFixed", {Real(0)}, "2"},
      {1, "toFixed", {}, "1"},
      {-1.5, "toFixed", {Real(3)}, "-1.500"},
      {1e21, "toFixed", {Real(2)}, "1e+21"},
      {kNaN, "toFixed", {Real(2)}, "NaN"},
      {1, "toFixed", {Real(21)}, "throws RangeError: Number.prototype.toFixed fraction digits should be >= 1 and <= 20"},
      {1, "toFixed", {Real(-1)}, "throws RangeError: Number.prototype.toFixed fraction digits should be >= 1 and <= 20"},
      {123.456, "toExponential", {}, "1.23456e+02"},
      {123.456, "toExponential", {Real(0)}, "1e+02"},
      {123.456, "toExponential", {Undefined()}, "1.23456e+02"},
      {1e-7, "toExponential", {Real(1)}, "1.0e-07"},
      {1, "toExponential", {Real(21)},
       "throws RangeError: Number.prototype.toExponential fraction digits should be >= 1 and <= 20"},
      {1, "toPrecision", {Real(3)}, "1.00"},
      {123, "toPrecision", {Real(2)}, "1.2e+02"},
      {0.5, "toPrecision", {Real(3)}, "0.5"},
      {-1, "toPrecision", {Real(3)}, "-1.0"},
      {123.456, "toPrecision", {}, "123.456"},
      {123.456, "toPrecision", {Real(1)}, "1e+02"},
      {1, "toPrecision", {Real(0)}, "throws RangeError: Number.prototype.toPrecision fraction digits should be > 1 and <= 20"},
      {1, "toPrecision", {Real(21)}, "throws RangeError: Number.prototype.toPrecision fraction digits should be > 1 and <= 20"},
      {12.5, "toLocaleString", {}, "12.5"},
  };
  for (auto& c : cases) {
    std::string what = std::string("(") + std::to_string(c.x) + ")." + c.method + " case " + std::to_string(&c - cases);
    std::string text = Text(Call(Wrap(Real(c.x)), (std::string("Number.prototype.") + c.method).c_str(), c.args));
    // Once an exception is set, the returned text is discarded and the row is compared against
    // "throws " plus the error text.
    std::string thrown = Thrown();
    EXPECT_EQ(thrown.empty() ? text : "throws " + thrown, c.text) << what;
  }
  // Beyond 1e21, toFixed must print exactly what the general number-to-string conversion prints
  // for the same value.
  RValue toFixedOfLarge = Call(Wrap(Real(1e21)), "Number.prototype.toFixed", {Real(2)});
  EXPECT_EQ(Text(toFixedOfLarge), StringOf(Real(1e21))) << "(1e21).toFixed(2) is ToString(1e21)";
}

// A fraction in a radix that is not a power of two never reaches 0; it stops after 52 digits. In a power of
// two it ends by itself, exactly, even for the smallest subnormal.
TEST_F(MathNumberTest, RadixFractionsEnd) {
  // 0.5 in base 3 is 0.111... and never ends; the text is "0." followed by 52 digits, so its size
  // is 54.
  std::string third = Text(Call(Wrap(Real(0.5)), "Number.prototype.toString", {Real(3)}));
  EXPECT_EQ(third.substr(0, 8), "0.111111");
  EXPECT_EQ(third.size(), 2u + 52u);

  // 5e-324 is 2^-1074, so its binary text has 1073 zeros after the point and then a 1.
  std::string tiny = Text(Call(Wrap(Real(5e-324)), "Number.prototype.toString", {Real(2)}));
  EXPECT_EQ(tiny, "0." + std::string(1073, '0') + "1");
  // -2^-1022 - 2^-1074 sets the bits at places 1022 and 1074 after the point. That gives 1021
  // zeros, a 1, then 51 zeros and a final 1.
  EXPECT_EQ(JS_NumberRadixText(-0x1p-1022 - 0x1p-1074, 2), "-0." + std::string(1021, '0') + "1" +
                                                             std::string(51, '0') + "1");
  // The largest double is 53 one-bits followed by 971 zero-bits, 1024 digits with no fraction. The
  // expected text is 1024 ones with the last 971 replaced by zeros.
  EXPECT_EQ(JS_NumberRadixText(0x1.fffffffffffffp+1023, 2), std::string(1024, '1').replace(53, 971, 971, '0'));
  // 2^52 - 0.5 is 2^52 - 1, which is 13 hex f digits, plus a half, which is 8/16; so it prints as
  // "fffffffffffff.8".
  EXPECT_EQ(JS_NumberRadixText(4503599627370495.5, 16), "fffffffffffff.8");
}

}  // namespace
