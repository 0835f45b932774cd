#include "support/shared_state.h"

#include "code/code.h"
#include "draw/camera_manager.h"
#include "draw/matrix_functions.h"
#include "draw/model_3d.h"
#include "draw/prim_builder.h"
#include "gfx/frustum.h"
#include "gfx/light_state.h"
#include "gfx/render_setters.h"
#include "gfx/world_transform.h"
#include "input/gestures.h"
#include "input/input_lifecycle.h"
#include "resource/extension.h"
#include "physics/physics_fixture.h"
#include "physics/physics_joint.h"
#include "physics/physics_world.h"
#include "room/layer_manager.h"
#include "runner/run_state.h"
#include "skeleton/engine_hooks.h"
#include "skeleton/skeleton_draw.h"
#include "skeleton/skeleton_instance.h"

void ResetSharedState() {
  Code_FreeEntries();
  g_CM.Clean();
  CLayerManager::Finalize();
  CleanGestures();
  g_TouchActions.DeleteAll();
  RunState_Reset();
  FINALIZE_Extensions();
  FINALIZE_DLL_Functions();
  spRuntime_reset();  // start-up registers the engine's page textures
  SkeletonInstance_ResetHooks();  // and the skeleton instances' rate and event hooks
  SkeletonRender_ResetHooks();    // and skeleton drawing's renderer operations
  SkeletonDraw_ResetState();
  // The legacy 3D layer: mode, drawing depth, lighting wish, both matrix stacks, the frustum, the lights, the primitive builder and the models.
  GR_3DMode = false;
  GR_Depth = 0.0f;
  g_LightingEnabled = false;
  GR_3D_Transform_Stack_Clear();
  ResetMatrixStack();
  ResetFrustum();
  ResetLights();
  ResetPrimBuilder();
  GR_3DM_Reset();
  CPhysicsWorld::SetDebugMode(false);
  CPhysicsJointFactory::Clear();
  CPhysicsFixtureFactory::Clear();
  Cursor_Subimage = 0;  // the game step advances it; the run state's reset leaves it to the room start
}
