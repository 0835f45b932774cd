#pragma once
// The rendering region: the size in pixels of the window region the game draws to, set at room start.
#include <cstdint>

// Sets the region's size.
void GR_D3D_Set_Region(int w, int h);
int GR_Window_Get_Region_Width();
int GR_Window_Get_Region_Height();
