#include "draw/draw_lifecycle.h"

void InitGraphicFunctions() {}
void Init3DFunctions() {}
