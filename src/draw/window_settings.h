#pragma once
// Settings of the game window that the window layer keeps: the colour of the window area outside the views
// and the caption.
#include <cstdint>

// The colour outside the views (red in the low byte, alpha always 0xFF); opaque black at start.
extern uint32_t g_OutsideViewColour;

// Stores the colour outside the views; its alpha byte is forced to 0xFF. Only stored: the room drawing's
// clear reads it, so nothing here needs the window or GL.
void GR_Window_Set_Color(uint32_t colour);
// The colour outside the views without its alpha byte (24 bits).
uint32_t GR_Window_Get_Color();

// The window caption, the title of every engine dialog: a memory-manager copy, or null while there is none.
extern char* g_pWindowCaption;
// Replaces the caption with a fresh copy of `text` (null: no caption), freeing the old one.
void Window_Caption_Set(const char* text);
