/*
 * Builds simple 2D shapes and a script-built primitive as vertices in the shared vertex batch.
 * Every shape asks Graphics::AllocVerts for room on the solid white texture, then writes positions
 * at GR_Depth with 32-bit colour words. Draw_Color and Draw_Alpha are global state: the setters
 * change them, plain shapes use Draw_Color, and _Ext variants give their own colours the top byte
 * Draw_Alpha. GR_Draw_Circle_Precision sets g_circle_steps and fills the cosine and sine tables
 * used by ellipses and rounded rectangles. The user primitive runs in order: Begin resets it, the
 * vertex calls append to prim_v, and End copies the complete primitives into the batch.
 */
#include "gfx/shape_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "code/error.h"
#include "gfx/color_word.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_display.h"
#include "gfx/graphics_flush.h"
#include "gfx/render_region.h"
#include "gfx/render_setters.h"
#include "gfx/surface_table.h"
#include "gfx/surface_target.h"
#include "gfx/texture.h"
#include "gfx/texture_handle.h"
#include "gfx/texture_table.h"

// Starts opaque; WithAlpha copies this byte into the top of every _Ext colour.
int32_t Draw_Alpha = 255;
// Matches the precision INITIALIZE_Graphics_Draw sets, so the stored step count and the filled
// tables agree after start-up.
int32_t g_circle_steps = 24;
float g_circle_cos[kCircleTableSize];
float g_circle_sin[kCircleTableSize];

// Holds the user primitive's vertices in the textured layout; g_NumPrims is how many are filled,
// and GR_Draw_Primitive_End copies them as raw bytes.
SVertex prim_v[kMaxPrimVertices];
int32_t g_NumPrims = 0;
int32_t g_PrimType = 0;
// -1 means the primitive has no texture; GR_Draw_Primitive_End then passes a null texture to the
// batch.
int32_t g_PrimTexture = -1;
QJTPageEntry* g_pPrimTPE = nullptr;
float g_PrimTexturewidth = 0.0f;
float g_PrimTextureheight = 0.0f;

// The tables are zero-initialised globals, so until this or GR_Draw_Circle_Precision runs, every
// ellipse point collapses onto its centre.
void INITIALIZE_Graphics_Draw() { GR_Draw_Circle_Precision(24); }

