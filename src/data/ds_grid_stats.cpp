// Grid statistics (sum, mean, maximum, minimum) and searches over regions and disks.
#include "core/console.h"
#include "core/rvalue_conversions.h"
#include "core/value_compare.h"
#include "data/ds_grid.h"
#include "data/ds_precision.h"
#include "data/ds_value.h"

namespace {
// Only the bits under DS_KIND_MASK are compared, so any other bits in the kind word don't change
// the answer.
bool IsText(const RValue* v) { return (v->kind & DS_KIND_MASK) == VALUE_STRING; }
// Only a plain real counts for the means and the disk sum: the kind word exactly the real kind.
bool IsPlainReal(const RValue* v) { return v->kind == VALUE_REAL; }
}  // namespace

void CDS_Grid::Get_Sum(RValue& result, int x1, int y1, int x2, int y2) {
  double sum = 0.0;
  DsValue_Real(result, 0.0);
  Walk(RegionArea(x1, y1, x2, y2), [&](int, int, RValue* cell) {
    // Every cell counts here, converted by REAL_RValue, whereas Mean skips everything except plain
    // reals.
    sum += REAL_RValue(cell);
    return false;
  });
  DsValue_Real(result, sum);
}

// One walk serves both the mean and the disk sum. A cell adds only when its kind word is exactly
// the real kind, so cells 2, 4 and "a" give sum 6 and mean 3.
void CDS_Grid::Mean(RValue& result, const CDS_GridArea& area, bool sumOnly) {
  double sum = 0.0;
  int counted = 0;
  DsValue_Real(result, 0.0);
  Walk(area, [&](int, int, RValue* cell) {
    if (IsPlainReal(cell)) {
      sum += cell->val;
      ++counted;
    }
    return false;
  });
  if (sumOnly) {
    DsValue_Real(result, sum);
  } else if (counted > 0) {
    DsValue_Real(result, sum / counted);
  }
}

void CDS_Grid::Get_Mean(RValue& result, int x1, int y1, int x2, int y2) {
  Mean(result, RegionArea(x1, y1, x2, y2), false);
}

void CDS_Grid::Get_Disk_Sum(RValue& result, double x, double y, double r) {
  Mean(result, DiskArea(x, y, r), true);
}

void CDS_Grid::Get_Disk_Mean(RValue& result, double x, double y, double r) {
  Mean(result, DiskArea(x, y, r), false);
}

// The first visited cell is the starting best. A later cell replaces it only when the comparison
// answers exactly `direction` (1 for the maximum, -1 for the minimum), so on ties the earliest
// visited cell stays.
void CDS_Grid::Extreme(RValue& result, const CDS_GridArea& area, int direction, const char* name) {
  const RValue* best = nullptr;
  bool mixed = false;
  Walk(area, [&](int, int, RValue* cell) {
    if (best == nullptr) {
      best = cell;
      return false;
    }
    mixed = mixed || IsText(cell) != IsText(best);
    if (QJCompareVal(*cell, *best, theprec, false) == direction) best = cell;
    return false;
  });
  // An empty area writes nothing here, so the result keeps what the caller put there.
  if (best != nullptr) DsValue_Return(result, best);
  // The warning needs debug mode and a cell whose text-or-not differed from the best at the time
  // it was compared.
  if (mixed && g_DsDebugMode) {
    rel_csol->Output("Warning:: %s called on grid with mix of strings and numerical values\n", name);
  }
}

void CDS_Grid::Get_Max(RValue& result, int x1, int y1, int x2, int y2) {
  Extreme(result, RegionArea(x1, y1, x2, y2), 1, "ds_grid_get_max");
}

void CDS_Grid::Get_Min(RValue& result, int x1, int y1, int x2, int y2) {
  Extreme(result, RegionArea(x1, y1, x2, y2), -1, "ds_grid_get_min");
}

void CDS_Grid::Get_Disk_Max(RValue& result, double x, double y, double r) {
  Extreme(result, DiskArea(x, y, r), 1, "ds_grid_get_max");
}

void CDS_Grid::Get_Disk_Min(RValue& result, double x, double y, double r) {
  Extreme(result, DiskArea(x, y, r), -1, "ds_grid_get_disk_min");
}

namespace {
enum class Answer { Exists, X, Y };

// The first cell (visiting order) that compares equal to the value, answered as asked.
void Search(const CDS_Grid& grid, const CDS_GridArea& area, const RValue* value, Answer what,
            RValue& result) {
  // fx stays -1 when nothing matches; that is how found is decided, and it is what X and Y answer
  // then.
  int fx = -1;
  int fy = -1;
  grid.Walk(area, [&](int x, int y, RValue* cell) {
    // Returning true on a match ends the walk, which keeps the first match in visiting order.
    if (QJCompareVal(*cell, *value, theprec, false) != 0) return false;
    fx = x;
    fy = y;
    return true;
  });
  bool found = fx >= 0;
  switch (what) {
    case Answer::Exists:
      // Exists answers 1 or 0 as a real; X and Y answer the coordinate as a real.
      DsValue_Real(result, found ? 1.0 : 0.0);
      break;
    case Answer::X:
      DsValue_Real(result, fx);
      break;
    case Answer::Y:
      DsValue_Real(result, fy);
      break;
  }
}
}  // namespace

void CDS_Grid::Value_Exists(RValue& result, int x1, int y1, int x2, int y2, const RValue* value) {
  Search(*this, RegionArea(x1, y1, x2, y2), value, Answer::Exists, result);
}

void CDS_Grid::Value_X(RValue& result, int x1, int y1, int x2, int y2, const RValue* value) {
  Search(*this, RegionArea(x1, y1, x2, y2), value, Answer::X, result);
}

void CDS_Grid::Value_Y(RValue& result, int x1, int y1, int x2, int y2, const RValue* value) {
  Search(*this, RegionArea(x1, y1, x2, y2), value, Answer::Y, result);
}

void CDS_Grid::Value_Disk_Exists(RValue& result, double x, double y, double r, const RValue* value) {
  Search(*this, DiskArea(x, y, r), value, Answer::Exists, result);
}

void CDS_Grid::Value_Disk_X(RValue& result, double x, double y, double r, const RValue* value) {
  Search(*this, DiskArea(x, y, r), value, Answer::X, result);
}

void CDS_Grid::Value_Disk_Y(RValue& result, double x, double y, double r, const RValue* value) {
  Search(*this, DiskArea(x, y, r), value, Answer::Y, result);
}
