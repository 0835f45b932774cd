#pragma once
// Hands the physics particles the buffers, ds_lists and sprite frames scripts name.
void INITIALIZE_Physics_ParticleServices();
