#include "gfx/texture_table.h"

#include "core/memory_manager.h"

namespace {
Texture* s_textures = nullptr;
int s_count = 0;
int s_capacity = 0;
}  // namespace

int GR_Texture_Create(const void* data, int64_t length, bool mipmap, bool repeat) {
  if (s_count == s_capacity) {
    const int capacity = s_capacity == 0 ? 16 : s_capacity * 2;
    MemoryManager::SetLength(reinterpret_cast<void**>(&s_textures), sizeof(Texture) * capacity, MX_TAG);
    s_capacity = capacity;
  }
  Texture& t = s_textures[s_count];
  t = Texture{};
  t.id = s_count;
  t.data = static_cast<const uint8_t*>(data);
  t.length = length;
  t.mipmap = mipmap;
  t.repeat = repeat;
  return s_count++;
}

bool GR_Texture_Exists(int id) { return id >= 0 && id < s_count; }

Texture* GR_Texture_Get(int id) { return GR_Texture_Exists(id) ? &s_textures[id] : nullptr; }

int GR_Texture_Count() { return s_count; }

void GR_Texture_FreeAll() {
  MemoryManager::Free(s_textures);
  s_textures = nullptr;
  s_count = s_capacity = 0;
}
