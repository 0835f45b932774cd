#include "resource/sprite.h"

#include <cstring>

#include "core/memory_manager.h"
#include "skeleton/skeleton_instance.h"

SpriteItems g_SpriteItems;
int32_t g_NumberOfSprites = 0;
char** g_SpriteNames = nullptr;

CSprite::~CSprite() { delete m_pSkeletonSprite; }

void Sprite_Init() {
  for (int i = 0; i < g_NumberOfSprites; ++i) {
    delete g_SpriteItems.items[i];
    MemoryManager::Free(g_SpriteNames[i]);
  }
  MemoryManager::Free(g_SpriteItems.items);
  MemoryManager::Free(g_SpriteNames);
  g_SpriteItems.items = nullptr;
  g_SpriteItems.count = 0;
  g_SpriteNames = nullptr;
  g_NumberOfSprites = 0;
}

int Sprite_Number() { return g_NumberOfSprites; }

bool Sprite_Exists(int index) {
  return index >= 0 && index < g_NumberOfSprites && g_SpriteItems.items[index] != nullptr;
}

CSprite* Sprite_Data(int index) { return Sprite_Exists(index) ? g_SpriteItems.items[index] : nullptr; }

char const* Sprite_Name(int index) {
  return Sprite_Exists(index) && g_SpriteNames[index] != nullptr ? g_SpriteNames[index] : "<undefined>";
}

int Sprite_Find(char const* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < g_NumberOfSprites; ++i) {
    if (g_SpriteNames[i] != nullptr && std::strcmp(g_SpriteNames[i], name) == 0) return i;
  }
  return -1;
}

int CountSprites() {
  int count = 0;
  for (int i = 0; i < g_NumberOfSprites; ++i) count += Sprite_Exists(i) ? 1 : 0;
  return count;
}
