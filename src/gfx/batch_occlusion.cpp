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

// The records of the held batches, oldest first, then those of the open batch (from g_openFirst on);
// g_heldFirst holds where each held batch's records begin. A record's `first` counts in its own batch.
std::vector<QuadRecord> g_quads;
std::vector<size_t> g_heldFirst;
size_t g_openFirst = 0;
std::vector<uint64_t> g_bits;
std::vector<uint8_t> g_hidden;
// The spans of one core rectangle's lines (MarkCore), with room for the spare lanes of a group.
std::vector<float> g_lineLo, g_lineHi;
bool g_batchAllowed = false;

struct Grid {
  float ox, oy, cell, perCell;  // perCell = 1 / cell, exact (the cell is a power of two)
  int cols, rows, words;
  bool nearOrigin;  // every coordinate small enough that rounding stays far within the margin
  uint64_t* Row(int y) { return g_bits.data() + static_cast<size_t>(y) * static_cast<size_t>(words); }
  int CellX(float x) const { return static_cast<int>(std::floor((x - ox) * perCell)); }
  int CellY(float y) const { return static_cast<int>(std::floor((y - oy) * perCell)); }
};

// The bits of a word from bit a & 63 up, and up to bit b & 63.
uint64_t From(int a) { return ~uint64_t{0} << (a & 63); }
uint64_t UpTo(int b) { return ~uint64_t{0} >> (63 - (b & 63)); }

// Whether cells a..b (inclusive) of the row are all marked.
bool AllSet(const uint64_t* row, int a, int b) {
  const int wa = a >> 6, wb = b >> 6;
  if (wa == wb) {
    const uint64_t m = From(a) & UpTo(b);
    return (row[wa] & m) == m;
  }
  if ((row[wa] & From(a)) != From(a)) return false;
  for (int w = wa + 1; w < wb; ++w)
    if (row[w] != ~uint64_t{0}) return false;
  return (row[wb] & UpTo(b)) == UpTo(b);
}

// Marks cells a..b (inclusive) of the row.
void SetRange(uint64_t* row, int a, int b) {
  const int wa = a >> 6, wb = b >> 6;
  if (wa == wb) {
    row[wa] |= From(a) & UpTo(b);
    return;
  }
  row[wa] |= From(a);
  for (int w = wa + 1; w < wb; ++w) row[w] = ~uint64_t{0};
  row[wb] |= UpTo(b);
}

// Lines and bands are measured several at a time, one a lane (eight in the wide registers where the
// processor has them, else four), with the same single-precision operations as one at a time, so with the
// same results.
// The helpers are always inlined: no vector crosses a call, so the note about the wide registers' calling
// convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#define MX_LANES_INLINE inline __attribute__((always_inline))
typedef float Floats8 __attribute__((vector_size(32)));
typedef int32_t Ints8 __attribute__((vector_size(32)));
typedef uint32_t Words8 __attribute__((vector_size(32)));
typedef float Floats4 __attribute__((vector_size(16)));
typedef int32_t Ints4 __attribute__((vector_size(16)));
typedef uint32_t Words4 __attribute__((vector_size(16)));

template <typename F, typename I, typename W, int N>
struct Lanes {
  static constexpr int kCount = N;
  using Floats = F;
  using Ints = I;
  using Words = W;

  static MX_LANES_INLINE Floats Splat(float v) { return Floats{} + v; }
  static MX_LANES_INLINE Floats Min(const Floats& a, const Floats& b) { return b < a ? b : a; }
  static MX_LANES_INLINE Floats Max(const Floats& a, const Floats& b) { return a < b ? b : a; }
  static MX_LANES_INLINE Floats Select(const Ints& mask, const Floats& a, const Floats& b) { return mask != 0 ? a : b; }
  // from, from + 1, ... as floats (exact: far below 2^24).
  static MX_LANES_INLINE Floats Ramp(int from) {
    Ints r{};
    for (int i = 0; i < N; ++i) r[i] = from + i;
    return __builtin_convertvector(r, Floats);
  }
  // floor and ceil, as integers, of floats of magnitude below 2^31 (the correction wraps, so that spare
  // lanes, whatever they hold, are harmless).
  static MX_LANES_INLINE Ints Floor(const Floats& v) {
    const Ints t = __builtin_convertvector(v, Ints);
    const Ints rose = __builtin_convertvector(t, Floats) > v;  // -1 where truncation went up
    return reinterpret_cast<Ints>(reinterpret_cast<Words>(t) + reinterpret_cast<Words>(rose));
  }
  static MX_LANES_INLINE Ints Ceil(const Floats& v) {
    const Ints t = __builtin_convertvector(v, Ints);
    const Ints fell = __builtin_convertvector(t, Floats) < v;  // -1 where truncation went down
    return reinterpret_cast<Ints>(reinterpret_cast<Words>(t) - reinterpret_cast<Words>(fell));
  }
};
using WideLanes = Lanes<Floats8, Ints8, Words8, 8>;
using NarrowLanes = Lanes<Floats4, Ints4, Words4, 4>;
constexpr int kMostLanes = WideLanes::kCount;

