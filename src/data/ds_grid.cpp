// CDS_Grid storage, resizing, copying and the operations on cells, regions, disks and other grids.
#include "data/ds_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/memory_manager.h"
#include "data/ds_precision.h"
#include "data/ds_value.h"
#include "script/garbage_collector.h"

// Written by Setup_SetupDataStructureFunctions; it starts off, so the fast grid access forms apply
// until that call.
bool g_DsDebugMode = false;

// A rectangle-only area contains every cell. A disk keeps a cell when its squared distance from
// the centre is at most r2: with centre (2,2) and r 1.5, cell (3,3) gives 2 <= 2.25 and is kept,
// while (4,2) gives 4 and is dropped.
bool CDS_GridArea::Contains(int x, int y) const {
  if (!disk) return true;
  double dx = x - cx;
  double dy = y - cy;
  return dx * dx + dy * dy <= r2;
}

bool DsGrid_NewCells(int width, int height, RValue** cells) {
  *cells = nullptr;
  if (width < 0 || height < 0) return false;
  // The count is formed in 64 bits, so a size such as 70000 x 70000 = 4.9e9 is refused instead of
  // wrapping around.
  int64_t count = static_cast<int64_t>(width) * height;
  if (count > INT32_MAX) return false;
  // Zero cells counts as success with a null array, which is how a grid of width or height 0 is
  // held.
  if (count == 0) return true;
  *cells =
      static_cast<RValue*>(MemoryManager::Alloc(sizeof(RValue) * static_cast<size_t>(count), MX_TAG, true));
  return *cells != nullptr;
}

CDS_Grid::CDS_Grid(int width, int height) { SetSize(width, height); }

CDS_Grid::~CDS_Grid() { ReleaseCells(); }

void CDS_Grid::ReleaseCells() {
  // The count comes from the current sizes, so ReleaseCells must run before m_Width and m_Height
  // change, which is the order Adopt keeps.
  int64_t count = static_cast<int64_t>(m_Width) * m_Height;
  if (m_pGrid != nullptr) {
    for (int64_t i = 0; i < count; ++i) DsValue_Release(&m_pGrid[i]);
  }
  MemoryManager::Free(m_pGrid);
  m_pGrid = nullptr;
}

void CDS_Grid::Adopt(int width, int height, RValue* cells) {
  ReleaseCells();
  m_pGrid = cells;
  m_Width = width;
  m_Height = height;
}

void CDS_Grid::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  RValue* cells = nullptr;
  // A failed block leaves a 0 x 0 grid; QJZSL_ds_grid_create detects this by comparing the sizes.
  if (!DsGrid_NewCells(width, height, &cells)) width = height = 0;
  Adopt(width, height, cells);
}

void CDS_Grid::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  RValue* cells = nullptr;
  // A size that cannot be had (a refused block is reported by the memory manager) keeps the grid as it was.
  if (!DsGrid_NewCells(width, height, &cells)) return;
  // Only the overlap of the old and new rectangles is copied, indexed with the new width as the
  // row stride: going from 4x3 to 2x5 copies columns 0..1 of rows 0..2.
  int w = std::min(width, m_Width);
  int h = std::min(height, m_Height);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) DsValue_Copy(&cells[x + width * y], Cell(x, y));
  }
  // The old cells are released only after the copies exist, so the new cells do not depend on
  // them.
  Adopt(width, height, cells);
}

void CDS_Grid::Assign(const CDS_Grid* other) {
  // A copy of itself, or of no grid, leaves the grid untouched.
  if (other == this || other == nullptr) return;
  RValue* cells = nullptr;
  // Cells that cannot be had (a refused block is reported by the memory manager) keep the grid as it was.
  if (!DsGrid_NewCells(other->m_Width, other->m_Height, &cells)) return;
  int64_t count = static_cast<int64_t>(other->m_Width) * other->m_Height;
  for (int64_t i = 0; i < count; ++i) DsValue_Copy(&cells[i], &other->m_pGrid[i]);
  Adopt(other->m_Width, other->m_Height, cells);
}

void CDS_Grid::Clear(const RValue* value) {
  int64_t count = static_cast<int64_t>(m_Width) * m_Height;
  // Each old cell value is replaced by a copy, the same way Set replaces one cell; a grid without
  // cells loops zero times.
  for (int64_t i = 0; i < count; ++i) DsValue_Copy(&m_pGrid[i], value);
}

void CDS_Grid::Set(int x, int y, const RValue* value) { DsValue_Copy(Cell(x, y), value); }

void CDS_Grid::Cell_Operation(int op, int x, int y, RValue* value) { DoOperation(op, Cell(x, y), value); }

CDS_GridArea CDS_Grid::RegionArea(int x1, int y1, int x2, int y2) const {
  CDS_GridArea area;
  // Corners may be given in either order and are then cut to the grid: (5,-2)-(1,9) on a 4x4 grid
  // gives x 1..3 and y 0..3. A region wholly outside ends with x0 > x1 or y0 > y1, which Walk
  // treats as empty.
  area.x0 = std::max(std::min(x1, x2), 0);
  area.x1 = std::min(std::max(x1, x2), m_Width - 1);
  area.y0 = std::max(std::min(y1, y2), 0);
  area.y1 = std::min(std::max(y1, y2), m_Height - 1);
  return area;
}

