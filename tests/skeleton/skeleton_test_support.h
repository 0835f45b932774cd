#pragma once
// Shared fixtures of the skeleton runtime tests: a clean runtime per test, a page-texture provider that
// records its calls, allocation counting through the runtime's hooks, and a small builder of setup data in
// code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skeleton/atlas.h"
#include "skeleton/engine_hooks.h"
#include "skeleton/skeleton.h"
#include "support/shared_state.h"

// Resets the process-wide state (the runtime's with it) before and after each test.
class SkeletonTest : public testing::Test {
 protected:
  void SetUp() override { ResetSharedState(); }
  void TearDown() override { ResetSharedState(); }
};

// Records texture creation and disposal; created pages get renderer objects 1, 2, ... and the given size.
struct RecordingTextureProvider {
  struct Call {
    bool create;
    std::string path;
    int rendererObject;
  };
  static std::vector<Call> calls;
  static int width, height;
  static void Install(int textureWidth, int textureHeight);
};

// Counts allocations made through the runtime's hooks while installed.
struct AllocationCounter {
  static int allocations;
  static void Install();
};

// Builds setup data in code. Bones are added parent first; names are copied.
class DataBuilder {
 public:
  DataBuilder();
  ~DataBuilder();
  spBoneData* Bone(const char* name, const char* parent = nullptr, float length = 0);
  spSlotData* Slot(const char* name, const char* bone, const char* attachment = nullptr);
  spSkin* Skin(const char* name);
  spIkConstraintData* Ik(const char* name, std::vector<const char*> bones, const char* target, int order = 0);
  spTransformConstraintData* Transform(const char* name, std::vector<const char*> bones, const char* target,
                                       int order = 0);
  spPathConstraintData* Path(const char* name, std::vector<const char*> bones, const char* targetSlot, int order = 0);
  // Hands the data over (the builder no longer disposes it).
  spSkeletonData* Release();
  spSkeletonData* data() { return data_; }

 private:
  spSkeletonData* data_;
};

// Sets a bone's world matrix and position directly.
void SetWorld(spBone* bone, float a, float b, float c, float d, float worldX, float worldY);

struct spAtlas;
struct spSkeletonData;

// The hand-written fixture skeleton (tests/fixtures/skeleton) and its atlas.
std::string FixtureText(const std::string& name);
// Reads the fixture atlas with the default texture provider (its page has a size line).
spAtlas* ReadFixtureAtlas();
// Reads a skeleton text against an atlas; on failure returns none and stores the reader's message.
spSkeletonData* ReadSkeleton(spAtlas* atlas, const std::string& json, std::string* error = nullptr);
