#pragma once
// Power-of-two rounding for texture sizes.

// The smallest power of two not below n; 0 for 0 and for anything above 2^31.
constexpr unsigned int NextPowerOfTwo(unsigned int n) {
  if (n == 0 || n > 0x80000000u) return 0;
  unsigned int p = 1;
  while (p < n) p <<= 1;
  return p;
}
