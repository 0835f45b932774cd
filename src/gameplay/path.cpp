#include "gameplay/path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "code/error.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_display.h"
#include "gfx/render_setters.h"
#include "gfx/vertex_batch.h"
#include "runner/load/game_data.h"

const CPathPoint g_wayPoint = {0.0f, 0.0f, 1.0f};

namespace {

CPath** g_pPaths = nullptr;
int g_nPaths = 0;

constexpr int kControlGrowth = 6;
constexpr int kInternalGrowth = 11;
// A smooth path from the file may carry any precision, and a negative one refines every half until its leg
// is at most 4 units long: with far-apart points that is more points than memory holds, and where single
// precision cannot halve a leg any more it never ends. Refinement stops once a path has this many internal
// points or a half is this many levels deep (no drawable or followable path comes near either).
constexpr int kMaxInternalPoints = 1 << 20;
constexpr int64_t kMaxRefineLevels = 30;

constexpr float kDegToRad = 0.017453292f;

CPathPoint Mid(const CPathPoint& a, const CPathPoint& b) {
  return {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, (a.speed + b.speed) / 2.0f};
}

float LegSquared(const CPathPoint& a, const CPathPoint& b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Appends a slot holding `path` named "__newpath<index>"; returns the index.
int AppendNamed(CPath* path) {
  const int index = g_nPaths;
  char name[32];
  snprintf(name, sizeof name, "__newpath%d", index);
  QJStrFree(path->m_pName);
  path->m_pName = QJStrDup(name);
  return Path_Insert(index, path) ? index : -1;
}

}  // namespace

CPath::~CPath() {
  Clear();
  QJStrFree(m_pName);
}

void CPath::Clear() {
  MemoryManager::Free(m_pPoints);
  MemoryManager::Free(m_pIntPoints);
  m_pPoints = nullptr;
  m_pIntPoints = nullptr;
  m_capacity = m_intcapacity = 0;
  m_count = m_intcount = 0;
  m_keep = 0;
  m_length = m_time = 0.0f;
}

void CPath::Free() { delete this; }

void CPath::LoadFromChunk(const uint8_t* image, int64_t at) {
  m_kind = ImageRead<int32_t>(image, at + 4);
  m_closed = ImageRead<uint32_t>(image, at + 8) != 0;
  m_precision = ImageRead<int32_t>(image, at + 12);
  const int count = static_cast<int>(ImageRead<uint32_t>(image, at + 16));
  Clear();
  // A refused block leaves the path without points.
  if (!ReserveControl(count)) return;
  if (count > 0) std::memcpy(m_pPoints, image + at + 20, sizeof(CPathPoint) * static_cast<size_t>(count));
  m_count = count;
  ComputeInternal();
}

bool CPath::ReserveControl(int64_t count) {
  if (count <= m_capacity) return true;
  // Six at a time for the usual few points; a path built point by point grows by half so that building it
  // stays linear, up to the largest block the memory manager serves.
  constexpr auto kMostPoints = static_cast<int64_t>(kMemoryManagerLargestBlock / sizeof(CPathPoint));
  if (count > kMostPoints) return false;
  const int64_t rounded = ((count + kControlGrowth - 1) / kControlGrowth) * kControlGrowth;
  const int64_t capacity = std::min(std::max(rounded, int64_t{m_capacity} + m_capacity / 2), kMostPoints);
  // A refused block (reported by the manager) keeps the old points and capacity.
  void* grown =
      MemoryManager::ReAlloc(m_pPoints, sizeof(CPathPoint) * static_cast<size_t>(capacity), MX_TAG, false);
  if (grown == nullptr) return false;
  m_pPoints = static_cast<CPathPoint*>(grown);
  m_capacity = static_cast<int>(capacity);
  return true;
}

const CPathPoint& CPath::GetPoint(int i) const { return i >= 0 && i < m_count ? m_pPoints[i] : g_wayPoint; }

void CPath::SetKind(int kind) {
  m_kind = kind == 0 || kind == 1 ? kind : 0;
  ComputeInternal();
}

void CPath::SetClosed(bool closed) {
  m_closed = closed;
  ComputeInternal();
}

void CPath::SetPrecision(int precision) {
  m_precision = precision < 0 ? 0 : (precision > 8 ? 8 : precision);
  ComputeInternal();
}

int CPath::AddPoint(float x, float y, float speed) {
  if (!ReserveControl(m_count + 1)) return -1;
  m_pPoints[m_count++] = {x, y, speed};
  if (m_keep == 0) {
    ComputeInternal();
  } else if (m_kind == 1) {
    // The pieces before the one that ended at the old last point stay (a closed path also redoes the piece
    // that wrapped round through point 0).
    Extend(m_keep, std::max(m_count - 3, 0));
  } else {
    Extend(m_keep, m_count - 1);
  }
  return m_count - 1;
}

void CPath::AppendPoints(const CPathPoint* points, int count) {
  if (count <= 0 || !ReserveControl(int64_t{m_count} + count)) return;
  std::memcpy(m_pPoints + m_count, points, sizeof(CPathPoint) * static_cast<size_t>(count));
  m_count += count;
  ComputeInternal();
}

void CPath::InsertPoint(int n, float x, float y, float speed) {
  if (n < 0 || n > m_count || !ReserveControl(m_count + 1)) return;
  std::memmove(m_pPoints + n + 1, m_pPoints + n, sizeof(CPathPoint) * static_cast<size_t>(m_count - n));
  m_pPoints[n] = {x, y, speed};
  ++m_count;
  ComputeInternal();
}

void CPath::ChangePoint(int n, float x, float y, float speed) {
  if (n < 0 || n >= m_count) return;
  m_pPoints[n] = {x, y, speed};
  ComputeInternal();
}

void CPath::DeletePoint(int n) {
  if (n < 0 || n >= m_count) return;
  std::memmove(m_pPoints + n, m_pPoints + n + 1, sizeof(CPathPoint) * static_cast<size_t>(m_count - n - 1));
  --m_count;
  ComputeInternal();
}

void CPath::ComputeInternal() { Extend(0, 0); }

void CPath::Extend(int keep, int from) {
  m_intcount = keep;
  m_keep = 0;
  if (m_kind == 1)
    ComputeCurved(from, keep == 0);
  else
    ComputeLinear(from);
  // The polyline only grows at its end while points are appended; a shorter kept part is not kept track of.
  if (m_keep < keep) m_keep = 0;
  ComputeLength(keep);
}

void CPath::AddInternalPoint(float x, float y, float speed) {
  if (m_intcount >= m_intcapacity) {
    // Eleven at a time for the usual few hundred points; long polylines grow by half so that filling one
    // stays linear.
    const int growth = m_intcapacity / 2 > kInternalGrowth ? m_intcapacity / 2 : kInternalGrowth;
    const int capacity = m_intcapacity + growth;
    // A refused block (reported by the manager) keeps the polyline as far as it got.
    void* grown = MemoryManager::ReAlloc(
        m_pIntPoints, sizeof(CPathInternalPoint) * static_cast<size_t>(capacity), MX_TAG, false);
    if (grown == nullptr) return;
    m_pIntPoints = static_cast<CPathInternalPoint*>(grown);
    m_intcapacity = capacity;
  }
  m_pIntPoints[m_intcount++] = {x, y, speed, 0.0f};
}

void CPath::ComputeLinear(int from) {
  for (int i = from; i < m_count; ++i) AddInternalPoint(m_pPoints[i].x, m_pPoints[i].y, m_pPoints[i].speed);
  m_keep = m_intcount;
  if (m_closed && m_count > 0) AddInternalPoint(m_pPoints[0].x, m_pPoints[0].y, m_pPoints[0].speed);
}

void CPath::ComputeCurved(int fromPiece, bool fromStart) {
  const int n = m_count;
  if (n == 0) return;
  if (!m_closed && fromStart) AddInternalPoint(m_pPoints[0].x, m_pPoints[0].y, m_pPoints[0].speed);
  const int pieces = m_closed ? n : n - 2;
  for (int i = fromPiece; i < pieces; ++i) {
    // A closed path's last two pieces pass through point 0: an appended point changes them.
    if (m_closed && i == n - 2) m_keep = m_intcount;
    const CPathPoint& u = m_pPoints[i % n];
    const CPathPoint& v = m_pPoints[(i + 1) % n];
    const CPathPoint& w = m_pPoints[(i + 2) % n];
    HandlePiece(m_precision, Mid(u, v), v, Mid(v, w));
  }
  if (m_closed) {
    if (m_intcount > 0) {
      const CPathInternalPoint first = m_pIntPoints[0];
      AddInternalPoint(first.x, first.y, first.speed);
    }
  } else {
    m_keep = m_intcount;
    AddInternalPoint(m_pPoints[n - 1].x, m_pPoints[n - 1].y, m_pPoints[n - 1].speed);
  }
}

void CPath::HandlePiece(int64_t depth, CPathPoint p1, CPathPoint p2, CPathPoint p3) {
  if (depth == 0) return;
  const CPathPoint m = {(p1.x + 2.0f * p2.x + p3.x) / 4.0f, (p1.y + 2.0f * p2.y + p3.y) / 4.0f,
                        (p1.speed + 2.0f * p2.speed + p3.speed) / 4.0f};
  const bool refine = m_intcount < kMaxInternalPoints && m_precision - depth < kMaxRefineLevels;
  if (refine && LegSquared(p1, p2) > 16.0f) HandlePiece(depth - 1, p1, Mid(p1, p2), m);
  AddInternalPoint(m.x, m.y, m.speed);
  if (refine && LegSquared(p2, p3) > 16.0f) HandlePiece(depth - 1, m, Mid(p2, p3), p3);
}

void CPath::ComputeLength(int from) {
  if (from == 0) {
    m_length = 0.0f;
    m_time = 0.0f;
    if (m_intcount < 1) return;
    m_pIntPoints[0].distance = 0.0f;
    from = 1;
  } else {
    // The sums as they stood at the last kept point: the same additions in the same order as from 0.
    m_length = m_keepLength;
    m_time = m_keepTime;
  }
  if (m_keep == 1) m_keepLength = m_keepTime = 0.0f;
  for (int i = from; i < m_intcount; ++i) {
    CPathInternalPoint& a = m_pIntPoints[i - 1];
    CPathInternalPoint& b = m_pIntPoints[i];
    const float d = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    m_length += d;
    b.distance = m_length;
    m_time += d / ((a.speed + b.speed) * 0.005f);
    if (i == m_keep - 1) {
      m_keepLength = m_length;
      m_keepTime = m_time;
    }
  }
}

void CPath::GetPosition(float t, float* x, float* y, float* speed) const {
  *x = 0.0f;
  *y = 0.0f;
  *speed = 100.0f;
  if (m_intcount == 0) return;
  const CPathInternalPoint* p = m_pIntPoints;
  auto take = [&](const CPathInternalPoint& q) { *x = q.x, *y = q.y, *speed = q.speed; };
  if (m_intcount == 1 || m_length == 0.0f) return take(p[0]);
  if (!(t > 0.0f)) return take(p[0]);  // also NaN
  if (t >= 1.0f) return take(p[m_intcount - 1]);
  const float a = t * m_length;
  int i = 0;
  while (i < m_intcount - 2 && a >= p[i + 1].distance) ++i;
  const float s = p[i + 1].distance - p[i].distance;
  if (s == 0.0f) return take(p[i]);
  const float f = (a - p[i].distance) * (1.0f / s);
  *x = p[i].x + (p[i + 1].x - p[i].x) * f;
  *y = p[i].y + (p[i + 1].y - p[i].y) * f;
  *speed = p[i].speed + (p[i + 1].speed - p[i].speed) * f;
}

float CPath::XPosition(float t) const {
  float x, y, speed;
  GetPosition(t, &x, &y, &speed);
  return x;
}

float CPath::YPosition(float t) const {
  float x, y, speed;
  GetPosition(t, &x, &y, &speed);
  return y;
}

float CPath::Speed(float t) const {
  float x, y, speed;
  GetPosition(t, &x, &y, &speed);
  return speed;
}

void CPath::Center(float* cx, float* cy) const {
  float minx = 1e8f, miny = 1e8f, maxx = -1e8f, maxy = -1e8f;
  for (int i = 0; i < m_count; ++i) {
    minx = std::fmin(minx, m_pPoints[i].x);
    maxx = std::fmax(maxx, m_pPoints[i].x);
    miny = std::fmin(miny, m_pPoints[i].y);
    maxy = std::fmax(maxy, m_pPoints[i].y);
  }
  *cx = (minx + maxx) / 2.0f;
  *cy = (miny + maxy) / 2.0f;
}

void CPath::Reverse() {
  if (m_count < 2) return;
  for (int i = 0, j = m_count - 1; i < j; ++i, --j) {
    const CPathPoint t = m_pPoints[i];
    m_pPoints[i] = m_pPoints[j];
    m_pPoints[j] = t;
  }
  ComputeInternal();
}

void CPath::Mirror() {
  float cx, cy;
  Center(&cx, &cy);
  for (int i = 0; i < m_count; ++i) m_pPoints[i].x = 2.0f * cx - m_pPoints[i].x;
  ComputeInternal();
}

void CPath::Flip() {
  float cx, cy;
  Center(&cx, &cy);
  for (int i = 0; i < m_count; ++i) m_pPoints[i].y = 2.0f * cy - m_pPoints[i].y;
  ComputeInternal();
}

void CPath::Shift(float dx, float dy) {
  for (int i = 0; i < m_count; ++i) {
    m_pPoints[i].x += dx;
    m_pPoints[i].y += dy;
  }
  ComputeInternal();
}

void CPath::Rotate(float angle) {
  float cx, cy;
  Center(&cx, &cy);
  const float a = angle * kDegToRad;
  const float c = std::cos(a), s = std::sin(a);
  for (int i = 0; i < m_count; ++i) {
    const float x = m_pPoints[i].x - cx, y = m_pPoints[i].y - cy;
    m_pPoints[i].x = cx + (x * c + y * s);
    m_pPoints[i].y = cy + (y * c - x * s);
  }
  ComputeInternal();
}

void CPath::Scale(float xscale, float yscale) {
  float cx, cy;
  Center(&cx, &cy);
  for (int i = 0; i < m_count; ++i) {
    m_pPoints[i].x = cx + (m_pPoints[i].x - cx) * xscale;
    m_pPoints[i].y = cy + (m_pPoints[i].y - cy) * yscale;
  }
  ComputeInternal();
}

void CPath::Append(const CPath* other) {
  if (other == nullptr || other->m_count == 0) return;
  const int added = other->m_count;  // read first: appending a path to itself doubles it
  if (!ReserveControl(int64_t{m_count} + added)) return;
  std::memcpy(m_pPoints + m_count, other->m_pPoints, sizeof(CPathPoint) * static_cast<size_t>(added));
  m_count += added;
  ComputeInternal();
}

bool CPath::Assign(const CPath* other) {
  if (other == nullptr || other == this) return false;
  if (!ReserveControl(other->m_count)) return false;
  m_kind = other->m_kind;
  m_closed = other->m_closed;
  m_precision = other->m_precision;
  if (other->m_count > 0)
    std::memcpy(m_pPoints, other->m_pPoints, sizeof(CPathPoint) * static_cast<size_t>(other->m_count));
  m_count = other->m_count;
  ComputeInternal();
  return true;
}

void CPath::Draw(float x, float y, bool absolute) const {
  float x0, y0, speed;
  GetPosition(0.0f, &x0, &y0, &speed);
  const float dx = absolute ? x : x - x0, dy = absolute ? y : y - y0;
  const float n = std::nearbyint(m_length * 0.25f);  // ties to even in the default rounding mode
  if (!(n >= 1.0f) || n > static_cast<float>(Graphics::GetMaxDynamicVertexCount())) return;
  const int count = static_cast<int>(n) + (m_closed ? 1 : 0);
  auto* v = static_cast<SVertexColour*>(
      Graphics::AllocVerts(PRIMITIVE_LINE_STRIP, g_SolidWhiteTexturePtr, VERTEX_FORMAT_COLOUR, count));
  if (v == nullptr) return;
  const float step = 1.0f / static_cast<float>(count);
  float t = 0.0f;
  for (int k = 0; k < count; ++k, t += step) {
    float px, py;
    GetPosition(t, &px, &py, &speed);
    v[k] = {px + dx, py + dy, GR_Depth, Draw_Color};
  }
}

int Path_Number() { return g_nPaths; }

bool Path_Exists(int index) { return Path_Data(index) != nullptr; }

const char* Path_Name(int index) {
  CPath* path = Path_Data(index);
  return path != nullptr && path->m_pName != nullptr ? path->m_pName : "<undefined>";
}

CPath* Path_Data(int index) { return index >= 0 && index < g_nPaths ? g_pPaths[index] : nullptr; }

bool Path_Insert(int index, CPath* path) {
  if (index < 0) return false;
  if (index >= g_nPaths) {
    // A refused table (reported by the manager) keeps the old one; the path is not kept.
    void* grown =
        MemoryManager::ReAlloc(g_pPaths, sizeof(CPath*) * static_cast<size_t>(index + 1), MX_TAG, true);
    if (grown == nullptr) {
      delete path;
      return false;
    }
    g_pPaths = static_cast<CPath**>(grown);
    for (int i = g_nPaths; i <= index; ++i) g_pPaths[i] = nullptr;
    g_nPaths = index + 1;
  }
  delete g_pPaths[index];
  g_pPaths[index] = path;
  return true;
}

void Path_FreeAll() {
  for (int i = 0; i < g_nPaths; ++i) delete g_pPaths[i];
  MemoryManager::Free(g_pPaths);
  g_pPaths = nullptr;
  g_nPaths = 0;
}

int Path_Find(char const* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < g_nPaths; ++i)
    if (g_pPaths[i] != nullptr && g_pPaths[i]->m_pName != nullptr && std::strcmp(g_pPaths[i]->m_pName, name) == 0)
      return i;
  return -1;
}

