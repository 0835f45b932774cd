#pragma once
// Hands the debugger's runtime state its graphics parts: the render states with the draw colour, alpha and
// 3D mode, and the texture count with the application surface and the surface ids.
void INITIALIZE_Debug_GraphicsSource();
