#include "draw/draw_lifecycle.h"

void InitGraphicFunctions() {}
void Init3DFunctions() {}

uint32_t g_InitialDrawColor = 0xFF000000;
