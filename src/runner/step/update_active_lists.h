#pragma once
// The changes that must wait until no instance list is being walked, applied after every pass of the step in
// a fixed order: activation, object change, depth change, particle-system depth. The instance lists are in
// runner/step/instance_change.h and runner/step/instance_change_depth.h.
#include <cstdint>

#include "core/pointer_array.h"

class CInstance;

// Particle systems whose depth was set.
extern List<int32_t> g_ParticleDepthChange;

// Applies the four lists in order.
void UpdateActiveLists();
// Each applies one list and empties it.
void ProcessActivateDeactiveLists();
void ChangeInstanceTypes();
void ChangeInstanceDepths();
void ChangeParticleDepths();
// A destroyed instance leaves the activation, depth-change and object-change lists.
void RemoveFromActiveLists(CInstance* inst);
