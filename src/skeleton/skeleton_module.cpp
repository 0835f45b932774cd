#include "skeleton/skeleton_module.h"

#include "skeleton/engine_hooks.h"
#include "skeleton/skeleton_draw.h"
#include "skeleton/skeleton_instance.h"

namespace {

// The engine's page textures (start-up registers them), the instances' rate and event hooks, drawing's
// renderer operations and drawing state.
void Reset() {
  spRuntime_reset();
  SkeletonInstance_ResetHooks();
  SkeletonRender_ResetHooks();
  SkeletonDraw_ResetState();
}

}  // namespace

ModuleRecord const g_SkeletonModule = {"skeleton", nullptr, Reset, nullptr, {}, {}, {}};
