/*
 * Maps the surface built-ins onto the surface, target and pixel-transfer layers. Each handler
 * reads its arguments through the small getters at the top and checks the surface id where it
 * needs one. Where it answers, it sets a real (an id, a size, 1 or 0, or a colour) or a
 * pointer-kind texture value. Creating, resizing and freeing add a tag to the debugger's graphics
 * view when Tagging() allows it. Copies go through the target stack: the destination is pushed as
 * the target, the render states are saved and restored around the draw, and the target is popped
 * last. The two registration tables at the end expose the handlers by script name and argument
 * count.
 */
#include "draw/surface_functions.h"

#include <cstring>

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "core/memory_manager.h"
#include "gfx/application_surface.h"
#include "gfx/graphics_state.h"
#include "gfx/image_png_write.h"
#include "gfx/pixel_transfer.h"
#include "gfx/render_state_manager.h"
#include "gfx/surface_draw.h"
#include "gfx/surface_table.h"
#include "gfx/surface_target.h"
#include "gfx/texture_draw.h"
#include "gfx/texture_table.h"
#include "net/debug_tags.h"
#include "room/room.h"
#include "runner/load/game_flags.h"

namespace {
// The category passed with every graphics-view tag in this file.
constexpr int kGraphicsTag = 4;
// The tint for draws that take no colour argument; only the low 24 bits are set.
constexpr uint32_t kWhite = 0xFFFFFFu;
// Shared message of Known(), shown for any id the surface table does not hold.
constexpr const char* kNoSurface = "Trying to use non-existing surface.";

float Real(RValue* args, int i) { return QJGetFloat(args, i); }
int Int(RValue* args, int i) { return QJGetInt32(args, i); }
// The script's integer is reinterpreted as unsigned, not clamped, so -1 becomes 0xFFFFFFFF.
uint32_t Colour(RValue* args, int i) { return static_cast<uint32_t>(QJGetInt32(args, i)); }
// A size given as a real, truncated.
int Size(RValue* args, int i) { return static_cast<int>(QJGetFloat(args, i)); }

// Tags of the debugger's graphics view, for data files of the newer generation that are not debug builds.
bool Tagging() { return g_isVorn && g_DebugBuild == 0; }

// The surface of an id, reporting an unknown one.
bool Known(int id) {
  if (GR_Surface_Exists(id)) return true;
  // On false the caller skips its operation; nothing else is undone.
  Error_Show_Action(kNoSurface, false);
  return false;
}

// A two-step lookup: the surface id gives a texture slot, and the slot gives the Texture object
// that the graphics layer draws and reads.
Texture* TextureOf(int id) { return GR_Texture_Get_Surface(GR_Surface_Get_Texture(id)); }

void Create(RValue& result, int width, int height, bool special, int format) {
  // Zero or negative sizes are rejected before anything is allocated, and the script gets -1 as
  // its id.
  if (width <= 0 || height <= 0) {
    QJError("Can't create a surface with either a width or height of 0");
    Result_SetReal(result, -1.0);
    return;
  }
  // Only special surfaces use the format; F_SurfaceCreate passes 0 for it, and that value is not
  // used on this path.
  const int id = special ? GR_Surface_Create_Special(width, height, -1, format) : GR_Surface_Create(width, height, -1);
  // A negative id from the creator is still returned to the script, but it is not tagged.
  if (id >= 0 && Tagging()) Debug_AddTag(kGraphicsTag, "Create %ix%i surface (id %i)", width, height, id);
  Result_SetReal(result, id);
}

// Reads the rectangle of a surface and writes it as a 32-bit PNG; nothing when the read fails.
void SaveRect(int id, const char* name, int x, int y, int w, int h) {
  // The grab gives a new block holding the rectangle, and this function must free it. A null
  // return means nothing was read, so no file is written.
  uint8_t* block = Graphics::Surface_GrabRect(TextureOf(id), x, y, w, h);
  if (block == nullptr) return;
  WritePNG32(name, block, w, h);
  MemoryManager::Free(block);
}

// The pixel's colour word; 0 when it could not be read.
uint32_t PixelOf(int id, int x, int y) {
  // A 1x1 grab, so the block holds the four bytes of one pixel.
  uint8_t* block = Graphics::Surface_GrabRect(TextureOf(id), x, y, 1, 1);
  if (block == nullptr) return 0;
  uint32_t word = 0;
  // memcpy moves the bytes in memory order into a native word, without assuming the block is
  // aligned for uint32_t.
  std::memcpy(&word, block, 4);
  MemoryManager::Free(block);
  return word;
}

// Draws the rectangle (sx, sy, w, h) of the source at (x, y) into the destination: the destination as
// target, blending and the depth test off for the copy, every earlier render state in force again after it.
void Copy(int destination, int x, int y, int source, int sx, int sy, int w, int h) {
  // The destination is checked first. If it is unknown, the || stops before the source is checked,
  // so only one report is shown.
  if (!Known(destination) || !Known(source)) return;
  // Pushing the destination onto slot 0 is what makes the copy land in it. When the push fails
  // nothing has changed yet, so there is nothing to undo.
  if (!QJZSL_surface_set_target_ext(0, destination)) return;
  // States are saved after the target switch and restored before the pop, so the two brackets
  // nest.
  g_States.SaveStates();
  // Blending off: the copy reproduces the source, its alpha included.
  g_States.SetRenderState(eRS_AlphaBlendEnable, 0);
  // Depth testing is turned off so that no copied pixel can be rejected by a depth comparison.
  g_States.SetRenderState(eRS_ZEnable, 0);
  Graphics::SurfaceCopy(TextureOf(destination), x, y, TextureOf(source), sx, sy, w, h);
  g_States.RestoreStates();
  // Pops the destination pushed above, after RestoreStates, so drawing returns to the previous
  // target with the previous states.
  QJZSL_surface_reset_target();
}

// -- creation and queries ------------------------------------------------------------------------------------

MX_BUILTIN(F_SurfaceCreate) {
  // Size truncates, so 0.9 becomes 0, and Create rejects it with -1.
  const int width = Size(args, 0);
  Create(result, width, Size(args, 1), false, 0);
}
MX_BUILTIN(F_SurfaceCreateEmpty) {
  // Always fails. It reports that the form is unsupported and returns -1, the same id a failed
  // create gives.
  Error_Show_Action("surface_create_ext() not supported", false);
  Result_SetReal(result, -1.0);
}
MX_BUILTIN(F_SurfaceCreateSpecial) {
  const int width = Size(args, 0), height = Size(args, 1);
  // The third script argument is the surface format passed to GR_Surface_Create_Special.
  Create(result, width, height, true, Int(args, 2));
}
MX_BUILTIN(F_SurfaceResize) {
  const int id = Int(args, 0), width = Size(args, 1), height = Size(args, 2);
  // Both sides must lie in 1..8192 inclusive. A side of 0 or 8193 is reported, and the result is
  // left unset.
  if (width < 1 || width > 8192 || height < 1 || height > 8192) {
    Error_Show_Action("Invalid surface dimensions", false);
    return;
  }
  // This test runs before the existence test, so this id succeeds and returns 1 at once; only the
  // requested size is stored.
  if (id == g_ApplicationSurface) {
    // The room drawing resizes the application surface at its next frame.
    g_NewApplicationSize = true;
    g_NewApplicationWidth = width;
    g_NewApplicationHeight = height;
    Result_SetReal(result, 1.0);
    return;
  }
  // Any other id must exist; an unknown one is reported and gets no result.
  if (!GR_Surface_Exists(id)) {
    Error_Show_Action("Surface does not exist", false);
    return;
  }
  // A failed resize returns silently, with no tag and no result.
  if (!GR_Surface_Resize(id, width, height)) return;
  if (Tagging()) Debug_AddTag(kGraphicsTag, "Resize surface to %ix%i (id %i)", width, height, id);
  Result_SetReal(result, 1.0);
}
MX_BUILTIN(F_SurfaceFree) {
  const int id = Int(args, 0);
  // Negative ids return quietly: the || stops before Known, so no error is shown for them.
  if (id < 0 || !Known(id)) return;
  // A surface still on the target stack is being drawn into, so freeing it is refused until it has
  // been popped.
  if (FindActiveSurface(id)) {
    Error_Show_Action(
        "Surface in use via surface_set_target(). It can not be freed until it has been removed from the surface "
        "stack.",
        false);
    return;
  }
  // The tag is added only after the free call has run.
  GR_Surface_Free(id, false);
  if (Tagging()) Debug_AddTag(kGraphicsTag, "Free surface (id %i)", id);
}
MX_BUILTIN(F_SurfaceExists) { Result_SetReal(result, GR_Surface_Exists(Int(args, 0)) ? 1.0 : 0.0); }
// Width and height come straight from the table; an unknown id gives no report here.
MX_BUILTIN(F_SurfaceGetWidth) { Result_SetReal(result, GR_Surface_Get_Width(Int(args, 0))); }
MX_BUILTIN(F_SurfaceGetHeight) { Result_SetReal(result, GR_Surface_Get_Height(Int(args, 0))); }
MX_BUILTIN(F_SurfaceGetTexture) {
  const int id = Int(args, 0);
  if (!GR_Surface_Exists(id)) {
    Result_SetReal(result, -1.0);
    return;
  }
  // The old contents of result are released before it is overwritten with a pointer-kind value.
  FREE_RValue(&result);
  result.flags = 0;
  result.kind = VALUE_PTR;
  // The pointer field holds the texture slot number, widened through intptr_t, not an address. The
  // texture built-ins read it back with QJGetPtrOrInt.
  result.ptr = reinterpret_cast<void*>(static_cast<intptr_t>(GR_Surface_Get_Texture(id)));
}

// -- targets --------------------------------------------------------------------------------------------------

MX_BUILTIN(F_SurfaceSetTarget) { Result_SetReal(result, QJZSL_surface_set_target_ext(0, Int(args, 0)) ? 1.0 : 0.0); }
// The slot comes first, then the surface id. F_SurfaceSetTarget is the same call with slot 0.
MX_BUILTIN(F_SurfaceSetTargetExt) {
  const int slot = Int(args, 0);
  Result_SetReal(result, QJZSL_surface_set_target_ext(slot, Int(args, 1)) ? 1.0 : 0.0);
}
MX_BUILTIN(F_SurfaceGetTarget) { Result_SetReal(result, QJZSL_surface_get_target()); }
MX_BUILTIN(F_SurfaceGetTargetExt) { Result_SetReal(result, QJZSL_surface_get_target_ext(Int(args, 0))); }
MX_BUILTIN(F_SurfaceResetTarget) { Result_SetReal(result, QJZSL_surface_reset_target() ? 1.0 : 0.0); }
// Stores the inverse of the argument. F_SurfaceGetDepthDisable inverts it back, so passing true
// reads back as 1.
MX_BUILTIN(F_SurfaceDepthDisable) { g_createsurfacedepthbuffers = !QJGetBool(args, 0); }
MX_BUILTIN(F_SurfaceGetDepthDisable) { Result_SetReal(result, g_createsurfacedepthbuffers ? 0.0 : 1.0); }

// -- drawing --------------------------------------------------------------------------------------------------

MX_BUILTIN(F_DrawSurface) {
  const int id = Int(args, 0);
  const float x = Real(args, 1), y = Real(args, 2);
  // Only the id is checked; the position goes to the graphics layer as given.
  if (Known(id)) GR_Surface_DrawSimple(id, x, y);
}
MX_BUILTIN(F_DrawSurfaceExt) {
  const int id = Int(args, 0);
  const float x = Real(args, 1), y = Real(args, 2), xscale = Real(args, 3), yscale = Real(args, 4);
  const float angle = Real(args, 5);
  const uint32_t colour = Colour(args, 6);
  const float alpha = Real(args, 7);
  if (Known(id)) GR_Surface_Draw(id, x, y, xscale, yscale, angle, colour, alpha);
}
MX_BUILTIN(F_DrawSurfaceStretched) {
  const int id = Int(args, 0);
  const float x = Real(args, 1), y = Real(args, 2), w = Real(args, 3), h = Real(args, 4);
  // Stretched without a tint: white and the current draw alpha take the colour and alpha places.
  if (Known(id)) GR_Surface_DrawStretched(id, x, y, w, h, kWhite, GR_Draw_Get_Alpha());
}
MX_BUILTIN(F_DrawSurfaceStretchedExt) {
  const int id = Int(args, 0);
  const float x = Real(args, 1), y = Real(args, 2), w = Real(args, 3), h = Real(args, 4);
  const uint32_t colour = Colour(args, 5);
  const float alpha = Real(args, 6);
  if (Known(id)) GR_Surface_DrawStretched(id, x, y, w, h, colour, alpha);
}
MX_BUILTIN(F_DrawSurfacePart) {
  const int id = Int(args, 0);
  const float left = Real(args, 1), top = Real(args, 2), w = Real(args, 3), h = Real(args, 4);
  const float x = Real(args, 5), y = Real(args, 6);
  // No Known check here. The part draw receives the id as given, with scale 1, white and the
  // current alpha.
  QJZSL_draw_surface_part_ext(id, left, top, w, h, x, y, 1.0f, 1.0f, kWhite, GR_Draw_Get_Alpha());
}
MX_BUILTIN(F_DrawSurfacePartExt) {
  const int id = Int(args, 0);
  const float left = Real(args, 1), top = Real(args, 2), w = Real(args, 3), h = Real(args, 4);
  const float x = Real(args, 5), y = Real(args, 6), xscale = Real(args, 7), yscale = Real(args, 8);
  const uint32_t colour = Colour(args, 9);
  // The alpha is the eleventh argument, read directly inside the call.
  QJZSL_draw_surface_part_ext(id, left, top, w, h, x, y, xscale, yscale, colour, Real(args, 10));
}
MX_BUILTIN(F_DrawSurfaceGeneral) {
  const int id = Int(args, 0);
  const float left = Real(args, 1), top = Real(args, 2), w = Real(args, 3), h = Real(args, 4);
  const float x = Real(args, 5), y = Real(args, 6), xscale = Real(args, 7), yscale = Real(args, 8);
  const float angle = Real(args, 9);
  // The four corner colours are passed in argument order.
  const uint32_t c1 = Colour(args, 10), c2 = Colour(args, 11), c3 = Colour(args, 12), c4 = Colour(args, 13);
  const float alpha = Real(args, 14);
  if (Known(id)) GR_Surface_DrawGeneral(id, left, top, w, h, x, y, xscale, yscale, angle, c1, c2, c3, c4, alpha);
}
// Shared by both tiled built-ins; the plain one passes scale 1, white and the current alpha.
void DrawTiled(int id, float x, float y, float xscale, float yscale, uint32_t colour, float alpha) {
  if (!Known(id)) return;
  // The area handed to the tiler runs from 0,0 to the running room's size. Without a room it is 0
  // by 0.
  const float w = Run_Room != nullptr ? static_cast<float>(Run_Room->m_width) : 0.0f;
  const float h = Run_Room != nullptr ? static_cast<float>(Run_Room->m_height) : 0.0f;
  GR_Surface_DrawTiled(id, x, y, xscale, yscale, true, true, 0.0f, 0.0f, w, h, colour, alpha);
}
MX_BUILTIN(F_DrawSurfaceTiled) {
  const int id = Int(args, 0);
  const float x = Real(args, 1), y = Real(args, 2);
  DrawTiled(id, x, y, 1.0f, 1.0f, kWhite, GR_Draw_Get_Alpha());
}
MX_BUILTIN(F_DrawSurfaceTiledExt) {
  const int id = Int(args, 0);
  const float x = Real(args, 1), y = Real(args, 2), xscale = Real(args, 3), yscale = Real(args, 4);
  const uint32_t colour = Colour(args, 5);
  DrawTiled(id, x, y, xscale, yscale, colour, Real(args, 6));
}

// -- pixels and copies ----------------------------------------------------------------------------------------

MX_BUILTIN(F_SurfaceSave) {
  const int id = Int(args, 0);
  const char* name = QJGetString(args, 1);
  // Saves the whole surface, from its origin to its width and height, through SaveRect.
  if (Known(id)) SaveRect(id, name, 0, 0, GR_Surface_Get_Width(id), GR_Surface_Get_Height(id));
}
MX_BUILTIN(F_SurfaceSavePart) {
  const int id = Int(args, 0);
  const char* name = QJGetString(args, 1);
  const int x = Int(args, 2), y = Int(args, 3), w = Int(args, 4), h = Int(args, 5);
  if (Known(id)) SaveRect(id, name, x, y, w, h);
}
MX_BUILTIN(F_SurfaceGetPixel) {
  const int id = Int(args, 0), x = Int(args, 1), y = Int(args, 2);
  // 0 is set first, so an unknown surface, or a failed read inside PixelOf, still answers 0.
  Result_SetReal(result, 0.0);
  // The mask keeps the low 24 bits and drops the top byte; F_SurfaceGetPixelExt returns the whole
  // word.
  if (Known(id)) Result_SetReal(result, PixelOf(id, x, y) & 0xFFFFFFu);
}
MX_BUILTIN(F_SurfaceGetPixelExt) {
  const int id = Int(args, 0), x = Int(args, 1), y = Int(args, 2);
  Result_SetReal(result, 0.0);
  if (Known(id)) Result_SetReal(result, PixelOf(id, x, y));
}
MX_BUILTIN(F_SurfaceCopy) {
  const int destination = Int(args, 0), x = Int(args, 1), y = Int(args, 2), source = Int(args, 3);
  // Copies the whole source, from its origin, to (x, y) in the destination.
  Copy(destination, x, y, source, 0, 0, GR_Surface_Get_Width(source), GR_Surface_Get_Height(source));
}
MX_BUILTIN(F_SurfaceCopyPart) {
  const int destination = Int(args, 0), x = Int(args, 1), y = Int(args, 2), source = Int(args, 3);
  const int sx = Int(args, 4), sy = Int(args, 5), w = Int(args, 6), h = Int(args, 7);
  Copy(destination, x, y, source, sx, sy, w, h);
}

// Only stores the argument in g_MarkVerts; no result is set.
MX_BUILTIN(F_DrawEnableCornerID) { g_MarkVerts = QJGetBool(args, 0); }
}  // namespace

