#include "gfx/gfx_lifecycle.h"

#include "gfx/texture_table.h"
#include "gfx/vertex_format.h"

void INITIALIZE_Graphics_Window() {}

void FINALIZE_VertexFormats() { FreeVertexFormats(); }
void FINALIZE_Graphics_Texture() { GR_Texture_End(); }
void FINALIZE_Graphics_Text() {}
void InitBufferVertexFunctions() {}
void InitShaderFunctions() {}
void InitVertexFormats() {}
void Setup_VertexBufferFunctions(bool) {}

uint32_t Draw_Color = 0xFF000000;
int32_t g_WindowCursor = 0;
void GR_Window_Set_Cursor(int cursor) { g_WindowCursor = cursor; }
