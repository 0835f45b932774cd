#pragma once
// The runtime's one pseudo-random generator: WELL512 with a 16-word state, one process-wide instance.
// At program load the state already equals that of seed 0. Only the main thread draws.
#include <cstdint>

// Feedback masks of the tempering step: the standard constant and the old-version one.
inline constexpr uint32_t kRandomPolyStandard = 0xDA442D24u;
inline constexpr uint32_t kRandomPolyOld = 0xDA442D20u;

extern uint32_t state[16];      // generator words
extern int32_t g_RndIndex;      // index of the current word, always 0..15
extern uint32_t g_nRandSeed;    // the seed last given to InitRandom
extern bool s_nRandomPoly;      // false: standard mask, true: old-version mask

// Seeds the state from `seed` (the mask choice is kept); returns the seed.
unsigned int InitRandom(unsigned int seed);
// One step: the new 32-bit word.
unsigned int QJRandom();
// One step: the new word with its top bit cleared.
int iQJRandom();
// One step: word * 2^-32 * x (a real in [0, x) for positive x).
double fQJRandom(double x);
// One step: word modulo |n|; n = 0 gives 0 (the step is still taken).
unsigned int QJRandom(int n);
// Selects the old-version mask (true) or the standard one.
void ChangeToOldPoly(bool old);
// The mask currently selected.
uint32_t Random_CurrentPoly();
// Two steps: first output the low 32 bits, second with its top bit cleared the high 31 bits.
uint64_t Random_Draw63();
// A 63-bit draw reduced modulo |n| with the sign of n; n = 0 gives 0 (two steps still taken).
long long iScript_Random(long long n);
// A 63-bit draw reduced modulo `magnitude` (0 gives 0), negated when `negative`. The magnitude is unsigned so
// that spans of 2^63 and above are representable.
int64_t Random_DrawModulo(uint64_t magnitude, bool negative);
