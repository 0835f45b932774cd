// The per-step posing cost of skeleton instances: SetAnimationTransform of 100 instances of the fixture
// skeleton, each a frame further on every step, against the bare runtime doing the same work per skeleton
// (state update, apply, world transform, bounds) in the same run. Prints ours / bare.
#include "skeleton/skeleton_instance.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/timing.h"
#include "ratio_reporter.h"
#include "skeleton/animation_state.h"
#include "skeleton/atlas.h"
#include "skeleton/skeleton.h"
#include "skeleton/skeleton_bounds.h"
#include "skeleton/skeleton_json.h"
#include "skeleton_fixture.h"

namespace {

// Both benchmarks pose this many skeletons per step, so the ratio printed by main compares equal
// amounts of work.
constexpr int kInstances = 100;
constexpr float kRate = 60.0f;  // frames per second: one frame a step is 1/60 s of animation

// The fixture's setup data inside a skeleton sprite (which disposes it).
struct FixtureSprite {
  // Reads the atlas text into the atlasText member, builds the atlas from that text, and then
  // builds the JSON reader from the atlas. If the JSON does not parse, m_pSkeletonData is null,
  // and both benchmarks check for that before timing anything.
  FixtureSprite() {
    atlasText = SkeletonFixture("hero.atlas");
    sprite.m_pAtlas = spAtlas_create(atlasText.data(), static_cast<int>(atlasText.size()), "", nullptr);
    sprite.m_pSkeletonJson = spSkeletonJson_create(sprite.m_pAtlas);
    sprite.m_pSkeletonData =
        spSkeletonJson_readSkeletonData(sprite.m_pSkeletonJson, SkeletonFixture("hero.json").c_str());
  }
  // Declared before sprite, so under C++ member destruction order it is destroyed after the sprite
  // and outlives the atlas built from its bytes.
  std::string atlasText;
  CSkeletonSprite sprite;
};

// The game timer's frame rate is set before any instance exists and reset to 0.0 after all are
// deleted. Instance i gets i and 100.0f, the same x and y that BM_BareRuntime gives skeleton i.
void BM_InstancesPosed(benchmark::State& state) {
  g_GameTimer.SetFrameRate(kRate);
  FixtureSprite fixture;
  if (fixture.sprite.m_pSkeletonData == nullptr) {
    state.SkipWithError("the fixture did not parse");
    return;
  }
  std::vector<CSkeletonInstance*> instances;
  // All instances share the one fixture sprite. They are raw-owned here and deleted before the
  // fixture goes out of scope.
  for (int i = 0; i < kInstances; ++i) instances.push_back(new CSkeletonInstance(&fixture.sprite));
  float frame = 0.0f;
  for (auto _ : state) {
    // Starts at 1 on the first step and moves one frame further on each step, which is 1/kRate s
    // of animation.
    frame += 1.0f;
    for (int i = 0; i < kInstances; ++i)
      instances[static_cast<size_t>(i)]->SetAnimationTransform(frame, static_cast<float>(i), 100.0f, 1.0f,
                                                               1.0f, 0.0f, nullptr, nullptr);
  }
  for (CSkeletonInstance* s : instances) delete s;
  g_GameTimer.SetFrameRate(0.0);
}
BENCHMARK(BM_InstancesPosed);

void BM_BareRuntime(benchmark::State& state) {
  FixtureSprite fixture;
  spSkeletonData* data = fixture.sprite.m_pSkeletonData;
  if (data == nullptr) {
    state.SkipWithError("the fixture did not parse");
    return;
  }
  struct Bare {
    spSkeleton* skeleton;
    spAnimationStateData* stateData;
    spAnimationState* animationState;
    spSkeletonBounds* bounds;
  };
  std::vector<Bare> bare;
  for (int i = 0; i < kInstances; ++i) {
    // animationState starts as null because it can only be created from stateData, which is made
    // in this same initializer.
    Bare b{spSkeleton_create(data), spAnimationStateData_create(data), nullptr, spSkeletonBounds_create()};
    b.animationState = spAnimationState_create(b.stateData);
    // Loops the skeleton's first animation on track 0, so the fixture needs at least one
    // animation.
    spAnimationState_setAnimation(b.animationState, 0, data->animations[0], 1);
    if (data->defaultSkin != nullptr) spSkeleton_setSkinByName(b.skeleton, data->defaultSkin->name);
    spSkeleton_setSlotsToSetupPose(b.skeleton);
    b.skeleton->x = static_cast<float>(i);
    b.skeleton->y = 100.0f;
    bare.push_back(b);
  }
  // Works out to 1/kRate s per update whatever the duration is. For a 2 s animation the step is 2
  // / (60 × 2) = 1/60 s, matching one frame step of the instances.
  const float step = data->animations[0]->duration / (kRate * data->animations[0]->duration);
  for (auto _ : state) {
    for (Bare& b : bare) {
      // The order matters: advance time, pose the bones, compute world transforms, then fit
      // bounds, because the bounds read world positions.
      spAnimationState_update(b.animationState, step);
      spAnimationState_apply(b.animationState, b.skeleton);
      spSkeleton_updateWorldTransform(b.skeleton);
      spSkeletonBounds_update(b.bounds, b.skeleton, 1);
    }
  }
  // Each animation state is disposed before the state data it was created from, and the skeletons
  // go last.
  for (Bare& b : bare) {
    spSkeletonBounds_dispose(b.bounds);
    spAnimationState_dispose(b.animationState);
    spAnimationStateData_dispose(b.stateData);
    spSkeleton_dispose(b.skeleton);
  }
}
BENCHMARK(BM_BareRuntime);

}  // namespace

// Prints the median-free ratio of the two runs: posed-instance time divided by bare-runtime time
// per step.
int main(int argc, char** argv) {
  return RunAndPrintRatio(
      argc, argv, "SetAnimationTransform of 100 skeleton instances / bare runtime per step: ratio %.3f\n",
      "BM_InstancesPosed", "BM_BareRuntime");
}