namespace {
// The nudge that puts outlines on pixel rows and the fill extension of filled rectangles.
constexpr float kNudge = 0.01f;
// Filled rectangles grow by one pixel in each axis, so a fill from 0 to 9 covers ten pixel
// columns.
constexpr float kFill = 1.0f;
// The button's bevel colours carry no alpha byte; GR_Draw_Button adds Draw_Alpha through
// WithAlpha.
constexpr uint32_t kLight = 0xFFFFFF;
constexpr uint32_t kDark = 0x808080;

// Keeps the low 24 bits and replaces the top byte with Draw_Alpha; for example 0x12345678 with
// Draw_Alpha 128 gives 0x80345678.
uint32_t WithAlpha(uint32_t colour) {
  return (colour & 0xFFFFFFu) | static_cast<uint32_t>(Draw_Alpha) << 24;
}
uint32_t AlphaByte(float alpha) {
  if (std::isnan(alpha)) return 255;
  return static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
}

template <typename V>
V* Alloc(int kind, int n) {
  // The layout follows from the vertex type's size: SVertex carries u and v and gets the textured
  // format, and SVertexColour gets the colour-only format. Every caller skips its writes when this
  // returns null.
  constexpr int layout = sizeof(V) == sizeof(SVertex) ? VERTEX_FORMAT_TEXTURED : VERTEX_FORMAT_COLOUR;
  return static_cast<V*>(Graphics::AllocVerts(kind, g_SolidWhiteTexturePtr, layout, n));
}
void Put(SVertexColour& v, float x, float y, uint32_t colour) { v = {x, y, GR_Depth, colour}; }
// u and v are 0 because the batch texture is the solid white one, so every texel sampled is white
// and the vertex colour alone decides the pixel.
void Put(SVertex& v, float x, float y, uint32_t colour) { v = {x, y, GR_Depth, colour, 0.0f, 0.0f}; }

// Whole numbers get 0.01 so that the right and bottom edges do not fall between pixels.
float Past(float value) { return std::floor(value) == value ? value + 0.01f : value; }

// The Ext-form box: corners nudged for an outline, the second one extended for a fill.
void Box(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
         bool outline) {
  // An outline moves all four coordinates by 0.01. A fill extends only the second corner, even
  // when it is the smaller one. For example, x1 = 10 and x2 = 4 give x2 = 5, so the box spans 5 to
  // 10.01.
  if (outline) {
    x1 += kNudge, y1 += kNudge, x2 += kNudge, y2 += kNudge;
  } else {
    x2 += kFill, y2 += kFill;
  }
  // After sorting, c1 goes on the top-left corner and the colours run clockwise. Past keeps an
  // integer right or bottom edge such as 10 from sitting exactly between pixels by making it
  // 10.01.
  const float l = std::min(x1, x2), r = Past(std::max(x1, x2));
  const float t = std::min(y1, y2), b = Past(std::max(y1, y2));
  // The fifth vertex repeats the first. It closes the line strip. In the fan it adds only a
  // triangle of zero area, because it coincides with the fan's hub vertex.
  SVertex* v = Alloc<SVertex>(outline ? PRIMITIVE_LINE_STRIP : PRIMITIVE_TRIANGLE_FAN, 5);
  if (v == nullptr) return;
  Put(v[0], l, t, c1);
  Put(v[1], r, t, c2);
  Put(v[2], r, b, c3);
  Put(v[3], l, b, c4);
  Put(v[4], l, t, c1);
}

// Six vertices of two triangles over (l, t)-(r, b) in one colour.
void FilledQuad(float l, float t, float r, float b, uint32_t colour) {
  // A triangle list repeats the shared corners (r, b) and (l, t), so this quad takes six vertices,
  // not four.
  SVertex* v = Alloc<SVertex>(PRIMITIVE_TRIANGLE_LIST, 6);
  if (v == nullptr) return;
  Put(v[0], l, t, colour);
  Put(v[1], r, t, colour);
  Put(v[2], r, b, colour);
  Put(v[3], r, b, colour);
  Put(v[4], l, b, colour);
  Put(v[5], l, t, colour);
}

void Triangle(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
              uint32_t c3, bool outline) {
  // An outline needs a fourth vertex back at the first point to close the strip. Both forms are
  // nudged so that they line up with the other nudged shapes.
  SVertex* v = Alloc<SVertex>(outline ? PRIMITIVE_LINE_STRIP : PRIMITIVE_TRIANGLE_LIST, outline ? 4 : 3);
  if (v == nullptr) return;
  Put(v[0], x1 + kNudge, y1 + kNudge, c1);
  Put(v[1], x2 + kNudge, y2 + kNudge, c2);
  Put(v[2], x3 + kNudge, y3 + kNudge, c3);
  if (outline) Put(v[3], x1 + kNudge, y1 + kNudge, c1);
}

void Line(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2) {
  // Uses the colour-only layout; each line is one pair in a line list, and its colour is
  // interpolated from c1 to c2.
  SVertexColour* v = Alloc<SVertexColour>(PRIMITIVE_LINE_LIST, 2);
  if (v == nullptr) return;
  Put(v[0], x1 + kNudge, y1 + kNudge, c1);
  Put(v[1], x2 + kNudge, y2 + kNudge, c2);
}

// (a, b) is the direction scaled to half the width, and (-b, a) is its perpendicular. For
// (0,0)-(10,0) with width 4: a = 2 and b = 0, so the corners are (0,2), (10,2), (10,-2) and
// (0,-2), each plus the nudge.
void WideLine(float x1, float y1, float x2, float y2, float width, uint32_t c1, uint32_t c2) {
  const float dx = x2 - x1, dy = y2 - y1;
  const float length = std::sqrt(dx * dx + dy * dy);
  // A zero length would divide by zero below. A NaN length passes the first test, because NaN != 0
  // is true, so isnan catches it.
  if (!(length != 0.0f) || std::isnan(length)) return;
  const float a = dx * width / (2.0f * length), b = dy * width / (2.0f * length);
  SVertexColour* v = Alloc<SVertexColour>(PRIMITIVE_TRIANGLE_FAN, 4);
  if (v == nullptr) return;
  Put(v[0], x1 - b + kNudge, y1 + a + kNudge, c1);
  Put(v[1], x2 - b + kNudge, y2 + a + kNudge, c2);
  Put(v[2], x2 + b + kNudge, y2 - a + kNudge, c2);
  Put(v[3], x1 + b + kNudge, y1 - a + kNudge, c1);
}

// Writes n + 1 entries, so index n holds angle 2π and repeats index 0; this needs n <= 64 for the
// 65-entry tables. For n = 4 the angles are 0, π/2, π, 3π/2 and 2π.
void FillCircleTables(int n) {
  constexpr float kPi = 3.1415927f;
  for (int i = 0; i <= n; ++i) {
    const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
    g_circle_cos[i] = std::cos(angle);
    g_circle_sin[i] = std::sin(angle);
  }
}
}  // namespace

