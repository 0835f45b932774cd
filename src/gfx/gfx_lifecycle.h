#pragma once
// Renderer: the routines start-up, the frame and shut-down call (set-up, registration, tear-down).
// Empty until the module is built, so the orders of start-up and shut-down are fixed now.

void INITIALIZE_Graphics_Window();
void INITIALIZE_Graphics_Draw();
void FINALIZE_VertexFormats();
void FINALIZE_Graphics_Display();
void FINALIZE_Graphics_Texture();
void FINALIZE_Graphics_Text();
void InitBufferVertexFunctions();
void InitShaderFunctions();
void InitVertexFormats();
bool GR_D3D_Start_Frame();
void GR_D3D_Finish_Frame(bool present);
void GR_D3D_Reset();
void GR_D3D_PartialReset();
// The debug mode of the vertex-buffer functions.
void Setup_VertexBufferFunctions(bool debug);
