#include "gfx/batch_occlusion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/graphics_matrix.h"
#include "gfx/render_state_manager.h"
#include "gfx/render_states.h"
#include "gfx/shader_program.h"
#include "gfx/texture_opacity.h"
#include "gfx/vertex_batch.h"

namespace {

constexpr int kQuadVertices = 6;
// Fewer quads than this are drawn as they are: the grid would cost more than it could save.
constexpr size_t kFewestQuads = 32;
// Cell side in vertex units, doubled until the grid has at most kMostCells cells a side.
constexpr float kCell = 2.0f;
constexpr int kMostCells = 1024;

struct QuadRecord {
  int first;
  float minX, minY, maxX, maxY;
  float x[4], y[4];          // the corners, in order around the quad
  int cores;                 // rectangles of the core (0: the quad hides nothing)
  float cx[3][4], cy[3][4];  // each one's corners, in order around it
};

std::vector<QuadRecord> g_quads;
std::vector<uint64_t> g_bits;
std::vector<uint8_t> g_hidden;
bool g_batchAllowed = false;

struct Grid {
  float ox, oy, cell, perCell;  // perCell = 1 / cell, exact (the cell is a power of two)
  int cols, rows, words;
  uint64_t* Row(int y) { return g_bits.data() + static_cast<size_t>(y) * static_cast<size_t>(words); }
  int CellX(float x) const { return static_cast<int>(std::floor((x - ox) * perCell)); }
  int CellY(float y) const { return static_cast<int>(std::floor((y - oy) * perCell)); }
};

uint64_t Mask(int from, int to) {  // bits from..to (inclusive) of a word
  const uint64_t high = to >= 63 ? ~uint64_t{0} : (uint64_t{1} << (to + 1)) - 1;
  return high & ~((uint64_t{1} << from) - 1);
}

bool AllSet(const uint64_t* row, int a, int b) {
  for (int w = a >> 6; w <= b >> 6; ++w) {
    const uint64_t m = Mask(w == a >> 6 ? a & 63 : 0, w == b >> 6 ? b & 63 : 63);
    if ((row[w] & m) != m) return false;
  }
  return true;
}

void SetRange(uint64_t* row, int a, int b) {
  for (int w = a >> 6; w <= b >> 6; ++w) row[w] |= Mask(w == a >> 6 ? a & 63 : 0, w == b >> 6 ? b & 63 : 63);
}

// A convex quadrilateral as its four edges, each from its upper end: the x extent on a line at height y is
// read from the edges the line meets.
struct Outline {
  float top, bottom;
  // Per edge: its heights, x at its upper end, dx/dy, x at its lower end.
  float ylo[4], yhi[4], x[4], k[4], xEnd[4];

  Outline(const float* cx, const float* cy) {
    top = std::min({cy[0], cy[1], cy[2], cy[3]});
    bottom = std::max({cy[0], cy[1], cy[2], cy[3]});
    for (int i = 0; i < 4; ++i) {
      float x0 = cx[i], y0 = cy[i], x1 = cx[(i + 1) & 3], y1 = cy[(i + 1) & 3];
      if (y1 < y0) std::swap(x0, x1), std::swap(y0, y1);
      ylo[i] = y0, yhi[i] = y1, x[i] = x0, xEnd[i] = x1;
      k[i] = y1 > y0 ? (x1 - x0) / (y1 - y0) : 0.0f;
    }
  }

