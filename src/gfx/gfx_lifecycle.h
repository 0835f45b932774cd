#pragma once
// Renderer: the routines start-up, the frame and shut-down call (set-up, registration, tear-down).
// Routines of modules not built yet are empty, so the orders of start-up and shut-down are fixed now. The
// display's own routines are in gfx/graphics_display.h.
#include <cstdint>

#include "gfx/graphics_display.h"

void INITIALIZE_Graphics_Window();
void INITIALIZE_Graphics_Draw();
void FINALIZE_VertexFormats();
void FINALIZE_Graphics_Texture();
void FINALIZE_Graphics_Text();
void InitBufferVertexFunctions();
void InitShaderFunctions();
void InitVertexFormats();
// The debug mode of the vertex-buffer functions.
void Setup_VertexBufferFunctions(bool debug);

// The drawing colour with the drawing alpha in its top byte.
extern uint32_t Draw_Color;
