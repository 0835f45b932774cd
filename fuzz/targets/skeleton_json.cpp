// Skeleton JSON read against the fixture atlas; setup data that reads is driven through posing, every
// animation, world vertices, clipping, bounds and an animation state.
#include <string>

#include "drive_skeleton.h"
#include "fuzz_target.h"
#include "skeleton/engine_hooks.h"
#include "skeleton/skeleton_json.h"
#include "skeleton_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  spAtlas* atlas = FuzzFixtureAtlas();
  const std::string text(reinterpret_cast<const char*>(data), size);
  spSkeletonJson* reader = spSkeletonJson_create(atlas);
  spSkeletonData* skeleton = spSkeletonJson_readSkeletonData(reader, text.c_str());
  spSkeletonJson_dispose(reader);
  if (skeleton != nullptr) {
    DriveSkeleton(skeleton);
    spSkeletonData_dispose(skeleton);
  }
  // The shared empty animation and the attachment id counter start over for the next input.
  spAnimationState_disposeStatics();
  return 0;
}
