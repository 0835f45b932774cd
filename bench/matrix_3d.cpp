// The scripts' frustum and matrix built-ins against the same work done inline, in the same run:
// frustum_test_sphere over 10,000 spheres through its registered routine and argument cells against the six
// plane tests written out over the same planes, and matrix_multiply on two 16-entry arrays (a new array per
// call, released) against qjMatrix::Multiply on the matrices themselves.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "builtin_routine.h"
#include "core/rvalue.h"
#include "draw/create_array.h"
#include "draw/draw_lifecycle.h"
#include "gfx/frustum.h"
#include "gfx/matrix.h"
#include "keep_value.h"
#include "ratio_reporter.h"
#include "runner/load/game_flags.h"

namespace {
constexpr int kSpheres = 10000;

// Starts from g_undefined and sets only the kind and value, so any other fields keep undefined's
// contents.
RValue Number(double v) {
  RValue r = g_undefined;
  r.kind = VALUE_REAL;
  r.val = v;
  return r;
}

// A perspective frustum and spheres spread over and around it (about half inside).
struct Scene {
  // BuildFrustum sets the global g_Frustrum planes that both frustum benchmarks read, so the scene
  // must be built before either one tests a sphere.
  Scene() {
    qjMatrix view, projection, viewProjection;
    qjMatrix::LookAtLH(view, {0, 0, -100}, {0, 0, 0}, {0, 1, 0});
    qjMatrix::PerspectiveFovLH(projection, 1.0f, 1.333f, 1, 400);
    qjMatrix::Multiply(viewProjection, view, projection);
    BuildFrustum(&viewProjection);
    unsigned seed = 12345;
    // A fixed-seed linear congruential draw: (seed >> 8) % 2000 gives 0 to 1999, so a draw lies in
    // -100.0 to 99.9 in steps of 0.1.
    const auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return static_cast<float>((seed >> 8) % 2000) / 10.0f - 100.0f;
    };
    // z is shifted by 100 to 0.0 to 199.9, and the radius next() / 20 + 5 lies in 0.0 to about
    // 10.0.
    for (int i = 0; i < kSpheres; ++i) spheres.push_back({next(), next(), next() + 100.0f, next() / 20.0f + 5.0f});
  }
  struct Sphere {
    float x, y, z, r;
  };
  std::vector<Sphere> spheres;
};

// The function-local static builds the scene, and so the frustum, once on first use and shares it
// between both frustum benchmarks.
const Scene& TheScene() {
  static const Scene scene;
  return scene;
}

void BuiltinFrustumTest(benchmark::State& state) {
  const Scene& scene = TheScene();
  BuiltinRoutine test = RegisteredBuiltin("frustum_test_sphere");
  std::vector<RValue> cells;
  // Four cells per sphere, built before timing starts, so sphere i's arguments start at cell 4 *
  // i.
  for (const Scene::Sphere& s : scene.spheres)
    for (float v : {s.x, s.y, s.z, s.r}) cells.push_back(Number(v));
  RValue result = g_undefined;
  for (auto _ : state) {
    double inside = 0;
    for (int i = 0; i < kSpheres; ++i) {
      // The result cell is reused on every call, and its val is summed as the count of spheres
      // inside.
      test(result, nullptr, nullptr, 4, &cells[static_cast<size_t>(i) * 4]);
      inside += result.val;
    }
    KeepValue(inside);
  }
}
BENCHMARK(BuiltinFrustumTest);

void InlineFrustumTest(benchmark::State& state) {
  const Scene& scene = TheScene();
  for (auto _ : state) {
    double inside = 0;
    for (const Scene::Sphere& s : scene.spheres) {
      bool in = true;
      // A sphere is outside as soon as one plane's distance plus radius falls below zero; the
      // remaining planes are skipped.
      for (const float(&p)[4] : g_Frustrum)
        if (p[0] * s.x + p[1] * s.y + p[2] * s.z + p[3] + s.r < 0.0f) {
          in = false;
          break;
        }
      inside += in ? 1.0 : 0.0;
    }
    KeepValue(inside);
  }
}
BENCHMARK(InlineFrustumTest);

void BuiltinMultiply(benchmark::State& state) {
  qjMatrix a, b;
  qjMatrix::SetZRotation(a, 30);
  qjMatrix::LookAtLH(b, {1, 2, -10}, {0, 0, 0}, {0, 1, 0});
  // Filled by CreateArray before timing and released after the loop.
  RValue args[2] = {g_undefined, g_undefined};
  CreateArray(&args[0], a.m, 16);
  CreateArray(&args[1], b.m, 16);
  BuiltinRoutine multiply = RegisteredBuiltin("matrix_multiply");
  for (auto _ : state) {
    RValue result = g_undefined;
    multiply(result, nullptr, nullptr, 2, args);
    KeepValue(result.pRefArray);
    // Each call's new array is released inside the timed loop, so its freeing counts in the
    // built-in's time.
    FREE_RValue(&result);
  }
  FREE_RValue(&args[0]);
  FREE_RValue(&args[1]);
}
BENCHMARK(BuiltinMultiply);

void DirectMultiply(benchmark::State& state) {
  qjMatrix a, b, out;
  qjMatrix::SetZRotation(a, 30);
  qjMatrix::LookAtLH(b, {1, 2, -10}, {0, 0, 0}, {0, 1, 0});
  for (auto _ : state) {
    qjMatrix::Multiply(out, a, b);
    KeepValue(out);
  }
}
BENCHMARK(DirectMultiply);
}  // namespace

int main(int argc, char** argv) {
  g_isVorn = true;
  // Runs before RunBenchmarks, because the benchmarks look up their built-ins by name through
  // RegisteredBuiltin.
  Init3DFunctions();
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  // A ratio above 1 means the built-in took longer than the inline work.
  std::printf("frustum_test_sphere over %d spheres: built-in / inline plane tests, ratio %.3f\n", kSpheres,
              reporter.Ratio("BuiltinFrustumTest", "InlineFrustumTest"));
  std::printf("matrix_multiply: built-in with arrays / qjMatrix::Multiply, ratio %.3f\n",
              reporter.Ratio("BuiltinMultiply", "DirectMultiply"));
  FINALIZE_Code_Function();
  return 0;
}
