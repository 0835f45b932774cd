#include "resource/background.h"

#include "core/memory_manager.h"

BackgroundTable g_Backgrounds;

void Background_Init() {
  for (int32_t i = 0; i < g_Backgrounds.count; ++i) delete g_Backgrounds.items[i];
  MemoryManager::Free(g_Backgrounds.items);
  g_Backgrounds = BackgroundTable{};
}

int Background_Number() { return g_Backgrounds.count; }

bool Background_Exists(int index) {
  return index >= 0 && index < g_Backgrounds.count && g_Backgrounds.items[index] != nullptr;
}

CBackground* Background_Data(int index) { return Background_Exists(index) ? g_Backgrounds.items[index] : nullptr; }

int Background_Find(char const*) { return -1; }