// One row; the size of its array comes from CORNER_ID_FUNCTION_COUNT.
const ConditionalRegistration g_CornerIdFunctionRows[CORNER_ID_FUNCTION_COUNT] = {
    {{"shader_enable_corner_id", F_DrawEnableCornerID, 1, true}, kAlways},
};

// Each row gives the script name, the handler, the argument count and a flag, all under kAlways.
// The array is sized by SURFACE_FUNCTION_COUNT, so an extra row fails to compile and a missing one
// leaves a zero-filled row at the end.
const ConditionalRegistration g_SurfaceFunctionRows[SURFACE_FUNCTION_COUNT] = {
    {{"surface_create", F_SurfaceCreate, 2, true}, kAlways},
    {{"surface_create_ext", F_SurfaceCreateEmpty, 3, true}, kAlways},
    {{"surface_create_special", F_SurfaceCreateSpecial, 3, true}, kAlways},
    {{"surface_resize", F_SurfaceResize, 3, true}, kAlways},
    {{"surface_free", F_SurfaceFree, 1, true}, kAlways},
    {{"surface_exists", F_SurfaceExists, 1, true}, kAlways},
    {{"surface_get_width", F_SurfaceGetWidth, 1, true}, kAlways},
    {{"surface_get_height", F_SurfaceGetHeight, 1, true}, kAlways},
    {{"surface_get_texture", F_SurfaceGetTexture, 1, true}, kAlways},
    {{"surface_get_target", F_SurfaceGetTarget, 0, true}, kAlways},
    {{"surface_set_target", F_SurfaceSetTarget, 1, true}, kAlways},
    {{"surface_get_target_ext", F_SurfaceGetTargetExt, 1, true}, kAlways},
    {{"surface_set_target_ext", F_SurfaceSetTargetExt, 2, true}, kAlways},
    {{"surface_reset_target", F_SurfaceResetTarget, 0, true}, kAlways},
    {{"surface_depth_disable", F_SurfaceDepthDisable, 1, true}, kAlways},
    {{"surface_get_depth_disable", F_SurfaceGetDepthDisable, 0, true}, kAlways},
    {{"draw_surface", F_DrawSurface, 3, true}, kAlways},
    {{"draw_surface_ext", F_DrawSurfaceExt, 8, true}, kAlways},
    {{"draw_surface_stretched", F_DrawSurfaceStretched, 5, true}, kAlways},
    {{"draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7, true}, kAlways},
    {{"draw_surface_part", F_DrawSurfacePart, 7, true}, kAlways},
    {{"draw_surface_part_ext", F_DrawSurfacePartExt, 11, true}, kAlways},
    {{"draw_surface_general", F_DrawSurfaceGeneral, 15, true}, kAlways},
    {{"draw_surface_tiled", F_DrawSurfaceTiled, 3, true}, kAlways},
    {{"draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7, true}, kAlways},
    {{"surface_save", F_SurfaceSave, 2, true}, kAlways},
    {{"surface_save_part", F_SurfaceSavePart, 6, true}, kAlways},
    {{"surface_getpixel", F_SurfaceGetPixel, 3, true}, kAlways},
    {{"surface_getpixel_ext", F_SurfaceGetPixelExt, 3, true}, kAlways},
    {{"surface_copy", F_SurfaceCopy, 4, true}, kAlways},
    {{"surface_copy_part", F_SurfaceCopyPart, 8, true}, kAlways},
};
