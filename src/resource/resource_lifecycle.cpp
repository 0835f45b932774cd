#include "resource/resource_lifecycle.h"

void FINALIZE_Sprite_Class() {}
void FINALIZE_Background() {}
void FINALIZE_Font_Main() {}
