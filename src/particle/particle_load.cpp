#include "particle/particle_load.h"

void Part_SetupEmbeddedImages() {}
