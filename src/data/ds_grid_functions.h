#pragma once
// The ds_grid_* built-ins, the compiled-code grid entries and the switch between the validating and the fast
// forms of ds_grid_set / ds_grid_get.
#include "code/function_table.h"
#include "code/qjrvalue.h"

// A new grid in the lowest free slot of the grid table; its handle, or -1 (no grid made) when the table or
// the grid's cells cannot be had.
int QJZSL_ds_grid_create(int width, int height);

// Entries called directly by compiled scripts. In debug mode (g_DsDebugMode) they validate like the
// validating built-ins, except that an out-of-bounds get gives a copy of cell (0, 0) (undefined without
// cells). Outside debug mode an invalid handle or cell is silent: set stores nothing, get gives undefined.
void QJZSL_ds_grid_set(int grid, int x, int y, const QJRValue& value);
void QJZSL_ds_grid_get(QJRValue& result, int grid, int x, int y);

// Debug flag true: the validating handlers under "ds_grid_set" / "ds_grid_get"; false: the fast ones. Also
// keeps the flag for the compiled-code entries and the statistics warnings.
void Setup_SetupDataStructureFunctions(bool debug);

MX_BUILTIN(F_DsGridCreate);
MX_BUILTIN(F_DsGridDestroy);
MX_BUILTIN(F_DsGridCopy);
MX_BUILTIN(F_DsGridResize);
MX_BUILTIN(F_DsGridWidth);
MX_BUILTIN(F_DsGridHeight);
MX_BUILTIN(F_DsGridClear);
// Validating forms: an invalid handle reports; a cell outside the grid prints "Grid %d, index out of bounds
// writing|reading [%d,%d] - size is [%d,%d]\n" on the release console (the get then gives undefined).
MX_BUILTIN(F_DsGridSet_debug);
MX_BUILTIN(F_DsGridGet_debug);
// Fast forms: no report; an invalid handle or cell stores nothing / gives undefined.
MX_BUILTIN(F_DsGridSet_release);
MX_BUILTIN(F_DsGridGet_release);
MX_BUILTIN(F_DsGridSetPre);
MX_BUILTIN(F_DsGridSetPost);
MX_BUILTIN(F_DsGridAdd);
MX_BUILTIN(F_DsGridMultiply);
MX_BUILTIN(F_DsGridSetRegion);
MX_BUILTIN(F_DsGridAddRegion);
MX_BUILTIN(F_DsGridMultiplyRegion);
MX_BUILTIN(F_DsGridSetDisk);
MX_BUILTIN(F_DsGridAddDisk);
MX_BUILTIN(F_DsGridMultiplyDisk);
MX_BUILTIN(F_DsGridSetGridRegion);
MX_BUILTIN(F_DsGridAddGridRegion);
MX_BUILTIN(F_DsGridMultiplyGridRegion);
MX_BUILTIN(F_DsGridGetSum);
MX_BUILTIN(F_DsGridGetMax);
MX_BUILTIN(F_DsGridGetMin);
MX_BUILTIN(F_DsGridGetMean);
MX_BUILTIN(F_DsGridGetDiskSum);
MX_BUILTIN(F_DsGridGetDiskMax);
MX_BUILTIN(F_DsGridGetDiskMin);
MX_BUILTIN(F_DsGridGetDiskMean);
MX_BUILTIN(F_DsGridValueExists);
MX_BUILTIN(F_DsGridValueX);
MX_BUILTIN(F_DsGridValueY);
MX_BUILTIN(F_DsGridValueDiskExists);
MX_BUILTIN(F_DsGridValueDiskX);
MX_BUILTIN(F_DsGridValueDiskY);
MX_BUILTIN(F_DsGridShuffle);
MX_BUILTIN(F_DsGridWrite);
MX_BUILTIN(F_DsGridRead);
MX_BUILTIN(F_DsGridSort);
