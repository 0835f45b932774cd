/*
 * Keeps the surface target stack and the four colour-slot targets. A set on slot 0 pushes a level
 * holding the viewport, the view and the current targets, binds the surface through the
 * render-buffer stack and shows it one unit per pixel. A reset pops the top level, restoring
 * targets and cull flag always, and render target and view only when the targets differ from those
 * saved. Slots 1-3 only record and attach their surface and push no level. Each slot-0 set has to
 * be matched by one reset, and the surface table reads this state to release a surface before its
 * texture goes.
 */
#include "gfx/surface_target.h"

#include <algorithm>
#include <iterator>

#include "code/error.h"
#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "gfx/display_state.h"
#include "gfx/graphics_flush.h"
#include "gfx/graphics_state.h"
#include "gfx/render_region.h"
#include "gfx/render_target.h"
#include "gfx/surface_table.h"
#include "gfx/texture_table.h"
#include "resource/sprite.h"
#include "room/gui_layer.h"
#include "room/room_cameras.h"
#include "runner/load/game_flags.h"

// Room for 32 levels, but sets stop at kSurfaceStackLevels, checked before each push.
SurfaceStackLevel SurfaceStack[kSurfaceStackCapacity];
// Levels in use; the top one is at StackSP - 1.
int32_t StackSP = 0;
int32_t currenttargets[4] = {-1, -1, -1, -1};

namespace {
bool SameTargets(const int32_t (&a)[4], const int32_t (&b)[4]) { return std::equal(a, a + 4, b); }

void SaveLevel(SurfaceStackLevel& level) {
  level.viewportX = g_ViewPortX, level.viewportY = g_ViewPortY;
  level.viewportW = g_ViewPortW, level.viewportH = g_ViewPortH;
  // The camera path is taken only under g_isVorn with an active camera; otherwise the 2D view area
  // is saved and cameraSaved stays false.
  CCamera* camera = g_isVorn ? g_CM.GetActiveCamera() : nullptr;
  level.cameraSaved = camera != nullptr;
  if (camera != nullptr) {
    level.viewX = camera->GetViewX(), level.viewY = camera->GetViewY();
    level.viewW = camera->GetViewWidth(), level.viewH = camera->GetViewHeight();
    level.viewAngle = camera->GetViewAngle();
    level.viewMatrix = camera->GetViewMat();
    level.projectionMatrix = camera->GetProjMat();
  } else {
    level.viewX = g_ViewAreaX, level.viewY = g_ViewAreaY;
    level.viewW = g_ViewAreaW, level.viewH = g_ViewAreaH;
    level.viewAngle = g_ViewAreaA;
  }
  level.ignoreCull = CSprite::ms_ignoreCull;
  // The targets before the new binding, which is what the matching reset puts back.
  std::copy(std::begin(currenttargets), std::end(currenttargets), level.targets);
}

void RestoreView(const SurfaceStackLevel& level) {
  GR_D3D_Set_View_Port(level.viewportX, level.viewportY, level.viewportW, level.viewportH);
  if (!g_isVorn || !level.cameraSaved) {
    // A level saved without a camera has the 2D view area to go back to.
    GR_D3D_Set_View_Area(level.viewX, level.viewY, level.viewW, level.viewH, level.viewAngle);
    return;
  }
  // The saved matrices are set after UpdateCamera and then applied, so the camera ends with
  // exactly the matrices saved.
  UpdateCamera(level.viewX, level.viewY, level.viewW, level.viewH, level.viewAngle, g_CM.GetActiveCamera());
  if (CCamera* camera = g_CM.GetActiveCamera()) {
    camera->SetViewMat(level.viewMatrix);
    camera->SetProjMat(level.projectionMatrix);
    camera->ApplyMatrices();
  }
}
}  // namespace

bool IsCurrentSurfaceTarget(int id) {
  return std::find(std::begin(currenttargets), std::end(currenttargets), id) != std::end(currenttargets);
}

