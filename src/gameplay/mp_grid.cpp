/*
 * Keeps numbered grids of cells laid over pixel space, each cell 0 when open and -1 when blocked,
 * and finds routes across them into paths. Cells are blocked by rectangles, single cells or
 * instance boxes. FindPath runs a breadth-first search that marks each reached cell with its step
 * count plus one, walks back along falling marks to build the route, then resets the marks to 0.
 * All grids share one ring-buffer queue in the g_path_ globals, grown by CGrid::ReallocQueue. Grid
 * ids are slots of gridstruct.
 */
#include "gameplay/mp_grid.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/error.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/ds_grid.h"
#include "data/ds_handles.h"
#include "gameplay/path.h"
#include "gfx/shape_draw.h"
#include "resource/sprite.h"
#include "runner/instance/instance.h"
#include "runner/instance/with_iterator.h"

// Queue of flat cell indices shared by every search. Its size is -1 until the first push and a
// power of two afterwards, so indices wrap with the mask size - 1.
int32_t* g_pPathBuff = nullptr;
int g_path_currsize = -1;
int g_path_head = 0;
int g_path_tail = 0;
int g_path_queue_count = 0;

namespace {
std::vector<CGrid*> gridstruct;  // a slot may be empty

// False when the queue is full and cannot grow: the cell is not queued.
bool Push(int32_t cell) {
  // One slot always stays empty, so a buffer of 4096 holds 4095 cells. Before the first growth the
  // mask is -2, and (0 + 1) & -2 equals the tail 0, so the first push always allocates.
  if (((g_path_head + 1) & (g_path_currsize - 1)) == g_path_tail && !CGrid::ReallocQueue()) return false;
  g_pPathBuff[g_path_head] = cell;
  g_path_head = (g_path_head + 1) & (g_path_currsize - 1);
  ++g_path_queue_count;
  return true;
}

// Expects at least one waiting cell; FindPath tests g_path_queue_count before each call.
int32_t Pop() {
  const int32_t cell = g_pPathBuff[g_path_tail];
  g_path_tail = (g_path_tail + 1) & (g_path_currsize - 1);
  --g_path_queue_count;
  return cell;
}
}  // namespace

CGrid::CGrid(int left, int top, int columns, int rows, int cellwidth, int cellheight)
    : m_left(left),
      m_top(top),
      m_cellwidth(cellwidth),
      m_cellheight(cellheight),
      m_columns(columns),
      m_rows(rows),
      m_cells(static_cast<int32_t*>(MemoryManager::Alloc(
          sizeof(int32_t) * static_cast<size_t>(columns) * static_cast<size_t>(rows), MX_TAG, true))),
      m_cellcount(columns * rows) {}

CGrid::~CGrid() { MemoryManager::Free(m_cells); }

bool CGrid::ReallocQueue() {
  const int oldSize = g_path_currsize;
  // The cell count, and with it the number of waiting cells, stays below 2^31; a queue of 2^31 entries (more
  // bytes than one block holds) is never needed, and the doubling stops short of overflowing an int.
  if (oldSize >= (1 << 30)) return false;
  // The first buffer holds 4096 entries and each growth doubles it, which keeps the size a power
  // of two.
  const int newSize = oldSize < 0 ? 4096 : oldSize * 2;
  auto* buffer = static_cast<int32_t*>(
      MemoryManager::Alloc(sizeof(int32_t) * static_cast<size_t>(newSize), MX_TAG, false));
  if (buffer == nullptr) return false;  // reported by the manager; the queue stays as it was
  // Copies the waiting cells oldest first to the start of the new buffer, undoing the wrap, so
  // tail becomes 0 and head becomes the count.
  for (int i = 0; i < g_path_queue_count; ++i) buffer[i] = g_pPathBuff[(g_path_tail + i) & (oldSize - 1)];
  MemoryManager::Free(g_pPathBuff);
  g_pPathBuff = buffer;
  g_path_currsize = newSize;
  g_path_tail = 0;
  g_path_head = g_path_queue_count;
  return true;
}

// The span is [left, left + cellwidth x columns), and the same vertically; 64 bits keep the far
// edge from overflowing.
bool CGrid::Contains(int x, int y) const {
  return x >= m_left && int64_t{x} < int64_t{m_left} + int64_t{m_cellwidth} * m_columns && y >= m_top &&
         int64_t{y} < int64_t{m_top} + int64_t{m_cellheight} * m_rows;
}

