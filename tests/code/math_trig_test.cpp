// Trigonometry in radians and degrees: single precision, snapping, domain errors, fast entries.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "code/math_trig.h"
#include "support/error_capture.h"
#include "support/builtin_call.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Results near a whole value snap to it. sin(3.14159265) and sin(5e-6) give exactly 0, and
// dsin(180) and dcos(90) do the same. A NaN argument gives 0 from both sin and cos.
TEST(MathTrig, SnappedResults) {
  const struct {
    BuiltinRoutine f;
    double x, expected;
  } cases[] = {{F_Sin, 3.14159265, 0.0}, {F_DSin, 180.0, 0.0}, {F_DCos, 90.0, 0.0}, {F_Cos, 0.0, 1.0},
               {F_Sin, kNaN, 0.0},       {F_Cos, kNaN, 0.0},    {F_Tan, 0.0, 0.0},   {F_DArcSin, 1.0, 90.0},
               {F_DArcCos, 1.0, 0.0},    {F_DArcTan, 0.0, 0.0}, {F_Sin, 5e-6, 0.0}};
  for (const auto& c : cases) EXPECT_EQ(CallReal(c.f, {c.x}), c.expected) << c.x;
}

// Arguments are read as floats and the float functions' results are widened.
TEST(MathTrig, SinglePrecisionResults) {
  // Each case is compared exactly against the float function applied to the float argument. The
  // degree forms multiply by the float factors shown.
  EXPECT_EQ(CallReal(F_Sin, {1.0}), static_cast<double>(sinf(1.0f)));
  EXPECT_EQ(CallReal(F_Cos, {0.1}), static_cast<double>(cosf(0.1f)));
  EXPECT_EQ(CallReal(F_ArcTan, {2.0}), static_cast<double>(atanf(2.0f)));
  EXPECT_EQ(CallReal(F_ArcTan2, {1.0, -1.0}), static_cast<double>(atan2f(1.0f, -1.0f)));  // y first
  EXPECT_EQ(CallReal(F_DSin, {30.0}), static_cast<double>(sinf(30.0f * 0.017453292f)));
  EXPECT_EQ(CallReal(F_DArcTan2, {1.0, 1.0}), static_cast<double>(atan2f(1.0f, 1.0f) * 57.2957763671875f));
  EXPECT_NEAR(CallReal(F_DArcTan2, {1.0, 1.0}), 45.0, 1e-5);
  EXPECT_EQ(CallReal(F_ArcSin, {0.5}), static_cast<double>(asinf(0.5f)));
  EXPECT_EQ(CallReal(F_DArcCos, {-1.0}), static_cast<double>(acosf(-1.0f) * 57.2957763671875f));
}

// An argument outside [-1, 1], or NaN, returns 0 and logs a report. The degree versions report
// under the radian function's name.
TEST(MathTrig, InverseFunctionsReportArgumentsOutsideTheUnitRange) {
  const struct {
    BuiltinRoutine f;
    double x;
    const char* message;
  } cases[] = {
      {F_ArcSin, 1.5, "\n\n\nError in function arcsin().\n"},
      {F_DArcSin, 2.0, "\n\n\nError in function arcsin().\n"},
      {F_ArcCos, -2.0, "\n\n\nError in function arccos().\n"},
      {F_DArcCos, kNaN, "\n\n\nError in function arccos().\n"},
      {F_ArcSin, kNaN, "\n\n\nError in function arcsin().\n"},
  };
  for (const auto& c : cases) {
    double r = -1;
    const std::string out = CaptureErrorOutput([&] { r = CallReal(c.f, {c.x}); });
    EXPECT_EQ(r, 0.0) << c.x;
    EXPECT_TRUE(IsLoggedReport(out, c.message)) << c.x << out;
  }
}

// The fast entries compute in double and snap below the widened threshold; a non-number stays one.
TEST(MathTrig, FastEntriesComputeInDouble) {
  // The snap threshold lies between 9.99999e-06 and 1.0001e-05. Unlike the built-ins, NaN passes
  // through these entries as NaN.
  EXPECT_EQ(QJZSL_sins(M_PI), 0.0);
  EXPECT_EQ(QJZSL_cos(M_PI / 2), 0.0);
  EXPECT_EQ(QJZSL_sins(1.0), std::sin(1.0));
  EXPECT_EQ(QJZSL_cos(0.1), std::cos(0.1));
  EXPECT_EQ(QJZSL_sins(9.99999e-06), 0.0);
  EXPECT_EQ(QJZSL_sins(1.0001e-05), std::sin(1.0001e-05));
  EXPECT_TRUE(std::isnan(QJZSL_sins(kNaN)));
  EXPECT_TRUE(std::isnan(QJZSL_cos(kNaN)));
}

}  // namespace
