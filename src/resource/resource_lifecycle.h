#pragma once
// Sprites, backgrounds and fonts: the routines start-up, the frame and shut-down call (set-up, registration, tear-down).
// Empty until the module is built, so the orders of start-up and shut-down are fixed now.

void FINALIZE_Sprite_Class();
void FINALIZE_Sprite_Main();
void FINALIZE_Background();
void FINALIZE_Font_Main();