CDS_GridArea CDS_Grid::DiskArea(double x, double y, double r) const {
  CDS_GridArea area;
  area.disk = true;
  area.cx = x;
  area.cy = y;
  area.r2 = r * r;
  // Bounds are cut in double precision first, so huge or NaN coordinates never reach an int conversion.
  double left = std::floor(x - r), right = std::ceil(x + r);
  double top = std::floor(y - r), bottom = std::ceil(y + r);
  // A NaN makes these comparisons false, and a negative radius makes left greater than right;
  // both, like a disk wholly off the grid, return the default empty area.
  if (!(left <= right) || !(top <= bottom) || right < 0 || bottom < 0 || left > m_Width - 1.0 ||
      top > m_Height - 1.0) {
    return area;
  }
  // With centre (1.5,1.5) and r 2 on a 3x3 grid, left is floor(-0.5) = -1, cut to 0, and right is
  // ceil(3.5) = 4, cut to 2; Contains then drops the cells outside the disk.
  area.x0 = static_cast<int>(std::max(left, 0.0));
  area.x1 = static_cast<int>(std::min(right, m_Width - 1.0));
  area.y0 = static_cast<int>(std::max(top, 0.0));
  area.y1 = static_cast<int>(std::min(bottom, m_Height - 1.0));
  return area;
}

void CDS_Grid::Operate(int op, const CDS_GridArea& area, RValue* value) {
  Walk(area, [&](int, int, RValue* cell) {
    DoOperation(op, cell, value);
    // Returning false keeps Walk going over the whole area.
    return false;
  });
}

void CDS_Grid::Region_Operation(int op, int x1, int y1, int x2, int y2, RValue* value) {
  Operate(op, RegionArea(x1, y1, x2, y2), value);
}

void CDS_Grid::Disk_Operation(int op, double x, double y, double r, RValue* value) {
  Operate(op, DiskArea(x, y, r), value);
}

namespace {
// The loop bounds of one axis: from `first` to `last` inclusive, walked downward when `down`.
struct Axis {
  int from, to, step;
  // With first 2 and last 4, walking upward gives 2, 3, 4 and stops at 5; walking downward gives
  // 4, 3, 2 and stops at 1.
  Axis(int first, int last, bool down)
      : from(down ? last : first), to(down ? first - 1 : last + 1), step(down ? -1 : 1) {}
};
}  // namespace

void CDS_Grid::Grid_Operation(int op, const CDS_Grid* source, int x1, int y1, int x2, int y2, int x, int y) {
  CDS_GridArea area = source->RegionArea(x1, y1, x2, y2);
  // A source region cut to nothing does nothing.
  if (area.x0 > area.x1 || area.y0 > area.y1) return;
  // Offsets are 64-bit, so targets far outside the int range are still compared correctly and
  // skipped.
  int64_t dx = static_cast<int64_t>(x) - area.x0;
  int64_t dy = static_cast<int64_t>(y) - area.y0;
  // When the shift is positive the walk starts at the far end, so each source cell is read before
  // a write can overwrite it within the same grid. Moving region x 0..2 to x 1 visits 2, 1, 0 and
  // writes 3, 2, 1.
  Axis columns(area.x0, area.x1, dx > 0);
  Axis rows(area.y0, area.y1, dy > 0);
  for (int i = columns.from; i != columns.to; i += columns.step) {
    int64_t tx = i + dx;
    // Targets outside this grid are skipped one column or row at a time, so a region that partly
    // overlaps still acts on the cells that land inside.
    if (tx < 0 || tx >= m_Width) continue;
    for (int j = rows.from; j != rows.to; j += rows.step) {
      int64_t ty = j + dy;
      if (ty < 0 || ty >= m_Height) continue;
      DoOperation(op, Cell(static_cast<int>(tx), static_cast<int>(ty)), source->Cell(i, j));
    }
  }
}

// Each of the width x height cells goes to RVALUE_GC; a grid without cells visits none.
void CDS_Grid::Mark4GC(uint32_t* bitmap, int size) {
  int64_t count = static_cast<int64_t>(m_Width) * m_Height;
  for (int64_t i = 0; i < count; ++i) RVALUE_GC(&m_pGrid[i], bitmap, size);
}

void CDS_Grid::Add4GC(CGCGeneration* generation) {
  int64_t count = static_cast<int64_t>(m_Width) * m_Height;
  for (int64_t i = 0; i < count; ++i) RVALUE_GC_ADDROOT(&m_pGrid[i], generation);
}

void CDS_Grid::MarkOnlyChildren4GC(uint32_t* bitmap, int size) {
  int64_t count = static_cast<int64_t>(m_Width) * m_Height;
  for (int64_t i = 0; i < count; ++i) RVALUE_GC_THISONLY(&m_pGrid[i], bitmap, size);
}
