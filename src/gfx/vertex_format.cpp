/*
 * Keeps the custom vertex formats. Add appends packed elements. AddVertexFormat gives the format
 * an id with VERTEX_FORMAT_CUSTOM_BIT set, fills each element's GL type, components, normalisation
 * and usage index, and files it in a 128-bucket hash of linked nodes. GetVertexFormat finds a
 * format by id through a one-entry cache that also remembers misses, so adding or deleting an id
 * must drop that cache. FreeVertexFormats releases every format and restarts ids from 0.
 */
#include "gfx/vertex_format.h"

#include <utility>

#include "core/memory_manager.h"
#include "gfx/gl.h"
#include "gfx/vertex_batch.h"

namespace {
// Must stay a power of two, because the bucket is the id masked with kBuckets - 1. Ids 0x1000000
// and 0x1000080 both land in bucket 0.
constexpr int kBuckets = 128;

struct FormatNode {
  FormatNode* next;
  VertexFormat* format;
};

FormatNode* s_buckets[kBuckets] = {};
// The last lookup: its id and result (null when none was found).
int s_cachedId = 0;
VertexFormat* s_cached = nullptr;
bool s_cacheValid = false;
int s_nextId = 0;

struct TypeRow {
  int bytes;
  int words;
  uint32_t glType;
  int components;
  bool normalised;
};
// Indexed by element type, with row 0 used for any type outside 1..6. That row has zero bytes and
// zero words, so such an element adds nothing to offsets or byteSize and is never byte-swapped.
constexpr TypeRow kTypes[] = {
    {0, 0, GL_FLOAT, 4, false},         {4, 1, GL_FLOAT, 1, false},  {8, 2, GL_FLOAT, 2, false},
    {12, 3, GL_FLOAT, 3, false},        {16, 4, GL_FLOAT, 4, false}, {4, 1, GL_UNSIGNED_BYTE, 4, true},
    {4, 1, GL_UNSIGNED_BYTE, 4, false},
};
const TypeRow& TypeOf(int type) { return kTypes[type >= 1 && type <= 6 ? type : 0]; }

void Swap4(unsigned char* a, unsigned char* b, unsigned char* c, unsigned char* d) {
  std::swap(*a, *d);
  std::swap(*b, *c);
}
}  // namespace

int VertexFormat::GetTypeSize(int type) { return TypeOf(type).bytes; }
int VertexFormat::GetNumElementsInType(int type) { return TypeOf(type).words; }
int VertexFormat::GetElementSizeInType(int type) { return type >= 1 && type <= 6 ? 4 : 0; }

void VertexFormat::Add(int type, int usage, uint32_t bit) {
  // Elements are packed back to back. A type-3 element (12 bytes) at offset 0 puts the next one at
  // 12, and byteSize always ends at the last element.
  const int offset =
      elementCount > 0 ? elements[elementCount - 1].offset + GetTypeSize(elements[elementCount - 1].type) : 0;
  MemoryManager::SetLength(reinterpret_cast<void**>(&elements), sizeof(VertexElement) * (elementCount + 1),
                           MX_TAG);
  VertexElement& e = elements[elementCount++];
  e = VertexElement{offset, type, usage, GL_FLOAT, 4, false, 0, bit};
  bitSet |= bit;
  byteSize = offset + GetTypeSize(type);
  if (usage >= 0 && usage < 32) usageMask |= 1u << usage;
}

void VertexFormat::EndianSwapBuffer(unsigned char* bytes, int vertices, int offset, int size,
                                    bool wrap) const {
  if (bytes == nullptr || byteSize <= 0 || vertices <= 0 || offset < 0) return;
  if (wrap && size < 0) return;
  int64_t start = offset;
  int64_t n = vertices;
  // With a size given, n is cut to whole vertices that fit. Without wrap, these are the vertices
  // after offset: size 100, byteSize 24, offset 10 gives (100-10)/24 = 3. With wrap, these are the
  // vertices that fit the whole buffer, and a start that would run past the end is reduced modulo
  // size.
  if (size >= 0) {
    if (!wrap) {
      const int64_t room = size > start ? (size - start) / byteSize : 0;
      n = n < room ? n : room;
    } else {
      if (size == 0) return;
      const int64_t fit = size / byteSize;
      n = n < fit ? n : fit;
      if (start + n * byteSize > size) start %= size;
    }
  }
  // With wrap, every byte address is taken modulo size, so a vertex that crosses the end continues
  // at the buffer's start.
  auto at = [&](int64_t address) -> unsigned char* { return bytes + (wrap ? address % size : address); };
  for (int64_t v = 0; v < n; ++v) {
    const int64_t base = start + v * byteSize;
    for (int i = 0; i < elementCount; ++i) {
      const VertexElement& e = elements[i];
      for (int w = 0; w < GetNumElementsInType(e.type); ++w) {
        const int64_t word = base + e.offset + int64_t{4} * w;
        Swap4(at(word), at(word + 1), at(word + 2), at(word + 3));
      }
    }
  }
}

