#pragma once
// Physics: the routines start-up calls.

// Registers the physics family's 98 built-ins: world, fixture definitions, bodies, joints, then the particle
// system's functions.
void InitPhysicsFunctions();
