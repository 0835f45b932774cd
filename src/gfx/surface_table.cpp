/*
 * Keeps the table of surface records by id: creating them, looking them up, resizing them and
 * freeing them, where each record ties an id to a texture-table slot and the size asked for.
 * Creation either allocates a record under the next unused id or gives an existing record a new
 * texture. Every free of a surface's texture first flushes queued drawing (except _FreeSurfaceData
 * and FreeAll) and resets the target when the surface is bound, using the target stack's shared
 * state. The application surface's cached width and height follow its record on create and on a
 * texture-only free.
 */
#include "gfx/surface_table.h"

#include "code/error.h"
#include "core/memory_manager.h"
#include "gfx/display_state.h"
#include "gfx/graphics_flush.h"
#include "gfx/graphics_state.h"
#include "gfx/surface_target.h"
#include "gfx/texture_table.h"

Hash<RSurface> g_surfaces(kSurfaceHashBuckets);
// Only ever increases: Create skips ids already in the table and takes the one it lands on, so the
// counter never hands out an id twice.
int32_t g_currSurfID = 0;

namespace {
// Only the application surface's id touches the cached size; every other id returns at once.
void KeepApplicationSize(int id, int width, int height) {
  if (id != g_ApplicationSurface) return;
  g_ApplicationWidth = width;
  g_ApplicationHeight = height;
}

// A surface that is a current target is reset once, so the render target does not stay bound to a texture
// about to be deleted. A slot still naming it afterwards (a slot 1-3 target set over the window, or a second
// level of the same surface) forgets it.
void ReleaseTarget(int id) {
  if (!IsCurrentSurfaceTarget(id)) return;
  // Only one reset is made, and only with a level on the stack; a surface bound on slot 1-3 with
  // an empty stack has no level to pop, so only the slot loop below clears it.
  if (StackSP > 0) QJZSL_surface_reset_target();
  for (int32_t& target : currenttargets)
    if (target == id) target = -1;
}

void FreeTextureOf(RSurface* s) {
  // The slot becomes -1 afterwards, so a second call frees nothing.
  if (s->texture >= 0) GR_Texture_Free(s->texture);
  s->texture = -1;
}

// With a given id only an existing record is reused, and its old slot is overwritten here, not
// freed; Resize frees it first through GR_Texture_Free_Only.
int Create(int width, int height, int id, bool special, int format) {
  RSurface* s = nullptr;
  if (id != -1) {
    s = g_surfaces.Find(id);
    if (s == nullptr) return -1;
  } else {
    while (g_surfaces.Find(g_currSurfID) != nullptr) ++g_currSurfID;
    id = g_currSurfID++;
    s = static_cast<RSurface*>(MemoryManager::Alloc(sizeof(RSurface), MX_TAG, true));
    s->id = id;
    g_surfaces.Insert(id, s);
  }
  // Without graphics (a run with no window) the record has no texture: nothing may reach GL.
  s->texture = g_GraphicsInitialised ? GR_Texture_Create_Empty(width, height, true, special, format) : -1;
  s->width = width;
  s->height = height;
  KeepApplicationSize(id, width, height);
  return id;
}
}  // namespace

int GR_Surface_Create(int width, int height, int id) { return Create(width, height, id, false, 0); }
int GR_Surface_Create_Special(int width, int height, int id, int format) {
  return Create(width, height, id, true, format);
}

bool GR_Surface_Exists(int id) { return g_surfaces.Find(id) != nullptr; }
RSurface* GR_Surface_Get(int id) { return g_surfaces.Find(id); }

// The application surface answers from the cached size rather than its record.
int GR_Surface_Get_Width(int id) {
  if (id == g_ApplicationSurface) return g_ApplicationWidth;
  const RSurface* s = g_surfaces.Find(id);
  return s != nullptr ? s->width : -1;
}
int GR_Surface_Get_Height(int id) {
  if (id == g_ApplicationSurface) return g_ApplicationHeight;
  const RSurface* s = g_surfaces.Find(id);
  return s != nullptr ? s->height : -1;
}
int GR_Surface_Get_Texture(int id) {
  const RSurface* s = g_surfaces.Find(id);
  return s != nullptr ? s->texture : -1;
}

// Checks the bound slots first, then the targets saved in levels 0 to StackSP-1, so a surface that
// is no longer bound but will be restored by a reset still counts.
bool FindActiveSurface(int id) {
  if (IsCurrentSurfaceTarget(id)) return true;
  for (int level = 0; level < StackSP; ++level)
    for (int32_t target : SurfaceStack[level].targets)
      if (target == id) return true;
  return false;
}

void GR_Surface_Free(int id, bool force) {
  // Without force the application surface stays, whatever its record holds.
  if (id == g_ApplicationSurface && !force) return;
  RSurface* s = g_surfaces.Find(id);
  if (s == nullptr) return;
  // Queued drawing is flushed while the texture still exists, before the target is released and
  // the texture freed.
  Graphics::Flush();
  ReleaseTarget(id);
  FreeTextureOf(s);
  g_surfaces.Delete(id);
  MemoryManager::Free(s);
}

bool GR_Texture_Free_Only(int id) {
  RSurface* s = g_surfaces.Find(id);
  if (s == nullptr) return false;
  Graphics::Flush();
  ReleaseTarget(id);
  FreeTextureOf(s);
  // Size 0 x 0 marks a record without texture; the application surface's cached size becomes 1 x 1
  // rather than 0.
  s->width = s->height = 0;
  KeepApplicationSize(id, 1, 1);
  return true;
}

RSurface* _FreeSurfaceData(int id) {
  RSurface* s = g_surfaces.Find(id);
  if (s == nullptr) return nullptr;
  ReleaseTarget(id);
  FreeTextureOf(s);
  return s;
}

bool GR_Surface_Resize(int id, int width, int height) {
  // Checks the saved levels too, not just the bound slots, since freeing the texture of a surface
  // a later reset would rebind would leave that level naming a deleted texture.
  if (FindActiveSurface(id)) {
    QJError(
        "Surface in use via surface_set_target(). It can not be resized until it has been removed from the surface "
        "stack.");
    return false;
  }
  if (!GR_Texture_Free_Only(id)) return false;
  // Success needs the same id back and a real slot; without graphics the slot stays -1, so the
  // record takes the new size but the call gives false.
  return GR_Surface_Create(width, height, id) == id && GR_Surface_Get_Texture(id) >= 0;
}

void GR_Surface_FreeAll() {
  // Textures go first while every node is still there; the records are freed afterwards by
  // ForgetAll.
  for (auto* n = g_surfaces.First(); n != nullptr; n = g_surfaces.Next(n)) {
    ReleaseTarget(n->m_ID);
    FreeTextureOf(n->m_pObj);
  }
  GR_Surface_ForgetAll();
  // Set after the hash is empty, so no later lookup treats a freed id as the application surface.
  g_ApplicationSurface = NO_APPLICATION_SURFACE;
}

void GR_Surface_ForgetAll() {
  for (auto* n = g_surfaces.First(); n != nullptr; n = g_surfaces.Next(n)) MemoryManager::Free(n->m_pObj);
  g_surfaces.Clear(false);
}
