#pragma once
// The surface target stack: setting a surface as the target of colour slot 0 saves the viewport, the view (the
// active camera's with the newer data-file generation) and the four current targets in one of 17 levels, binds
// the surface on the render-buffer stack and shows it one pixel per pixel; resetting restores all of it.
// Slots 1-3 use no level: they only record their target and attach it to the bound framebuffer.
#include <cstdint>

#include "gfx/matrix.h"

constexpr int kSurfaceStackLevels = 17;   // levels in use at most
constexpr int kSurfaceStackCapacity = 32;  // room in the array

struct SurfaceStackLevel {
  int32_t viewportX, viewportY, viewportW, viewportH;
  float viewX, viewY, viewW, viewH, viewAngle;
  bool cameraSaved;  // the view and the matrices are the active camera's
  qjMatrix viewMatrix, projectionMatrix;
  bool ignoreCull;
  int32_t targets[4];
};

extern SurfaceStackLevel SurfaceStack[kSurfaceStackCapacity];
extern int32_t StackSP;
// The surface bound at colour slots 0-3 (-1: none).
extern int32_t currenttargets[4];

bool QJZSL_surface_set_target_ext(int slot, int id);
bool QJZSL_surface_set_target(int id);
bool QJZSL_surface_reset_target();
int QJZSL_surface_get_target();
int QJZSL_surface_get_target_ext(int slot);
// Whether the id is bound at one of the four slots now.
bool IsCurrentSurfaceTarget(int id);
// Back to no targets and an empty stack (renderer start, tests).
void SurfaceTargets_Reset();