// -- state -------------------------------------------------------------------------------------------------

void QJZSL_draw_set_colour(int colour) { Draw_Color = WithAlpha(static_cast<uint32_t>(colour)); }

// Reapplies the new byte to the current Draw_Color, so the RGB part stays as it was.
void QJZSL_draw_set_alpha(float alpha) {
  Draw_Alpha = static_cast<int32_t>(AlphaByte(alpha));
  Draw_Color = WithAlpha(Draw_Color);
}

// Also updates Draw_Alpha, so later _Ext colours use the same alpha as this colour.
void GR_Draw_Set_Color4(int p, int q, int r, float alpha) {
  Draw_Alpha = static_cast<int32_t>(AlphaByte(alpha));
  Draw_Color = GR_RGBA_To_D3DColor(p, q, r, Draw_Alpha);
}
// Keeps the current Draw_Alpha as the colour's alpha byte.
void GR_Draw_Set_Color3(int p, int q, int r) { Draw_Color = GR_RGBA_To_D3DColor(p, q, r, Draw_Alpha); }
uint32_t GR_Draw_Get_Color() { return Draw_Color; }
// The getters read the bytes at 16-23, 8-15 and 0-7 of Draw_Color.
int GR_Draw_Get_Color_Red() { return static_cast<int>((Draw_Color >> 16) & 0xFF); }
int GR_Draw_Get_Color_Green() { return static_cast<int>((Draw_Color >> 8) & 0xFF); }
int GR_Draw_Get_Color_Blue() { return static_cast<int>(Draw_Color & 0xFF); }
uint32_t GR_Draw_Get_D3DColor() { return Draw_Color; }
// Each channel is masked to its low 8 bits, so r = 300 gives 44. r goes in bits 0-7 and b in bits
// 16-23, and no alpha byte is set.
uint32_t GR_Draw_Create_Color(int r, int g, int b) {
  return (static_cast<uint32_t>(r) & 0xFF) | (static_cast<uint32_t>(g) & 0xFF) << 8 |
         (static_cast<uint32_t>(b) & 0xFF) << 16;
}

// Examples: 2 gives 4, 30 gives 28, 64 stays 64 and 100 gives 64. A multiple of 4 lets
// _Draw_RoundRect split the table into four equal quarter arcs at whole indices.
void GR_Draw_Circle_Precision(int n) {
  if (n < 4) n = 4;
  n = n > 64 ? 64 : (n & ~3);
  g_circle_steps = n;
  FillCircleTables(n);
}
int GR_Draw_Get_Circle_Precision() { return g_circle_steps; }

// -- clears ------------------------------------------------------------------------------------------------

