#pragma once
// The dynamic vertex batch: every primitive the runner draws goes through one CPU array. A caller reserves
// room for n vertices of a primitive kind, texture and vertex layout, writes them, and goes on; consecutive
// reservations that share kind, texture and layout become one draw (a long triangle list reaches GL in
// pieces), triangle strips joined by repeated vertices; textured quads that later quads of the same batch
// hide are left out (gfx/batch_occlusion.h). The batch is drawn when something forces it (another kind, texture or layout, a line
// strip or fan, a full array, a pending render-state or shader change, or Graphics::Flush). Main thread only.
#include <cstdint>

struct Texture;

// Primitive kinds (ePrimType); any other value draws as a triangle list.
constexpr int PRIMITIVE_POINT_LIST = 1;
constexpr int PRIMITIVE_LINE_LIST = 2;
constexpr int PRIMITIVE_LINE_STRIP = 3;
constexpr int PRIMITIVE_TRIANGLE_LIST = 4;
constexpr int PRIMITIVE_TRIANGLE_STRIP = 5;
constexpr int PRIMITIVE_TRIANGLE_FAN = 6;

// The three fixed layouts are named by their vertex size; a format argument with this bit is the id of a
// custom vertex format.
constexpr int VERTEX_FORMAT_COLOUR = 16;
constexpr int VERTEX_FORMAT_TEXTURED = 24;
constexpr int VERTEX_FORMAT_NORMAL = 36;
constexpr int VERTEX_FORMAT_CUSTOM_BIT = 0x1000000;

// Layout bits: which attributes a layout carries (chooses the built-in shader and the enabled attributes).
constexpr int LAYOUT_POSITION = 1;
constexpr int LAYOUT_COLOUR = 2;
constexpr int LAYOUT_TEXCOORD = 4;
constexpr int LAYOUT_NORMAL = 8;

// Position and a colour word (red in the lowest byte): 16 bytes.
struct SVertexColour {
  float x, y, z;
  uint32_t colour;
};
static_assert(sizeof(SVertexColour) == 16);

// Position, colour word and texture coordinates: 24 bytes.
struct SVertex {
  float x;
  float y;
  float z;
  uint32_t colour;
  float u;
  float v;
};
static_assert(sizeof(SVertex) == 24);

// The legacy 3D vertex: position, normal, colour word (bit 0 marks a vertex with its own colour), u, v.
struct SVertexNormal_Float {
  float x, y, z;
  float nx, ny, nz;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(SVertexNormal_Float) == 36);

// Batch state (one batch for the program), readable by tests and the overlay.
extern unsigned char* SrcVerts;  // the open batch's vertices
extern int32_t g_sizeSrcVerts;   // bytes of SrcVerts (grows by powers of two, never shrinks)
extern int32_t g_maxSrcVerts;    // capacity in vertices of the current layout
extern int32_t g_LastPrimType;   // -1: no batch open
extern Texture* g_pLastTexture;
extern int32_t g_LastVertexFormat;
extern int32_t g_LastVertexSize;
extern int32_t g_CurrentVertexCount;
extern int32_t g_LastBatchStart;  // index of the pending strip gap, 0 none
extern int32_t g_numVertexBatches;
// The stage the batch's texture is bound on; -1 binds none.
extern int32_t g_DefaultTextureStage;

// The vertex size of a format argument: 16, 24 or 36 for the fixed layouts (any plain value other than 16
// and 24 is the 36-byte layout), a custom format's byte size, or 1 with "Invalid vertex format: 0x%x\n" on
// the debug console for an id that names no format.
int VertexSizeOfFormat(int format);
// The layout bits of a format argument (0 for an id that names no format).
int LayoutBitsOfFormat(int format);

namespace Graphics {
// Room for n vertices at the end of the open batch; the caller writes exactly n before the next call into
// the batcher. Null (nothing to write) while the window's GL state is not set up.
void* AllocVerts(int kind, Texture* texture, int format, int n);
// Gives back the last n vertices of the caller's own last reservation.
void FreeVerts(int n);
// Closes the batch without drawing and clears its counters; batches held back to be drawn before it (see
// vertex_batch.cpp) are dropped with it.
void ResetVBuffers();
constexpr int GetMaxDynamicVertexCount() { return 16384; }
constexpr int GetMaxDynamicVertexSpace() { return 16384 * 36; }
constexpr bool IsSupportedNativePrimtype(int) { return true; }
}  // namespace Graphics

// Draws the batches held back before the open one, then draws and closes the open batch (the first step of
// Graphics::Flush).
void FlushVertexBatch();
