#pragma once
// KeepValue(x): the compiler must compute x, and may not drop it, without being told that x may change.
// benchmark::DoNotOptimize on a modifiable lvalue declares the value read and written ("+r,m"); with the
// benchmark library of the build machines, unoptimised builds then reload a pointer from the wrong place, and
// the block freed after it is garbage. The read-only overload that KeepValue calls has no such effect.
#include <benchmark/benchmark.h>

template <typename T>
inline void KeepValue(const T& value) {
  benchmark::DoNotOptimize(value);
}
