#pragma once
// The layer model's side of particle systems: each system is drawn as a particle element on a layer of the
// current room, on the layer it was given or on a layer at its depth. Without the layer model (older data
// files) systems have no elements and these do nothing.
#include "particle/particle_system.h"

struct CLayerParticleElement;

// Where a system being created was placed, before it has an index.
struct ParticleElementPlacement {
  CLayerParticleElement* element = nullptr;  // added to a layer, or null
  int elementID = -1;
  int layerID = -1;  // the layer asked for, -1 none
};

// Places the element of a system about to be created: layer -1 at depth 0 of the current room; a layer of the
// target room of the layer functions on it (or at depth 0 of the current room when the target room is not the
// current one). False when the target room or its layer does not exist: the system is then not created.
bool ParticleLayers_PlaceNewSystem(int layerID, ParticleElementPlacement* placement);
// Binds the placed element to the new system `index`, records its layer and depth, and marks a system that is
// not persistent to be destroyed at room end.
void ParticleLayers_AdoptPlacement(int index, RParticleSystem* system, const ParticleElementPlacement& placement,
                                   bool persistent);
// Takes the system's element off the current room and forgets its id.
void ParticleLayers_RemoveElement(RParticleSystem* system);
