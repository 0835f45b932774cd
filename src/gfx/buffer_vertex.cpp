/*
 * Keeps the table of script vertex buffers and writes, grows, freezes and draws them. An id is a
 * slot of g_VertexBuffers. QJZSL_vertex_begin opens a format and resets the counts, the writers
 * append bytes, and QJZSL_vertex_end moves the open format into contentsFormat, which submitting
 * and freezing read. Validating writers place each value at its element through FindNext and the
 * written-bit mask. The fast writers here append values in call order through FastSlot and count
 * elements instead. Both grow the block with Reserve; SubmitBufferVertex copies unfrozen contents
 * into the dynamic batch, in chunks when too large, or draws a frozen buffer's VertexBuffer.
 */
#include "gfx/buffer_vertex.h"

#include <algorithm>
#include <cstring>

#include "core/memory_manager.h"
#include "gfx/graphics_flush.h"
#include "gfx/texture_handle.h"
#include "gfx/vertex_batch.h"
#include "gfx/vertex_buffer.h"
#include "gfx/vertex_draw.h"
#include "gfx/vertex_format.h"

Buffer_Vertex** g_VertexBuffers = nullptr;
int32_t g_VertexBufferCount = 0;

namespace {
// The element's bit is marked before the caller writes, and the write offset does not move here,
// so every element of one vertex is placed relative to the same offset until the caller completes
// the vertex.
unsigned char* FindNext(Buffer_Vertex* b, int usage, int type, bool anyUsage) {
  const VertexFormat* f = b->format;
  for (int i = 0; i < f->elementCount; ++i) {
    const VertexElement& e = f->elements[i];
    if (e.type != type || (!anyUsage && e.usage != usage) || (b->writtenBits & e.bit) != 0) continue;
    b->writtenBits |= e.bit;
    return b->data + b->writeOffset + e.offset;
  }
  return nullptr;
}

// A buffer the fast writers may write: it exists, is not frozen and has an open format.
Buffer_Vertex* Writable(int id) {
  Buffer_Vertex* b = GetBufferVertex(id);
  return b != nullptr && !b->frozen && b->writingFormat != -1 && b->format != nullptr ? b : nullptr;
}

// The address of the next `bytes` of a fast write, after growing; counts the element and the vertex.
unsigned char* FastSlot(int id, int bytes) {
  // Frozen, missing and closed buffers all return null, and the write is dropped without a
  // message.
  Buffer_Vertex* b = Writable(id);
  if (b == nullptr) return nullptr;
  // A value larger than the format's vertex must fit too (the fast writers do not check the element). A
  // refused growth drops the write.
  if (!b->Reserve(int64_t{b->writeOffset} + std::max(b->format->byteSize, bytes), b->format->byteSize))
    return nullptr;
  unsigned char* at = b->data + b->writeOffset;
  // Values are laid end to end in call order, not at their element's offsets, so fast calls must
  // follow the format's element order.
  b->writeOffset += bytes;
  // With a three-element format, the third write completes a vertex: the counter returns to 0 and
  // vertexCount grows by 1.
  if (++b->elementCounter >= b->elementsPerVertex) {
    b->elementCounter = 0;
    ++b->vertexCount;
  }
  return at;
}

void PutFloats(int id, std::initializer_list<float> values) {
  // Each float takes 4 bytes, so a 3D position reserves and appends 12.
  if (unsigned char* at = FastSlot(id, static_cast<int>(values.size() * 4)))
    std::memcpy(at, values.begin(), values.size() * 4);
}

void PutWord(int id, uint32_t word) {
  if (unsigned char* at = FastSlot(id, 4)) std::memcpy(at, &word, 4);
}

// Vertices per primitive for splitting a large draw, so that every chunk holds whole primitives.
int PrimitiveVertices(int kind) {
  switch (kind) {
    case PRIMITIVE_POINT_LIST:
      return 1;
    case PRIMITIVE_LINE_LIST:
      return 2;
    case PRIMITIVE_TRIANGLE_LIST:
      return 3;
    default:
      return 0;  // cannot be split
  }
}

void CopyIntoBatch(int kind, Texture* texture, int format, const unsigned char* bytes, int count, int size) {
  // When AllocVerts returns null, these vertices are dropped.
  void* at = Graphics::AllocVerts(kind, texture, format, count);
  if (at != nullptr) std::memcpy(at, bytes, static_cast<size_t>(count) * static_cast<size_t>(size));
}
}  // namespace

unsigned char* Buffer_Vertex::FindNextUsage(int usage, int type) {
  return FindNext(this, usage, type, false);
}
unsigned char* Buffer_Vertex::FindNextType(int type) { return FindNext(this, 0, type, true); }

