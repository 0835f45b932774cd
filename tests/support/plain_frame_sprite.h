#pragma once
// A sprite of plain frames for drawing tests: one own bitmap (with its texture) per colour, all of one size,
// appended to the sprite table as a new slot (Sprite_Init() frees it). Needs a GL context.
#include <cstdint>
#include <initializer_list>

#include "gfx/bitmap.h"
#include "gfx/bitmap32.h"
#include "resource/sprite.h"

inline CSprite* PlainFrameSprite(int width, int height, std::initializer_list<uint32_t> colours) {
  CSprite* sprite = Sprite_Data(Sprite_AddEmpty());
  bool first = true;
  for (uint32_t colour : colours) {
    CBitmap32 frame(width, height, colour);
    IBitmap* image = frame.CreateBitmap32();
    if (first)
      sprite->CreateFromBitmap(image, false, false, false, true, 0, 0, false);
    else
      sprite->AddFromBitmap(image, false, false, false);
    delete image;
    first = false;
  }
  return sprite;
}