// Pixel corners may come in either order. Clamping to the grid makes a rectangle wholly outside it
// set nothing, because the start then passes the end.
void CGrid::SetRectangle(int x1, int y1, int x2, int y2, int32_t value) {
  const int c1 = std::max(0, Column(std::min(x1, x2)));
  const int c2 = std::min(m_columns - 1, Column(std::max(x1, x2)));
  const int r1 = std::max(0, Row(std::min(y1, y2)));
  const int r2 = std::min(m_rows - 1, Row(std::max(y1, y2)));
  for (int x = c1; x <= c2; ++x)
    for (int y = r1; y <= r2; ++y) At(x, y) = value;
}

// With precise set, each cell in the clamped box range is tested against the cell's inclusive
// pixel rectangle, and cells already blocked are skipped. Without it, the whole range is blocked
// except in the rotated-box case below.
void CGrid::AddInstance(CInstance* inst, bool precise) {
  if (inst == nullptr) return;
  if ((inst->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY) != 0) inst->Compute_BoundingBox(false);
  const int c1 = std::max(0, Column(inst->i_bbox.left));
  const int c2 = std::min(m_columns - 1, Column(inst->i_bbox.right));
  const int r1 = std::max(0, Row(inst->i_bbox.top));
  const int r2 = std::min(m_rows - 1, Row(inst->i_bbox.bottom));
  bool test = precise;
  if (!precise) {
    // Only an instance without a mask of its own whose sprite collides as a rotated box is tested cell by
    // cell; a missing sprite forbids the whole range.
    const int spriteIndex = inst->i_maskindex >= 0 ? inst->i_maskindex : inst->i_spriteindex;
    const CSprite* sprite = Sprite_Exists(spriteIndex) ? Sprite_Data(spriteIndex) : nullptr;
    test = inst->i_maskindex < 0 && sprite != nullptr && sprite->m_rotatedRectangle;
  }
  for (int x = c1; x <= c2; ++x) {
    for (int y = r1; y <= r2; ++y) {
      int32_t& cell = At(x, y);
      if (!test) {
        cell = -1;
        continue;
      }
      if (cell < 0) continue;
      const float cx = static_cast<float>(m_left + x * m_cellwidth);
      const float cy = static_cast<float>(m_top + y * m_cellheight);
      if (inst->Collision_Rectangle(cx, cy, cx + static_cast<float>(m_cellwidth - 1),
                                    cy + static_cast<float>(m_cellheight - 1), true))
        cell = -1;
    }
  }
}

// Start and goal are pixel positions that must lie on open cells. The flat index is column x rows
// + row, so cell (2,3) in a grid of 10 rows is 23. The start is marked 1 and each cell reached
// gets its parent's mark plus one; a start cell equal to the goal is found at the first pop.
bool CGrid::FindPath(CPath* path, int xs, int ys, int xg, int yg, bool diagonal) {
  if (path == nullptr) return false;
  // Drops any entries left by a search that ended early.
  g_path_head = g_path_tail = g_path_queue_count = 0;
  if (!Contains(xs, ys) || !Contains(xg, yg)) return false;
  const int sx = Column(xs), sy = Row(ys), gx = Column(xg), gy = Row(yg);
  if (At(sx, sy) < 0 || At(gx, gy) < 0) return false;
  const int start = sx * m_rows + sy;
  const int goal = gx * m_rows + gy;

  // Locals, so that the stores into the cells do not make the compiler reload the grid's fields.
  int32_t* const cells = m_cells;
  const int rows = m_rows;
  const int columns = m_columns;
  cells[start] = 1;
  // A queue that cannot grow ends the search without a route.
  bool queued = Push(start);
  bool found = false;
  while (queued && g_path_queue_count > 0) {
    const int cell = Pop();
    if (cell == goal) {
      found = true;
      break;
    }
    const int x = cell / rows;
    const int y = cell % rows;
    const int32_t next = cells[cell] + 1;
    auto open = [cells, rows, columns](int nx, int ny) {
      return nx >= 0 && ny >= 0 && nx < columns && ny < rows && cells[nx * rows + ny] == 0;
    };
    // The flags are read before any neighbour is marked, so the diagonal tests see the cells as
    // they were.
    const bool l = open(x - 1, y), r = open(x + 1, y), u = open(x, y - 1), d = open(x, y + 1);
    const bool ld = open(x - 1, y + 1), lu = open(x - 1, y - 1), rd = open(x + 1, y + 1), ru = open(x + 1, y - 1);
    auto reach = [cells, rows, next, &queued](int nx, int ny) {
      cells[nx * rows + ny] = next;
      queued = queued && Push(nx * rows + ny);
    };
    if (l) reach(x - 1, y);
    if (r) reach(x + 1, y);
    if (u) reach(x, y - 1);
    if (d) reach(x, y + 1);
    // A diagonal is taken only when both orthogonal cells beside it are open, so routes never cut
    // a blocked corner.
    if (diagonal) {
      if (ld && l && d) reach(x - 1, y + 1);
      if (lu && l && u) reach(x - 1, y - 1);
      if (rd && r && d) reach(x + 1, y + 1);
      if (ru && r && u) reach(x + 1, y - 1);
    }
  }
  if (found) BuildRoute(path, xs, ys, xg, yg, goal, start, diagonal);
  // Runs whether or not a route was found, so that the next search sees open cells as 0; blocked
  // -1 cells stay.
  for (int i = 0; i < m_cellcount; ++i)
    if (m_cells[i] > 0) m_cells[i] = 0;
  return found;
}

