/*
 * Holds the process-wide allocation and random hooks, which default to the C library. On top of
 * them it builds the allocation wrappers, whole-file reading, string duplication and the random
 * and easing helpers. Every allocation here ends in _spMalloc, which uses the debug hook instead
 * of the plain one whenever a debug hook is set. _spResetHooks restores all five defaults.
 */
#include "skeleton/extension.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

float DefaultRandom() { return static_cast<float>(rand() / 2147483648.0); }

spMallocFunc g_malloc = malloc;
spReallocFunc g_realloc = realloc;
spFreeFunc g_free = free;
spDebugMallocFunc g_debugMalloc = nullptr;
spRandomFunc g_random = DefaultRandom;

}  // namespace

void _spSetMalloc(spMallocFunc f) { g_malloc = f; }
void _spSetRealloc(spReallocFunc f) { g_realloc = f; }
void _spSetFree(spFreeFunc f) { g_free = f; }
void _spSetDebugMalloc(spDebugMallocFunc f) { g_debugMalloc = f; }
void _spSetRandom(spRandomFunc f) { g_random = f; }

void _spResetHooks() {
  g_malloc = malloc;
  g_realloc = realloc;
  g_free = free;
  g_debugMalloc = nullptr;
  g_random = DefaultRandom;
}

void* _spMalloc(size_t size, const char* file, int line) {
  // A zero-byte request still yields a distinct block so that every result can be freed the same way.
  if (size == 0) size = 1;
  if (g_debugMalloc) return g_debugMalloc(size, file, line);
  return g_malloc(size);
}

void* _spCalloc(size_t num, size_t size, const char* file, int line) {
  size_t total = num * size;
  void* p = _spMalloc(total, file, line);
  // Zeroing is skipped when the hook returns null, so a failed allocation returns null unchanged.
  if (p) memset(p, 0, total);
  return p;
}

// A zero size becomes 1, as in _spMalloc, so the realloc hook is never asked for zero bytes.
void* _spRealloc(void* ptr, size_t size) { return g_realloc(ptr, size == 0 ? 1 : size); }

void _spFree(void* ptr) {
  if (ptr) g_free(ptr);
}

float _spRandom() { return g_random(); }

char* _spReadFile(const char* path, int* length) {
  *length = 0;
  FILE* file = fopen(path, "rb");
  if (!file) return nullptr;
  long size = -1;
  // The size comes from seeking to the end. A failed seek or tell, or a size beyond int range,
  // closes the file and returns null with length left at 0.
  if (fseek(file, 0, SEEK_END) == 0) size = ftell(file);
  if (size < 0 || size > 0x7fffffff || fseek(file, 0, SEEK_SET) != 0) {
    fclose(file);
    return nullptr;
  }
  // An empty file still gets a one-byte block, because _spMalloc raises zero to 1, so the result
  // is non-null with length 0.
  char* data = static_cast<char*>(_spMalloc(static_cast<size_t>(size), __FILE__, __LINE__));
  size_t got = fread(data, 1, static_cast<size_t>(size), file);
  fclose(file);
  *length = static_cast<int>(got);
  return data;
}

char* _spStrDup(const char* text) {
  if (!text) return nullptr;
  size_t n = strlen(text);
  char* copy = SP_MALLOC(char, n + 1);
  memcpy(copy, text, n + 1);
  return copy;
}

float _spMath_random(float min, float max) { return min + (max - min) * _spRandom(); }

float _spMath_randomTriangular(float min, float max) { return _spMath_randomTriangularWith(min, max, (min + max) * 0.5f); }

float _spMath_randomTriangularWith(float min, float max, float mode) {
  float u = _spRandom();
  float d = max - min;
  // This inverts the triangular distribution's cumulative curve: when u is below the share of the
  // range lying left of mode, the result falls on the rising side. Example: with min 0, max 2,
  // mode 1 and u 0.5, the test 0.5 <= 0.5 holds and the result is 0 + sqrt(0.5*2*1) = 1.
  if (u <= (mode - min) / d) return min + sqrtf(u * d * (mode - min));
  return max - sqrtf((1 - u) * d * (max - mode));
}

float _spMath_interpolate(float (*apply)(float a), float start, float end, float a) {
  return start + (end - start) * apply(a);
}

float _spMath_pow2_apply(float a) {
  // Ease in and out: 0.25 maps to 0.125 and 0.75 maps to 0.875.
  if (a <= 0.5f) return powf(a * 2, 2) / 2;
  return powf((a - 1) * 2, 2) / -2 + 1;
}

// Ease out as 1-(1-a)^2, so 0.5 maps to 0.75.
float _spMath_pow2out_apply(float a) { return powf(a - 1, 2) * -1 + 1; }
