#include "gfx/gfx_lifecycle.h"

void INITIALIZE_Graphics_Window() {}
void INITIALIZE_Graphics_Draw() {}
void FINALIZE_VertexFormats() {}
void FINALIZE_Graphics_Display() {}
void FINALIZE_Graphics_Texture() {}
void FINALIZE_Graphics_Text() {}
void InitBufferVertexFunctions() {}
void InitShaderFunctions() {}
void InitVertexFormats() {}
bool GR_D3D_Start_Frame() { return true; }
void GR_D3D_Finish_Frame(bool) {}
void GR_D3D_Reset() {}
void GR_D3D_PartialReset() {}
void Setup_VertexBufferFunctions(bool) {}

uint32_t Draw_Color = 0xFF000000;
int32_t g_WindowCursor = 0;
void GR_Window_Set_Cursor(int cursor) { g_WindowCursor = cursor; }
