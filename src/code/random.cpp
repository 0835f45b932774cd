#include "code/random.h"

static_assert(kRandomPolyStandard == 0xDA442D24u && kRandomPolyOld == 0xDA442D20u);

// The state of seed 0, so a game that never seeds still gets the seed-0 sequence.
uint32_t state[16] = {0x26,   0xA2,   0x237,  0x762,  0x1842, 0x4F5D, 0x351, 0xAFB,
                      0x2402, 0x75BC, 0x809F, 0xA42C, 0x1844, 0x4F64, 0x368, 0xB46};
int32_t g_RndIndex = 0;
uint32_t g_nRandSeed = 0;
bool s_nRandomPoly = false;

namespace {
constexpr uint32_t kLcgMul = 214013u;
constexpr uint32_t kLcgAdd = 2531011u;
}  // namespace

unsigned int InitRandom(unsigned int seed) {
  g_nRandSeed = seed;
  // Word 0 keeps the sign-copying shift of the signed 32-bit value: a negative x gives 0x7FFF0000 plus its
  // top 16 bits. The following words use the plain logical shift.
  const int32_t x = static_cast<int32_t>(seed * kLcgMul + kLcgAdd);
  state[0] = static_cast<uint32_t>(x >> 16) & 0x7FFFFFFFu;
  for (int i = 1; i < 16; ++i) state[i] = (state[i - 1] * kLcgMul + kLcgAdd) >> 16;
  g_RndIndex = 0;
  return seed;
}

uint32_t Random_CurrentPoly() { return s_nRandomPoly ? kRandomPolyOld : kRandomPolyStandard; }

unsigned int QJRandom() {
  int i = g_RndIndex;
  uint32_t a = state[i];
  uint32_t c = state[(i + 13) & 15];
  const uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
  c = state[(i + 9) & 15];
  c ^= c >> 11;
  a = state[i] = b ^ c;
  const uint32_t d = a ^ ((a << 5) & Random_CurrentPoly());
  i = (i + 15) & 15;
  g_RndIndex = i;
  a = state[i];
  state[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
  return state[i];
}

int iQJRandom() { return static_cast<int>(QJRandom() & 0x7FFFFFFFu); }

double fQJRandom(double x) { return static_cast<double>(QJRandom()) * (1.0 / 4294967296.0) * x; }

unsigned int QJRandom(int n) {
  const uint32_t word = QJRandom();
  const uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  return magnitude == 0 ? 0u : word % magnitude;
}

void ChangeToOldPoly(bool old) { s_nRandomPoly = old; }

uint64_t Random_Draw63() {
  const uint64_t low = QJRandom();
  const uint64_t high = QJRandom() & 0x7FFFFFFFu;
  return (high << 32) | low;
}

int64_t Random_DrawModulo(uint64_t magnitude, bool negative) {
  const uint64_t r = Random_Draw63();
  if (magnitude == 0) return 0;
  const uint64_t v = r % magnitude;  // below 2^63, so it fits either sign
  return negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
}

long long iScript_Random(long long n) {
  const uint64_t magnitude = n < 0 ? 0u - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  return Random_DrawModulo(magnitude, n < 0);
}
