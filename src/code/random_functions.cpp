#include "code/random_functions.h"

#include <cmath>
#include <cstdint>

#include "code/builtin_result.h"
#include "code/random.h"
#include "core/argument_getters.h"
#include "core/timing.h"

namespace {

// The draw is taken before the argument is used, as the built-in does.
double Random(double u, double x) { return u * x; }

double RandomRange(double a, double b, double u) {
  const double low = a < b ? a : b;
  const double span = a < b ? b - a : a - b;
  return u * span + low;
}

// Uniform over 0..n, both ends included, for either sign; the bound n + 1 (or n - 1) is formed in unsigned
// 64-bit arithmetic so that the extreme arguments do not overflow.
int64_t IRandom(int64_t n) {
  const uint64_t magnitude = n >= 0 ? static_cast<uint64_t>(n) + 1u : (0u - static_cast<uint64_t>(n)) + 1u;
  return Random_DrawModulo(magnitude, n < 0);
}

// Uniform over [min(a, b), max(a, b)]; a span that wraps to 0 gives the low bound.
int64_t IRandomRange(int64_t a, int64_t b) {
  const int64_t low = a <= b ? a : b;
  const int64_t high = a <= b ? b : a;
  const uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low) + 1u;
  return static_cast<int64_t>(static_cast<uint64_t>(low) + static_cast<uint64_t>(Random_DrawModulo(span, false)));
}

// The chosen position among n > 0 values: the draw goes through a float, which can lift it to n.
int ChooseIndex(int n) {
  const unsigned int k = QJRandom(n);
  const int index = static_cast<int>(std::floor(static_cast<float>(k)));
  return index < n - 1 ? index : n - 1;
}

template <typename ArgAt>
void Choose(RValue& result, int n, ArgAt at) {
  Result_SetReal(result, 0.0);
  if (n <= 0) return;
  COPY_RValue(&result, at(ChooseIndex(n)));
}

}  // namespace

MX_BUILTIN(F_Random) {
  const double u = fQJRandom(1.0);
  Result_SetReal(result, Random(u, QJGetReal(args, 0)));
}

MX_BUILTIN(F_RandomRange) {
  const double a = QJGetReal(args, 0);
  const double b = QJGetReal(args, 1);
  Result_SetReal(result, RandomRange(a, b, fQJRandom(1.0)));
}

MX_BUILTIN(F_IRandom) { Result_SetReal(result, static_cast<double>(IRandom(QJGetInt64(args, 0)))); }

MX_BUILTIN(F_IRandomRange) {
  const int64_t a = QJGetInt64(args, 0);
  const int64_t b = QJGetInt64(args, 1);
  Result_SetReal(result, static_cast<double>(IRandomRange(a, b)));
}

MX_BUILTIN(F_RandomUseOldVersion) {
  Result_SetReal(result, 0.0);
  ChangeToOldPoly(QJGetInt32(args, 0) > 0);
}

MX_BUILTIN(F_RandomSetSeed) {
  Result_SetReal(result, 0.0);
  InitRandom(QJGetUint32(args, 0));
}

MX_BUILTIN(F_RandomGetSeed) { Result_SetReal(result, static_cast<double>(g_nRandSeed)); }

uint32_t Random_SeedFromTime(int64_t t) {
  const uint32_t lo = static_cast<uint32_t>(static_cast<uint64_t>(t));
  const uint32_t hi = static_cast<uint32_t>(static_cast<uint64_t>(t) >> 32);
  const uint32_t rotated = (lo << 16) | (lo >> 16);
  return (hi + lo) ^ rotated;
}

MX_BUILTIN(F_Randomize) {
  const uint32_t seed = InitRandom(Random_SeedFromTime(Timing_Time() + g_TimingStart));
  Result_SetReal(result, static_cast<double>(seed));
}

MX_BUILTIN(F_Choose) {
  Choose(result, argc, [args](int i) { return &args[i]; });
}

double QJZSL_random(double x) { return Random(fQJRandom(1.0), x); }

double QJZSL_random_range(double a, double b) { return RandomRange(a, b, fQJRandom(1.0)); }

int QJZSL_irandom(int n) { return static_cast<int>(IRandom(n)); }

// The span and the result are 32-bit; a span that wraps to 0 gives the low bound.
int QJZSL_irandom_range(int a, int b) {
  const int low = a <= b ? a : b;
  const int high = a <= b ? b : a;
  const uint32_t span = static_cast<uint32_t>(high) - static_cast<uint32_t>(low) + 1u;
  const uint64_t r = static_cast<uint64_t>(Random_DrawModulo(span, false));
  return static_cast<int>(static_cast<uint32_t>(low) + static_cast<uint32_t>(r));
}

QJRValue& QJZSL_choose(QJRValue& result, int n, QJRValue** args) {
  Choose(result, n, [args](int i) { return static_cast<RValue*>(args[i]); });
  return result;
}
