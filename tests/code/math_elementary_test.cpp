// Rounding, powers, logarithms and angle conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "code/math_elementary.h"
#include "support/error_capture.h"
#include "support/builtin_call.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Ties round to even, so 0.5 gives 0, 2.5 gives 2 and -2.5 gives -2. 1e15 + 0.5 rounds down to the
// even 1e15. 4503599627370497 is already a whole number and comes back unchanged.
TEST(MathElementary, RoundTiesToEven) {
  const struct {
    double x, expected;
  } cases[] = {{0.5, 0}, {1.5, 2}, {-1.5, -2}, {2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4, 2}, {-2.6, -3},
               {1e15 + 0.5, 1e15}, {4503599627370497.0, 4503599627370497.0}};
  for (const auto& c : cases) EXPECT_EQ(CallReal(F_Round, {c.x}), c.expected) << c.x;
}

// Values a 64-bit integer cannot hold come back as they are.
TEST(MathElementary, RoundPassesNonFiniteAndHugeValuesThrough) {
  EXPECT_TRUE(std::isnan(CallReal(F_Round, {kNaN})));
  EXPECT_EQ(CallReal(F_Round, {kInf}), kInf);
  EXPECT_EQ(CallReal(F_Round, {-kInf}), -kInf);
  EXPECT_EQ(CallReal(F_Round, {1e19}), 1e19);
  EXPECT_EQ(CallReal(F_Round, {-9223372036854775808.0}), -9223372036854775808.0);
  EXPECT_EQ(CallReal(F_Round, {-1e300}), -1e300);
}

// The sign of NaN is 1. frac keeps the sign of its input, so -2.25 gives -0.25. The QJZSL_ entries
// agree with the built-ins.
TEST(MathElementary, SignFracAbsFloorCeil) {
  EXPECT_EQ(CallReal(F_Sign, {-3.5}), -1.0);
  EXPECT_EQ(CallReal(F_Sign, {0.0}), 0.0);
  EXPECT_EQ(CallReal(F_Sign, {2.0}), 1.0);
  EXPECT_EQ(CallReal(F_Sign, {kNaN}), 1.0);
  EXPECT_EQ(CallReal(F_Frac, {-2.25}), -0.25);
  EXPECT_EQ(CallReal(F_Frac, {3.75}), 0.75);
  EXPECT_EQ(CallReal(F_Abs, {-4.5}), 4.5);
  EXPECT_EQ(CallReal(F_Floor, {-1.5}), -2.0);
  EXPECT_EQ(CallReal(F_Ceil, {-1.5}), -1.0);
  EXPECT_EQ(QJZSL_abs(-4.5), 4.5);
  EXPECT_EQ(QJZSL_sign(kNaN), 1.0);
  EXPECT_EQ(QJZSL_sign(-0.1), -1.0);
}

// A negative argument gives 0 rather than NaN and logs the report that the capture shows.
TEST(MathElementary, SqrtOfNegativeReportsAndGivesZero) {
  EXPECT_EQ(CallReal(F_Sqrt, {16.0}), 4.0);
  double r = -1;
  const std::string out = CaptureErrorOutput([&] { r = CallReal(F_Sqrt, {-1.0}); });
  EXPECT_EQ(r, 0.0);
  EXPECT_TRUE(IsLoggedReport(out, "\n\n\nCannot apply sqrt to negative number.\n")) << out;
}

// log2 is compared exactly against ln(x) times the factor shown. logn takes its base first, so
// logn(2, 8) = ln 8 / ln 2. ln(-1) gives NaN without a report check, and log10(0) gives -infinity.
TEST(MathElementary, PowersAndLogarithms) {
  EXPECT_EQ(CallReal(F_Sqr, {-3.0}), 9.0);
  EXPECT_EQ(CallReal(F_Power, {2.0, 10.0}), 1024.0);
  EXPECT_EQ(CallReal(F_Exp, {0.0}), 1.0);
  EXPECT_EQ(CallReal(F_Ln, {1.0}), 0.0);
  EXPECT_EQ(CallReal(F_Log2, {8.0}), std::log(8.0) * 1.4426950408889634);
  EXPECT_EQ(CallReal(F_Log10, {1000.0}), 3.0);
  EXPECT_EQ(CallReal(F_Logn, {2.0, 8.0}), std::log(8.0) / std::log(2.0));  // base first
  EXPECT_TRUE(std::isnan(CallReal(F_Ln, {-1.0})));
  EXPECT_EQ(CallReal(F_Log10, {0.0}), -kInf);
}

// The angle factors are built on the single-precision pi.
TEST(MathElementary, AngleConversionUsesSinglePrecisionPi) {
  // The expected values are exact doubles, so any change in how the factor is built fails these
  // checks.
  EXPECT_EQ(CallReal(F_DegToRad, {180.0}), 3.1415927410125732);
  EXPECT_EQ(CallReal(F_DegToRad, {1.0}), 0.017453293005625408);
  EXPECT_EQ(CallReal(F_RadToDeg, {1.0}), 57.29577791868205);
  EXPECT_EQ(QJZSL_degtorad(180.0), 3.1415927410125732);
}

}  // namespace
