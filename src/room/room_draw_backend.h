#pragma once
// What room drawing asks of the renderer, the sprites and backgrounds, and the particle systems. The
// renderer's entries default to the renderer itself (the batch, clears, viewport, view area, matrices,
// render states, depth); the others to the least form their subsystems offer today (drawing nothing, no
// particles), filled as those are built. Tests put recorders in.
#include <cstdint>

class CCamera;
class CInstance;
class CBackground;
class CSprite;
struct qjMatrix;
struct CBackTW;
struct RTile;
struct tagQJRECT;

// No particle system below this depth.
constexpr float ROOM_NO_PARTICLES = -1000000000.0f;
// Walking the particle depths ends at or below this value.
constexpr float ROOM_PARTICLES_END = -100000000.0f;

// The renderer's matrices as setMatrix and getMatrix name them.
enum RoomDrawMatrix { kMatrixView = 0, kMatrixProjection = 1, kMatrixWorld = 2 };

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
  // Clears the render target with the window colour.
  void (*clearWithWindowColour)();

  // --- The frame (Draw_Room) ---
  // Surfaces: whether one exists, a new one of that size (its id), freeing and resizing one, its texture.
  bool (*surfaceExists)(int surface);
  int (*surfaceCreate)(int width, int height);
  void (*surfaceFree)(int surface);
  void (*surfaceResize)(int surface, int width, int height);
  int (*surfaceTexture)(int surface);
  // The surface-target stack: push a surface as render target `slot` (surface_set_target_ext), pop one
  // (surface_reset_target), and its depth.
  bool (*surfaceSetTarget)(int slot, int surface);
  void (*surfaceResetTarget)();
  int (*surfaceStackDepth)();
  // The viewport in pixels of the render target; the room rectangle and angle shown through it.
  void (*setViewport)(int x, int y, int w, int h);
  void (*setViewArea)(float x, float y, float w, float h, float angle);
  // Switches 3D mode (GR_3D_Set_Mode).
  void (*set3DMode)(bool on);
  // Starts and ends drawing through a camera (its begin and end scripts), and hands its matrices to the
  // renderer.
  void (*cameraBegin)(CCamera* camera);
  void (*cameraEnd)(CCamera* camera);
  void (*cameraApply)(CCamera* camera);
  // The renderer's matrices: 0 view, 1 projection, 2 world.
  void (*setMatrix)(int which, const qjMatrix& matrix);
  void (*getMatrix)(int which, qjMatrix* matrix);
  // A sprite frame at (x, y) with scales, angle in degrees, colour and alpha (CSprite::Draw); with
  // `noCull` sprite culling is off for the call (CSprite::ms_ignoreCull).
  void (*drawSpriteFrame)(CSprite* sprite, float frame, float x, float y, float xscale, float yscale, float angle,
                          uint32_t colour, float alpha, bool noCull);

  // --- Layer elements and tiles ---
  // The dynamic vertex batch: space for `count` vertices of `vertexSize` bytes of a primitive kind with a
  // texture (-1 none), flushing first when those change or the batch is full; giving back the last `count`
  // vertices not written; the most vertices one request may ask for.
  void* (*allocVerts)(int primitive, int texture, int vertexSize, int count);
  void (*freeVerts)(int count);
  int (*maxDynamicVertexCount)();
  // The 3D depth drawing is at now.
  float (*get3DDepth)();
  // Saving and restoring every render state around a temporary change.
  void (*saveStates)();
  void (*restoreStates)();
  // The solid white texture, and whether a user shader is active.
  int (*solidWhiteTexture)();
  bool (*userShaderActive)();
  // CSprite::DrawTiled: frame at (x, y), scaled, repeated across the rectangle along the tiled axes.
  void (*spriteDrawTiled)(CSprite* sprite, int frame, float x, float y, float xscale, float yscale, bool htiled,
                          bool vtiled, const tagQJRECT& rect, uint32_t colour, float alpha);
  // CSprite::DrawPart: the part (left, top, width, height) of a frame at (x, y), scaled.
  void (*spriteDrawPart)(CSprite* sprite, int frame, int left, int top, int width, int height, float x, float y,
                         float xscale, float yscale, uint32_t colour, float alpha);
  // CBackground::DrawGeneral: a part of the image with its top-left at (x, y), scaled and turned (degrees)
  // about that point, with four corner colours.
  void (*backgroundDrawGeneral)(CBackground* background, float left, float top, float width, float height, float x,
                                float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                                uint32_t c3, uint32_t c4, float alpha);
  // Draws one particle system (a layer's particle element).
  void (*particleAutoDraw)(int system);
};
extern RoomDrawBackend g_RoomDrawBackend;
// Puts the default entries back.
void RoomDrawBackend_Reset();
