// Grid shuffle and row sort.
#include <cstring>

#include "code/random.h"
#include "core/memory_manager.h"
#include "core/value_compare.h"
#include "data/ds_grid.h"
#include "data/ds_precision.h"
#include "data/ds_value.h"

void CDS_Grid::Shuffle() {
  if (m_pGrid == nullptr) return;
  // Each cell gets eight random pairs. A pair that lands on one cell is skipped, not redrawn.
  int64_t steps = static_cast<int64_t>(m_Width) * m_Height * 8;
  for (int64_t s = 0; s < steps; ++s) {
    int x1 = static_cast<int>(QJRandom(m_Width));
    int x2 = static_cast<int>(QJRandom(m_Width));
    int y1 = static_cast<int>(QJRandom(m_Height));
    int y2 = static_cast<int>(QJRandom(m_Height));
    if (x1 != x2 || y1 != y2) DsValue_Swap(Cell(x1, y1), Cell(x2, y2));
  }
}

namespace {

// Bottom-up merge sort of row numbers. The comparison of values is not a strict weak order (precision, mixed
// kinds), so the sort must stay in bounds whatever it answers: merging only ever reads inside the two runs.
template <typename Less>
void MergeSort(int* rows, int* scratch, int count, Less less) {
  // Each pass doubles the run length until one run covers everything; for a count of 5 the widths
  // are 1, 2 and 4.
  for (int64_t width = 1; width < count; width *= 2) {
    for (int64_t start = 0; start < count; start += 2 * width) {
      // Both bounds are clamped to count, so a lone last run (count 5, width 2, start 4: mid 5,
      // end 5) is copied unchanged.
      int mid = static_cast<int>(start + width < count ? start + width : count);
      int end = static_cast<int>(mid + width < count ? mid + width : count);
      // The right run's row goes first only when it is strictly less, so equal rows keep their
      // order.
      int a = static_cast<int>(start), b = mid, out = a;
      while (a < mid && b < end) scratch[out++] = less(rows[b], rows[a]) ? rows[b++] : rows[a++];
      while (a < mid) scratch[out++] = rows[a++];
      while (b < end) scratch[out++] = rows[b++];
    }
    // Each pass writes its merge into scratch, and the copy back lets the next pass read from
    // rows.
    std::memcpy(rows, scratch, sizeof(int) * static_cast<size_t>(count));
  }
}

}  // namespace

void CDS_Grid::Sort(int column, int direction) {
  // An out-of-range column, or fewer than two rows, leaves the grid unchanged.
  if (column < 0 || column >= m_Width || m_Height < 2) return;
  size_t bytes = sizeof(int) * static_cast<size_t>(m_Height);
  auto* rows = static_cast<int*>(MemoryManager::Alloc(bytes, MX_TAG, false));
  auto* scratch = static_cast<int*>(MemoryManager::Alloc(bytes, MX_TAG, false));
  auto* cells = static_cast<RValue*>(
      MemoryManager::Alloc(sizeof(RValue) * static_cast<size_t>(m_Width) * m_Height, MX_TAG, false));
  if (rows == nullptr || scratch == nullptr || cells == nullptr) {
    MemoryManager::Free(rows);
    MemoryManager::Free(scratch);
    MemoryManager::Free(cells);
    return;
  }
  for (int i = 0; i < m_Height; ++i) rows[i] = i;
  // Row numbers are sorted, not cells. Direction 1 gives ascending order and -1 descending; with 0
  // nothing is less, so the order stays.
  MergeSort(rows, scratch, m_Height, [&](int a, int b) {
    return QJCompareVal(*Cell(column, a), *Cell(column, b), theprec, false) * direction < 0;
  });
  // Row y of the new array takes the cells of source row rows[y]; after that the old block is
  // freed and replaced.
  for (int y = 0; y < m_Height; ++y) {
    for (int x = 0; x < m_Width; ++x) DsValue_Move(&cells[x + m_Width * y], Cell(x, rows[y]));
  }
  MemoryManager::Free(m_pGrid);
  m_pGrid = cells;
  MemoryManager::Free(rows);
  MemoryManager::Free(scratch);
}
