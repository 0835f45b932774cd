#include "gfx/vertex_format.h"

#include <cstring>

#include "core/memory_manager.h"
#include "gfx/vertex_batch.h"

namespace {
VertexFormat** s_formats = nullptr;
int s_count = 0;
}  // namespace

VertexFormat* GetVertexFormat(int id) {
  if ((id & VERTEX_FORMAT_CUSTOM_BIT) == 0) return nullptr;
  const int index = id & ~VERTEX_FORMAT_CUSTOM_BIT;
  return index >= 0 && index < s_count ? s_formats[index] : nullptr;
}

int AddVertexFormat(const VertexElement* elements, int count, int byteSize) {
  MemoryManager::SetLength(reinterpret_cast<void**>(&s_formats), sizeof(VertexFormat*) * (s_count + 1),
                           MX_TAG);
  auto* format = static_cast<VertexFormat*>(MemoryManager::Alloc(sizeof(VertexFormat), MX_TAG, true));
  format->id = s_count | VERTEX_FORMAT_CUSTOM_BIT;
  format->elementCount = count;
  format->byteSize = byteSize;
  format->elements = static_cast<VertexElement*>(
      MemoryManager::Alloc(sizeof(VertexElement) * static_cast<size_t>(count > 0 ? count : 1), MX_TAG, true));
  if (count > 0) std::memcpy(format->elements, elements, sizeof(VertexElement) * static_cast<size_t>(count));
  s_formats[s_count] = format;
  return s_count++ | VERTEX_FORMAT_CUSTOM_BIT;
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
  for (int i = 0; i < s_count; ++i) {
    MemoryManager::Free(s_formats[i]->elements);
    MemoryManager::Free(s_formats[i]);
  }
  MemoryManager::Free(s_formats);
  s_formats = nullptr;
  s_count = 0;
}
