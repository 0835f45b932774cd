#pragma once
// Emitters and particle creation: an emitter is a region of a system (rectangle, ellipse, diamond or line,
// with a distribution of positions inside it) that bursts particles on demand or streams them every step.
// Particles also come in directly at a point, optionally with a fixed colour.
#include <cstdint>

// Distributions and region shapes (the script constants' values).
enum : int32_t { ps_distr_linear = 0, ps_distr_gaussian = 1, ps_distr_invgaussian = 2 };
enum : int32_t { ps_shape_rectangle = 0, ps_shape_ellipse = 1, ps_shape_diamond = 2, ps_shape_line = 3 };

// Emitters are numbered by slot within their system; a destroyed emitter's slot is taken by the next one.
int ParticleSystem_Emitter_Create(int system);
void ParticleSystem_Emitter_Destroy(int system, int emitter);
void ParticleSystem_Emitter_DestroyAll(int system);
bool ParticleSystem_Emitter_Exists(int system, int emitter);
void ParticleSystem_Emitter_Clear(int system, int emitter);
void ParticleSystem_Emitter_Region(int system, int emitter, int shape, int distribution, float xmin, float xmax,
                                   float ymin, float ymax);
// Creates `count` particles of the type inside the region now; a negative count -n creates one with a chance
// of 1 in n.
void ParticleSystem_Emitter_Burst(int system, int emitter, int type, int count);
// Every update of the system bursts `count` particles of the type from the emitter; 0 ends the stream.
void ParticleSystem_Emitter_Stream(int system, int emitter, int type, int count);

// Creates `count` particles of the type at (x, y), the colour variant then giving each the colour.
void ParticleSystem_Particles_Create(int system, int type, int count, float x, float y);
void ParticleSystem_Particles_Create_Color(int system, int type, uint32_t colour, int count, float x, float y);

// A random value in [min, max) with the distribution; min when max - min <= 0.
float MyRandom(float min, float max, int distribution);
