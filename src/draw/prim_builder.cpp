/*
 * An immediate-mode primitive builder held in globals. Begin resolves the texture and sets the
 * per-kind vertex limit, the vertex functions append to g_prim_v, and End hands the array to
 * g_pRecorder when one is set, otherwise to g_PrimBatchSink. When the array reaches the limit it
 * is submitted early and restarted with the vertices a strip or fan continues from, so one long
 * primitive goes out in several pieces. Draw-colour vertices have colour bit 0 cleared and
 * own-colour vertices have it set, which lets a recording tell them apart when it recolours. The
 * shapes are built from these same calls inside a ShapeScope.
 */
#include "draw/prim_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw/graphics_recorder.h"
#include "gfx/color_word.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_flush.h"
#include "gfx/render_setters.h"
#include "gfx/texture.h"
#include "gfx/texture_handle.h"
#include "gfx/texture_table.h"

int prim_kind = 0;
int prim_numb = 0;
int prim_tex = -1;
namespace prim3d {
QJTPageEntry* g_pPrimTPE = nullptr;
float g_PrimTexturewidth = 0.0f;
float g_PrimTextureheight = 0.0f;
}  // namespace prim3d
using prim3d::g_pPrimTPE;
using prim3d::g_PrimTexturewidth;
using prim3d::g_PrimTextureheight;
int g_CurrMaxPBVerts = 1000;
SVertexNormal_Float g_prim_v[kPrimBuilderVertices] = {};
GraphicsRecorder* g_pRecorder = nullptr;
PrimBatchSink g_PrimBatchSink = PrimBatchSink_Batch;
// The limit per primitive kind. The triangle list (kind 4) gets 999, which is 333 whole triangles,
// so an overflow never splits a triangle. Kinds 0 and 7 get no limit.
const int sg_nMaxVertsOfKind[8] = {0, 1000, 1000, 1000, 999, 1000, 1000, 0};

// Restores every builder global, including the sink and the recorder, to its starting value.
void ResetPrimBuilder() {
  prim_kind = 0;
  prim_numb = 0;
  prim_tex = -1;
  g_pPrimTPE = nullptr;
  g_PrimTexturewidth = g_PrimTextureheight = 0.0f;
  g_CurrMaxPBVerts = 1000;
  g_pRecorder = nullptr;
  g_PrimBatchSink = PrimBatchSink_Batch;
}

// A slot of -1 means untextured. The n vertices are copied into the space AllocVerts returns, and
// nothing is copied when it returns null.
void PrimBatchSink_Batch(int kind, int textureSlot, int n, const SVertexNormal_Float* v) {
  Texture* texture = textureSlot >= 0 ? GR_Texture_Get_Surface(textureSlot) : nullptr;
  void* out = Graphics::AllocVerts(kind, texture, VERTEX_FORMAT_NORMAL, n);
  if (out != nullptr) std::memcpy(out, v, sizeof(SVertexNormal_Float) * static_cast<size_t>(n));
}

