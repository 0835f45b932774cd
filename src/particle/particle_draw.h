#pragma once
// Particle drawing: each particle is its type's sprite frame, the data file's embedded image of its shape,
// or the built-in shape texture as a quad, scaled by its size and the type's scale, turned by its
// orientation, tinted by its colour and alpha, additive when its type says so. The room drawing reaches the
// systems through its seam: by layer element, or by depth without layers.
#include <cstdint>

struct EmbeddedImage;
struct RParticleSystem;
struct Texture;

constexpr int kParticleShapeCount = 14;

// The data file's embedded image of each shape ("pt_shape_pixel" ... "pt_shape_snow"), or null.
extern EmbeddedImage* g_ParticleImages[kParticleShapeCount];
// Slots 0-13 the shape textures, 14 the flat white texture, 15 empty; made once at start-up.
extern Texture* g_ParticleTextures[16];
extern Texture* g_pFlatTexture;
// The mouse cursor's texture, made with the shape textures for the host.
extern Texture* g_pCursorTexture;

// Draws the system's particles from `first` up to but excluding `end`, moving by `step` (+1 or -1). A
// particle that cannot be drawn (its type gone, a life below 1, a sprite without frames, a shape outside
// 0-13) is skipped; the blend is normal again afterwards.
void DrawParticles(RParticleSystem* system, int first, int end, int step);
// Draws a valid system in its draw order, whatever its automatic-draw switch.
void ParticleSystem_Draw(int index);
// The same, only with automatic draw on (a particle layer element).
void ParticleSystem_AutoDraw(int index);
// The depth walk without layers, over the systems with automatic draw on: the largest depth, the largest
// depth below `depth` (each -1e9 when there is none), and drawing every system within 0.01 of `depth`.
float ParticleSystem_LargestDepth();
float ParticleSystem_NextDepth(float depth);
void ParticleSystem_DrawDepth(float depth);
// Puts the entries above into the room drawing's seam.
void ParticleDraw_Install();
// Frees the textures Part_CreateTextures made.
void ParticleDraw_FreeTextures();
