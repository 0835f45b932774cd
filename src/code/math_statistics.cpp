#include "code/math_statistics.h"

#include <cmath>

#include "code/builtin_result.h"
#include "core/argument_getters.h"
#include "core/memory_manager.h"

namespace {

// The result becomes a copy of the chosen argument (its own kind); comparisons are made in double. For
// min a value replaces the current pick unless current <= value (so NaN on either side replaces); for max
// only when value > current. Ties keep the earlier argument. `at(i)` gives the cell of argument i.
template <typename ArgAt>
void PickExtreme(RValue& result, int n, ArgAt at, bool isMax) {
  if (n <= 0) {
    Result_SetReal(result, 0.0);
    return;
  }
  COPY_RValue(&result, at(0));
  double current = QJGetReal(at(0), 0);
  for (int i = 1; i < n; ++i) {
    const double b = QJGetReal(at(i), 0);
    const bool replace = isMax ? (b > current) : !(current <= b);
    if (replace) {
      current = b;
      COPY_RValue(&result, at(i));
    }
  }
}

// Ascending order; a zero or non-number difference counts as equal.
int CompareReals(double a, double b) {
  const double d = a - b;
  if (d > 0) return 1;
  if (d < 0) return -1;
  return 0;
}

// Stable bottom-up merge sort of n reals, using `scratch` (n reals) as the second buffer.
void SortReals(double* values, double* scratch, int n) {
  double* from = values;
  double* to = scratch;
  for (int width = 1; width < n; width *= 2) {
    for (int lo = 0; lo < n; lo += 2 * width) {
      const int mid = lo + width < n ? lo + width : n;
      const int hi = lo + 2 * width < n ? lo + 2 * width : n;
      int i = lo, j = mid, k = lo;
      while (i < mid && j < hi) to[k++] = CompareReals(from[i], from[j]) <= 0 ? from[i++] : from[j++];
      while (i < mid) to[k++] = from[i++];
      while (j < hi) to[k++] = from[j++];
    }
    double* t = from;
    from = to;
    to = t;
  }
  if (from != values) {
    for (int i = 0; i < n; ++i) values[i] = from[i];
  }
}

}  // namespace

MX_BUILTIN(F_Min) {
  PickExtreme(result, argc, [args](int i) { return &args[i]; }, false);
}

MX_BUILTIN(F_Max) {
  PickExtreme(result, argc, [args](int i) { return &args[i]; }, true);
}

// min3 and max3 forward their (at most) three arguments.
MX_BUILTIN(F_Min3) { F_Min(result, self, other, argc < 3 ? argc : 3, args); }
MX_BUILTIN(F_Max3) { F_Max(result, self, other, argc < 3 ? argc : 3, args); }

MX_BUILTIN(F_Mean) {
  if (argc <= 0) {
    Result_SetReal(result, 0.0);
    return;
  }
  double sum = 0.0;
  for (int i = 0; i < argc; ++i) sum += QJGetReal(args, i);
  Result_SetReal(result, sum / argc);
}

// The element at count / 2 of the sorted arguments: the upper middle for an even count.
MX_BUILTIN(F_Median) {
  if (argc <= 0) {
    Result_SetReal(result, 0.0);
    return;
  }
  auto* values = static_cast<double*>(MemoryManager::Alloc(sizeof(double) * 2 * argc, MX_TAG, false));
  for (int i = 0; i < argc; ++i) values[i] = QJGetReal(args, i);
  SortReals(values, values + argc, argc);
  const double median = values[argc / 2];
  MemoryManager::Free(values);
  Result_SetReal(result, median);
}

// lo > hi gives hi.
MX_BUILTIN(F_Clamp) {
  const double x = QJGetReal(args, 0);
  const double lo = QJGetReal(args, 1);
  const double hi = QJGetReal(args, 2);
  const double r = lo > x ? lo : x;
  Result_SetReal(result, r < hi ? r : hi);
}

MX_BUILTIN(F_Lerp) {
  const double a = QJGetReal(args, 0);
  const double b = QJGetReal(args, 1);
  const double t = QJGetReal(args, 2);
  Result_SetReal(result, (b - a) * t + a);
}

QJRValue& QJZSL_min(QJRValue& result, int n, QJRValue** args) {
  PickExtreme(result, n, [args](int i) { return static_cast<RValue*>(args[i]); }, false);
  return result;
}

QJRValue& QJZSL_max(QJRValue& result, int n, QJRValue** args) {
  PickExtreme(result, n, [args](int i) { return static_cast<RValue*>(args[i]); }, true);
  return result;
}