namespace {
bool Submittable(int kind) { return kind >= PRIMITIVE_POINT_LIST && kind <= PRIMITIVE_TRIANGLE_FAN; }

void Submit(int kind, int n, const SVertexNormal_Float* v) {
  // Kinds outside point list..triangle fan, and empty arrays, are dropped without reaching the
  // recorder or the sink.
  if (!Submittable(kind) || n <= 0) return;
  if (g_pRecorder != nullptr) {
    g_pRecorder->AddPrims(kind, n, v);
    return;
  }
  g_PrimBatchSink(kind, prim_tex, n, v);
}

// Submits a full array and restarts it with what a strip or fan continues from.
void HandleOverflow() {
  // The centre and last vertices are taken before Submit so the restart can reuse them. For a fan
  // of 1000 vertices, all 1000 go out and the array restarts as the centre plus vertex 999, so the
  // next vertex closes the following triangle. A strip keeps its last two vertices, a line strip
  // its last one, and lists restart empty.
  const int n = prim_numb;
  const SVertexNormal_Float centre = g_prim_v[0];
  const SVertexNormal_Float beforeLast = n >= 2 ? g_prim_v[n - 2] : g_prim_v[0];
  const SVertexNormal_Float last = n >= 1 ? g_prim_v[n - 1] : g_prim_v[0];
  Submit(prim_kind, n, g_prim_v);
  switch (prim_kind) {
    case PRIMITIVE_LINE_STRIP:
      g_prim_v[0] = last;
      prim_numb = 1;
      break;
    case PRIMITIVE_TRIANGLE_FAN:
      g_prim_v[0] = centre;
      g_prim_v[1] = last;
      prim_numb = 2;
      break;
    case PRIMITIVE_TRIANGLE_STRIP:
      g_prim_v[0] = beforeLast;
      g_prim_v[1] = last;
      prim_numb = 2;
      break;
    default:
      prim_numb = 0;
      break;
  }
}

uint32_t OwnColour(int colour, float alpha) {
  // Keeps the low 24 bits with bit 0 forced on, so 0x123456 becomes 0x123457, and puts the
  // converted alpha in the top byte.
  return ((static_cast<uint32_t>(colour) | 1u) & 0xFFFFFFu) | static_cast<uint32_t>(ConvertAlpha(alpha)) << 24;
}
// The current draw colour and its alpha, with bit 0 cleared.
uint32_t DrawColour() { return Draw_Color & 0xFFFFFFFEu; }

// Maps 0..1 coordinates into the page entry's crop rectangle on its page. For an entry at x 64
// with crop width 32 on a 256-wide page, u 0.5 becomes (64+16)/256 = 0.3125. A slot texture, or no
// texture, leaves the coordinates unchanged.
void MapUV(float& u, float& v) {
  if (g_pPrimTPE == nullptr) return;
  u = (static_cast<float>(g_pPrimTPE->x) + static_cast<float>(g_pPrimTPE->CropWidth) * u) / g_PrimTexturewidth;
  v = (static_cast<float>(g_pPrimTPE->y) + static_cast<float>(g_pPrimTPE->CropHeight) * v) / g_PrimTextureheight;
}

void Add(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float u, float v) {
  // A kind without a limit (0, 7 and others) keeps overwriting its first vertex and submits nothing.
  if (prim_numb >= g_CurrMaxPBVerts) HandleOverflow();
  // Keeps the write inside g_prim_v when the limit would let the count reach its capacity.
  if (prim_numb >= kPrimBuilderVertices) prim_numb = 0;
  g_prim_v[prim_numb++] = {x, y, z, nx, ny, nz, colour, u, v};
}

void AddTextured(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float u, float v) {
  MapUV(u, v);
  Add(x, y, z, nx, ny, nz, colour, u, v);
}
}  // namespace

void GR_3D_Primitive_Begin(int kind, int64_t texture) {
  // Every Begin clears the count and the texture state from the previous primitive. A slot texture
  // leaves g_pPrimTPE null, so its coordinates are not mapped.
  prim_numb = 0;
  prim_kind = kind;
  prim_tex = -1;
  g_pPrimTPE = nullptr;
  // A value that names neither a slot in use nor a live page entry is no texture.
  const TextureHandle handle = texture == -1 ? TextureHandle{} : ResolveTextureHandle(texture);
  if (handle.IsSlot()) {
    prim_tex = handle.slot;
  } else if (handle.IsEntry()) {
    g_pPrimTPE = handle.entry;
    prim_tex = handle.entry->tp;
    const Texture* page = GR_Texture_Exists(prim_tex) ? GR_Texture_Get_Surface(prim_tex) : nullptr;
    g_PrimTexturewidth = page != nullptr ? static_cast<float>(page->width) : 0.0f;
    g_PrimTextureheight = page != nullptr ? static_cast<float>(page->height) : 0.0f;
    // An entry on a page that is not there maps its coordinates as they are.
    if (page == nullptr) {
      g_pPrimTPE = nullptr;
      prim_tex = -1;
    }
  }
  // Kinds outside 0..7 get limit 0.
  g_CurrMaxPBVerts = kind >= 0 && kind < 8 ? sg_nMaxVertsOfKind[kind] : 0;
}

// Submits whatever has gathered since Begin or since the last overflow; prim_numb is left as it
// is.
void GR_3D_Primitive_End() { Submit(prim_kind, prim_numb, g_prim_v); }

