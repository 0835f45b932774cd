#include "draw/draw_lifecycle.h"

#include "draw/gpu_state_functions.h"
#include "room/legacy_tile_functions.h"

// The drawing family's own rows come with the drawing functions; the legacy tile segment stands at its place.
void InitGraphicFunctions() {
  for (const BuiltinRegistration& row : g_LegacyTileFunctionRows)
    Function_Add(row.name, row.routine, row.argc, row.flag);
}
void Init3DFunctions() { Function_AddRows(g_GpuStateFunctionRows, GPU_STATE_FUNCTION_COUNT); }

uint32_t g_InitialDrawColor = 0xFFFFFFFF;
