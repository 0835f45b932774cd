/*
 * Supplies the default entries of g_RoomDrawBackend, the table of function pointers that room
 * drawing calls instead of reaching the renderer, sprites, backgrounds and particles itself.
 * Defaults fills every entry with a captureless lambda that forwards to the renderer or resource
 * call and converts rectangles, ids and flags on the way. Particle entries are placeholders that
 * report no systems and draw nothing. Tests overwrite entries of the global, and
 * RoomDrawBackend_Reset puts this set back.
 */
#include "room/room_draw_backend.h"

#include "draw/camera.h"
#include "draw/window_settings.h"
#include "gfx/display_state.h"
#include "gfx/graphics_display.h"
#include "gfx/graphics_flush.h"
#include "gfx/graphics_matrix.h"
#include "gfx/render_region.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_manager.h"
#include "gfx/shader_functions.h"
#include "gfx/shader_program.h"
#include "gfx/surface_draw.h"
#include "gfx/surface_table.h"
#include "gfx/surface_target.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_batch.h"
#include "resource/background.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "room/room_tiles.h"
#include "room/room_display.h"
#include "runner/instance/instance.h"

namespace {
// The initialiser is positional, so each lambda must stand in the same order as its field in
// RoomDrawBackend; a lambda moved next to a field with the same signature would still compile but
// fill the wrong entry.
RoomDrawBackend Defaults() {
  return RoomDrawBackend{
      // Clear flags 2 and 4 (depth, stencil) are the renderer's one depth-and-stencil flag.
      [](int flags, uint32_t colour, float depth, int stencil) {
        // Bit 1 passes through and either of bits 2 and 4 sets renderer bit 2; for example flags 5
        // (colour and stencil) become 1 | 2 = 3, and flags 4 alone become 2.
        Graphics::Clear(colour, depth, stencil, (flags & 1) | ((flags & 6) != 0 ? 2 : 0));
      },
      [] { return GR_3DMode; },
      [](float depth) { GR_3D_Set_Depth(depth); },
      [] { Graphics::Flush(); },
      // A legacy slot tiled over the rectangle; a legacy tile's part.
      [](CBackground* background, const CBackTW& slot, const tagQJRECT& rect) {
        // The rectangle goes in as left, top, width and height, with width = right - left and
        // height = bottom - top; for example left 10 and right 330 give width 320.
        background->DrawTiled(slot.x, slot.y, slot.xscale, slot.yscale, slot.htiled, slot.vtiled,
                              static_cast<float>(rect.left), static_cast<float>(rect.top),
                              static_cast<float>(rect.right - rect.left), static_cast<float>(rect.bottom - rect.top),
                              static_cast<uint32_t>(slot.blend), slot.alpha);
      },
      [](CBackground* background, const RTile& t) {
        // The source part is (xo, yo, w, h) of the background, drawn at the tile's (x, y) with its
        // own scales.
        background->DrawPart(static_cast<float>(t.xo), static_cast<float>(t.yo), static_cast<float>(t.w),
                             static_cast<float>(t.h), t.x, t.y, t.xscale, t.yscale, static_cast<uint32_t>(t.blend), t.alpha);
      },
      [](CInstance* inst, bool plain) {
        CSprite* sprite = Sprite_Data(inst->i_spriteindex);
        // A sprite index with no sprite data draws nothing rather than failing.
        if (sprite == nullptr) return;
        if (plain)
          sprite->DrawSimple(inst);
        else
          sprite->Draw(inst);
      },
      [](int sprite) { return Sprite_Exists(sprite); },
      [] { return ROOM_NO_PARTICLES; },
      [](float) { return ROOM_PARTICLES_END; },
      [](float) {},
      [](int surface, int* width, int* height) {
        // A negative texture id means the surface has no texture: false is returned and *width and
        // *height are left as the caller had them.
        if (GR_Surface_Get_Texture(surface) < 0) return false;
        *width = GR_Surface_Get_Width(surface);
        *height = GR_Surface_Get_Height(surface);
        return true;
      },
      [](int surface, float x, float y, float w, float h) {
        // 0xFFFFFF with alpha 1 is the plain white, fully opaque draw that the header promises.
        GR_Surface_DrawStretched(surface, x, y, w, h, 0xFFFFFFu, 1.0f);
      },
      [](int state, int value) {
        g_States.SetRenderState(static_cast<eRenderState>(state), static_cast<uint32_t>(value));
      },
      [] {
        // Before the graphics are initialised there is nothing to send the states to, so the call
        // does nothing.
        if (g_GraphicsInitialised) g_States.Force();
      },
      // A forced depth is written as it is.
      [](float depth) { GR_Depth = depth; },
      // A layer's shader is selected and reset as the scripts do it.
      [](int shader) { QJZSL_shader_set(shader); },
      [] { QJZSL_shader_reset(); },
      // The window colour: the colour outside the views.
      [] { Graphics::Clear(g_OutsideViewColour, 1.0f, 0, eClear_Colour | eClear_DepthStencil); },
      // The frame.
      [](int surface) { return GR_Surface_Exists(surface); },
      [](int width, int height) { return GR_Surface_Create(width, height, -1); },
      // The application surface too: the frame frees it while the game draws straight into the window.
      [](int surface) { GR_Surface_Free(surface, true); },
      [](int surface, int width, int height) { GR_Surface_Resize(surface, width, height); },
      [](int surface) { return GR_Surface_Get_Texture(surface); },
      [](int slot, int surface) { return QJZSL_surface_set_target_ext(slot, surface); },
      [] { QJZSL_surface_reset_target(); },
      [] { return static_cast<int>(StackSP); },
      [](int x, int y, int w, int h) { GR_D3D_Set_View_Port(x, y, w, h); },
      [](float x, float y, float w, float h, float angle) { GR_D3D_Set_View_Area(x, y, w, h, angle); },
      [](bool on) { GR_3D_Set_Mode(on); },
      [](CCamera* camera) { camera->Begin(); },
      [](CCamera* camera) { camera->End(); },
      [](CCamera* camera) { camera->ApplyMatrices(); },
      [](int which, const qjMatrix& m) { Graphics::SetMatrix(static_cast<eMatrix>(which), m.m); },
      [](int which, qjMatrix* m) { Graphics::GetMatrix(static_cast<eMatrix>(which), m->m); },
      [](CSprite* sprite, float frame, float x, float y, float xscale, float yscale, float angle,
         uint32_t colour, float alpha, bool noCull) {
        // The culling flag is global to every sprite, so its value is kept and put back after the
        // draw.
        const bool saved = CSprite::ms_ignoreCull;
        // With noCull false the flag is not touched, so the draw uses whatever value was already
        // set.
        if (noCull) CSprite::ms_ignoreCull = true;
        sprite->Draw(frame, x, y, xscale, yscale, angle, colour, alpha);
        CSprite::ms_ignoreCull = saved;
      },
      // Layer elements and tiles: the batch (none before the window's GL state exists).
      [](int primitive, int texture, int vertexSize, int count) {
        // The batch is given the surface that GR_Texture_Get_Surface returns for the texture id,
        // not the texture id itself.
        return Graphics::AllocVerts(primitive, GR_Texture_Get_Surface(texture), vertexSize, count);
      },
      [](int count) { Graphics::FreeVerts(count); },
      [] { return Graphics::GetMaxDynamicVertexCount(); },
      [] { return GR_Depth; },
      [] { g_States.SaveStates(); },
      [] { g_States.RestoreStates(); },
      [] { return static_cast<int>(g_SolidWhiteTexture); },
      [] { return g_ActiveUserShaderM != -1; },
      [](CSprite* sprite, int frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
         const tagQJRECT& rect, uint32_t colour, float alpha) {
        // As in the background entry, the rectangle is passed as its left and top with width and
        // height derived from its edges.
        sprite->DrawTiled(frame, x, y, xscale, yscale, htiled, vtiled, static_cast<float>(rect.left),
                          static_cast<float>(rect.top), static_cast<float>(rect.right - rect.left),
                          static_cast<float>(rect.bottom - rect.top), colour, alpha);
      },
      [](CSprite* sprite, int frame, int left, int top, int width, int height, float x, float y, float xscale,
         float yscale, uint32_t colour, float alpha) {
        sprite->DrawPart(frame, static_cast<float>(left), static_cast<float>(top), static_cast<float>(width),
                         static_cast<float>(height), x, y, xscale, yscale, colour, alpha);
      },
      [](CBackground* background, float left, float top, float width, float height, float x, float y,
         float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
         float alpha) {
        background->DrawGeneral(left, top, width, height, x, y, xscale, yscale, angle, c1, c2, c3, c4, alpha);
      },
      [](int) {},
  };
}
}  // namespace

// Built once from Defaults during static initialisation, so every entry is set before any room is
// drawn.
RoomDrawBackend g_RoomDrawBackend = Defaults();

// Overwrites every entry, undoing all replacements a test made, not only the changed ones.
void RoomDrawBackend_Reset() { g_RoomDrawBackend = Defaults(); }
