// Cell access of grids: the validating and fast forms of ds_grid_set / ds_grid_get, the value-returning
// stores, the compiled-code entries and the switch between the forms.
#include "core/argument_getters.h"
#include "core/console.h"
#include "data/ds_grid.h"
#include "data/ds_grid_functions.h"
#include "data/ds_handles.h"
#include "data/ds_value.h"

using Function_Data_Structures::gridnumb;
using Function_Data_Structures::thegrids;

namespace {

CDS_Grid* GridOf(int handle) { return DsTable_Get(thegrids, gridnumb, handle); }

// The grid of a handle, or the invalid-handle report and null.
CDS_Grid* CheckedGrid(int handle) {
  CDS_Grid* grid = GridOf(handle);
  if (grid == nullptr) DS_ReportInvalidIndex();
  return grid;
}

// Inside the grid, else the out-of-bounds line ("writing" or "reading") on the release console.
bool CheckedCell(const CDS_Grid* grid, int handle, int x, int y, const char* access) {
  if (grid->InBounds(x, y)) return true;
  rel_csol->Output("Grid %d, index out of bounds %s [%d,%d] - size is [%d,%d]\n", handle, access, x, y,
                   grid->GetWidth(), grid->GetHeight());
  return false;
}

// The checked grid and cell of arguments (grid, x, y, ...) for a store; null when either check failed.
CDS_Grid* StoreTarget(RValue* args, int* x, int* y) {
  int handle = QJGetInt32(args, 0);
  CDS_Grid* grid = CheckedGrid(handle);
  if (grid == nullptr) return nullptr;
  *x = QJGetInt32(args, 1);
  *y = QJGetInt32(args, 2);
  return CheckedCell(grid, handle, *x, *y, "writing") ? grid : nullptr;
}

void CellOperation(RValue* args, int op) {
  int x = 0, y = 0;
  if (CDS_Grid* grid = StoreTarget(args, &x, &y)) grid->Cell_Operation(op, x, y, &args[3]);
}

}  // namespace

MX_BUILTIN(F_DsGridSet_debug) {
  int x = 0, y = 0;
  if (CDS_Grid* grid = StoreTarget(args, &x, &y)) grid->Set(x, y, &args[3]);
}

MX_BUILTIN(F_DsGridGet_debug) {
  int handle = QJGetInt32(args, 0);
  CDS_Grid* grid = CheckedGrid(handle);
  if (grid == nullptr) return;
  int x = QJGetInt32(args, 1);
  int y = QJGetInt32(args, 2);
  DsValue_Return(result, CheckedCell(grid, handle, x, y, "reading") ? grid->Cell(x, y) : nullptr);
}

// The fast forms skip every report, but still never touch memory outside a grid.
MX_BUILTIN(F_DsGridSet_release) {
  CDS_Grid* grid = GridOf(QJGetInt32(args, 0));
  int x = QJGetInt32(args, 1);
  int y = QJGetInt32(args, 2);
  if (grid != nullptr && grid->InBounds(x, y)) grid->Set(x, y, &args[3]);
}

MX_BUILTIN(F_DsGridGet_release) {
  CDS_Grid* grid = GridOf(QJGetInt32(args, 0));
  int x = QJGetInt32(args, 1);
  int y = QJGetInt32(args, 2);
  DsValue_Return(result, grid != nullptr && grid->InBounds(x, y) ? grid->Cell(x, y) : nullptr);
}

MX_BUILTIN(F_DsGridSetPre) {
  int x = 0, y = 0;
  CDS_Grid* grid = StoreTarget(args, &x, &y);
  if (grid == nullptr) return;
  grid->Set(x, y, &args[3]);
  DsValue_Return(result, grid->Cell(x, y));
}

MX_BUILTIN(F_DsGridSetPost) {
  int x = 0, y = 0;
  CDS_Grid* grid = StoreTarget(args, &x, &y);
  if (grid == nullptr) return;
  DsValue_Return(result, grid->Cell(x, y));
  grid->Set(x, y, &args[3]);
}

MX_BUILTIN(F_DsGridAdd) { CellOperation(args, 2); }

MX_BUILTIN(F_DsGridMultiply) { CellOperation(args, 3); }

void QJZSL_ds_grid_set(int handle, int x, int y, const QJRValue& value) {
  CDS_Grid* grid = g_DsDebugMode ? CheckedGrid(handle) : GridOf(handle);
  if (grid == nullptr) return;
  bool inside = g_DsDebugMode ? CheckedCell(grid, handle, x, y, "writing") : grid->InBounds(x, y);
  if (inside) grid->Set(x, y, &value);
}

void QJZSL_ds_grid_get(QJRValue& result, int handle, int x, int y) {
  CDS_Grid* grid = g_DsDebugMode ? CheckedGrid(handle) : GridOf(handle);
  const RValue* cell = nullptr;
  if (grid != nullptr && grid->InBounds(x, y)) {
    cell = grid->Cell(x, y);
  } else if (grid != nullptr && g_DsDebugMode) {
    CheckedCell(grid, handle, x, y, "reading");
    if (grid->InBounds(0, 0)) cell = grid->Cell(0, 0);
  }
  DsValue_Return(result, cell);
}

void Setup_SetupDataStructureFunctions(bool debug) {
  g_DsDebugMode = debug;
  Function_Replace("ds_grid_set", debug ? F_DsGridSet_debug : F_DsGridSet_release);
  Function_Replace("ds_grid_get", debug ? F_DsGridGet_debug : F_DsGridGet_release);
}