bool QJZSL_surface_set_target_ext(int slot, int id) {
  if (slot < 0 || slot > 3) return false;
  // A repeated set of the same id skips both the graphics check and the flush.
  if (currenttargets[slot] != id) {
    if (!g_GraphicsInitialised) return false;
    Graphics::Flush();
  }
  const RSurface* s = GR_Surface_Get(id);
  if (s == nullptr) {
    QJError("Trying to set a surface target that does not exist.");
    return false;
  }
  Texture* texture = GR_Texture_Get_Surface(s->texture);
  // A surface without a GL texture (one made before graphics started) fails without an error.
  if (texture == nullptr) return false;
  // Checked for slots 1-3 too, although they push no level.
  if (StackSP >= kSurfaceStackLevels) {
    QJError("Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
    return false;
  }
  if (slot != 0) {
    // The same id already on slot 1-3: nothing to bind.
    if (currenttargets[slot] == id) return true;
    currenttargets[slot] = id;
    return Graphics::SetRenderTarget(slot, texture);
  }

  // The level is pushed even when the surface is already bound: setting surface 5 twice gives
  // StackSP 2 and needs two resets, and the first of those finds the saved targets equal to the
  // current ones and restores nothing.
  SaveLevel(SurfaceStack[StackSP]);
  ++StackSP;
  // Returns before SaveRenderTarget; the matching reset sees unchanged targets and skips
  // RestoreRenderTarget, so the render-buffer stack stays in step.
  if (currenttargets[0] == id) return true;
  if (!Graphics::SaveRenderTarget()) {
    QJError("surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
    return false;
  }
  if (!Graphics::SetRenderTarget(0, texture)) {
    // Nothing was bound: both stacks go back to where they were.
    popRenderBufferStack();
    --StackSP;
    return false;
  }
  // -1 while a surface is bound; a reset sets it back to 1 once slot 0 has no target.
  g_RenderTargetActive = -1;
  // Viewport and view both equal the surface size, so one view unit lands on one pixel: a 200 x
  // 100 surface gets a 200 x 100 view at angle 0.
  GR_D3D_Set_View_Port(0, 0, s->width, s->height);
  const float w = static_cast<float>(s->width), h = static_cast<float>(s->height);
  if (g_isVorn) {
    UpdateDefaultCamera(0.0f, 0.0f, w, h, 0.0f);
  } else {
    GR_D3D_Set_View_Area(0.0f, 0.0f, w, h, 0.0f);
  }
  currenttargets[0] = id;
  DirtyRoomExtents();
  return true;
}

bool QJZSL_surface_set_target(int id) { return QJZSL_surface_set_target_ext(0, id); }

bool QJZSL_surface_reset_target() {
  if (StackSP <= 0) {
    QJError("Unbalanced surface stack. you are trying to pop a surface that has not been set.");
    return false;
  }
  const SurfaceStackLevel& level = SurfaceStack[StackSP - 1];
  // Targets that differ from the saved ones mean something was bound since the push, so only then
  // are flush, render-target restore and view restore needed.
  const bool changed = !SameTargets(level.targets, currenttargets);
  if (changed) {
    if (!g_GraphicsInitialised) return false;
    Graphics::Flush();
    if (!Graphics::RestoreRenderTarget()) return false;
  }
  // All four slots come back, including slots 1-3 set after this level was pushed.
  std::copy(std::begin(level.targets), std::end(level.targets), currenttargets);
  CSprite::ms_ignoreCull = level.ignoreCull;
  --StackSP;
  if (changed) g_RenderTargetActive = currenttargets[0] != -1 ? -1 : 1;
  // In the GUI zone the last pop returns to the GUI view, even when the targets are unchanged,
  // rather than to the saved view.
  if (g_InGUI_Zone && StackSP == 0) {
    SetGuiView();
  } else if (changed) {
    RestoreView(level);
  }
  if (changed) DirtyRoomExtents();
  return true;
}

int QJZSL_surface_get_target() { return currenttargets[0]; }
// Slots outside 0-3 give -1 rather than an index past the array.
int QJZSL_surface_get_target_ext(int slot) { return slot >= 0 && slot <= 3 ? currenttargets[slot] : -1; }

void SurfaceTargets_Reset() {
  std::fill(std::begin(currenttargets), std::end(currenttargets), -1);
  StackSP = 0;
}