void GR_Draw_Clear(uint32_t colour) {
  // Flushing first makes shapes already in the batch draw before the clear covers them.
  Graphics::Flush();
  // A surface whose texture is larger than the surface: the clear also takes the one-pixel margin beyond the
  // surface's area, inside the viewport of the surface's own size.
  const RSurface* s = currenttargets[0] != -1 ? GR_Surface_Get(currenttargets[0]) : nullptr;
  const Texture* t = s != nullptr ? GR_Texture_Get_Surface(s->texture) : nullptr;
  if (t != nullptr && g_ViewPortX == 0 && g_ViewPortY == 0 && g_ViewPortW == s->width && g_ViewPortH == s->height &&
      (t->width != s->width || t->height != s->height)) {
    const int x = g_ViewPortX, y = g_ViewPortY, w = g_ViewPortW, h = g_ViewPortH;
    // Example: a 100 x 100 surface on a 128 x 128 texture gets a 101 x 101 viewport for the clear.
    // The min with the texture size keeps the viewport inside the texture.
    GR_D3D_Set_View_Port(0, 0, std::min(s->width + 1, t->width), std::min(s->height + 1, t->height));
    Graphics::Clear(colour, 1.0f, 0, 7);
    // Restores the viewport read above, so callers see the same viewport after the clear.
    GR_D3D_Set_View_Port(x, y, w, h);
    return;
  }
  Graphics::Clear(colour, 1.0f, 0, 7);
}
void GR_Draw_Clear_Alpha(uint32_t colour, float alpha) {
  // The converted alpha is ORed into bits 24-31, so any bits already set in colour's top byte stay
  // set.
  GR_Draw_Clear(colour | static_cast<uint32_t>(ConvertAlpha(alpha)) << 24);
}

// -- shapes ------------------------------------------------------------------------------------------------

void QJZSL_draw_point(float x, float y) {
  // A point is one colour-only vertex in a point list, nudged like lines so that it lands on the
  // same pixel as a line end at those coordinates.
  SVertexColour* v = Alloc<SVertexColour>(PRIMITIVE_POINT_LIST, 1);
  if (v != nullptr) Put(v[0], x + kNudge, y + kNudge, Draw_Color);
}
void QJZSL_draw_point_ext(float x, float y, int colour) {
  SVertexColour* v = Alloc<SVertexColour>(PRIMITIVE_POINT_LIST, 1);
  // The caller's colour gets Draw_Alpha as its alpha byte; any top byte in colour is dropped.
  if (v != nullptr) Put(v[0], x + kNudge, y + kNudge, WithAlpha(static_cast<uint32_t>(colour)));
}

void GR_Draw_Line(float x1, float y1, float x2, float y2) { Line(x1, y1, x2, y2, Draw_Color, Draw_Color); }
// Both end colours take Draw_Alpha, not their own top byte, and the colour is interpolated along
// the line.
void GR_Draw_Line_Ext(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2) {
  Line(x1, y1, x2, y2, WithAlpha(colour1), WithAlpha(colour2));
}
void GR_Draw_Line_Width(float x1, float y1, float x2, float y2, float width) {
  WideLine(x1, y1, x2, y2, width, Draw_Color, Draw_Color);
}
void GR_Draw_Line_Width_Ext(float x1, float y1, float x2, float y2, float width, uint32_t colour1,
                            uint32_t colour2) {
  WideLine(x1, y1, x2, y2, width, WithAlpha(colour1), WithAlpha(colour2));
}

void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
  Triangle(x1, y1, x2, y2, x3, y3, Draw_Color, Draw_Color, Draw_Color, outline);
}
void GR_Draw_Triangle_Ext(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t colour1,
                          uint32_t colour2, uint32_t colour3, bool outline) {
  Triangle(x1, y1, x2, y2, x3, y3, WithAlpha(colour1), WithAlpha(colour2), WithAlpha(colour3), outline);
}

