// ds_grid_* built-ins other than cell access: lifetime, size, regions, disks, grid-to-grid operations,
// statistics, searches, shuffle, sort and the text form. No locks: grids belong to the main thread.
#include "data/ds_grid_functions.h"

#include <algorithm>

#include "core/argument_getters.h"
#include "data/ds_grid.h"
#include "data/ds_handles.h"
#include "data/ds_text.h"
#include "data/ds_value.h"

using Function_Data_Structures::gridnumb;
using Function_Data_Structures::thegrids;

namespace {

// Looks the handle up in the grid table. An unknown or freed handle calls DS_ReportInvalidIndex
// and gives null, and the callers then return without touching the grid.
CDS_Grid* GridArg(RValue* args, int index) {
  CDS_Grid* grid = DsTable_Get(thegrids, gridnumb, QJGetInt32(args, index));
  if (grid == nullptr) DS_ReportInvalidIndex();
  return grid;
}

// Arguments are grid, x1, y1, x2, y2 and the value; op is the DoOperation code (1 set, 2 add, 3
// multiply).
void RegionOperation(RValue* args, int op) {
  if (CDS_Grid* grid = GridArg(args, 0)) {
    grid->Region_Operation(op, QJGetInt32(args, 1), QJGetInt32(args, 2), QJGetInt32(args, 3),
                           QJGetInt32(args, 4), &args[5]);
  }
}

// Arguments are grid, then centre x, centre y and radius read as reals, then the value; DiskArea
// cuts the disk to the grid.
void DiskOperation(RValue* args, int op) {
  if (CDS_Grid* grid = GridArg(args, 0)) {
    grid->Disk_Operation(op, QJGetReal(args, 1), QJGetReal(args, 2), QJGetReal(args, 3), &args[4]);
  }
}

// Arguments are destination, source, the source region x1, y1, x2, y2, and the destination cell
// for the region's first corner. The destination is checked first, so a bad destination reports
// once and the source is never looked up.
void GridOperation(RValue* args, int op) {
  CDS_Grid* dest = GridArg(args, 0);
  if (dest == nullptr) return;
  CDS_Grid* source = GridArg(args, 1);
  if (source == nullptr) return;
  dest->Grid_Operation(op, source, QJGetInt32(args, 2), QJGetInt32(args, 3), QJGetInt32(args, 4),
                       QJGetInt32(args, 5), QJGetInt32(args, 6), QJGetInt32(args, 7));
}

using RegionQuery = void (CDS_Grid::*)(RValue&, int, int, int, int);
using DiskQuery = void (CDS_Grid::*)(RValue&, double, double, double);
using RegionSearch = void (CDS_Grid::*)(RValue&, int, int, int, int, const RValue*);
using DiskSearch = void (CDS_Grid::*)(RValue&, double, double, double, const RValue*);

// The four Query overloads differ only in the member-pointer type. It decides whether the area
// arguments are read as ints or reals and whether a value to search for follows them. For an
// invalid handle the result is left as it was.
void Query(RValue& result, RValue* args, RegionQuery query) {
  if (CDS_Grid* grid = GridArg(args, 0)) {
    (grid->*query)(result, QJGetInt32(args, 1), QJGetInt32(args, 2), QJGetInt32(args, 3),
                   QJGetInt32(args, 4));
  }
}

void Query(RValue& result, RValue* args, DiskQuery query) {
  if (CDS_Grid* grid = GridArg(args, 0)) {
    (grid->*query)(result, QJGetReal(args, 1), QJGetReal(args, 2), QJGetReal(args, 3));
  }
}

void Query(RValue& result, RValue* args, RegionSearch search) {
  if (CDS_Grid* grid = GridArg(args, 0)) {
    (grid->*search)(result, QJGetInt32(args, 1), QJGetInt32(args, 2), QJGetInt32(args, 3),
                    QJGetInt32(args, 4), &args[5]);
  }
}

void Query(RValue& result, RValue* args, DiskSearch search) {
  if (CDS_Grid* grid = GridArg(args, 0)) {
    (grid->*search)(result, QJGetReal(args, 1), QJGetReal(args, 2), QJGetReal(args, 3), &args[4]);
  }
}

}  // namespace

// Returns a free grid slot, or -1 when the table has none or the grid could not get its cells.
int QJZSL_ds_grid_create(int width, int height) {
  int handle = DsTable_FindFree(thegrids, gridnumb);
  if (handle < 0) return -1;
  // A grid that cannot have the cells asked for (a count past 32 bits, or a block the memory manager refused
  // and reported) is not made: the slot stays free and the create gives -1, as the other tables do.
  CDS_Grid* grid = DsNew<CDS_Grid>(width, height);
  // A size mismatch means SetSize fell back to 0 x 0: create(70000, 70000) gives width 0 rather
  // than 70000, so the grid is deleted. Negative sizes are compared as 0, so create(-3, 5)
  // succeeds as a 0 x 5 grid.
  if (grid == nullptr || grid->GetWidth() != std::max(width, 0) || grid->GetHeight() != std::max(height, 0)) {
    DsDelete(grid);
    return -1;
  }
  // The slot is filled only once the grid is complete, so a failed create never leaves a half-made
  // grid reachable by its handle.
  thegrids.m_pSlots[handle] = grid;
  return handle;
}

// The handle, or -1, is returned to the script as a real.
MX_BUILTIN(F_DsGridCreate) {
  DsValue_Real(result, QJZSL_ds_grid_create(QJGetInt32(args, 0), QJGetInt32(args, 1)));
}

