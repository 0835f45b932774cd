#pragma once
// Hands the physics debug views the ordinary drawing functions: the draw colour, lines, triangles and
// ellipses.
void INITIALIZE_Physics_DebugDrawing();