// A convex quadrilateral as its four edges, each from its upper end: the x extent on a line at height y is
// read from the edges the line meets.
struct Outline {
  float top, bottom;
  // Per edge: its heights, x at its upper end, dx/dy; a level edge gives its two ends' x range instead.
  float ylo[4], yhi[4], x[4], k[4], levelLo[4], levelHi[4];
  bool level[4];

  Outline(const float* cx, const float* cy) {
    top = std::min({cy[0], cy[1], cy[2], cy[3]});
    bottom = std::max({cy[0], cy[1], cy[2], cy[3]});
    for (int i = 0; i < 4; ++i) {
      float x0 = cx[i], y0 = cy[i], x1 = cx[(i + 1) & 3], y1 = cy[(i + 1) & 3];
      if (y1 < y0) std::swap(x0, x1), std::swap(y0, y1);
      ylo[i] = y0, yhi[i] = y1, x[i] = x0;
      k[i] = y1 > y0 ? (x1 - x0) / (y1 - y0) : 0.0f;
      level[i] = y0 == y1;
      levelLo[i] = std::min(x0, x1), levelHi[i] = std::max(x0, x1);
    }
  }
};

// The x extents on the lines at the heights y: +inf..-inf where a line misses the quadrilateral.
template <typename L>
MX_LANES_INLINE void Spans(const Outline& o, const typename L::Floats& y, typename L::Floats& lo,
                           typename L::Floats& hi) {
  using Floats = typename L::Floats;
  using Ints = typename L::Ints;
  const Floats inf = L::Splat(INFINITY), minusInf = L::Splat(-INFINITY);
  lo = inf, hi = minusInf;
  for (int i = 0; i < 4; ++i) {
    const Ints meets = (y >= o.ylo[i]) & (y <= o.yhi[i]);
    Floats a, b;
    if (o.level[i]) {
      a = L::Splat(o.levelLo[i]), b = L::Splat(o.levelHi[i]);
    } else {
      a = b = o.x[i] + (y - o.ylo[i]) * o.k[i];
    }
    lo = L::Min(lo, L::Select(meets, a, inf));
    hi = L::Max(hi, L::Select(meets, b, minusInf));
  }
}

// Marks the cells that lie wholly inside a rectangle of the core: for each band of cells, the x range
// inside it along both edges of the band holds the whole band there (it is convex). Each line between two
// bands is measured once and serves both.
template <typename L>
MX_LANES_INLINE void MarkCore(Grid& g, const Outline& o) {
  using Floats = typename L::Floats;
  using Ints = typename L::Ints;
  const int y0 = std::max(0, static_cast<int>(std::ceil((o.top - g.oy) * g.perCell)));
  const int y1 = std::min(g.rows - 1, static_cast<int>(std::floor((o.bottom - g.oy) * g.perCell)) - 1);
  if (y0 > y1) return;
  // The spans on lines y0 .. y1 + 1 (the arrays have room for the spare lanes of the last group).
  const int bands = y1 - y0 + 1;
  float* lineLo = g_lineLo.data();
  float* lineHi = g_lineHi.data();
  for (int l = 0; l <= bands; l += L::kCount) {
    Floats lo, hi;
    Spans<L>(o, g.oy + L::Ramp(y0 + l) * g.cell, lo, hi);
    std::memcpy(lineLo + l, &lo, sizeof lo);
    std::memcpy(lineHi + l, &hi, sizeof hi);
  }
  alignas(32) int32_t from[L::kCount], to[L::kCount], both[L::kCount];
  for (int b = 0; b < bands; b += L::kCount) {
    Floats lo0, lo1, hi0, hi1;
    std::memcpy(&lo0, lineLo + b, sizeof lo0), std::memcpy(&lo1, lineLo + b + 1, sizeof lo1);
    std::memcpy(&hi0, lineHi + b, sizeof hi0), std::memcpy(&hi1, lineHi + b + 1, sizeof hi1);
    // Both lines meet the rectangle, then the band's cells between the inner ends.
    const Ints meet = (lo0 <= hi0) & (lo1 <= hi1);
    const Floats lo = L::Max(lo0, lo1), hi = L::Min(hi0, hi1);
    const Ints a = L::Ceil((lo - g.ox) * g.perCell), z = L::Floor((hi - g.ox) * g.perCell);
    std::memcpy(from, &a, sizeof a), std::memcpy(to, &z, sizeof z), std::memcpy(both, &meet, sizeof meet);
    const int n = std::min<int>(L::kCount, bands - b);
    for (int j = 0; j < n; ++j) {
      if (both[j] == 0) continue;
      const int first = std::max(0, from[j]), last = std::min(g.cols - 1, to[j] - 1);
      if (first <= last) SetRange(g.Row(y0 + b + j), first, last);
    }
  }
}