// Untextured vertices store u and v as 0, and the vertices without a normal store a zero normal.
void GR_3D_Vertex(float x, float y, float z) { Add(x, y, z, 0, 0, 0, DrawColour(), 0, 0); }
void GR_3D_Vertex_Color(float x, float y, float z, int colour, float alpha) {
  Add(x, y, z, 0, 0, 0, OwnColour(colour, alpha), 0, 0);
}
void GR_3D_Vertex_Texture(float x, float y, float z, float u, float v) {
  AddTextured(x, y, z, 0, 0, 0, DrawColour(), u, v);
}
void GR_3D_Vertex_Texture_Color(float x, float y, float z, float u, float v, int colour, float alpha) {
  AddTextured(x, y, z, 0, 0, 0, OwnColour(colour, alpha), u, v);
}
void GR_3D_Vertex_N(float x, float y, float z, float nx, float ny, float nz) {
  Add(x, y, z, nx, ny, nz, DrawColour(), 0, 0);
}
void GR_3D_Vertex_N_Color(float x, float y, float z, float nx, float ny, float nz, int colour, float alpha) {
  Add(x, y, z, nx, ny, nz, OwnColour(colour, alpha), 0, 0);
}
void GR_3D_Vertex_N_Texture(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
  AddTextured(x, y, z, nx, ny, nz, DrawColour(), u, v);
}
void GR_3D_Vertex_N_Texture_Color(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                  int colour, float alpha) {
  AddTextured(x, y, z, nx, ny, nz, OwnColour(colour, alpha), u, v);
}

// -- shapes ------------------------------------------------------------------------------------------------

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

// Flush, texture repeat on for the shape's own vertices, flush again, repeat restored.
class ShapeScope {
 public:
  // The first flush sends earlier batched vertices out under the old repeat setting. The
  // destructor flushes the shape's own vertices while repeat is still on, then restores the
  // setting.
  ShapeScope() : repeat_(GR_D3D_Get_Texture_Repeat()) {
    Graphics::Flush();
    GR_D3D_Set_Texture_Repeat(true);
  }
  ~ShapeScope() {
    Graphics::Flush();
    GR_D3D_Set_Texture_Repeat(repeat_);
  }
  ShapeScope(const ShapeScope&) = delete;
  ShapeScope& operator=(const ShapeScope&) = delete;

 private:
  bool repeat_;
};

// Opens a shape's primitive with the limit 1000 (the block's list keeps its own 999).
void Open(int kind, int64_t texture) {
  GR_3D_Primitive_Begin(kind, texture);
  // A shape's fans and strips get 1000 whatever the kind table says.
  if (kind != PRIMITIVE_TRIANGLE_LIST) g_CurrMaxPBVerts = 1000;
}

void V(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
  GR_3D_Vertex_N_Texture(x, y, z, nx, ny, nz, u, v);
}

// For example, 1 becomes 3 and 500 becomes 128.
int ClampSteps(int steps) { return std::clamp(steps, 3, 128); }

// The rim of an elliptic cylinder or cone: centre, radii and the cosine and sine of step i of n.
struct Rim {
  // Step n gives the same point as step 0, so loops running 0..n close the rim. A negative radius,
  // from x2 < x1, only mirrors the rim.
  Rim(float x1, float y1, float x2, float y2, int n)
      : cx((x1 + x2) / 2), cy((y1 + y2) / 2), rx((x2 - x1) / 2), ry((y2 - y1) / 2), n(n) {}
  float C(int i) const { return std::cos(static_cast<float>(i) * kTwoPi / static_cast<float>(n)); }
  float S(int i) const { return std::sin(static_cast<float>(i) * kTwoPi / static_cast<float>(n)); }
  float X(int i) const { return cx + C(i) * rx; }
  float Y(int i) const { return cy + S(i) * ry; }
  float cx, cy, rx, ry;
  int n;
};

// The bottom cap at z1, facing down: the centre, then the rim from n back to 0.
void BottomCap(const Rim& rim, float z1, int64_t texture) {
  Open(PRIMITIVE_TRIANGLE_FAN, texture);
  V(rim.cx, rim.cy, z1, 0, 0, -1, 0, 0);
  // The rim runs backwards here, reversing the winding so the cap faces -z.
  for (int i = rim.n; i >= 0; --i) V(rim.X(i), rim.Y(i), z1, 0, 0, -1, 0, 0);
  GR_3D_Primitive_End();
}
}  // namespace

