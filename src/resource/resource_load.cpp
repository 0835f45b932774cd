#include "resource/resource_load.h"

bool Sprite_Load(const uint8_t*, int64_t, const uint8_t*) { return true; }
bool Background_Load(const uint8_t*, int64_t, const uint8_t*) { return true; }
void Font_Init() {}
bool Font_Load(const uint8_t*, int64_t, const uint8_t*) { return true; }
void Option_Init() {}
bool Option_Load(const uint8_t*, int64_t, const uint8_t*) { return true; }
bool Extension_Load(const uint8_t*, int64_t, const uint8_t*) { return true; }
bool Extension_Prepare() { return true; }
bool CLangMan::Language_Load(const uint8_t*, int64_t, const uint8_t*) { return true; }
void Background_InitTextures() {}
void Sprite_InitTextures() {}
void Font_InitTextures() {}
