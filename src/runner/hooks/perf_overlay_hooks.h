#pragma once
// Hands the performance overlay its mouse, tap and audio-view routines (gfx/graphics_perf.h).
void INITIALIZE_PerfOverlay_Hooks();