void GR_3D_Draw_Block(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                      float vrepeat) {
  ShapeScope scope;
  const float H = hrepeat, Vr = vrepeat;
  // 36 vertices, six faces of two triangles each, stay under the 999 limit, so the list never
  // overflows. u runs to hrepeat and v to vrepeat.
  Open(PRIMITIVE_TRIANGLE_LIST, texture);
  // z = z1, facing -z.
  V(x1, y1, z1, 0, 0, -1, 0, 0), V(x1, y2, z1, 0, 0, -1, 0, Vr), V(x2, y2, z1, 0, 0, -1, H, Vr);
  V(x2, y2, z1, 0, 0, -1, H, Vr), V(x2, y1, z1, 0, 0, -1, H, 0), V(x1, y1, z1, 0, 0, -1, 0, 0);
  // z = z2, facing +z.
  V(x1, y1, z2, 0, 0, 1, 0, 0), V(x2, y1, z2, 0, 0, 1, H, 0), V(x2, y2, z2, 0, 0, 1, H, Vr);
  V(x2, y2, z2, 0, 0, 1, H, Vr), V(x1, y2, z2, 0, 0, 1, 0, Vr), V(x1, y1, z2, 0, 0, 1, 0, 0);
  // y = y2, facing +y.
  V(x1, y2, z1, 0, 1, 0, 0, 0), V(x1, y2, z2, 0, 1, 0, 0, Vr), V(x2, y2, z2, 0, 1, 0, H, Vr);
  V(x2, y2, z2, 0, 1, 0, H, Vr), V(x2, y2, z1, 0, 1, 0, H, 0), V(x1, y2, z1, 0, 1, 0, 0, 0);
  // x = x2, facing +x.
  V(x2, y2, z1, 1, 0, 0, 0, 0), V(x2, y2, z2, 1, 0, 0, 0, Vr), V(x2, y1, z2, 1, 0, 0, H, Vr);
  V(x2, y1, z2, 1, 0, 0, H, Vr), V(x2, y1, z1, 1, 0, 0, H, 0), V(x2, y2, z1, 1, 0, 0, 0, 0);
  // y = y1, facing -y.
  V(x2, y1, z1, 0, -1, 0, 0, 0), V(x2, y1, z2, 0, -1, 0, 0, Vr), V(x1, y1, z2, 0, -1, 0, H, Vr);
  V(x1, y1, z2, 0, -1, 0, H, Vr), V(x1, y1, z1, 0, -1, 0, H, 0), V(x2, y1, z1, 0, -1, 0, 0, 0);
  // x = x1, facing -x.
  V(x1, y1, z1, -1, 0, 0, 0, 0), V(x1, y1, z2, -1, 0, 0, 0, Vr), V(x1, y2, z2, -1, 0, 0, H, Vr);
  V(x1, y2, z2, -1, 0, 0, H, Vr), V(x1, y2, z1, -1, 0, 0, H, 0), V(x1, y1, z1, -1, 0, 0, 0, 0);
  GR_3D_Primitive_End();
}

void GR_3D_Draw_Cylinder(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture,
                         float hrepeat, float vrepeat, bool closed, int steps) {
  ShapeScope scope;
  const Rim rim(x1, y1, x2, y2, ClampSteps(steps));
  const int n = rim.n;
  // The top cap gives every vertex u 0 and v vrepeat. The order is top cap, side strip, then
  // bottom cap.
  if (closed) {
    Open(PRIMITIVE_TRIANGLE_FAN, texture);
    V(rim.cx, rim.cy, z2, 0, 0, 1, 0, vrepeat);
    for (int i = 0; i <= n; ++i) V(rim.X(i), rim.Y(i), z2, 0, 0, 1, 0, vrepeat);
    GR_3D_Primitive_End();
  }
  Open(PRIMITIVE_TRIANGLE_STRIP, texture);
  for (int i = 0; i <= n; ++i) {
    const float u = static_cast<float>(i) * hrepeat / static_cast<float>(n);
    // The side normals are the unit (cos, sin) of the step, not scaled by the radii.
    V(rim.X(i), rim.Y(i), z2, rim.C(i), rim.S(i), 0, u, vrepeat);
    V(rim.X(i), rim.Y(i), z1, rim.C(i), rim.S(i), 0, u, 0);
  }
  GR_3D_Primitive_End();
  if (closed) BottomCap(rim, z1, texture);
}

