#pragma once
// Particles: the routines start-up, the frame and shut-down call (set-up, registration, tear-down).
// Start-up destroys every type and system and puts the particle drawing into the room drawing; shut-down
// frees them and the shape textures.

void INITIALIZE_Particle_Main();
void FINALIZE_Particle_Main();
void InitParticlesFunctions();
void Part_CreateTextures();
// The game step and the room transitions: the systems advance once per step, a queued depth change is
// applied after a pass, the systems join the layers at room start and leave them at room end, and the
// effects are cleared at room start.
void ParticleSystem_UpdateAll();
void ParticleSystem_ChangeDepth(int id);
void ParticleSystem_AddAllToLayers();
void ParticleSystem_RemoveAllFromLayers();
void Effect_Clear();