// Unlike Box, this sorts the corners before extending, so a fill always grows right and down. For
// example, (10,10)-(4,4) fills 4..11 in both axes.
void QJZSL_draw_rectangle(float x1, float y1, float x2, float y2, bool outline) {
  const float l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  if (!outline) {
    FilledQuad(l, t, r + kFill, b + kFill, Draw_Color);
    return;
  }
  // The four nudged corners, clockwise from the top-left.
  const float xs[4] = {l + kNudge, r + kNudge, r + kNudge, l + kNudge};
  const float ys[4] = {t + kNudge, t + kNudge, b + kNudge, b + kNudge};
  SVertex* strip = Alloc<SVertex>(PRIMITIVE_LINE_STRIP, 5);
  if (strip == nullptr) return;
  // i % 4 sends the fifth vertex back to the first corner, which closes the strip.
  for (int i = 0; i < 5; ++i) Put(strip[i], xs[i % 4], ys[i % 4], Draw_Color);
  // The strip's ends leave the last pixel of a line unlit; the corner points fill them in.
  SVertex* corners = Alloc<SVertex>(PRIMITIVE_POINT_LIST, 4);
  // If this allocation fails, the strip written above stays in the batch without its corner
  // points.
  if (corners == nullptr) return;
  for (int i = 0; i < 4; ++i) Put(corners[i], xs[i], ys[i], Draw_Color);
}

void GR_Draw_Rectangle_Ext(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2,
                           uint32_t colour3, uint32_t colour4, bool outline) {
  Box(x1, y1, x2, y2, WithAlpha(colour1), WithAlpha(colour2), WithAlpha(colour3), WithAlpha(colour4),
      outline);
}

// Centre and radii come from the bounding box, so corner order does not matter. The outline uses
// only the edge colour and is not nudged. A fill is a triangle list of n triangles, each made of
// the centre and two neighbouring edge points; the centre colour shades toward the edge colour. At
// precision 24, a fill takes 72 vertices.
void _Draw_Ellipse(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline) {
  const int n = g_circle_steps;
  const float cx = (x1 + x2) / 2.0f, cy = (y1 + y2) / 2.0f;
  const float rx = std::fabs(x1 - x2) / 2.0f, ry = std::fabs(y1 - y2) / 2.0f;
  if (outline) {
    SVertexColour* v = Alloc<SVertexColour>(PRIMITIVE_LINE_STRIP, n + 1);
    if (v == nullptr) return;
    // n + 1 points; table index n equals index 0, so the strip ends where it began.
    for (int i = 0; i <= n; ++i) Put(v[i], cx + g_circle_cos[i] * rx, cy + g_circle_sin[i] * ry, edge);
    return;
  }
  SVertexColour* v = Alloc<SVertexColour>(PRIMITIVE_TRIANGLE_LIST, 3 * n);
  if (v == nullptr) return;
  const float z = GR_Depth;
  // Each edge point is computed once and written as the end of one triangle and the start of the next.
  SVertexColour last{cx + g_circle_cos[0] * rx, cy + g_circle_sin[0] * ry, z, edge};
  for (int i = 0; i < n; ++i, v += 3) {
    const SVertexColour next{cx + g_circle_cos[i + 1] * rx, cy + g_circle_sin[i + 1] * ry, z, edge};
    v[0] = {cx, cy, z, centre};
    v[1] = last;
    v[2] = next;
    last = next;
  }
}

// A circle is an ellipse whose bounding box is the centre plus or minus the radius.
void GR_Draw_Circle(float x, float y, float radius, bool outline) {
  _Draw_Ellipse(x - radius, y - radius, x + radius, y + radius, Draw_Color, Draw_Color, outline);
}
void GR_Draw_Circle_Ext(float x, float y, float radius, uint32_t centre, uint32_t edge, bool outline) {
  _Draw_Ellipse(x - radius, y - radius, x + radius, y + radius, WithAlpha(centre), WithAlpha(edge), outline);
}
void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline) {
  _Draw_Ellipse(x1, y1, x2, y2, Draw_Color, Draw_Color, outline);
}
void GR_Draw_Ellipse_Ext(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge,
                         bool outline) {
  _Draw_Ellipse(x1, y1, x2, y2, WithAlpha(centre), WithAlpha(edge), outline);
}