  // The x extent on the line at height y; false when the line misses the quadrilateral.
  bool Span(float y, float& lo, float& hi) const {
    lo = INFINITY, hi = -INFINITY;
    for (int i = 0; i < 4; ++i) {
      if (y < ylo[i] || y > yhi[i]) continue;
      if (ylo[i] == yhi[i]) {
        lo = std::min({lo, x[i], xEnd[i]}), hi = std::max({hi, x[i], xEnd[i]});
      } else {
        const float at = x[i] + (y - ylo[i]) * k[i];
        lo = std::min(lo, at), hi = std::max(hi, at);
      }
    }
    return lo <= hi;
  }
};

// Marks the cells that lie wholly inside a rectangle of the core: for each band of cells, the x range
// inside it along both edges of the band holds the whole band there (it is convex). Each line between two
// bands is measured once and serves both.
void MarkCore(Grid& g, const Outline& o) {
  const int y0 = std::max(0, static_cast<int>(std::ceil((o.top - g.oy) * g.perCell)));
  const int y1 = std::min(g.rows - 1, static_cast<int>(std::floor((o.bottom - g.oy) * g.perCell)) - 1);
  if (y0 > y1) return;
  float lo0, hi0;
  bool had = o.Span(g.oy + static_cast<float>(y0) * g.cell, lo0, hi0);
  for (int y = y0; y <= y1; ++y) {
    float lo1, hi1;
    const bool has = o.Span(g.oy + static_cast<float>(y + 1) * g.cell, lo1, hi1);
    if (had && has) {
      const float lo = std::max(lo0, lo1), hi = std::min(hi0, hi1);
      const int a = std::max(0, static_cast<int>(std::ceil((lo - g.ox) * g.perCell)));
      const int b = std::min(g.cols - 1, static_cast<int>(std::floor((hi - g.ox) * g.perCell)) - 1);
      if (a <= b) SetRange(g.Row(y), a, b);
    }
    had = has, lo0 = lo1, hi0 = hi1;
  }
}

// Whether every cell the quad may touch is marked: for each band of cells, the quad's x extent between
// the band's edges widened by the margin (the spans at both edges and the corners between them), widened
// by the margin again across.
bool QuadCovered(Grid& g, const QuadRecord& q, float margin) {
  const int y0 = std::max(0, g.CellY(q.minY - margin)), y1 = std::min(g.rows - 1, g.CellY(q.maxY + margin));
  const Outline o(q.x, q.y);
  for (int y = y0; y <= y1; ++y) {
    const float bandTop = g.oy + static_cast<float>(y) * g.cell;
    const float ya = std::max(q.minY, bandTop - margin), yb = std::min(q.maxY, bandTop + g.cell + margin);
    float lo = q.minX, hi = q.maxX;
    if (ya <= yb) {
      float lo0, hi0, lo1, hi1;
      if (o.Span(ya, lo0, hi0) && o.Span(yb, lo1, hi1)) {
        lo = std::min(lo0, lo1), hi = std::max(hi0, hi1);
        for (int i = 0; i < 4; ++i)
          if (q.y[i] >= ya && q.y[i] <= yb) lo = std::min(lo, q.x[i]), hi = std::max(hi, q.x[i]);
      }
    }
    const int x0 = std::max(0, g.CellX(lo - margin)), x1 = std::min(g.cols - 1, g.CellX(hi + margin));
    if (x0 <= x1 && !AllSet(g.Row(y), x0, x1)) return false;
  }
  return true;
}

bool SameDepth(const unsigned char* vertices) {
  float z0 = 0.0f;
  for (size_t i = 0; i < g_quads.size(); ++i) {
    float z;
    std::memcpy(&z, vertices + static_cast<size_t>(g_quads[i].first) * sizeof(SVertex) + 8, sizeof z);
    if (i == 0) z0 = z;
    if (z != z0) return false;
  }
  return true;
}

}  // namespace

void BatchOcclusion_AddQuad(int firstVertex, const float* x, const float* y, const EntryCore* core) {
  if (!g_batchAllowed) return;
  QuadRecord q;
  q.first = firstVertex;
  q.minX = std::min({x[0], x[1], x[2], x[3]}), q.maxX = std::max({x[0], x[1], x[2], x[3]});
  q.minY = std::min({y[0], y[1], y[2], y[3]}), q.maxY = std::max({y[0], y[1], y[2], y[3]});
  std::copy(x, x + 4, q.x);
  std::copy(y, y + 4, q.y);
  // Not numbers or out of any useful range: the quad is left as it is and hides nothing.
  if (!(q.maxX - q.minX < 1e7f) || !(q.maxY - q.minY < 1e7f) || !(std::fabs(q.minX) < 1e7f) ||
      !(std::fabs(q.minY) < 1e7f))
    return;
  q.cores = core != nullptr ? std::min(core->count, 3) : 0;
  for (int r = 0; r < q.cores; ++r) {
    // The quad is a parallelogram: a point at fractions (s, t) of the texture lies at
    // corner 0 + s (corner 1 - corner 0) + t (corner 3 - corner 0).
    const CoreRect& c = core->rects[r];
    const float s[4] = {c.left, c.right, c.right, c.left};
    const float t[4] = {c.top, c.top, c.bottom, c.bottom};
    for (int i = 0; i < 4; ++i) {
      q.cx[r][i] = x[0] + (x[1] - x[0]) * s[i] + (x[3] - x[0]) * t[i];
      q.cy[r][i] = y[0] + (y[1] - y[0]) * s[i] + (y[3] - y[0]) * t[i];
    }
  }
  g_quads.push_back(q);
}