// Each step back picks the first neighbour in kSteps order whose mark is one less, using diagonals
// only when they are allowed. The ends are the exact start and goal pixels, and the cells between
// add their centres. A goal marked 4 walks through marks 3 and 2 and stops at the start's 1. That
// yields four points: start, centre of 2, centre of 3, goal.
void CGrid::BuildRoute(CPath* path, int xs, int ys, int xg, int yg, int goal, int start, bool diagonal) {
  // The route is walked back from the goal into a buffer kept between searches, then entered start first in
  // one go (adding long routes point by point would recompute the polyline at every point).
  static std::vector<CPathPoint> backwards;
  backwards.clear();
  backwards.push_back({static_cast<float>(xg), static_cast<float>(yg), 100.0f});
  static constexpr int kSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
  const int tried = diagonal ? 8 : 4;
  int cell = goal;
  while (cell != start) {
    const int x = cell / m_rows;
    const int y = cell % m_rows;
    const int32_t want = m_cells[cell] - 1;
    int chosen = -1;
    for (int k = 0; k < tried && chosen < 0; ++k) {
      const int nx = x + kSteps[k][0], ny = y + kSteps[k][1];
      if (Inside(nx, ny) && At(nx, ny) == want) chosen = nx * m_rows + ny;
    }
    if (chosen < 0 || chosen == start) break;  // every reached cell but the start has a predecessor
    const int cx = chosen / m_rows, cy = chosen % m_rows;
    backwards.push_back({static_cast<float>(m_left + cx * m_cellwidth + m_cellwidth / 2),
                         static_cast<float>(m_top + cy * m_cellheight + m_cellheight / 2), 100.0f});
    cell = chosen;
  }
  backwards.push_back({static_cast<float>(xs), static_cast<float>(ys), 100.0f});
  std::reverse(backwards.begin(), backwards.end());
  path->Clear();
  path->SetKind(0);
  path->SetClosed(false);
  path->AppendPoints(backwards.data(), static_cast<int>(backwards.size()));
}

// Draws one rectangle per cell, in one colour for -1 cells and another for all the rest.
void CGrid::Draw() {
  for (int x = 0; x < m_columns; ++x) {
    for (int y = 0; y < m_rows; ++y) {
      const uint32_t colour = At(x, y) == -1 ? 255u : 32768u;
      GR_Draw_Rectangle_Ext(static_cast<float>(m_left + x * m_cellwidth), static_cast<float>(m_top + y * m_cellheight),
                            static_cast<float>(m_left + (x + 1) * m_cellwidth),
                            static_cast<float>(m_top + (y + 1) * m_cellheight), colour, colour, colour, colour,
                            false);
    }
  }
}