MX_BUILTIN(F_DsGridDestroy) {
  // The handle is read separately because the slot is released by handle before the grid is
  // deleted.
  int handle = QJGetInt32(args, 0);
  CDS_Grid* grid = GridArg(args, 0);
  if (grid == nullptr) return;
  DsTable_Release(thegrids, handle);
  DsDelete(grid);
}

// The destination is looked up first; an invalid source leaves the destination unchanged.
MX_BUILTIN(F_DsGridCopy) {
  CDS_Grid* dest = GridArg(args, 0);
  if (dest == nullptr) return;
  CDS_Grid* source = GridArg(args, 1);
  if (source != nullptr) dest->Assign(source);
}

// Resize keeps the cells in the overlap; a size whose cells cannot be had leaves the grid as it
// was.
MX_BUILTIN(F_DsGridResize) {
  if (CDS_Grid* grid = GridArg(args, 0)) grid->Resize(QJGetInt32(args, 1), QJGetInt32(args, 2));
}

MX_BUILTIN(F_DsGridWidth) {
  // The result is set to 0 first, so an invalid handle returns 0 instead of whatever the result
  // held before.
  DsValue_Real(result, 0.0);
  if (CDS_Grid* grid = GridArg(args, 0)) DsValue_Real(result, grid->GetWidth());
}

MX_BUILTIN(F_DsGridHeight) {
  DsValue_Real(result, 0.0);
  if (CDS_Grid* grid = GridArg(args, 0)) DsValue_Real(result, grid->GetHeight());
}

MX_BUILTIN(F_DsGridClear) {
  if (CDS_Grid* grid = GridArg(args, 0)) grid->Clear(&args[1]);
}

// In each group of three below, codes 1, 2 and 3 mean set, add and multiply.
MX_BUILTIN(F_DsGridSetRegion) { RegionOperation(args, 1); }
MX_BUILTIN(F_DsGridAddRegion) { RegionOperation(args, 2); }
MX_BUILTIN(F_DsGridMultiplyRegion) { RegionOperation(args, 3); }
MX_BUILTIN(F_DsGridSetDisk) { DiskOperation(args, 1); }
MX_BUILTIN(F_DsGridAddDisk) { DiskOperation(args, 2); }
MX_BUILTIN(F_DsGridMultiplyDisk) { DiskOperation(args, 3); }
MX_BUILTIN(F_DsGridSetGridRegion) { GridOperation(args, 1); }
MX_BUILTIN(F_DsGridAddGridRegion) { GridOperation(args, 2); }
MX_BUILTIN(F_DsGridMultiplyGridRegion) { GridOperation(args, 3); }

MX_BUILTIN(F_DsGridGetSum) { Query(result, args, &CDS_Grid::Get_Sum); }
MX_BUILTIN(F_DsGridGetMax) { Query(result, args, &CDS_Grid::Get_Max); }
MX_BUILTIN(F_DsGridGetMin) { Query(result, args, &CDS_Grid::Get_Min); }
MX_BUILTIN(F_DsGridGetMean) { Query(result, args, &CDS_Grid::Get_Mean); }
MX_BUILTIN(F_DsGridGetDiskSum) { Query(result, args, &CDS_Grid::Get_Disk_Sum); }
MX_BUILTIN(F_DsGridGetDiskMax) { Query(result, args, &CDS_Grid::Get_Disk_Max); }
MX_BUILTIN(F_DsGridGetDiskMin) { Query(result, args, &CDS_Grid::Get_Disk_Min); }
MX_BUILTIN(F_DsGridGetDiskMean) { Query(result, args, &CDS_Grid::Get_Disk_Mean); }
MX_BUILTIN(F_DsGridValueExists) { Query(result, args, &CDS_Grid::Value_Exists); }
MX_BUILTIN(F_DsGridValueX) { Query(result, args, &CDS_Grid::Value_X); }
MX_BUILTIN(F_DsGridValueY) { Query(result, args, &CDS_Grid::Value_Y); }
MX_BUILTIN(F_DsGridValueDiskExists) { Query(result, args, &CDS_Grid::Value_Disk_Exists); }
MX_BUILTIN(F_DsGridValueDiskX) { Query(result, args, &CDS_Grid::Value_Disk_X); }
MX_BUILTIN(F_DsGridValueDiskY) { Query(result, args, &CDS_Grid::Value_Disk_Y); }

MX_BUILTIN(F_DsGridShuffle) {
  if (CDS_Grid* grid = GridArg(args, 0)) grid->Shuffle();
}

// The text from WriteToString is handed to DS_ReturnText as the script's result.
MX_BUILTIN(F_DsGridWrite) {
  CDS_Grid* grid = GridArg(args, 0);
  if (grid == nullptr) return;
  const char* text = nullptr;
  grid->WriteToString(text);
  DS_ReturnText(result, text);
}

MX_BUILTIN(F_DsGridRead) {
  CDS_Grid* grid = GridArg(args, 0);
  if (grid == nullptr) return;
  // The legacy flag is an optional third argument that is on only when it is given and positive.
  // ReadFromString's true or false is not passed back, so a refused text leaves the grid silently
  // unchanged.
  bool legacy = argc > 2 && QJGetInt32(args, 2) > 0;
  grid->ReadFromString(QJGetString(args, 1), legacy);
}

MX_BUILTIN(F_DsGridSort) {
  // The third argument, read as a boolean, picks the direction: true sorts ascending (1) and false
  // sorts descending (-1).
  if (CDS_Grid* grid = GridArg(args, 0)) grid->Sort(QJGetInt32(args, 1), QJGetBool(args, 2) ? 1 : -1);
}