bool BatchOcclusionAllowed() {
  if (g_ActiveUserShaderM != -1) return false;
  const auto rs = [](eRenderState s) { return g_States.GetRenderState(s); };
  if (rs(eRS_ZEnable) != 0 || rs(eRS_StencilEnable) != 0 || (rs(eRS_ColorWriteEnable) & 15u) != 15u) return false;
  if (rs(eRS_AlphaTestEnable) != 0 && rs(eRS_AlphaRef) >= 255) return false;
  if (rs(eRS_AlphaBlendEnable) != 0) {
    const uint32_t srcA = rs(eRS_SrcBlendAlpha), dstA = rs(eRS_DestBlendAlpha);
    if (rs(eRS_SrcBlend) != 5 || rs(eRS_DestBlend) != 6 || (srcA != 5 && srcA != 2) || (dstA != 6 && dstA != 2))
      return false;
  }
  if (g_States.GetSamplerState(0, eSS_MipEnable) == static_cast<uint32_t>(eMipEnable_On)) return false;
  if (g_States.GetSamplerState(0, eSS_MinFilter) == 2 || g_States.GetSamplerState(0, eSS_MagFilter) == 2)
    return false;
  const float* m = m_CurrentMatrix[eMatrix_WorldViewProjection].m;
  return m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
}

void BatchOcclusion_Open(bool allowed) {
  g_quads.clear();
  g_batchAllowed = allowed;
}

void BatchOcclusion_Truncate(int count) {
  while (!g_quads.empty() && g_quads.back().first + kQuadVertices > count) g_quads.pop_back();
}

void BatchOcclusion_Clear() {
  g_quads.clear();
  g_batchAllowed = false;
}

int BatchOcclusion_Cull(unsigned char* vertices, int count) {
  BatchOcclusion_Truncate(count);
  if (!g_batchAllowed || g_quads.size() < kFewestQuads || !SameDepth(vertices)) {
    BatchOcclusion_Clear();
    return count;
  }
  float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (const QuadRecord& q : g_quads)
    minX = std::min(minX, q.minX), minY = std::min(minY, q.minY), maxX = std::max(maxX, q.maxX),
    maxY = std::max(maxY, q.maxY);
  Grid g{};
  g.cell = kCell;
  while ((maxX - minX) / g.cell + 3.0f > kMostCells || (maxY - minY) / g.cell + 3.0f > kMostCells) g.cell *= 2.0f;
  g.perCell = 1.0f / g.cell;
  // One spare cell on every side keeps a quad's widened extent inside the grid.
  g.ox = minX - g.cell, g.oy = minY - g.cell;
  g.cols = static_cast<int>((maxX - g.ox) / g.cell) + 2;
  g.rows = static_cast<int>((maxY - g.oy) / g.cell) + 2;
  g.words = (g.cols + 63) / 64;
  g_bits.assign(static_cast<size_t>(g.rows) * static_cast<size_t>(g.words), 0);
  g_hidden.assign(g_quads.size(), 0);
  // A quad's extent is widened a little: the rasteriser snaps corners to a fraction of a pixel.
  const float margin = g.cell / 16.0f;
  size_t hidden = 0;
  for (size_t k = g_quads.size(); k-- > 0;) {
    const QuadRecord& q = g_quads[k];
    const bool covered = QuadCovered(g, q, margin);
    if (covered) {
      g_hidden[k] = 1;
      ++hidden;
    } else {
      for (int r = 0; r < q.cores; ++r) MarkCore(g, Outline(q.cx[r], q.cy[r]));
    }
  }
  if (hidden == 0) {
    BatchOcclusion_Clear();
    return count;
  }
  // Moves the kept vertices down over the hidden quads, in order.
  const size_t size = sizeof(SVertex);
  int write = 0, read = 0;
  const auto keep = [&](int from, int to) {
    if (to <= from) return;
    if (write != from)
      std::memmove(vertices + static_cast<size_t>(write) * size, vertices + static_cast<size_t>(from) * size,
                   static_cast<size_t>(to - from) * size);
    write += to - from;
  };
  for (size_t k = 0; k < g_quads.size(); ++k) {
    const int first = g_quads[k].first;
    keep(read, first);
    if (g_hidden[k] == 0) keep(first, first + kQuadVertices);
    read = first + kQuadVertices;
  }
  keep(read, count);
  BatchOcclusion_Clear();
  return write;
}
