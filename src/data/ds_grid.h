#pragma once
// CDS_Grid: the ds_grid table of width x height owned values. Cell (x, y) is element x + width * y (a row is
// contiguous); new cells are the real 0 and a grid of width or height 0 has no array. Every walk over cells
// (the text body, statistics, searches, disks) goes column by column: x in the outer loop, y in the inner.
#include <cstdint>

#include "core/rvalue.h"

class CGCGeneration;

// The run-time debug flag as last given to Setup_SetupDataStructureFunctions: the compiled-code grid entries
// validate, and the grid statistics warn about mixed kinds, only while it is set.
extern bool g_DsDebugMode;

// The cells an operation covers: a rectangle cut to the grid, optionally only the cells within a disk.
struct CDS_GridArea {
  int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
  bool disk = false;
  double cx = 0, cy = 0, r2 = 0;
  bool Contains(int x, int y) const;
};

class CDS_Grid {
 public:
  // Negative sizes count as 0; a size whose cell count does not fit 32 bits, or whose array cannot be made,
  // gives a grid without cells (0 x 0). ds_grid_create makes no grid then (QJZSL_ds_grid_create).
  CDS_Grid(int width, int height);
  virtual ~CDS_Grid();
  CDS_Grid(const CDS_Grid&) = delete;
  CDS_Grid& operator=(const CDS_Grid&) = delete;

  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }
  bool InBounds(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
  // No bounds test: callers test.
  RValue* Cell(int x, int y) const { return &m_pGrid[x + m_Width * y]; }

  // Every old value released, every cell the real 0.
  void SetSize(int width, int height);
  // Cells inside both the old and the new size keep their values; new cells are the real 0.
  void Resize(int width, int height);
  // The other grid's size and copies of its cells; a copy of itself, or one whose cells the memory manager
  // refuses, changes nothing.
  void Assign(const CDS_Grid* other);
  // Every cell a copy of the value.
  void Clear(const RValue* value);
  // Releases the old value and stores a copy (no bounds test).
  void Set(int x, int y, const RValue* value);

  // DoOperation codes: 1 set, 2 add, 3 multiply.
  void Cell_Operation(int op, int x, int y, RValue* value);
  void Region_Operation(int op, int x1, int y1, int x2, int y2, RValue* value);
  void Disk_Operation(int op, double x, double y, double r, RValue* value);
  // Each source cell of the region (cut to the source) goes to the destination offset so that the region's
  // first cell lands on (x, y); cells landing outside this grid are skipped. The walk runs against the
  // direction of the shift, so a grid may be its own source.
  void Grid_Operation(int op, const CDS_Grid* source, int x1, int y1, int x2, int y2, int x, int y);

  // Statistics; results are left as they were when the area has no cell (max, min) and start as the real 0
  // otherwise (sum, mean).
  void Get_Sum(RValue& result, int x1, int y1, int x2, int y2);
  void Get_Max(RValue& result, int x1, int y1, int x2, int y2);
  void Get_Min(RValue& result, int x1, int y1, int x2, int y2);
  void Get_Mean(RValue& result, int x1, int y1, int x2, int y2);
  void Get_Disk_Sum(RValue& result, double x, double y, double r);
  void Get_Disk_Max(RValue& result, double x, double y, double r);
  void Get_Disk_Min(RValue& result, double x, double y, double r);
  void Get_Disk_Mean(RValue& result, double x, double y, double r);

  // Searches: the first cell (visiting order) that compares equal; exists 1 or 0, x / y the cell's column /
  // row or -1.
  void Value_Exists(RValue& result, int x1, int y1, int x2, int y2, const RValue* value);
  void Value_X(RValue& result, int x1, int y1, int x2, int y2, const RValue* value);
  void Value_Y(RValue& result, int x1, int y1, int x2, int y2, const RValue* value);
  void Value_Disk_Exists(RValue& result, double x, double y, double r, const RValue* value);
  void Value_Disk_X(RValue& result, double x, double y, double r, const RValue* value);
  void Value_Disk_Y(RValue& result, double x, double y, double r, const RValue* value);

  // width x height x 8 swaps of two cells drawn from the script random generator (x1, x2, y1, y2).
  void Shuffle();
  // Orders the rows by the values in `column` (direction 1 ascending, -1 descending); a column outside the
  // grid changes nothing. Rows with equal keys may end in any order.
  void Sort(int column, int direction);

  // Text form (ds_text.h): version 602, width, height, then the cells column by column. Reading accepts 601
  // and 602 and refuses (false, nothing changed) other versions and impossible sizes.
  void WriteToString(const char*& out);
  bool ReadFromString(const char* text, bool legacy);

  void Mark4GC(uint32_t* bitmap, int size);
  void Add4GC(CGCGeneration* generation);
  void MarkOnlyChildren4GC(uint32_t* bitmap, int size);

  CDS_GridArea RegionArea(int x1, int y1, int x2, int y2) const;
  CDS_GridArea DiskArea(double x, double y, double r) const;

  // Calls fn(x, y, cell) for every cell of the area in visiting order until it returns true.
  template <typename F>
  void Walk(const CDS_GridArea& area, F fn) const {
    // An area without a row or without a column has no cell (a grid may be 0 wide and millions high).
    if (area.x0 > area.x1 || area.y0 > area.y1) return;
    for (int x = area.x0; x <= area.x1; ++x) {
      for (int y = area.y0; y <= area.y1; ++y) {
        if (area.Contains(x, y) && fn(x, y, Cell(x, y))) return;
      }
    }
  }

 private:
  // Releases every cell and frees the array.
  void ReleaseCells();
  // Installs a new array of the size (cells owned by the grid from now on).
  void Adopt(int width, int height, RValue* cells);
  void Operate(int op, const CDS_GridArea& area, RValue* value);
  void Extreme(RValue& result, const CDS_GridArea& area, int direction, const char* name);
  void Mean(RValue& result, const CDS_GridArea& area, bool sumOnly);

  int m_Width = 0;
  int m_Height = 0;
  RValue* m_pGrid = nullptr;
};

// A zero-filled block of width x height cells (the real 0), null for no cells; false when the sizes are
// negative, the count does not fit 32 bits or the block cannot be made.
bool DsGrid_NewCells(int width, int height, RValue** cells);
