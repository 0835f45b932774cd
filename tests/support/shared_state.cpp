#include "support/shared_state.h"

#include "code/code.h"
#include "draw/camera_manager.h"
#include "input/gestures.h"
#include "input/input_lifecycle.h"
#include "physics/physics_joint.h"
#include "physics/physics_world.h"
#include "room/layer_manager.h"
#include "runner/run_state.h"

void ResetSharedState() {
  Code_FreeEntries();
  g_CM.Clean();
  CLayerManager::Finalize();
  CleanGestures();
  g_TouchActions.DeleteAll();
  RunState_Reset();
  CPhysicsWorld::SetDebugMode(false);
  CPhysicsJointFactory::Clear();
  Cursor_Subimage = 0;  // the game step advances it; the run state's reset leaves it to the room start
}
