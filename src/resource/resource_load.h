#pragma once
// The resource tables' part of loading a game: resets, chunk readers, preparation and texture creation of
// backgrounds, fonts, options, languages and extensions (sprites: resource/sprite.h). Least forms until each
// resource kind is built: the readers accept their chunks and keep nothing.
#include <cstdint>

bool Sprite_Load(const uint8_t* body, int64_t size, const uint8_t* image);
void Background_Init();
bool Background_Load(const uint8_t* body, int64_t size, const uint8_t* image);
void Font_Init();
bool Font_Load(const uint8_t* body, int64_t size, const uint8_t* image);
void Option_Init();
// The options chunk; it also sets the new audio mode (audio/audio_load.h).
bool Option_Load(const uint8_t* body, int64_t size, const uint8_t* image);
bool Extension_Load(const uint8_t* body, int64_t size, const uint8_t* image);
bool Extension_Prepare();

class CLangMan {
 public:
  static bool Language_Load(const uint8_t* body, int64_t size, const uint8_t* image);
};

void Background_InitTextures();
void Sprite_InitTextures();
void Font_InitTextures();
