#pragma once
// Surfaces: off-screen render targets known to scripts by id. Each surface record names the texture-table
// slot of its render-target texture and the size asked for. Records live in a 128-bucket hash by id & 127
// (doubly linked chains, new nodes at the tail). Ids come from a counter that never hands out an id twice:
// a freed id is not reused. Main thread only.
#include <cstdint>

#include "core/hash_table.h"

struct RSurface {
  int32_t id;
  int32_t texture;  // texture-table slot; -1 while the surface has no texture
  int32_t width, height;
};

constexpr int kSurfaceHashBuckets = 128;
// Every surface by id; Count() is the number of live surfaces.
extern Hash<RSurface> g_surfaces;
// The id the next new surface tries first.
extern int32_t g_currSurfID;

// A new surface of the size (id -1), or a new texture for the existing record of `id`; the id, or -1 when a
// given id has no record. The texture is an RGBA8 render target (surface formats 1 and 2 are carried by the
// texture but realised as RGBA8). Keeps the application surface's cached size in step.
int GR_Surface_Create(int width, int height, int id);
int GR_Surface_Create_Special(int width, int height, int id, int format);
bool GR_Surface_Exists(int id);
RSurface* GR_Surface_Get(int id);
// The size asked for (the application surface answers its cached size); -1 for an unknown id.
int GR_Surface_Get_Width(int id);
int GR_Surface_Get_Height(int id);
// The texture-table slot, or -1.
int GR_Surface_Get_Texture(int id);
// Whether the id is a current target or a target saved in any level of the surface stack.
bool FindActiveSurface(int id);
// Frees the surface (its texture, node and record); the application surface only when forced. A surface that
// is a current target is reset first. Unknown ids are ignored.
void GR_Surface_Free(int id, bool force);
// Frees only the texture: the record stays with slot -1 and size 0 x 0 (the application surface's cached size
// becomes 1 x 1). False for an unknown id.
bool GR_Texture_Free_Only(int id);
// Resets the target when current and frees the texture, leaving the record as it is; the record (or null).
RSurface* _FreeSurfaceData(int id);
// A new, cleared texture of the new size for the surface; refused (fatal runtime error, false) while the
// surface is on the target stack.
bool GR_Surface_Resize(int id, int width, int height);
// Frees every surface and empties the hash; the application surface becomes "none".
void GR_Surface_FreeAll();
// Empties the hash without touching textures (the texture table's shutdown frees them itself).
void GR_Surface_ForgetAll();