// Each of the four arcs writes k + 1 points, which is n + 4 when n is a multiple of 4. With the
// centre and the closing vertex that makes n + 6. For example, precision 24 gives k = 6 and 30
// vertices.
void _Draw_RoundRect(float x1, float y1, float x2, float y2, float xradius, float yradius, uint32_t centre,
                     uint32_t edge, bool outline) {
  const int n = g_circle_steps, k = n / 4;
  const float w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
  // The radii are clamped to the box's size and used halved below, so they act as the corner arcs'
  // full widths and heights.
  const float rx = std::min(xradius, w), ry = std::min(yradius, h);
  SVertex* v = Alloc<SVertex>(outline ? PRIMITIVE_LINE_STRIP : PRIMITIVE_TRIANGLE_FAN, n + 6);
  if (v == nullptr) return;
  const float mx = (x1 + x2) / 2.0f, my = (y1 + y2) / 2.0f;
  // The arc centres sit (w - rx) / 2 from the middle, so each arc's outer edge reaches the box
  // edge. For a box from 0 to 100 with rx = 20: mx = 50 and right = 90, and the arc reaches 90 +
  // 10 = 100.
  const float right = mx + (w - rx) / 2.0f, left = mx - (w - rx) / 2.0f;
  const float bottom = my + (h - ry) / 2.0f, top = my - (h - ry) / 2.0f;
  Put(v[0], mx, my, centre);
  int at = 1;
  const auto arc = [&](float ax, float ay, int from, int to) {
    for (int i = from; i <= to; ++i)
      Put(v[at++], ax + g_circle_cos[i] * rx / 2.0f, ay + g_circle_sin[i] * ry / 2.0f, edge);
  };
  // Table index 0 points along +x, and the sine grows toward larger y. The arcs therefore run
  // through the corners at (right, bottom), (left, bottom), (left, top) and (right, top), each
  // starting at the angle where the last one ended.
  arc(right, bottom, 0, k);
  arc(left, bottom, k, 2 * k);
  arc(left, top, 2 * k, 3 * k);
  arc(right, top, 3 * k, n);
  // The closing vertex copies the first edge point, which shuts the fan or the strip.
  v[at] = v[1];
  // A fan keeps the centre as its hub. A strip instead starts on the first edge point, so no spoke
  // is drawn from the centre.
  if (outline) v[0] = v[1];
}

namespace {
// Sorts the corners, then applies Past to the right and bottom edges before handing them to
// _Draw_RoundRect.
void RoundRect(float x1, float y1, float x2, float y2, float xradius, float yradius, uint32_t centre,
               uint32_t edge, bool outline) {
  const float l = std::min(x1, x2), t = std::min(y1, y2);
  const float r = Past(std::max(x1, x2)), b = Past(std::max(y1, y2));
  _Draw_RoundRect(l, t, r, b, xradius, yradius, centre, edge, outline);
}
}  // namespace

void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float xradius, float yradius, bool outline) {
  RoundRect(x1, y1, x2, y2, xradius, yradius, Draw_Color, Draw_Color, outline);
}
void GR_Draw_RoundRect_Ext(float x1, float y1, float x2, float y2, float xradius, float yradius,
                           uint32_t centre, uint32_t edge, bool outline) {
  RoundRect(x1, y1, x2, y2, xradius, yradius, WithAlpha(centre), WithAlpha(edge), outline);
}

// The head's base point q lies s back from the tip, and p is a perpendicular of length s / 3. For
// (0,0)-(30,0) with size 12: q = (18,0) and p = (0,4), so the head is (18,4), (30,0), (18,-4).
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size) {
  const float dx = x2 - x1, dy = y2 - y1;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Zero or NaN length draws nothing, not even the shaft, because the unit direction would divide
  // by zero.
  if (!(length != 0.0f) || std::isnan(length)) return;
  Line(x1, y1, x2, y2, Draw_Color, Draw_Color);
  const float s = std::min(size, length), ux = dx / length, uy = dy / length;
  const float qx = x2 - s * ux, qy = y2 - s * uy, px = -uy * s / 3.0f, py = ux * s / 3.0f;
  SVertex* v = Alloc<SVertex>(PRIMITIVE_TRIANGLE_LIST, 3);
  // If the head's allocation fails, the shaft drawn above stays in the batch without it.
  if (v == nullptr) return;
  Put(v[0], qx + px + kNudge, qy + py + kNudge, Draw_Color);
  Put(v[1], x2 + kNudge, y2 + kNudge, Draw_Color);
  Put(v[2], qx - px + kNudge, qy - py + kNudge, Draw_Color);
}

