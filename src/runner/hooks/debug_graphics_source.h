#pragma once
// Hands the debugger's runtime state its graphics parts: the render states with the draw colour, alpha and
// 3D mode, the texture count with the application surface and the surface ids, and the pixels of a texture
// or a surface for the texture view.
void INITIALIZE_Debug_GraphicsSource();
