#pragma once
// Sprites for tests: appended to the sprite table with a name ("spr" unless given), a box covering the whole
// image and the origin given, and found by name; Sprite_Init() frees them.
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "resource/sprite.h"

inline CSprite* AddTestSprite(int width, int height, int origin, int frames, bool precise = false,
                              const char* name = "spr") {
  const int n = g_NumberOfSprites + 1;
  MemoryManager_SetLength(&g_SpriteItems.items, n * sizeof(CSprite*), MX_TAG);
  MemoryManager_SetLength(&g_SpriteNames, n * sizeof(char*), MX_TAG);
  auto* s = new CSprite();
  s->m_numb = frames;
  s->m_width = width;
  s->m_height = height;
  s->m_xOrigin = s->m_yOrigin = origin;
  s->m_bboxRight = width - 1;
  s->m_bboxBottom = height - 1;
  s->SetCollisionChecking(precise);
  g_SpriteItems.items[n - 1] = s;
  g_SpriteNames[n - 1] = QJStrDup(name);
  g_SpriteItems.count = g_NumberOfSprites = n;
  s->m_index = n - 1;
  s->m_pName = g_SpriteNames[n - 1];
  Sprite_Lookup().Insert(g_SpriteNames[n - 1], n - 1);
  return s;
}
