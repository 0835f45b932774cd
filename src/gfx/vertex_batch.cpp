// Reserving vertices in the dynamic batch, joining triangle strips, growing the array, and drawing the batch.
#include "gfx/vertex_batch.h"

#include <cstring>

#include "core/console.h"
#include "core/memory_manager.h"
#include "gfx/batch_occlusion.h"
#include "gfx/display_state.h"
#include "gfx/graphics_flush.h"
#include "gfx/render_state_manager.h"
#include "gfx/shader_program.h"
#include "gfx/texture_binding.h"
#include "gfx/vertex_draw.h"
#include "gfx/vertex_format.h"

unsigned char* SrcVerts = nullptr;
int32_t g_sizeSrcVerts = 0;
int32_t g_maxSrcVerts = 0;
int32_t g_LastPrimType = -1;
Texture* g_pLastTexture = nullptr;
int32_t g_LastVertexFormat = 0;
int32_t g_LastVertexSize = 0;
int32_t g_CurrentVertexCount = 0;
int32_t g_LastBatchStart = 0;
int32_t g_numVertexBatches = 0;
int32_t g_DefaultTextureStage = 0;

namespace {
// Room kept free at the end of the array for the vertices that join two strips.
constexpr int kStripGapRoom = 3;

// A triangle-list batch that ends only because the array is full, and that the next batch continues with
// the same kind, texture, format and render state, is held back undrawn (up to kMostHeld of them), so that
// the quads of the batches that continue it can hide its quads as well as its own later ones. Held batches
// are drawn, oldest first, just before the batch that continues them; nothing reaches GL in between (all
// GL work outside the batcher flushes first), so the draws are the same as drawing each one at once, less
// the hidden quads. Their arrays are kept for reuse, so steady frames allocate nothing.
constexpr size_t kMostHeld = 3;
struct VertexArray {
  unsigned char* vertices;
  int32_t bytes;
  int32_t count;
};
// Plain arrays: like the batch array, the spare arrays stay until the process ends.
VertexArray g_heldBatches[kMostHeld];
size_t g_heldCount = 0;
VertexArray g_spareArrays[kMostHeld];
size_t g_spareCount = 0;

// Keeps the open batch aside and gives the batch an array of the same size to go on in.
void HoldVertexBatch() {
  BatchOcclusion_Hold();
  VertexArray next{nullptr, 0, 0};
  if (g_spareCount > 0) next = g_spareArrays[--g_spareCount];
  if (next.bytes < g_sizeSrcVerts) {
    next.vertices = static_cast<unsigned char*>(
        MemoryManager::ReAlloc(next.vertices, static_cast<size_t>(g_sizeSrcVerts), MX_TAG, false));
    next.bytes = g_sizeSrcVerts;
  }
  g_heldBatches[g_heldCount++] = {SrcVerts, g_sizeSrcVerts, g_CurrentVertexCount};
  SrcVerts = next.vertices;
  g_sizeSrcVerts = next.bytes;
  g_LastPrimType = -1;
  g_CurrentVertexCount = 0;
  g_LastBatchStart = 0;
  ++g_numVertexBatches;
}

// One draw of the open batch's kind, texture and format from `vertices`, binding the texture first (also
// for no vertices).
void DrawBatchArray(const unsigned char* vertices, int count) {
  Graphics::SetTexture(g_DefaultTextureStage, g_pLastTexture);
  if (count != 0 && g_GraphicsInitialised) _DrawArray(g_LastPrimType, count, vertices, g_LastVertexFormat);
}

void ReleaseHeldBatches() {
  while (g_heldCount > 0) g_spareArrays[g_spareCount++] = g_heldBatches[--g_heldCount];
}

void CopyVertex(int to, int from) {
  if (from < 0 || from >= g_CurrentVertexCount || to >= g_CurrentVertexCount) return;
  const size_t size = static_cast<size_t>(g_LastVertexSize);
  std::memcpy(SrcVerts + size * static_cast<size_t>(to), SrcVerts + size * static_cast<size_t>(from), size);
}

// Fills the pending gap between two strips once the later one has been written: the gap's first vertex
// repeats the earlier strip's last, the rest repeat the later strip's first, so the joining triangles are
// degenerate and the later strip starts at an even index (keeping its winding).
void FillStripGap() {
  const int b = g_LastBatchStart;
  if (b <= 0) return;
  CopyVertex(b, b - 1);
  if ((b & 1) == 0) {
    CopyVertex(b + 1, b + 2);
  } else {
    CopyVertex(b + 1, b + 3);
    CopyVertex(b + 2, b + 3);
  }
  g_LastBatchStart = 0;
}

int NextPowerOfTwo(int64_t bytes) {
  int64_t p = 1;
  while (p < bytes) p *= 2;
  return static_cast<int>(p);
}
}  // namespace

int VertexSizeOfFormat(int format) {
  if ((format & VERTEX_FORMAT_CUSTOM_BIT) != 0) {
    if (const VertexFormat* custom = GetVertexFormat(format)) return custom->byteSize;
    dbg_csol->Output("Invalid vertex format: 0x%x\n", static_cast<unsigned>(format));
    return 1;
  }
  if (format == VERTEX_FORMAT_COLOUR || format == VERTEX_FORMAT_TEXTURED) return format;
  return VERTEX_FORMAT_NORMAL;
}

