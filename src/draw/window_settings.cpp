#include "draw/window_settings.h"

#include <cstring>

#include "core/memory_manager.h"

uint32_t g_OutsideViewColour = 0xFF000000u;

void GR_Window_Set_Color(uint32_t colour) { g_OutsideViewColour = colour | 0xFF000000u; }

uint32_t GR_Window_Get_Color() { return g_OutsideViewColour & 0x00FFFFFFu; }

char* g_pWindowCaption = nullptr;

void Window_Caption_Set(const char* text) {
  char* copy = nullptr;
  if (text != nullptr) {
    const size_t size = std::strlen(text) + 1;
    copy = static_cast<char*>(MemoryManager::Alloc(size, MX_TAG, false));
    std::memcpy(copy, text, size);
  }
  if (g_pWindowCaption != nullptr) MemoryManager::Free(g_pWindowCaption);
  g_pWindowCaption = copy;
}
