#pragma once
// Quads of the open batch that later quads of the same batch, or of the batches that continue it, hide
// completely are left out of its draw.
//
// The textured-quad emitters record each quad they queue: its six vertices' place in the batch, its corners
// and, when the quad is drawn with alpha one, the corners of its page entry's opaque core
// (gfx/texture_opacity.h). Where such a core lies, the quad writes its own colour with alpha one whatever
// was under it, under the render states `BatchOcclusionAllowed` accepts; a quad whose whole extent lies under
// cores of quads drawn after it therefore changes no pixel of the result and is not drawn.
//
// The test runs on a grid of cells over the batch's quads (in vertex coordinates, mapped to the target by one
// affine transform): from the last quad to the first, a quad whose cells are all covered is dropped, and
// otherwise its core marks the cells that lie wholly inside it.
struct EntryCore;

// Records the quad just queued at `firstVertex` (six vertices: corners 0, 1, 2, 2, 3, 0 of x and y, which
// run clockwise from the texture's top left); `core` is null for a quad that hides nothing.
void BatchOcclusion_AddQuad(int firstVertex, const float* x, const float* y, const EntryCore* core);
// Whether the render state now in force lets hidden quads go: built-in shaders, no depth test or stencil, all
// colour channels written, blending off or weighting the source by its alpha and the destination by one
// minus it, an alpha test (if any) that keeps alpha one, no mipmaps or anisotropy on stage 0, and a
// transform without perspective. Read when a batch opens (its state is then the state GL has).
bool BatchOcclusionAllowed();
// Marks the open batch (false stops culling for it); the records of held batches stay.
void BatchOcclusion_Open(bool allowed);
// Whether the open batch has recorded enough quads for its cull to be worth holding it back.
bool BatchOcclusion_WorthHolding();
// Keeps the open batch's records as a held batch's: a batch that the array's end cut, held back undrawn
// while the batch that continues it (same kind, texture, format and render state) fills, so that quads of
// the later batch can hide its quads too. The caller keeps its vertices.
void BatchOcclusion_Hold();
// Forgets the records of the open batch's vertices at or after `count` (given back by the caller).
void BatchOcclusion_Truncate(int count);
// Removes the hidden quads of the held batches and of the open batch, in place, keeping the order of the
// rest, and forgets the records. `vertices` and `counts` give each batch's 24-byte textured vertices and
// their number, oldest first with the open batch last (`batches` in all, one more than the held ones);
// each count becomes the number of vertices left.
void BatchOcclusion_Cull(unsigned char* const* vertices, int* counts, int batches);
// Forgets the records, held batches' too.
void BatchOcclusion_Clear();
// How many outline lines the test measures at a time: 4 makes it use the four-lane code even where the
// processor has the eight-lane one (so that both can be checked on one machine); 0 (the default) picks the
// widest the processor has. Both make the same decisions.
void BatchOcclusion_SetLanes(int lanes);