// Refuses non-positive sizes, and grids whose cell count or far pixel edge would pass INT_MAX; it
// logs the request and answers -1. A new grid takes the lowest empty slot, so a destroyed grid's
// id is handed out again.
int Motion_Grid_Create(int left, int top, int columns, int rows, int cellwidth, int cellheight) {
  if (cellwidth <= 0 || cellheight <= 0 || columns <= 0 || rows <= 0 ||
      int64_t{columns} * int64_t{rows} > INT_MAX ||
      int64_t{left} + int64_t{columns} * cellwidth > INT_MAX ||
      int64_t{top} + int64_t{rows} * cellheight > INT_MAX) {
    dbg_csol->Output("mp_grid_create: refused a grid of %d x %d cells of %d x %d\n", columns, rows, cellwidth,
                     cellheight);
    return -1;
  }
  // A grid whose cells the memory manager refused (and reported) is not made.
  auto* grid = new (std::nothrow) CGrid(left, top, columns, rows, cellwidth, cellheight);
  if (grid == nullptr || grid->m_cells == nullptr) {
    delete grid;
    return -1;
  }
  for (size_t i = 0; i < gridstruct.size(); ++i) {
    if (gridstruct[i] == nullptr) {
      gridstruct[i] = grid;
      return static_cast<int>(i);
    }
  }
  gridstruct.push_back(grid);
  return static_cast<int>(gridstruct.size()) - 1;
}

// Answers null for an id outside the table or a destroyed grid, so the entries built on it do
// nothing for a bad id.
CGrid* Motion_Grid_Get(int index) {
  if (index < 0 || static_cast<size_t>(index) >= gridstruct.size()) return nullptr;
  return gridstruct[static_cast<size_t>(index)];
}

void Motion_Grid_Destroy(int index) {
  if (CGrid* grid = Motion_Grid_Get(index)) {
    delete grid;
    gridstruct[static_cast<size_t>(index)] = nullptr;
  }
}

// Clears blocked cells too, leaving every cell open.
void Motion_Grid_ClearAll(int index) {
  if (CGrid* grid = Motion_Grid_Get(index)) std::memset(grid->m_cells, 0, sizeof(int32_t) * grid->m_cellcount);
}

namespace {
// x and y are cell indices here, not pixels; a cell outside the grid is ignored.
void SetCell(int index, int x, int y, int32_t value) {
  CGrid* grid = Motion_Grid_Get(index);
  if (grid != nullptr && grid->Inside(x, y)) grid->At(x, y) = value;
}
}  // namespace

void Motion_Grid_ClearCell(int index, int x, int y) { SetCell(index, x, y, 0); }
void Motion_Grid_AddCell(int index, int x, int y) { SetCell(index, x, y, -1); }

// A missing grid or cell answers -1, the same as a blocked cell.
int Motion_Grid_GetCell(int index, int x, int y) {
  CGrid* grid = Motion_Grid_Get(index);
  return grid != nullptr && grid->Inside(x, y) ? grid->At(x, y) : -1;
}

void Motion_Grid_ClearRectangle(int index, int x1, int y1, int x2, int y2) {
  if (CGrid* grid = Motion_Grid_Get(index)) grid->SetRectangle(x1, y1, x2, y2, 0);
}

void Motion_Grid_AddRectangle(int index, int x1, int y1, int x2, int y2) {
  if (CGrid* grid = Motion_Grid_Get(index)) grid->SetRectangle(x1, y1, x2, y2, -1);
}

void Motion_Grid_AddInstance(int index, CInstance* inst, bool precise) {
  if (CGrid* grid = Motion_Grid_Get(index)) grid->AddInstance(inst, precise);
}

bool Motion_Grid_Path(int index, CPath* path, int xs, int ys, int xg, int yg, bool diagonal) {
  CGrid* grid = Motion_Grid_Get(index);
  return grid != nullptr && grid->FindPath(path, xs, ys, xg, yg, diagonal);
}

void Motion_Grid_Draw(int index) {
  if (CGrid* grid = Motion_Grid_Get(index)) grid->Draw();
}

// The target must be exactly columns wide and rows high. Each cell is written as -1 when blocked
// and 0 otherwise.
void Motion_Grid_to_dsGrid(int index, int dsgrid) {
  int dsCount = 0;
  CDS_Grid** grids = GetTheGrids(dsCount);
  if (index < 0 || dsgrid < 0 || static_cast<size_t>(index) >= gridstruct.size() || dsgrid >= dsCount ||
      grids[dsgrid] == nullptr || gridstruct[static_cast<size_t>(index)] == nullptr) {
    Error_Show_Action("Invalid source or destination grid", false);
    return;
  }
  CGrid* grid = gridstruct[static_cast<size_t>(index)];
  CDS_Grid* target = grids[dsgrid];
  if (target->GetWidth() != grid->m_columns || target->GetHeight() != grid->m_rows) {
    Error_Show_Action("Error, grid sizes do not match (mp_grid_to_ds_grid) ", false);
    return;
  }
  for (int y = 0; y < grid->m_rows; ++y) {
    for (int x = 0; x < grid->m_columns; ++x) {
      RValue value{};
      value.kind = VALUE_REAL;
      value.val = grid->At(x, y) == -1 ? -1.0 : 0.0;
      target->Set(x, y, &value);
    }
  }
}

