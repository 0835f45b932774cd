#pragma once
// Motion-planning grids: a rectangle of the room cut into equal cells, each free (0) or forbidden (-1), and
// the breadth-first route search over free cells that writes the shortest route into a path. Grids live in a
// table of their own; the search queue is one ring buffer shared by every grid and kept for the process.
#include <cstdint>

#include "code/function_table.h"

class CInstance;
class CPath;

class CGrid {
 public:
  // The caller has checked that the sizes and counts are above 0, that columns x rows fits an int and that
  // the grid's right and bottom edges do. The cells come zeroed from the memory manager; m_cells is null when
  // it refused them.
  CGrid(int left, int top, int columns, int rows, int cellwidth, int cellheight);
  virtual ~CGrid();
  CGrid(const CGrid&) = delete;
  CGrid& operator=(const CGrid&) = delete;

  // Cell (x, y) is element x * rows + y.
  int32_t& At(int x, int y) { return m_cells[x * m_rows + y]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_columns && y < m_rows; }
  // Every cell within the room rectangle becomes `value`.
  void SetRectangle(int x1, int y1, int x2, int y2, int32_t value);
  // Forbids the cells under the instance's box (tested against its mask where asked or needed).
  void AddInstance(CInstance* inst, bool precise);
  // Breadth-first route from the start point to the goal point; writes it into the path on success. A search
  // whose queue cannot grow finds no route.
  bool FindPath(CPath* path, int xs, int ys, int xg, int yg, bool diagonal);
  // Every cell as a filled rectangle: forbidden red, the others green.
  void Draw();
  // Grows the shared queue: 4,096 entries at first, then twice the size, waiting entries kept in order.
  // False, with the queue as it was, when the memory manager refuses the larger block.
  static bool ReallocQueue();

  int m_left, m_top;
  int m_cellwidth, m_cellheight;
  int m_columns, m_rows;
  int32_t* m_cells;
  int m_cellcount;

 private:
  // Truncating division; worked in 64 bits so that far-off coordinates cannot overflow.
  int Column(int x) const { return ToCell((int64_t{x} - m_left) / m_cellwidth); }
  int Row(int y) const { return ToCell((int64_t{y} - m_top) / m_cellheight); }
  static int ToCell(int64_t v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int>(v); }
  bool Contains(int x, int y) const;
  void BuildRoute(CPath* path, int xs, int ys, int xg, int yg, int goal, int start, bool diagonal);
};

// The shared search queue (cell indices): size is a power of two, -1 before the first search.
extern int32_t* g_pPathBuff;
extern int g_path_currsize;
extern int g_path_head;
extern int g_path_tail;
extern int g_path_queue_count;

// A new grid with all cells free in the first empty slot; -1 (and one console line) for cell sizes or counts
// of 0 or less, more cells than an int can count, or an extent reaching past the int coordinate range; -1 and
// no grid when the memory manager refuses the cells (reported by it).
int Motion_Grid_Create(int left, int top, int columns, int rows, int cellwidth, int cellheight);
// The grid of an index, or null.
CGrid* Motion_Grid_Get(int index);
void Motion_Grid_Destroy(int index);
void Motion_Grid_ClearAll(int index);
void Motion_Grid_ClearCell(int index, int x, int y);
void Motion_Grid_AddCell(int index, int x, int y);
// The cell's value, -1 when the grid or the cell does not exist.
int Motion_Grid_GetCell(int index, int x, int y);
void Motion_Grid_ClearRectangle(int index, int x1, int y1, int x2, int y2);
void Motion_Grid_AddRectangle(int index, int x1, int y1, int x2, int y2);
void Motion_Grid_AddInstance(int index, CInstance* inst, bool precise);
bool Motion_Grid_Path(int index, CPath* path, int xs, int ys, int xg, int yg, bool diagonal);
void Motion_Grid_Draw(int index);
void Motion_Grid_to_dsGrid(int index, int dsgrid);

// The number of table slots holding a motion-planning grid.
int CountMpGridEntries();
// Destroys every grid and empties the table (the shared queue stays).
void Motion_Grid_FreeAll();

MX_BUILTIN(F_MpGridCreate);
MX_BUILTIN(F_MpGridDestroy);
MX_BUILTIN(F_MpGridClearAll);
MX_BUILTIN(F_MpGridClearCell);
MX_BUILTIN(F_MpGridClearRectangle);
MX_BUILTIN(F_MpGridAddCell);
MX_BUILTIN(F_MpGridGetCell);
MX_BUILTIN(F_MpGridAddRectangle);
MX_BUILTIN(F_MpGridAddInstances);
MX_BUILTIN(F_MpGridPath);
MX_BUILTIN(F_MpGridDraw);
MX_BUILTIN(F_MpGrid_to_DSGrid);
