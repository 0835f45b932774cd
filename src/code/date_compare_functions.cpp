// The date built-ins that measure spans, compare and split date-times: plain arithmetic on the reals.
#include <cmath>

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/date_functions.h"

namespace {

void ResultSpan(RValue& result, int argc, RValue* args, double factor) {
  // The absolute difference times the factor. With 1.5 and 1.0, the hour span is 0.5 * 24 = 12.
  Result_SetReal(result, std::fabs(ArgReal(argc, args, 0) - ArgReal(argc, args, 1)) * factor);
}

// 0 when equal, 1 when a > b, otherwise -1 (so a NaN gives -1).
double Compare(double a, double b) {
  if (a == b) return 0.0;
  return a > b ? 1.0 : -1.0;
}

// The fractional part with the value's sign.
double FractionOf(double v) {
  double whole;
  // std::modf keeps the sign, so -1.25 gives -0.25.
  return std::modf(v, &whole);
}

}  // namespace

MX_BUILTIN(F_DateYearSpan) { ResultSpan(result, argc, args, DATE_YEAR_SPAN_FACTOR); }
MX_BUILTIN(F_DateMonthSpan) { ResultSpan(result, argc, args, DATE_MONTH_SPAN_FACTOR); }
MX_BUILTIN(F_DateWeekSpan) { ResultSpan(result, argc, args, DATE_WEEK_SPAN_FACTOR); }
MX_BUILTIN(F_DateHourSpan) { ResultSpan(result, argc, args, 24.0); }
MX_BUILTIN(F_DateMinuteSpan) { ResultSpan(result, argc, args, 1440.0); }
MX_BUILTIN(F_DateSecondSpan) { ResultSpan(result, argc, args, 86400.0); }

MX_BUILTIN(F_DateDaySpan) {
  const double a = ArgReal(argc, args, 0);
  const double b = ArgReal(argc, args, 1);
  // The day span is the plain absolute difference, with no factor.
  Result_SetReal(result, a > b ? a - b : b - a);
}

MX_BUILTIN(F_DateCompareDateTime) {
  Result_SetReal(result, Compare(ArgReal(argc, args, 0), ArgReal(argc, args, 1)));
}

MX_BUILTIN(F_DateCompareDate) {
  // Compares the ArgInt32 values rather than the reals, so the fractional parts play no part.
  Result_SetReal(result, Compare(ArgInt32(argc, args, 0), ArgInt32(argc, args, 1)));
}

MX_BUILTIN(F_DateCompareTime) {
  // Only the fractional parts (time of day) are compared.
  Result_SetReal(result, Compare(FractionOf(ArgReal(argc, args, 0)), FractionOf(ArgReal(argc, args, 1))));
}

// std::trunc rounds toward zero, so -1.25 gives -1.
MX_BUILTIN(F_DateDateOf) { Result_SetReal(result, std::trunc(ArgReal(argc, args, 0))); }
MX_BUILTIN(F_DateTimeOf) { Result_SetReal(result, FractionOf(ArgReal(argc, args, 0))); }
