// Update and apply of an animation state with two tracks crossfading on the fixture skeleton, and clipping a
// 500-triangle mesh against a concave clip polygon.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "skeleton/animation_state.h"
#include "skeleton/atlas.h"
#include "skeleton/extension.h"
#include "skeleton/skeleton.h"
#include "skeleton/skeleton_clipping.h"
#include "skeleton/skeleton_json.h"
#include "skeleton_fixture.h"

namespace {

// The JSON reader is disposed right after reading. The atlas is kept until the end and is also
// disposed on the parse-failure path.
void BM_UpdateApplyCrossfade(benchmark::State& state) {
  std::string atlasText = SkeletonFixture("hero.atlas");
  spAtlas* atlas = spAtlas_create(atlasText.data(), static_cast<int>(atlasText.size()), "", nullptr);
  spSkeletonJson* reader = spSkeletonJson_create(atlas);
  spSkeletonData* data = spSkeletonJson_readSkeletonData(reader, SkeletonFixture("hero.json").c_str());
  spSkeletonJson_dispose(reader);
  if (!data) {
    state.SkipWithError("the fixture did not parse");
    spAtlas_dispose(atlas);
    return;
  }
  spSkeleton* skeleton = spSkeleton_create(data);
  spAnimationStateData* stateData = spAnimationStateData_create(data);
  // Each switch crossfades for 0.5 s, which is 30 steps of 1/60 s, exactly the gap between
  // switches.
  stateData->defaultMix = 0.5f;
  spAnimationState* animationState = spAnimationState_create(stateData);
  // The fixture must have animations named "walk" and "idle".
  spAnimationState_setAnimationByName(animationState, 0, "walk", 1);
  spAnimationState_setAnimationByName(animationState, 1, "idle", 1);
  int frame = 0;
  for (auto _ : state) {
    // Every half second both tracks switch animation, so a crossfade is always in progress.
    if (++frame % 30 == 0) {
      // At frame 30, 30/30 = 1 is odd, so track 0 gets idle and track 1 gets walk. At frame 60 the
      // two swap back.
      bool even = (frame / 30) % 2 == 0;
      spAnimationState_setAnimationByName(animationState, 0, even ? "walk" : "idle", 1);
      spAnimationState_setAnimationByName(animationState, 1, even ? "idle" : "walk", 1);
    }
    // A fixed step keeps the 30-frame switch interval equal to defaultMix regardless of real time.
    spAnimationState_update(animationState, 1 / 60.0f);
    spAnimationState_apply(animationState, skeleton);
    spSkeleton_updateWorldTransform(skeleton);
  }
  spAnimationState_dispose(animationState);
  spAnimationStateData_dispose(stateData);
  spSkeleton_dispose(skeleton);
  spSkeletonData_dispose(data);
  spAtlas_dispose(atlas);
  // Static state is released only after every animation state has been disposed.
  spAnimationState_disposeStatics();
}
BENCHMARK(BM_UpdateApplyCrossfade);

void BM_ClipMeshAgainstConcaveClip(benchmark::State& state) {
  // A star-shaped (concave) clip of 10 points on a root bone at the origin.
  spSkeletonData* data = spSkeletonData_create();
  data->bonesCount = 1;
  data->bones = SP_CALLOC(spBoneData*, 1);
  data->bones[0] = spBoneData_create(0, "root", nullptr);
  data->slotsCount = 1;
  data->slots = SP_CALLOC(spSlotData*, 1);
  data->slots[0] = spSlotData_create(0, "clip", data->bones[0]);
  // The world transform is computed once, before clipStart, so the clip polygon is placed by the
  // root bone's world matrix. That matrix is identity here.
  spSkeleton* skeleton = spSkeleton_create(data);
  spSkeleton_updateWorldTransform(skeleton);
  spClippingAttachment* clip = spClippingAttachment_create("clip");
  clip->super.verticesCount = clip->super.worldVerticesLength = 20;
  clip->super.vertices = SP_MALLOC(float, 20);
  for (int i = 0; i < 10; ++i) {
    // Each step is a tenth of a turn, 36 degrees. Even points lie at radius 100 and odd points at
    // radius 40. For example, i = 1 gives angle −0.628 and radius 40, an inner corner of the star.
    float angle = -i * 0.62831853f, radius = i % 2 ? 40.0f : 100.0f;
    clip->super.vertices[i * 2] = std::cos(angle) * radius;
    clip->super.vertices[i * 2 + 1] = std::sin(angle) * radius;
  }
  // A 26 x 11 grid of vertices: 25 x 10 x 2 = 500 triangles over the clip.
  std::vector<float> vertices, uvs;
  std::vector<uint16_t> triangles;
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 26; ++x) {
      // x runs from −120 to 120 in steps of 9.6 (25 × 9.6 = 240), and y runs from −120 to 120 in
      // steps of 24. The grid therefore covers the star's radius of 100 on all sides.
      vertices.push_back(-120 + x * 9.6f);
      vertices.push_back(-120 + y * 24.0f);
      uvs.push_back(x / 25.0f);
      uvs.push_back(y / 10.0f);
    }
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 25; ++x) {
      // The corners of one grid cell are a, b to its right, and c and d below them. For x = y = 0
      // these are 0, 1, 26 and 27, giving triangles 0,1,26 and 1,27,26. The largest index used is
      // 285, the last of the 286 vertices.
      uint16_t a = static_cast<uint16_t>(y * 26 + x), b = static_cast<uint16_t>(a + 1),
               c = static_cast<uint16_t>(a + 26), d = static_cast<uint16_t>(a + 27);
      triangles.insert(triangles.end(), {a, b, c, b, d, c});
    }
  spSkeletonClipping* clipping = spSkeletonClipping_create();
  // clipStart runs once, outside the timed loop, so only the clipping of the mesh is timed.
  spSkeletonClipping_clipStart(clipping, skeleton->slots[0], clip);
  for (auto _ : state) {
    // The vertex count passed is in floats (572). The last argument is the stride, in floats,
    // between vertices.
    spSkeletonClipping_clipTriangles(clipping, vertices.data(), static_cast<int>(vertices.size()), triangles.data(),
                                     static_cast<int>(triangles.size()), uvs.data(), 2);
    benchmark::DoNotOptimize(clipping->clippedVertices->size);
  }
  // Recorded after the loop from the last iteration's output: clipped floats divided by 2 gives
  // vertices.
  state.counters["output_vertices"] = static_cast<double>(clipping->clippedVertices->size / 2);
  // clipEnd2 ends the clip before the clipper is disposed. The clip attachment is not in any skin,
  // so it is disposed directly.
  spSkeletonClipping_clipEnd2(clipping);
  spSkeletonClipping_dispose(clipping);
  spAttachment_dispose(&clip->super.super);
  spSkeleton_dispose(skeleton);
  spSkeletonData_dispose(data);
}
BENCHMARK(BM_ClipMeshAgainstConcaveClip);

}  // namespace

int main(int argc, char** argv) { return RunCheckedBenchmarks(argc, argv); }
