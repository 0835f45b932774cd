#include "resource/font.h"

int32_t g_nFontTextureSize = 1024;

int Font_Find(char const*) { return -1; }
int CountFonts() { return 0; }

void GR_Text_ResetToDefault() {}