int LayoutBitsOfFormat(int format) {
  if ((format & VERTEX_FORMAT_CUSTOM_BIT) != 0) {
    const VertexFormat* custom = GetVertexFormat(format);
    return custom != nullptr ? VertexFormatLayoutBits(custom) : 0;
  }
  if (format == VERTEX_FORMAT_COLOUR) return LAYOUT_POSITION | LAYOUT_COLOUR;
  if (format == VERTEX_FORMAT_TEXTURED) return LAYOUT_POSITION | LAYOUT_COLOUR | LAYOUT_TEXCOORD;
  return LAYOUT_POSITION | LAYOUT_COLOUR | LAYOUT_TEXCOORD | LAYOUT_NORMAL;
}

void FlushVertexBatch() {
  if (g_LastPrimType == -1) return;
  if (g_LastPrimType == PRIMITIVE_TRIANGLE_STRIP) FillStripGap();
  if (g_LastPrimType == PRIMITIVE_TRIANGLE_LIST) {
    unsigned char* vertices[kMostHeld + 1];
    int counts[kMostHeld + 1];
    const size_t held = g_heldCount;
    for (size_t b = 0; b < held; ++b) {
      vertices[b] = g_heldBatches[b].vertices;
      counts[b] = g_heldBatches[b].count;
    }
    vertices[held] = SrcVerts, counts[held] = g_CurrentVertexCount;
    BatchOcclusion_Cull(vertices, counts, static_cast<int>(held) + 1);
    for (size_t b = 0; b < held; ++b) DrawBatchArray(g_heldBatches[b].vertices, counts[b]);
    ReleaseHeldBatches();
    g_CurrentVertexCount = counts[held];
  }
  BatchOcclusion_Clear();
  DrawBatchArray(SrcVerts, g_CurrentVertexCount);
  g_LastPrimType = -1;
  g_CurrentVertexCount = 0;
  g_LastBatchStart = 0;
  ++g_numVertexBatches;
}

namespace Graphics {

void* AllocVerts(int kind, Texture* texture, int format, int n) {
  if (!g_GraphicsInitialised || n < 0) return nullptr;
  const int c = g_CurrentVertexCount;
  const bool cut = kind != g_LastPrimType || texture != g_pLastTexture || format != g_LastVertexFormat ||
                   kind == PRIMITIVE_LINE_STRIP || kind == PRIMITIVE_TRIANGLE_FAN ||
                   int64_t{c} + n > int64_t{g_maxSrcVerts} - kStripGapRoom || g_States.IsDirty() ||
                   g_ShaderDirtyM;
  int64_t base = 0;
  if (cut) {
    // Only the array's end parts this batch from the next: hold it back while the next one fills.
    const bool holds = g_LastPrimType == PRIMITIVE_TRIANGLE_LIST && kind == g_LastPrimType &&
                       texture == g_pLastTexture && format == g_LastVertexFormat && !g_States.IsDirty() &&
                       !g_ShaderDirtyM && g_heldCount < kMostHeld && BatchOcclusion_WorthHolding() &&
                       int64_t{c} + n > int64_t{g_maxSrcVerts} - kStripGapRoom;
    if (holds) {
      HoldVertexBatch();
    } else {
      Flush();
    }
    g_LastPrimType = kind;
    g_pLastTexture = texture;
    g_LastVertexFormat = format;
    g_LastVertexSize = VertexSizeOfFormat(format);
    g_maxSrcVerts = g_sizeSrcVerts / g_LastVertexSize;
    BatchOcclusion_Open(kind == PRIMITIVE_TRIANGLE_LIST && format == VERTEX_FORMAT_TEXTURED &&
                        BatchOcclusionAllowed());
    // A batch that overflowed the array makes it grow so that a batch of that length fits next time, with
    // the room a strip join keeps free (without it a batch just short of the array would never grow it).
    const int64_t wanted = int64_t{c} + n;
    base = c > 0 && wanted + kStripGapRoom > g_maxSrcVerts && wanted <= GetMaxDynamicVertexCount()
               ? c + kStripGapRoom
               : 0;
  } else {
    if (g_LastPrimType == PRIMITIVE_TRIANGLE_STRIP) {
      FillStripGap();
      if (g_CurrentVertexCount > 0) {
        g_LastBatchStart = g_CurrentVertexCount;
        g_CurrentVertexCount += (g_CurrentVertexCount & 1) == 0 ? 2 : 3;
      }
    }
    base = g_CurrentVertexCount;
  }
  const int64_t needed = (base + n) * int64_t{g_LastVertexSize};
  if (needed > g_sizeSrcVerts) {
    const int bytes = NextPowerOfTwo(needed);
    SrcVerts = static_cast<unsigned char*>(
        MemoryManager::ReAlloc(SrcVerts, static_cast<size_t>(bytes), MX_TAG, false));
    g_sizeSrcVerts = bytes;
    g_maxSrcVerts = g_sizeSrcVerts / g_LastVertexSize;
  }
  void* at = SrcVerts + static_cast<size_t>(g_CurrentVertexCount) * static_cast<size_t>(g_LastVertexSize);
  g_CurrentVertexCount += n;
  return at;
}

void FreeVerts(int n) {
  if (n <= 0) return;
  g_CurrentVertexCount = n < g_CurrentVertexCount ? g_CurrentVertexCount - n : 0;
  BatchOcclusion_Truncate(g_CurrentVertexCount);
}

void ResetVBuffers() {
  ReleaseHeldBatches();
  BatchOcclusion_Clear();
  g_LastPrimType = -1;
  g_CurrentVertexCount = 0;
  g_LastBatchStart = 0;
}

}  // namespace Graphics
