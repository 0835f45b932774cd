#pragma once
// The scrambling of the skeleton and atlas texts stored in the game data file. The content tools scramble
// with the forward step and the runner unscrambles with the inverse, both starting from this one seed.
#include <cstdint>

constexpr uint8_t kSkeletonScrambleSeed = 0x5B;

// After each byte the key becomes key x (key + 1), modulo 256.
inline uint8_t SkeletonScrambleNextKey(uint8_t key) { return static_cast<uint8_t>(key * (key + 1)); }

// Forward step: each byte becomes (byte + key) modulo 256. A length of 0 or less does nothing.
inline void SkeletonScramble(unsigned char* data, int length) {
  uint8_t key = kSkeletonScrambleSeed;
  for (int i = 0; i < length; ++i) {
    data[i] = static_cast<unsigned char>(data[i] + key);
    key = SkeletonScrambleNextKey(key);
  }
}

// Inverse step: each byte becomes (byte - key) modulo 256.
inline void SkeletonUnscramble(unsigned char* data, int length) {
  uint8_t key = kSkeletonScrambleSeed;
  for (int i = 0; i < length; ++i) {
    data[i] = static_cast<unsigned char>(data[i] - key);
    key = SkeletonScrambleNextKey(key);
  }
}