int CountMpGridEntries() {
  return static_cast<int>(std::count_if(gridstruct.begin(), gridstruct.end(), [](CGrid* g) { return g != nullptr; }));
}

// Deletes every grid and empties the table, so ids start again from 0.
void Motion_Grid_FreeAll() {
  for (CGrid* grid : gridstruct) delete grid;
  gridstruct.clear();
}

// Arguments are left, top, columns, rows, cellwidth and cellheight; the result is the grid id or
// -1.
MX_BUILTIN(F_MpGridCreate) {
  Result_SetReal(result, Motion_Grid_Create(QJGetInt32(args, 0), QJGetInt32(args, 1), QJGetInt32(args, 2),
                                            QJGetInt32(args, 3), QJGetInt32(args, 4), QJGetInt32(args, 5)));
}
MX_BUILTIN(F_MpGridDestroy) { Motion_Grid_Destroy(QJGetInt32(args, 0)); }
MX_BUILTIN(F_MpGridClearAll) { Motion_Grid_ClearAll(QJGetInt32(args, 0)); }
MX_BUILTIN(F_MpGridClearCell) { Motion_Grid_ClearCell(QJGetInt32(args, 0), QJGetInt32(args, 1), QJGetInt32(args, 2)); }
MX_BUILTIN(F_MpGridAddCell) { Motion_Grid_AddCell(QJGetInt32(args, 0), QJGetInt32(args, 1), QJGetInt32(args, 2)); }
MX_BUILTIN(F_MpGridGetCell) {
  Result_SetReal(result, Motion_Grid_GetCell(QJGetInt32(args, 0), QJGetInt32(args, 1), QJGetInt32(args, 2)));
}
MX_BUILTIN(F_MpGridClearRectangle) {
  Motion_Grid_ClearRectangle(QJGetInt32(args, 0), QJGetInt32(args, 1), QJGetInt32(args, 2), QJGetInt32(args, 3),
                             QJGetInt32(args, 4));
}
MX_BUILTIN(F_MpGridAddRectangle) {
  Motion_Grid_AddRectangle(QJGetInt32(args, 0), QJGetInt32(args, 1), QJGetInt32(args, 2), QJGetInt32(args, 3),
                           QJGetInt32(args, 4));
}
// The grid is checked once before iterating, and inactive instances are skipped.
MX_BUILTIN(F_MpGridAddInstances) {
  const int index = QJGetInt32(args, 0);
  const int object = QJGetInt32(args, 1);
  const bool precise = QJGetBool(args, 2);
  if (Motion_Grid_Get(index) == nullptr) return;
  WithObjIterator it(object, self, other, false);
  for (CInstance* inst = *it; inst != nullptr; it.Next(), inst = *it) {
    if (inst->IsActive()) Motion_Grid_AddInstance(index, inst, precise);
  }
}
// Arguments are the grid, the path, the start x and y, the goal x and y in pixels, and whether
// diagonals are allowed. A missing path is reported and leaves the result unset.
MX_BUILTIN(F_MpGridPath) {
  CPath* path = Path_Data(QJGetInt32(args, 1));
  if (path == nullptr) {
    Error_Show_Action("Trying to assign to a non-existing path.", false);
    return;
  }
  const bool found = Motion_Grid_Path(QJGetInt32(args, 0), path, QJGetInt32(args, 2), QJGetInt32(args, 3),
                                      QJGetInt32(args, 4), QJGetInt32(args, 5), QJGetBool(args, 6));
  Result_SetReal(result, found ? 1.0 : 0.0);
}
MX_BUILTIN(F_MpGridDraw) { Motion_Grid_Draw(QJGetInt32(args, 0)); }
// Registered with one argument but reads two: the second is read absent-safe.
MX_BUILTIN(F_MpGrid_to_DSGrid) { Motion_Grid_to_dsGrid(ArgInt32(argc, args, 0), ArgInt32(argc, args, 1)); }