bool Buffer_Vertex::Reserve(int64_t needed, int vertexSize) {
  // Already large enough: nothing is reallocated, and data stays where it is.
  if (capacity >= needed) return true;
  constexpr auto kLargest = static_cast<int64_t>(kMemoryManagerLargestBlock);
  if (needed > kLargest) return false;
  int64_t grown = capacity;
  while (grown < needed) grown += grown / 2 + std::max(vertexSize, 1);
  // needed was already checked against kLargest, so the clamp never drops below it.
  grown = std::min(grown, kLargest);
  // A refused block (reported by the manager) leaves the old block and capacity in place.
  void* block = MemoryManager::ReAlloc(data, static_cast<size_t>(grown), MX_TAG, false);
  if (block == nullptr) return false;
  data = static_cast<unsigned char*>(block);
  capacity = static_cast<int32_t>(grown);
  return true;
}

int AllocBufferVertex(int bytes) {
  // Freed slots are reused: the scan stops at the first null entry, and reaching the count means
  // the table is full.
  int slot = 0;
  while (slot < g_VertexBufferCount && g_VertexBuffers[slot] != nullptr) ++slot;
  // A refused block (reported by the manager) makes no buffer.
  auto* block = static_cast<unsigned char*>(
      MemoryManager::Alloc(static_cast<size_t>(std::max(bytes, 1)), MX_TAG, true));
  if (block == nullptr) return -1;
  // The table grows only after the block is obtained. A refused table returns the block, so a
  // failure leaves nothing allocated.
  if (slot == g_VertexBufferCount) {
    const int grown = g_VertexBufferCount == 0 ? 32 : g_VertexBufferCount * 2;
    void* table = MemoryManager::ReAlloc(g_VertexBuffers, sizeof(Buffer_Vertex*) * grown, MX_TAG, true);
    if (table == nullptr) {
      MemoryManager::Free(block);
      return -1;
    }
    g_VertexBuffers = static_cast<Buffer_Vertex**>(table);
    // New slots are nulled so the free-slot scan and GetBufferVertex see them as empty.
    for (int i = g_VertexBufferCount; i < grown; ++i) g_VertexBuffers[i] = nullptr;
    g_VertexBufferCount = grown;
  }
  auto* b = new Buffer_Vertex();
  // A request of 0 or less still allocates one byte, with capacity 0.
  b->capacity = std::max(bytes, 0);
  b->data = block;
  g_VertexBuffers[slot] = b;
  return slot;
}

Buffer_Vertex* GetBufferVertex(int id) {
  // Ids outside the table and freed slots both give null.
  return id >= 0 && id < g_VertexBufferCount ? g_VertexBuffers[id] : nullptr;
}

bool FreeBufferVertex(int id) {
  Buffer_Vertex* b = GetBufferVertex(id);
  if (b == nullptr) return false;
  MemoryManager::Free(b->data);
  delete b->vbo;
  delete b;
  // The slot is free for the next AllocBufferVertex.
  g_VertexBuffers[id] = nullptr;
  return true;
}

void FreeAllBufferVertex() {
  for (int i = 0; i < g_VertexBufferCount; ++i) FreeBufferVertex(i);
  MemoryManager::Free(g_VertexBuffers);
  g_VertexBuffers = nullptr;
  // With the count back at 0, the next allocation starts a new table of 32 slots.
  g_VertexBufferCount = 0;
}

void _FreezeBuffer(Buffer_Vertex* b) {
  auto* vbo = new VertexBuffer();
  // If Init fails, the buffer stays unfrozen with its CPU copy and still submits through the
  // batch.
  if (!vbo->Init(b->contentsFormat, b->vertexCount, 0)) {
    delete vbo;
    return;
  }
  // Exactly writeOffset bytes are uploaded into an object sized for vertexCount vertices.
  vbo->UpdateFromBuffer(b->data, b->writeOffset);
  delete b->vbo;
  b->vbo = vbo;
  b->frozen = true;
  MemoryManager::Free(b->data);
  b->data = nullptr;
  // With capacity 0, vertex_get_buffer_size reports 0 for a frozen buffer.
  b->capacity = 0;
}

void InvalidateFrozenVBs() {
  for (int i = 0; i < g_VertexBufferCount; ++i) {
    Buffer_Vertex* b = g_VertexBuffers[i];
    // The frozen flag stays set, so SubmitBufferVertex skips these buffers from now on.
    if (b == nullptr || b->vbo == nullptr) continue;
    delete b->vbo;
    b->vbo = nullptr;
  }
}

