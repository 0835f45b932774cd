#pragma once
// The display globals of room drawing that the room table's reset puts back: the port-to-application scale
// and the display offset.

extern float g_DisplayScaleX;
extern float g_DisplayScaleY;
extern float g_DisplayOffsetX;
extern float g_DisplayOffsetY;