// Whether every cell the quad may touch is marked: for each band of cells, the quad's x extent between
// the band's edges widened by the margin (the spans at both edges and the corners between them), widened
// by the margin again across.
template <typename L>
MX_LANES_INLINE bool QuadCovered(Grid& g, const QuadRecord& q, float margin) {
  using Floats = typename L::Floats;
  using Ints = typename L::Ints;
  const int y0 = std::max(0, g.CellY(q.minY - margin)), y1 = std::min(g.rows - 1, g.CellY(q.maxY + margin));
  if (g.nearOrigin) {
    // The cells of the quad's corners and of its middle are ones it touches: one unmarked, the quad shows.
    const auto marked = [&g](float x, float y) {
      const int cx = g.CellX(x), cy = g.CellY(y);
      return cx < 0 || cx >= g.cols || cy < 0 || cy >= g.rows || AllSet(g.Row(cy), cx, cx);
    };
    for (int i = 0; i < 4; ++i)
      if (!marked(q.x[i], q.y[i])) return false;
    if (!marked((q.x[0] + q.x[1] + q.x[2] + q.x[3]) * 0.25f, (q.y[0] + q.y[1] + q.y[2] + q.y[3]) * 0.25f))
      return false;
    // Every cell it touches lies in its bounding box widened by the margin (twice, for the rounding of the
    // spans): all of those marked, the quad is hidden.
    const int x0 = std::max(0, g.CellX(q.minX - 2.0f * margin));
    const int x1 = std::min(g.cols - 1, g.CellX(q.maxX + 2.0f * margin));
    bool all = true;
    for (int y = y0; y <= y1 && all; ++y) all = AllSet(g.Row(y), x0, x1);
    if (all) return true;
  }
  const Outline o(q.x, q.y);
  const Floats inf = L::Splat(INFINITY), minusInf = L::Splat(-INFINITY);
  alignas(32) int32_t from[L::kCount], to[L::kCount];
  for (int y = y0; y <= y1; y += L::kCount) {
    const Floats bandTop = g.oy + L::Ramp(y) * g.cell;
    const Floats ya = L::Max(L::Splat(q.minY), bandTop - margin);
    const Floats yb = L::Min(L::Splat(q.maxY), bandTop + g.cell + margin);
    Floats lo0, hi0, lo1, hi1;
    Spans<L>(o, ya, lo0, hi0);
    Spans<L>(o, yb, lo1, hi1);
    // Where the band meets the quad, its extent at both edges and the corners between; else the whole width.
    const Ints measured = (ya <= yb) & (lo0 <= hi0) & (lo1 <= hi1);
    Floats lo = L::Min(lo0, lo1), hi = L::Max(hi0, hi1);
    for (int i = 0; i < 4; ++i) {
      const Ints between = (q.y[i] >= ya) & (q.y[i] <= yb);
      lo = L::Min(lo, L::Select(between, L::Splat(q.x[i]), inf));
      hi = L::Max(hi, L::Select(between, L::Splat(q.x[i]), minusInf));
    }
    lo = L::Select(measured, lo, L::Splat(q.minX)), hi = L::Select(measured, hi, L::Splat(q.maxX));
    const Ints a = L::Floor((lo - margin - g.ox) * g.perCell), z = L::Floor((hi + margin - g.ox) * g.perCell);
    std::memcpy(from, &a, sizeof a), std::memcpy(to, &z, sizeof z);
    const int n = std::min<int>(L::kCount, y1 - y + 1);
    for (int j = 0; j < n; ++j) {
      const int x0 = std::max(0, from[j]), x1 = std::min(g.cols - 1, to[j]);
      if (x0 <= x1 && !AllSet(g.Row(y + j), x0, x1)) return false;
    }
  }
  return true;
}

// From the last quad to the first: a quad whose cells are all marked is hidden, otherwise its core marks
// the cells inside it. Gives the number hidden.
template <typename L>
MX_LANES_INLINE size_t MarkHiddenOf(Grid& g, float margin) {
  size_t hidden = 0;
  for (size_t k = g_quads.size(); k-- > 0;) {
    const QuadRecord& q = g_quads[k];
    if (QuadCovered<L>(g, q, margin)) {
      g_hidden[k] = 1;
      ++hidden;
    } else {
      for (int r = 0; r < q.cores; ++r) MarkCore<L>(g, Outline(q.cx[r], q.cy[r]));
    }
  }
  return hidden;
}