// The diagonal from (x2, y1) to (x1, y2) splits the box into two filled triangles. The top-left
// one is light and the bottom-right dark when up; the colours swap when the button is down.
void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up) {
  const uint32_t light = WithAlpha(kLight), dark = WithAlpha(kDark);
  Triangle(x1, y1, x2, y1, x1, y2, up ? light : dark, up ? light : dark, up ? light : dark, false);
  Triangle(x1, y2, x2, y1, x2, y2, up ? dark : light, up ? dark : light, up ? dark : light, false);
  // The face is inset by 2 on each side and sorted, so a button narrower than 4 pixels still gets
  // a box of positive size. It is then extended by kFill and drawn in Draw_Color.
  const float ax = x1 + 2.0f, bx = x2 - 2.0f, ay = y1 + 2.0f, by = y2 - 2.0f;
  FilledQuad(std::min(ax, bx), std::min(ay, by), std::max(ax, bx) + kFill, std::max(ay, by) + kFill,
             Draw_Color);
}

void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t min,
                       uint32_t mid, uint32_t max, int direction, bool showBack, bool showBorder) {
  // The border is black with Draw_Alpha.
  const uint32_t border = static_cast<uint32_t>(Draw_Alpha) << 24;
  if (showBack) {
    const uint32_t b = WithAlpha(back);
    Box(x1, y1, x2, y2, b, b, b, b, false);
    // The full-size border is drawn only together with the background. With showBack false, only
    // the bar's own border appears below.
    if (showBorder) Box(x1, y1, x2, y2, border, border, border, border, true);
  }
  if (std::isnan(amount)) return;
  // A NaN amount has already returned, after any background was drawn. Amounts above 100 count as
  // 100, and 0 or below draw no bar.
  amount = std::clamp(amount, 0.0f, 100.0f);
  if (amount == 0.0f) return;
  const float t = amount * 0.01f;
  switch (direction) {
    // Each direction moves one edge toward its opposite edge by the fraction t. Example: amount 25
    // with direction 0 and x from 0 to 100 gives x2 = 25. Direction 1 keeps x2 and moves x1.
    case 1: x1 = x2 + t * (x1 - x2); break;
    case 2: y2 = y1 + t * (y2 - y1); break;
    case 3: y1 = y2 + t * (y1 - y2); break;
    default: x2 = x1 + t * (x2 - x1); break;
  }
  // Amounts up to 50 blend min toward mid with a factor of amount × 0.02; above 50 mid blends
  // toward max. Examples: 25 gives a factor of 0.5 between min and mid, and 75 gives 0.5 between
  // mid and max.
  const uint32_t bar = WithAlpha(amount > 50.0f ? GR_Color_Merge(mid, max, (amount - 50.0f) * 0.02f)
                                                 : GR_Color_Merge(min, mid, amount * 0.02f));
  Box(x1, y1, x2, y2, bar, bar, bar, bar, false);
  if (showBorder) Box(x1, y1, x2, y2, border, border, border, border, true);
}

// -- the user primitive ------------------------------------------------------------------------------------

void GR_Draw_Primitive_Begin(int kind, int64_t texture) {
  // Every Begin clears the count, type, entry and texture. The page size is left as it was, but
  // AddPrimVertex reads it only while g_pPrimTPE is set.
  g_NumPrims = 0;
  g_PrimType = kind;
  g_pPrimTPE = nullptr;
  g_PrimTexture = -1;
  if (texture == -1) return;
  const TextureHandle handle = ResolveTextureHandle(texture);
  if (handle.IsSlot()) {
    // A plain slot keeps u and v as given; only a page entry remaps them.
    g_PrimTexture = handle.slot;
  } else if (handle.IsEntry()) {
    g_pPrimTPE = handle.entry;
    g_PrimTexture = handle.entry->tp;
    // The page's pixel size; an entry on a free slot maps its coordinates as they are.
    const Texture* page = GR_Texture_Exists(g_PrimTexture) ? GR_Texture_Get_Surface(g_PrimTexture) : nullptr;
    // A missing page gives size 0, which makes AddPrimVertex skip the remap.
    g_PrimTexturewidth = page != nullptr ? static_cast<float>(page->width) : 0.0f;
    g_PrimTextureheight = page != nullptr ? static_cast<float>(page->height) : 0.0f;
  } else {
    Error_Show_Action("Illegal texture supplied.", true);
  }
}

