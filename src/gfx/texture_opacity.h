#pragma once
// The opaque core of a texture-page entry: rectangles of its texels that are all fully opaque (the largest
// one and the arms beside it), each drawn in by one and a half texels so that any sample inside it (nearest or linear, with rounding) reads
// only those texels. A sprite drawn with alpha one over such a rectangle hides whatever lies under it; the batch
// uses this to leave out quads that later quads of the same batch cover (gfx/batch_occlusion.h).
//
// Cores come from pages made from an encoded PNG payload (their pixels never change): computed at the first
// use of an entry and kept until the page's texture is freed.
#include <cstdint>

struct QJTPageEntry;
struct Texture;

// A rectangle as fractions of the entry's rectangle on the page: 0 left (top) .. 1 right (bottom).
struct CoreRect {
  float left, top, right, bottom;
};
// The core: the largest opaque rectangle, then the opaque rectangles that reach furthest beyond it across
// and down within its rows and columns (the arms of a cross; none where there is no room beyond it).
struct EntryCore {
  int count;
  CoreRect rects[3];
};

// The entry's core, or null when it has none (no readable pixels, a mipmapped page, or too small a core).
const EntryCore* GetEntryCore(const QJTPageEntry* entry, Texture* page);

// Forgets what was computed for the texture (called when it is freed).
void ForgetTextureOpacity(const Texture* texture);
