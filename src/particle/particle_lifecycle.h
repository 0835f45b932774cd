#pragma once
// Particles: the routines start-up, the frame and shut-down call (set-up, registration, tear-down).
// Empty until the module is built, so the orders of start-up and shut-down are fixed now.

void INITIALIZE_Particle_Main();
void FINALIZE_Particle_Main();
void InitParticlesFunctions();
void Part_CreateTextures();