int Path_Add() { return AppendNamed(new CPath()); }

int Path_Duplicate(int index) {
  const CPath* source = Path_Data(index);
  if (source == nullptr) return -1;
  auto* copy = new CPath();
  if (!copy->Assign(source)) {
    delete copy;
    return -1;
  }
  return AppendNamed(copy);
}

bool Path_Assign(int target, int source) {
  const CPath* from = Path_Data(source);
  if (from == nullptr || target < 0 || target >= g_nPaths) return false;
  if (target == source) {
    Error_Show_Action("ERROR: Can not assign a path to itself!", false);
    return false;
  }
  if (g_pPaths[target] == nullptr) {
    // A path made in an emptied slot gets a name, so that it reads and is found like any added path.
    auto* path = new CPath();
    char name[32];
    snprintf(name, sizeof name, "__newpath%d", target);
    path->m_pName = QJStrDup(name);
    g_pPaths[target] = path;
  }
  return g_pPaths[target]->Assign(from);
}

bool Path_Delete(int index) {
  CPath* path = Path_Data(index);
  if (path == nullptr) return false;
  path->Free();
  g_pPaths[index] = nullptr;
  return true;
}

int CountPaths() {
  int count = 0;
  for (int i = 0; i < g_nPaths; ++i) count += g_pPaths[i] != nullptr ? 1 : 0;
  return count;
}