VertexFormat* NewVertexFormat() {
  auto* format = static_cast<VertexFormat*>(MemoryManager::Alloc(sizeof(VertexFormat), MX_TAG, true));
  *format = VertexFormat{};
  return format;
}

void FreeVertexFormat(VertexFormat* format) {
  if (format == nullptr) return;
  MemoryManager::Free(format->elements);
  MemoryManager::Free(format);
}

void CreateNativeVertexFormat(VertexFormat* format) {
  for (int i = 0; i < format->elementCount; ++i) {
    VertexElement& e = format->elements[i];
    const TypeRow& t = TypeOf(e.type);
    e.glType = t.glType;
    e.components = t.components;
    e.normalised = t.normalised;
    e.usageIndex = 0;
    // The usage index counts earlier elements of the same usage, so two texcoord elements get 0
    // and 1. A shader's explicit attribute is matched on this index.
    for (int j = 0; j < i; ++j)
      if (format->elements[j].usage == e.usage) ++e.usageIndex;
  }
}

int AddVertexFormat(VertexFormat* format) {
  format->id = s_nextId++ | VERTEX_FORMAT_CUSTOM_BIT;
  auto* node = static_cast<FormatNode*>(MemoryManager::Alloc(sizeof(FormatNode), MX_TAG, true));
  FormatNode*& head = s_buckets[format->id & (kBuckets - 1)];
  node->next = head;
  node->format = format;
  head = node;
  // Drops a cached miss for this id; otherwise lookups would keep reporting the new format as
  // absent.
  if (s_cacheValid && s_cachedId == format->id) s_cacheValid = false;
  CreateNativeVertexFormat(format);
  return format->id;
}

VertexFormat* GetVertexFormat(int id) {
  if (s_cacheValid && s_cachedId == id) return s_cached;
  VertexFormat* found = nullptr;
  for (FormatNode* n = s_buckets[id & (kBuckets - 1)]; n != nullptr; n = n->next)
    if (n->format->id == id) {
      found = n->format;
      break;
    }
  s_cachedId = id;
  s_cached = found;
  s_cacheValid = true;
  return found;
}

bool VertexFormatExists(int id) { return GetVertexFormat(id) != nullptr; }

void DeleteVertexFormat(VertexFormat* format) {
  if (format == nullptr) return;
  // Walking a pointer to each link lets the head and inner nodes be unlinked the same way. Only
  // the node holding this exact format pointer is removed.
  for (FormatNode** link = &s_buckets[format->id & (kBuckets - 1)]; *link != nullptr; link = &(*link)->next) {
    if ((*link)->format != format) continue;
    FormatNode* node = *link;
    *link = node->next;
    MemoryManager::Free(node);
    break;
  }
  if (s_cacheValid && s_cachedId == format->id) s_cacheValid = false;
  FreeVertexFormat(format);
}

int VertexFormatLayoutBits(const VertexFormat* format) {
  int bits = 0;
  for (int i = 0; i < format->elementCount; ++i) {
    switch (format->elements[i].usage) {
      case ATTRIBUTE_USAGE_POSITION:
        bits |= LAYOUT_POSITION;
        break;
      case ATTRIBUTE_USAGE_COLOUR:
        bits |= LAYOUT_COLOUR;
        break;
      case ATTRIBUTE_USAGE_NORMAL:
        bits |= LAYOUT_NORMAL;
        break;
      case ATTRIBUTE_USAGE_TEXCOORD:
        bits |= LAYOUT_TEXCOORD;
        break;
      default:
        break;
    }
  }
  return bits;
}

void FreeVertexFormats() {
  for (FormatNode*& head : s_buckets) {
    while (head != nullptr) {
      FormatNode* node = head;
      head = node->next;
      FreeVertexFormat(node->format);
      MemoryManager::Free(node);
    }
  }
  s_cacheValid = false;
  s_cached = nullptr;
  s_nextId = 0;
}
