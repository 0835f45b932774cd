#pragma once
// Drawing, cameras and 3D: the routines start-up, the frame and shut-down call (set-up, registration, tear-down).
// Empty until the module is built, so the orders of start-up and shut-down are fixed now.
#include <cstdint>

void InitGraphicFunctions();
void Init3DFunctions();

// The drawing colour a game of the newer generation starts with (alpha in the top byte; opaque white until
// the options chunk sets it).
extern uint32_t g_InitialDrawColor;
