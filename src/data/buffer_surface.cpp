// Exchanging RGBA pixels between a buffer and a surface.
#include <cstdint>
#include <cstring>

#include "core/memory_manager.h"
#include "data/buffer.h"
#include "data/buffer_render_provider.h"

void IBuffer::GetSurface(int surface, int /*mode: no effect*/, int offset, int modulo) {
  IBufferRenderProvider* gfx = GetBufferRenderProvider();
  int width = 0;
  int height = 0;
  if (!gfx->SurfaceExists(surface) || !gfx->SurfaceSize(surface, &width, &height) || width <= 0 || height <= 0)
    return;
  // Row k goes to offset + k * (row + modulo): every row, first and last included, must lie inside the buffer.
  const int64_t row = static_cast<int64_t>(width) * 4;
  const int64_t pitch = row + modulo;
  const int64_t first = offset;
  const int64_t last = offset + (height - 1) * pitch;
  if (first < 0 || last < 0 || first + row > m_Size || last + row > m_Size) return;
  unsigned char* pixels = gfx->SurfaceReadPixels(surface);
  if (pixels == nullptr) return;
  for (int k = 0; k < height; ++k)
    std::memcpy(m_pData + offset + k * pitch, pixels + k * row, static_cast<size_t>(row));
  MemoryManager::Free(pixels);
}

void IBuffer::SetSurface(int surface, int offset, int /*modulo: no effect*/) {
  IBufferRenderProvider* gfx = GetBufferRenderProvider();
  int width = 0;
  int height = 0;
  if (!gfx->SurfaceExists(surface) || !gfx->SurfaceSize(surface, &width, &height) || width <= 0 || height <= 0)
    return;
  if (offset < 0 || static_cast<int64_t>(m_Size) < offset + static_cast<int64_t>(width) * height * 4) return;
  gfx->SurfaceUpload(surface, m_pData + offset, width, height);
}
