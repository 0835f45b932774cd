/*
 * Defines the physics family's start-up routine, which the module's family table calls.
 */
#include "physics/physics_lifecycle.h"

void InitPhysicsFunctions() {}
