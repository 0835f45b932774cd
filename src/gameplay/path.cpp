#include "gameplay/path.h"

#include <cmath>
#include <cstring>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_display.h"
#include "gfx/render_setters.h"
#include "gfx/vertex_batch.h"

namespace {

CPath** g_pPaths = nullptr;
int g_nPaths = 0;

}  // namespace

CPath::~CPath() {
  MemoryManager::Free(m_pPoints);
  QJStrFree(m_pName);
}

void CPath::AddPoint(float x, float y, float speed) {
  m_pPoints = static_cast<Point*>(
      MemoryManager::ReAlloc(m_pPoints, sizeof(Point) * static_cast<size_t>(m_count + 1), MX_TAG, false));
  float distance = 0.0f;
  if (m_count > 0) {
    const Point& last = m_pPoints[m_count - 1];
    distance = last.distance + std::sqrt((x - last.x) * (x - last.x) + (y - last.y) * (y - last.y));
  }
  m_pPoints[m_count++] = Point{x, y, speed, distance};
  m_length = distance;
}

void CPath::GetPosition(float p, float* x, float* y, float* speed) const {
  *x = *y = 0.0f;
  *speed = 100.0f;
  if (m_count == 0) return;
  const Point* pt = m_pPoints;
  if (m_count == 1 || !(p > 0.0f) || m_length <= 0.0f) {
    *x = pt[0].x, *y = pt[0].y, *speed = pt[0].speed;
    return;
  }
  const float d = (p >= 1.0f ? 1.0f : p) * m_length;
  int i = 1;
  while (i < m_count - 1 && pt[i].distance < d) ++i;
  const float span = pt[i].distance - pt[i - 1].distance;
  const float t = span > 0.0f ? (d - pt[i - 1].distance) / span : 0.0f;
  *x = pt[i - 1].x + (pt[i].x - pt[i - 1].x) * t;
  *y = pt[i - 1].y + (pt[i].y - pt[i - 1].y) * t;
  *speed = pt[i - 1].speed + (pt[i].speed - pt[i - 1].speed) * t;
}

void CPath::Draw(float x, float y, bool absolute) const {
  const long count = lrintf(m_length / 4.0f);
  if (count <= 0 || m_count == 0) return;
  const float dx = absolute ? 0.0f : x - m_pPoints[0].x, dy = absolute ? 0.0f : y - m_pPoints[0].y;
  auto* v = static_cast<SVertexColour*>(Graphics::AllocVerts(PRIMITIVE_LINE_STRIP, g_SolidWhiteTexturePtr,
                                                             VERTEX_FORMAT_COLOUR, static_cast<int>(count)));
  if (v == nullptr) return;
  for (long i = 0; i < count; ++i) {
    const float p = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
    float px, py, speed;
    GetPosition(p, &px, &py, &speed);
    v[i] = {px + dx, py + dy, GR_Depth, Draw_Color};
  }
}

float CPath::XPosition(float p) const {
  float x, y, speed;
  GetPosition(p, &x, &y, &speed);
  return x;
}

float CPath::YPosition(float p) const {
  float x, y, speed;
  GetPosition(p, &x, &y, &speed);
  return y;
}

int Path_Number() { return g_nPaths; }

bool Path_Exists(int index) { return Path_Data(index) != nullptr; }

const char* Path_Name(int index) {
  CPath* path = Path_Data(index);
  return path != nullptr && path->m_pName != nullptr ? path->m_pName : "<undefined>";
}

CPath* Path_Data(int index) { return index >= 0 && index < g_nPaths ? g_pPaths[index] : nullptr; }

void Path_Insert(int index, CPath* path) {
  if (index < 0) return;
  if (index >= g_nPaths) {
    g_pPaths = static_cast<CPath**>(
        MemoryManager::ReAlloc(g_pPaths, sizeof(CPath*) * static_cast<size_t>(index + 1), MX_TAG, true));
    for (int i = g_nPaths; i <= index; ++i) g_pPaths[i] = nullptr;
    g_nPaths = index + 1;
  }
  delete g_pPaths[index];
  g_pPaths[index] = path;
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

int CountPaths() {
  int count = 0;
  for (int i = 0; i < g_nPaths; ++i) count += g_pPaths[i] != nullptr ? 1 : 0;
  return count;
}