void SubmitBufferVertex(Buffer_Vertex* b, int kind, int64_t textureValue) {
  Texture* texture = TextureOfHandle(textureValue);
  if (b->frozen) {
    // The CPU copy went at freezing: a buffer whose GL object was dropped has nothing left to draw.
    if (b->vbo == nullptr || !b->vbo->IsValid()) return;
    // The batch is flushed before the direct draw, so vertices queued earlier are drawn before
    // these.
    Graphics::Flush();
    Graphics::DrawArrayFromVB(kind, b->vertexCount, 0, b->contentsFormat, texture, b->vbo);
    return;
  }
  const VertexFormat* format = GetVertexFormat(b->contentsFormat);
  if (format == nullptr || format->byteSize <= 0 || b->vertexCount <= 0 || b->data == nullptr) return;
  const int size = format->byteSize;
  // Only whole vertices that the bytes hold are copied.
  const int count = std::min(b->vertexCount, b->writeOffset / size);
  // 100 bytes of a 24-byte format with vertexCount 5 give count 4. When the count and the bytes
  // are both under the batch limits, they go in one copy.
  if (count < Graphics::GetMaxDynamicVertexCount() &&
      int64_t{count} * size < Graphics::GetMaxDynamicVertexSpace()) {
    CopyIntoBatch(kind, texture, b->contentsFormat, b->data, count, size);
    return;
  }
  const int per = PrimitiveVertices(kind);
  // Kinds other than point, line and triangle lists cannot be split, so contents too large for one
  // batch are not drawn for them.
  if (per == 0) return;
  // With a limit of 1000 vertices, 65536 bytes of space and 28-byte vertices, chunk = min(1000,
  // 2340) = 1000. For triangle lists it is cut to 999, a multiple of 3.
  int chunk = std::min(Graphics::GetMaxDynamicVertexCount(), Graphics::GetMaxDynamicVertexSpace() / size);
  chunk -= chunk % per;
  if (chunk <= 0) return;
  for (int first = 0; first < count; first += chunk)
    CopyIntoBatch(kind, texture, b->contentsFormat, b->data + static_cast<size_t>(first) * size,
                  std::min(chunk, count - first), size);
}

uint32_t VertexColourWord(int colour, double alpha) {
  const double scaled = alpha * 255.0;
  // Alpha 0.5 gives 127.5, truncated to 127. Values of 1 or more give 255, and 0 or less gives 0.
  const int a = scaled >= 255.0 ? 255 : scaled <= 0.0 ? 0 : static_cast<int>(scaled);
  return (static_cast<uint32_t>(colour) & 0xFFFFFFu) | (static_cast<uint32_t>(a) << 24);
}

uint32_t VertexArgbWord(uint32_t argb) {
  // Swaps the red and blue bytes: 0x80112233 becomes 0x80332211.
  return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

void QJZSL_vertex_begin(int id, int formatId) {
  Buffer_Vertex* b = GetBufferVertex(id);
  VertexFormat* format = GetVertexFormat(formatId);
  if (b == nullptr || b->frozen || format == nullptr) return;
  // Writing restarts at offset 0 over the old bytes, keeping the block and capacity.
  // contentsFormat keeps its old value until vertex_end.
  b->writeOffset = 0;
  b->vertexCount = 0;
  b->writtenBits = 0;
  b->elementCounter = 0;
  b->writingFormat = formatId;
  b->format = format;
  b->elementsPerVertex = format->elementCount;
}

void QJZSL_vertex_end(int id) {
  // Writable needs an open format, so an end without a begin does nothing. Unlike the vertex_end
  // built-in, it does not refuse a partly written vertex.
  Buffer_Vertex* b = Writable(id);
  if (b == nullptr) return;
  b->contentsFormat = b->writingFormat;
  b->writingFormat = -1;
  b->format = nullptr;
}

void QJZSL_vertex_position(int b, float x, float y) { PutFloats(b, {x, y}); }
void QJZSL_vertex_position_3d(int b, float x, float y, float z) { PutFloats(b, {x, y, z}); }
void QJZSL_vertex_colour(int b, int colour, float alpha) { PutWord(b, VertexColourWord(colour, alpha)); }
void QJZSL_vertex_argb(int b, uint32_t argb) { PutWord(b, VertexArgbWord(argb)); }
void QJZSL_vertex_texcoord(int b, float u, float v) { PutFloats(b, {u, v}); }
void QJZSL_vertex_normal(int b, float x, float y, float z) { PutFloats(b, {x, y, z}); }
void QJZSL_vertex_float1(int b, float a) { PutFloats(b, {a}); }
void QJZSL_vertex_float2(int b, float a, float c) { PutFloats(b, {a, c}); }
void QJZSL_vertex_float3(int b, float a, float c, float d) { PutFloats(b, {a, c, d}); }
void QJZSL_vertex_float4(int b, float a, float c, float d, float e) { PutFloats(b, {a, c, d, e}); }
// The first value goes into the lowest byte, and each value keeps only its low 8 bits.
void QJZSL_vertex_ubyte4(int b, int a, int c, int d, int e) {
  PutWord(b, static_cast<uint32_t>(a & 0xFF) | static_cast<uint32_t>(c & 0xFF) << 8 |
                 static_cast<uint32_t>(d & 0xFF) << 16 | static_cast<uint32_t>(e & 0xFF) << 24);
}
