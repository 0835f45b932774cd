#pragma once
// What room drawing asks of the renderer, the sprites and backgrounds, and the particle systems. Each entry
// defaults to the least form those subsystems offer today (drawing nothing, no 3D mode, no particles); they
// fill the entries as they are built, and tests put recorders in.
#include <cstdint>

class CInstance;
class CBackground;
class CLayer;
struct CLayerElementBase;
struct CBackTW;
struct RTile;
struct tagQJRECT;

// No particle system below this depth.
constexpr float ROOM_NO_PARTICLES = -1000000000.0f;
// Walking the particle depths ends at or below this value.
constexpr float ROOM_PARTICLES_END = -100000000.0f;

struct RoomDrawBackend {
  // Clears the render target: flags 1 colour, 2 depth, 4 stencil.
  void (*clear)(int flags, uint32_t colour, float depth, int stencil);
  bool (*is3DMode)();
  void (*set3DDepth)(float depth);
  void (*flush)();
  // A legacy background slot drawn tiled over the rectangle.
  void (*drawBackground)(CBackground* background, const CBackTW& slot, const tagQJRECT& rect);
  // A legacy tile: its background's source part at its position, scales, blend and alpha.
  void (*drawTile)(CBackground* background, const RTile& tile);
  // An instance drawn by its sprite: the plain form (scale 1, angle 0, white, alpha 1) or the full form.
  void (*drawSprite)(CInstance* inst, bool plain);
  bool (*spriteExists)(int sprite);
  // The deepest particle system's depth (ROOM_NO_PARTICLES when there is none), the next depth after one
  // (at most ROOM_PARTICLES_END when none is left), and drawing the systems of one depth.
  float (*particleLargestDepth)();
  float (*particleNextDepth)(float depth);
  void (*particleDrawDepth)(float depth);
  // The size of a surface's texture (false when the surface has none), and drawing it stretched over a
  // rectangle of the current target in white with alpha 1.
  bool (*surfaceSize)(int surface, int* width, int* height);
  void (*drawSurface)(int surface, float x, float y, float w, float h);
  // Sets one render state; sends every render state to the renderer again.
  void (*setRenderState)(int state, int value);
  void (*resendRenderStates)();
  // Writes the 3D depth directly (a forced layer depth).
  void (*force3DDepth)(float depth);
  // Sets a layer's shader; back to the default shader.
  void (*setShader)(int shader);
  void (*resetShader)();
  // Draws a layer element other than an instance (background, sprite, tile map, old tile map, tile,
  // particle system).
  void (*drawLayerElement)(const tagQJRECT& rect, CLayer* layer, CLayerElementBase* element);
  // Clears the render target with the window colour.
  void (*clearWithWindowColour)();
};
extern RoomDrawBackend g_RoomDrawBackend;
// Puts the default entries back.
void RoomDrawBackend_Reset();
