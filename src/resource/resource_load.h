#pragma once
// The resource tables' part of loading a game: resets, chunk readers, preparation and texture creation of
// backgrounds, fonts and extensions (sprites: resource/sprite.h; backgrounds: resource/background.h; options:
// resource/option_load.h; languages: resource/language.h; extensions: resource/extension.h).
#include <cstdint>

#include "resource/background.h"
#include "resource/extension.h"
#include "resource/language.h"
#include "resource/option_load.h"
#include "resource/sprite.h"

void Font_Init();
bool Font_Load(const uint8_t* body, int64_t size, const uint8_t* image);

void Font_InitTextures();