__attribute__((target("avx2"))) size_t MarkHiddenWide(Grid& g, float margin) {
  return MarkHiddenOf<WideLanes>(g, margin);
}
size_t MarkHiddenNarrow(Grid& g, float margin) { return MarkHiddenOf<NarrowLanes>(g, margin); }

int g_lanes = 0;  // 0: the widest the processor has

size_t MarkHidden(Grid& g, float margin) {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide && g_lanes != 4 ? MarkHiddenWide(g, margin) : MarkHiddenNarrow(g, margin);
}

// The record index at which batch b's records begin (b = the held batches' count gives the open batch's,
// one more the end).
size_t FirstRecordOf(size_t b) {
  if (b < g_heldFirst.size()) return g_heldFirst[b];
  return b == g_heldFirst.size() ? g_openFirst : g_quads.size();
}

bool SameDepth(const unsigned char* const* vertices, int batches) {
  bool any = false;
  float z0 = 0.0f;
  for (int b = 0; b < batches; ++b) {
    for (size_t i = FirstRecordOf(b), end = FirstRecordOf(b + 1); i < end; ++i) {
      float z;
      std::memcpy(&z, vertices[b] + static_cast<size_t>(g_quads[i].first) * sizeof(SVertex) + 8, sizeof z);
      if (!any) z0 = z, any = true;
      if (z != z0) return false;
    }
  }
  return true;
}

// Moves the kept vertices of one batch down over its hidden quads, in order; gives the number left.
int Compact(unsigned char* vertices, int count, size_t firstRecord, size_t endRecord) {
  const size_t size = sizeof(SVertex);
  int write = 0, read = 0;
  const auto keep = [&](int from, int to) {
    if (to <= from) return;
    if (write != from)
      std::memmove(vertices + static_cast<size_t>(write) * size, vertices + static_cast<size_t>(from) * size,
                   static_cast<size_t>(to - from) * size);
    write += to - from;
  };
  for (size_t k = firstRecord; k < endRecord; ++k) {
    const int first = g_quads[k].first;
    keep(read, first);
    if (g_hidden[k] == 0) keep(first, first + kQuadVertices);
    read = first + kQuadVertices;
  }
  keep(read, count);
  return write;
}

}  // namespace

void BatchOcclusion_SetLanes(int lanes) { g_lanes = lanes == 4 ? 4 : 0; }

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
  return Graphics::TransformKeepsWAtOne();
}

void BatchOcclusion_Open(bool allowed) {
  g_quads.resize(g_openFirst);
  g_batchAllowed = allowed;
}

bool BatchOcclusion_WorthHolding() { return g_batchAllowed && g_quads.size() - g_openFirst >= kFewestQuads; }

void BatchOcclusion_Hold() {
  g_heldFirst.push_back(g_openFirst);
  g_openFirst = g_quads.size();
}

void BatchOcclusion_Truncate(int count) {
  while (g_quads.size() > g_openFirst && g_quads.back().first + kQuadVertices > count) g_quads.pop_back();
}

void BatchOcclusion_Clear() {
  g_quads.clear();
  g_heldFirst.clear();
  g_openFirst = 0;
  g_batchAllowed = false;
}

void BatchOcclusion_Cull(unsigned char* const* vertices, int* counts, int batches) {
  BatchOcclusion_Truncate(counts[batches - 1]);
  if (batches != static_cast<int>(g_heldFirst.size()) + 1 || g_quads.size() < kFewestQuads ||
      !SameDepth(vertices, batches)) {
    BatchOcclusion_Clear();
    return;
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
  g.nearOrigin = std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minY), std::fabs(maxY)}) < 65536.0f;
  g_bits.assign(static_cast<size_t>(g.rows) * static_cast<size_t>(g.words), 0);
  g_hidden.assign(g_quads.size(), 0);
  g_lineLo.resize(static_cast<size_t>(g.rows) + 2 * kMostLanes);
  g_lineHi.resize(static_cast<size_t>(g.rows) + 2 * kMostLanes);
  // A quad's extent is widened a little: the rasteriser snaps corners to a fraction of a pixel.
  const float margin = g.cell / 16.0f;
  if (MarkHidden(g, margin) != 0) {
    for (int b = 0; b < batches; ++b)
      counts[b] = Compact(vertices[b], counts[b], FirstRecordOf(b), FirstRecordOf(b + 1));
  }
  BatchOcclusion_Clear();
}