void GR_3D_Draw_Cone(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                     float vrepeat, bool closed, int steps) {
  ShapeScope scope;
  const Rim rim(x1, y1, x2, y2, ClampSteps(steps));
  const int n = rim.n;
  Open(PRIMITIVE_TRIANGLE_STRIP, texture);
  for (int i = 0; i <= n; ++i) {
    const float u = static_cast<float>(i) * hrepeat / static_cast<float>(n);
    // The apex is repeated at every step with the rim's u, so the texture fans out over the side.
    V(rim.cx, rim.cy, z2, 0, 0, 1, u, vrepeat);
    V(rim.X(i), rim.Y(i), z1, rim.C(i), rim.S(i), 0, u, 0);
  }
  GR_3D_Primitive_End();
  if (closed) BottomCap(rim, z1, texture);
}

void GR_3D_Draw_Ellipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture,
                          float hrepeat, float vrepeat, int steps) {
  ShapeScope scope;
  const int n = ClampSteps(steps);
  // For example, 24 steps give 12 bands, each a strip of 50 vertices. The largest strip, 2*129 =
  // 258 vertices, stays under the limit.
  const int bands = (n + 1) / 2;
  const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, cz = (z1 + z2) / 2;
  const float rx = (x2 - x1) / 2, ry = (y2 - y1) / 2, rz = (z2 - z1) / 2;
  for (int j = 0; j < bands; ++j) {
    const float p = static_cast<float>(j) * kPi / static_cast<float>(bands);
    const float q = static_cast<float>(j + 1) * kPi / static_cast<float>(bands);
    Open(PRIMITIVE_TRIANGLE_STRIP, texture);
    for (int k = 0; k <= n; ++k) {
      const float a = static_cast<float>(k) * kTwoPi / static_cast<float>(n);
      const float ca = std::cos(a), sa = std::sin(a);
      const float u = static_cast<float>(k) * hrepeat / static_cast<float>(n);
      for (int half = 0; half < 2; ++half) {
        const float polar = half == 0 ? p : q;
        const float sp = std::sin(polar), cp = std::cos(polar);
        const float v = static_cast<float>(j + half) * vrepeat / static_cast<float>(bands);
        // Polar angle 0 gives cp 1, so the first band starts at z2 with v 0.
        V(cx + rx * sp * ca, cy + ry * sp * sa, cz + rz * cp, sp * ca, sp * sa, cp, u, v);
      }
    }
    GR_3D_Primitive_End();
  }
}

void GR_3D_Draw_Wall(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                     float vrepeat) {
  ShapeScope scope;
  const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  if (!(length != 0.0f)) return;  // zero or not a number
  // The horizontal perpendicular of the wall's base. For x2 > x1 with y1 == y2, the normal is (0,
  // -1, 0).
  const float nx = (y2 - y1) / length, ny = -(x2 - x1) / length;
  Open(PRIMITIVE_TRIANGLE_FAN, texture);
  V(x1, y1, z1, nx, ny, 0, 0, 0);
  V(x2, y2, z1, nx, ny, 0, hrepeat, 0);
  V(x2, y2, z2, nx, ny, 0, hrepeat, vrepeat);
  V(x1, y1, z2, nx, ny, 0, 0, vrepeat);
  GR_3D_Primitive_End();
}

void GR_3D_Draw_Floor(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                      float vrepeat) {
  ShapeScope scope;
  // Length is measured in x and z, so a floor with x1 == x2 and z1 == z2 draws nothing even if y
  // differs.
  const float length = std::sqrt((x2 - x1) * (x2 - x1) + (z2 - z1) * (z2 - z1));
  if (!(length != 0.0f)) return;
  // A flat floor (z1 == z2) with x2 > x1 gets the normal (0, 0, 1).
  const float nx = -(z2 - z1) / length, nz = (x2 - x1) / length;
  Open(PRIMITIVE_TRIANGLE_FAN, texture);
  V(x1, y1, z1, nx, 0, nz, 0, 0);
  V(x1, y2, z1, nx, 0, nz, 0, vrepeat);
  V(x2, y2, z2, nx, 0, nz, hrepeat, vrepeat);
  V(x2, y1, z2, nx, 0, nz, hrepeat, 0);
  GR_3D_Primitive_End();
}
