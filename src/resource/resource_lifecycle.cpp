/*
 * Tear-down of the sprite class; its body is empty.
 */
#include "resource/resource_lifecycle.h"

void FINALIZE_Sprite_Class() {}
