#pragma once
// Drawing posed skeletons: the process-wide drawing state and the renderer operations the drawing needs.
// The skeleton folder does not reach the renderer itself; the runner registers the operations at start-up
// (INITIALIZE_Skeleton_Instances), and the defaults draw nothing.
#include <cstdint>

// One triangle-list corner as the batch's textured layout takes it: position, colour (red in the low byte,
// alpha on top), texture coordinates.
struct SkeletonVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(SkeletonVertex) == 24);

struct SkeletonRenderHooks {
  // The active user shader (an identity only), none without one.
  const void* (*userShader)();
  // The shader's handle of a uniform, -1 when it has none.
  int (*uniformHandle)(const void* shader, const char* name);
  // Sets a 4-float uniform of the active user shader.
  void (*setUniform4)(int handle, const float value[4]);
  // Draws what the batch holds.
  void (*flush)();
  // The four blend states: colour source, colour destination, alpha source, alpha destination.
  void (*getBlend)(int states[4]);
  void (*setBlend)(const int states[4]);
  // The depth primitives are drawn at.
  float (*depth)();
  bool (*textureExists)(int texture);
  // Room for `count` triangle-list corners on the texture; none when nothing can be drawn.
  SkeletonVertex* (*reserveTriangles)(int texture, int count);
  // One line of collision bounds in the current drawing colour.
  void (*drawLine)(float x1, float y1, float x2, float y2);
};
extern SkeletonRenderHooks g_SkeletonRenderHooks;
// Puts the do-nothing operations back (tests).
void SkeletonRender_ResetHooks();

// The renderer's blend factor codes used by the slot table.
constexpr int kSkeletonBlendOne = 2;
constexpr int kSkeletonBlendInvSrcColour = 4;
constexpr int kSkeletonBlendSrcAlpha = 5;
constexpr int kSkeletonBlendInvSrcAlpha = 6;
constexpr int kSkeletonBlendDestColour = 9;

// The source and destination factors of a slot blend mode, for premultiplied or straight textures.
void ConvertSpineBlend(int mode, bool premultiplied, int* source, int* destination);

// Process-wide drawing state.
extern bool g_SpinePerSlotBlendmodes;      // honour each slot's blend mode
extern const void* g_SpineCurrUserShader;  // the user shader seen at the last skeleton draw
extern int g_SpineTintBlackUniform;        // its "tw_SpineTintBlackColour" handle, -1 none
extern float g_SpineTintBlackCol[4];       // the value last sent to it
extern float* g_spineTransVerts;           // world-vertex scratch (grows to powers of two, never shrinks)
extern int g_numSpineTransVerts;           // its capacity in floats

// The drawing state back at its start values: per-slot blending off, the scratch freed, the tint-black
// cache cleared (tests).
void SkeletonDraw_ResetState();
// The skeleton module's start: the drawing state at its start values and world transforms computed y down
// from now on (the engine always draws y down, so collision tests made before any draw agree with it).
void SkeletonDraw_Start();