namespace {
void AddPrimVertex(float x, float y, uint32_t colour, float u, float v, bool textured) {
  // Once kMaxPrimVertices (1001) vertices are held, later vertices are ignored without notice.
  if (g_NumPrims > kMaxPrimVertices - 1) return;
  if (textured && g_pPrimTPE != nullptr && g_PrimTexturewidth > 0.0f && g_PrimTextureheight > 0.0f) {
    // Maps u and v from 0..1 over the entry's cropped area to coordinates on the whole page.
    // Example: entry x = 64, CropWidth = 32, page width 256, u = 0.5 gives (64 + 16) / 256 =
    // 0.3125.
    u = (static_cast<float>(g_pPrimTPE->x) + static_cast<float>(g_pPrimTPE->CropWidth) * u) / g_PrimTexturewidth;
    v = (static_cast<float>(g_pPrimTPE->y) + static_cast<float>(g_pPrimTPE->CropHeight) * v) /
        g_PrimTextureheight;
  }
  prim_v[g_NumPrims++] = {x, y, GR_Depth, colour, u, v};
}
// The alpha comes only from ConvertAlpha of the given value; Draw_Alpha plays no part.
uint32_t VertexColour(uint32_t colour, float alpha) {
  return (colour & 0xFFFFFFu) | static_cast<uint32_t>(ConvertAlpha(alpha)) << 24;
}
}  // namespace

// Untextured vertices store u and v as 0, and this one takes Draw_Color including its alpha byte.
void GR_Draw_Vertex(float x, float y) { AddPrimVertex(x, y, Draw_Color, 0.0f, 0.0f, false); }
void GR_Draw_Vertex_Color(float x, float y, uint32_t colour, float alpha) {
  AddPrimVertex(x, y, VertexColour(colour, alpha), 0.0f, 0.0f, false);
}
void GR_Draw_Vertex_Texture(float x, float y, float u, float v) { AddPrimVertex(x, y, Draw_Color, u, v, true); }
void GR_Draw_Vertex_Texture_Color(float x, float y, float u, float v, uint32_t colour, float alpha) {
  AddPrimVertex(x, y, VertexColour(colour, alpha), u, v, true);
}

// The count is not reset, so calling End again without a new Begin draws the same vertices a
// second time.
void GR_Draw_Primitive_End() {
  const int n = g_NumPrims;
  int whole = 0;  // vertices of whole primitives
  switch (g_PrimType) {
    case PRIMITIVE_POINT_LIST: whole = n; break;
    // Lists drop the leftover vertices of an unfinished last primitive. Examples: 5 line-list
    // vertices draw 4, and 7 triangle-list vertices draw 6. Strips and fans need at least 2 or 3
    // vertices, and an unknown kind draws nothing.
    case PRIMITIVE_LINE_LIST: whole = n / 2 * 2; break;
    case PRIMITIVE_LINE_STRIP: whole = n >= 2 ? n : 0; break;
    case PRIMITIVE_TRIANGLE_LIST: whole = n / 3 * 3; break;
    case PRIMITIVE_TRIANGLE_STRIP:
    case PRIMITIVE_TRIANGLE_FAN: whole = n >= 3 ? n : 0; break;
    default: return;
  }
  if (whole <= 0) return;
  // A slot that no longer exists gives a null texture.
  Texture* texture = GR_Texture_Exists(g_PrimTexture) ? GR_Texture_Get_Surface(g_PrimTexture) : nullptr;
  void* verts = Graphics::AllocVerts(g_PrimType, texture, VERTEX_FORMAT_TEXTURED, whole);
  // Every stored vertex is an SVertex, so the batch is asked for the textured format and the bytes
  // are copied as they are.
  if (verts != nullptr) std::memcpy(verts, prim_v, static_cast<size_t>(whole) * sizeof(SVertex));
}
