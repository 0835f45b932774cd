// Reading the fixture skeleton and applying its animations per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "ratio_reporter.h"
#include "skeleton/animation.h"
#include "skeleton/atlas.h"
#include "skeleton/skeleton.h"
#include "skeleton/skeleton_json.h"
#include "skeleton_fixture.h"

namespace {

// Loaded loads the fixture atlas and skeleton data for one benchmark. The reader is disposed right
// after reading, and data can be null when parsing fails, so the destructor and callers check it.
struct Loaded {
  spAtlas* atlas;
  spSkeletonData* data;
  Loaded() {
    std::string atlasText = SkeletonFixture("hero.atlas");
    atlas = spAtlas_create(atlasText.data(), static_cast<int>(atlasText.size()), "", nullptr);
    spSkeletonJson* reader = spSkeletonJson_create(atlas);
    data = spSkeletonJson_readSkeletonData(reader, SkeletonFixture("hero.json").c_str());
    spSkeletonJson_dispose(reader);
  }
  ~Loaded() {
    if (data) spSkeletonData_dispose(data);
    spAtlas_dispose(atlas);
  }
};

// Only the JSON parse is timed: the atlas and the reader are built once and reused by every
// iteration.
void BM_ReadSkeleton(benchmark::State& state) {
  std::string atlasText = SkeletonFixture("hero.atlas");
  std::string json = SkeletonFixture("hero.json");
  spAtlas* atlas = spAtlas_create(atlasText.data(), static_cast<int>(atlasText.size()), "", nullptr);
  spSkeletonJson* reader = spSkeletonJson_create(atlas);
  for (auto _ : state) {
    spSkeletonData* data = spSkeletonJson_readSkeletonData(reader, json.c_str());
    // On a failed parse the run is marked as an error and the loop is left, so a null is never
    // disposed.
    if (!data) {
      state.SkipWithError("the fixture did not parse");
      break;
    }
    spSkeletonData_dispose(data);
  }
  spSkeletonJson_dispose(reader);
  spAtlas_dispose(atlas);
}
BENCHMARK(BM_ReadSkeleton);

void BM_ApplyAnimations(benchmark::State& state) {
  Loaded loaded;
  if (!loaded.data) {
    state.SkipWithError("the fixture did not parse");
    return;
  }
  spSkeleton* skeleton = spSkeleton_create(loaded.data);
  // events holds 64 entries, and count restarts at 0 every frame.
  spEvent* events[64];
  float time = 0;
  for (auto _ : state) {
    int count = 0;
    // The first animation blends from the setup pose and later ones replace it, all at alpha 0.5,
    // each over the window from time to time + 1/60.
    for (int i = 0; i < loaded.data->animationsCount; ++i)
      spAnimation_apply(loaded.data->animations[i], skeleton, time, time + 1 / 60.0f, 1, events, &count, 0.5f,
                        i == 0 ? SP_MIX_BLEND_SETUP : SP_MIX_BLEND_REPLACE, SP_MIX_DIRECTION_IN);
    // Time advances one 60 Hz frame per iteration, so after 60 iterations it is about 1.0.
    time += 1 / 60.0f;
    // The world transform update is timed along with the applies.
    spSkeleton_updateWorldTransform(skeleton);
    benchmark::DoNotOptimize(count);
  }
  spSkeleton_dispose(skeleton);
}
BENCHMARK(BM_ApplyAnimations);

}  // namespace

int main(int argc, char** argv) { return RunCheckedBenchmarks(argc, argv); }
