#include "draw/window_settings.h"

uint32_t g_OutsideViewColour = 0xFF000000u;

void GR_Window_Set_Color(uint32_t colour) { g_OutsideViewColour = colour | 0xFF000000u; }

uint32_t GR_Window_Get_Color() { return g_OutsideViewColour & 0x00FFFFFFu; }
