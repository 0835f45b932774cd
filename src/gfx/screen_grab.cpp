#include "gfx/screen_grab.h"

#include <cstring>

#include "core/memory_manager.h"
#include "gfx/display_state.h"
#include "gfx/gl.h"
#include "gfx/graphics_flush.h"
#include "gfx/pixel_transfer.h"

namespace Graphics {

uint8_t* GrabScreenRect(int, int, int x, int y, int* width, int* height) {
  const int w = *width, h = *height;
  const size_t bytes = PixelBlockBytes(w, h);
  if (!g_GraphicsInitialised || bytes == 0) {
    *width = *height = 0;
    return nullptr;
  }
  Flush();
  const size_t row = static_cast<size_t>(w) * 4;
  // Zeroed: GL leaves pixels outside the window as they were.
  auto* result = static_cast<uint8_t*>(MemoryManager::Alloc(bytes, MX_TAG, false));
  auto* bottomUp = static_cast<uint8_t*>(MemoryManager::Alloc(bytes, MX_TAG, true));
  if (result == nullptr || bottomUp == nullptr) {
    MemoryManager::Free(result);
    MemoryManager::Free(bottomUp);
    *width = *height = 0;
    return nullptr;
  }
  // GL delivers the bottom row first: the rows are copied back in reverse.
  glReadPixels(x, g_DeviceHeight - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp);
  for (int r = 0; r < h; ++r) std::memcpy(result + row * r, bottomUp + row * (h - 1 - r), row);
  MemoryManager::Free(bottomUp);
  return result;
}

}  // namespace Graphics
