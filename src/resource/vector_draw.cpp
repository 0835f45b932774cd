// Drawing vector data: frames with their clip layers (counted in the stencil buffer), single shape items
// placed by script with mask objects that live across calls, tiles, and the hit test of a shape item.
// Shapes are triangle lists written into the shared batch; anti-alias fringes are one-pixel bands along the
// shape edges whose outer vertices fade to transparent. The scratch arrays and the mask objects are
// program-wide: drawing is not re-entrant (main thread only).
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/console.h"
#include "draw/display_window_functions.h"
#include "gameplay/geometry_functions.h"
#include "gfx/graphics_matrix.h"
#include "gfx/render_region.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_manager.h"
#include "gfx/shader_user.h"
#include "gfx/texture.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_batch.h"
#include "resource/sprite.h"

// The transformed vertices of the mesh being drawn: fill, line, fill fringe and line fringe (x, y each).
float g_SWFvertbuff[SWF_MAX_VERTS * 2];
// Line-part counterpart of g_SWFvertbuff: TransformPart writes a mesh's transformed line vertices
// here and EmitPart reads them through Part.verts.
float g_SWFlinevertbuff[SWF_MAX_VERTS * 2];
// Outer fringe vertices of the fill; entry i is fill vertex i pushed out along its offset, so fill
// and fringe indices line up.
float g_SWFaavertbuff[SWF_MAX_VERTS * 2];
float g_SWFlineaavertbuff[SWF_MAX_VERTS * 2];

namespace {

// Render-state values used here.
constexpr uint32_t kStencilAlways = 8;
constexpr uint32_t kStencilEqual = 3;
constexpr uint32_t kStencilIncrement = 7;
constexpr uint32_t kStencilDecrement = 8;
constexpr uint32_t kStencilKeep = 1;
constexpr uint32_t kAddressRepeat = 0;
constexpr uint32_t kAddressClamp = 1;

// A draw_shape mask object: everything needed to draw its item again.
struct MaskObject {
  // id is the dictionary item id that findItem looks up on every redraw; clipDepth is compared
  // with the depth of later draw_shape calls to decide when the object is undone.
  int32_t id, depth, clipDepth;
  // world is the Placement matrix and texture is TextureBase, kept so a redraw covers exactly the
  // pixels of the first draw.
  qjMatrix world, texture;
  // a and b come from DrawColourVectors; mul is 255 per channel; add and fringe take colour2's
  // channels.
  int32_t a[4], b[4], mul[4], add[4], fringe[4];
  // The first frame entry's page texture and its top-left corner in texel units, used as constant
  // texture coordinates when a user shader is active.
  Texture* page;
  float u, v;
  bool userShader;
};

// The first g_numActiveMaskObjects entries are live, in the order they were added, and they
// survive between DrawShape calls.
MaskObject gp_ActiveMaskObjects[SWF_MAX_MASK_OBJECTS];

// The stencil reference, enable, function and pass operation, the colour write mask and depth write.
struct StencilStates {
  // These defaults matter only for g_oldStencilStates before any begin call; an end call with no
  // begin call applies them.
  uint32_t ref = 0, enable = 0, func = kStencilAlways, pass = kStencilKeep, colourWrite = 15, zWrite = 1;
  // Reads the six states in field order, which the aggregate initialisation relies on.
  static StencilStates Now() {
    return {g_States.GetRenderState(eRS_StencilRef),       g_States.GetRenderState(eRS_StencilEnable),
            g_States.GetRenderState(eRS_StencilFunc),      g_States.GetRenderState(eRS_StencilPass),
            g_States.GetRenderState(eRS_ColorWriteEnable), g_States.GetRenderState(eRS_ZWriteEnable)};
  }
  void Apply() const {
    g_States.SetRenderState(eRS_StencilRef, ref);
    g_States.SetRenderState(eRS_StencilEnable, enable);
    g_States.SetRenderState(eRS_StencilFunc, func);
    g_States.SetRenderState(eRS_StencilPass, pass);
    g_States.SetRenderState(eRS_ColorWriteEnable, colourWrite);
    g_States.SetRenderState(eRS_ZWriteEnable, zWrite);
  }
};

// What draw_shape's begin call saved, restored by its end call.
StencilStates g_oldStencilStates;

// The states DrawSWF keeps and gives back: the stencil states with stage 0's address modes.
struct SavedStates {
  // Captured when a SavedStates is constructed, so DrawSWF must declare it before it changes any
  // state.
  uint32_t addressU = g_States.GetSamplerState(0, eSS_AddressU);
  uint32_t addressV = g_States.GetSamplerState(0, eSS_AddressV);
  StencilStates stencil = StencilStates::Now();
  void Restore() const {
    g_States.SetSamplerState(0, eSS_AddressU, addressU);
    g_States.SetSamplerState(0, eSS_AddressV, addressV);
    stencil.Apply();
  }
};

// Stencil writing only: what clip layers and mask objects draw with (increment on the way in, decrement on
// the way out).
void StencilWriteOnly(uint32_t pass) {
  g_States.SetRenderState(eRS_StencilFunc, kStencilAlways);
  g_States.SetRenderState(eRS_StencilPass, pass);
  g_States.SetRenderState(eRS_ColorWriteEnable, 0);
  g_States.SetRenderState(eRS_ZWriteEnable, 0);
}
// Drawing inside `count` active layers.
void StencilTestAt(uint32_t count, uint32_t colourWrite, uint32_t zWrite) {
  // Each active layer incremented the stencil once, so only pixels whose value equals the count
  // lie inside every layer; for example, two nested layers leave 2 where both cover.
  g_States.SetRenderState(eRS_StencilRef, count);
  g_States.SetRenderState(eRS_StencilFunc, kStencilEqual);
  g_States.SetRenderState(eRS_StencilPass, kStencilKeep);
  g_States.SetRenderState(eRS_ColorWriteEnable, colourWrite);
  g_States.SetRenderState(eRS_ZWriteEnable, zWrite);
}

qjMatrix Scale(float x, float y) {
  qjMatrix m = QJ_IDENTITY_MATRIX;
  m.m[0] = x, m.m[5] = y;
  return m;
}
qjMatrix Translate(float x, float y) {
  qjMatrix m = QJ_IDENTITY_MATRIX;
  m.m[12] = x, m.m[13] = y;
  return m;
}
// Applies first, then second: vectors are rows, with translation in m[12] and m[13], as
// Placement's order shows.
qjMatrix Then(const qjMatrix& first, const qjMatrix& second) {
  qjMatrix out;
  qjMatrix::Multiply(out, first, second);
  return out;
}
qjMatrix RotateZ(float degrees) {
  qjMatrix m;
  qjMatrix::SetZRotation(m, degrees);
  return m;
}

// Scale, then turn about z, then move to (x, y).
qjMatrix Placement(float xscale, float yscale, float angle, float x, float y) {
  // The twip scale makes 20 shape units one pixel at a scale of 1, so a 400-twip-wide shape drawn
  // at xscale 2 is 40 pixels wide.
  return Then(Then(Scale(xscale * g_SWF_twipscale, yscale * g_SWF_twipscale), RotateZ(angle)),
              Translate(x, y));
}

// The texture matrix base: the gradient square of -16384 .. 16384 twips onto 0 .. 1.
qjMatrix TextureBase() { return Then(Scale(1.0f / 32768.0f, 1.0f / 32768.0f), Translate(0.5f, 0.5f)); }

// Applies only the 2 x 3 affine part; z and the projective column are ignored.
void Transform(const qjMatrix& m, float x, float y, float* out) {
  out[0] = x * m.m[0] + y * m.m[4] + m.m[12];
  out[1] = x * m.m[1] + y * m.m[5] + m.m[13];
}

uint8_t ClampByte(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }
// Byte k of the word, with the lowest byte going to index 0 of a colour vector.
int32_t Channel(uint32_t colour, int k) { return static_cast<int32_t>((colour >> (8 * k)) & 0xFF); }
// Packs four channels back into a word, clamping each to 0..255 first.
uint32_t Word(const int64_t (&c)[4]) {
  uint32_t out = 0;
  for (int k = 0; k < 4; ++k) out |= uint32_t{ClampByte(c[k])} << (8 * k);
  return out;
}

// A style colour worked with the draw colour, the multiply and an add vector.
uint32_t SolidColour(uint32_t style, const int32_t* draw, const int32_t* mul, const int32_t* add) {
  int64_t c[4];
  // Products are 64-bit so large add or multiply vectors cannot overflow. Example: style 200, draw
  // 255, mul 256, add 0 gives (200*255)>>8 = 199, then (199*256)>>8 = 199.
  for (int k = 0; k < 4; ++k) c[k] = ((((int64_t{Channel(style, k)} * draw[k]) >> 8) * mul[k]) >> 8) + add[k];
  return Word(c);
}
// The tint of a textured fill.
uint32_t TintColour(const int32_t* draw, const int32_t* mul, const int32_t* add) {
  int64_t c[4];
  // Example: draw 255, mul 256, add 0 gives 255, so a textured fill keeps its texture colour.
  for (int k = 0; k < 4; ++k) c[k] = ((int64_t{draw[k]} * mul[k]) >> 8) + add[k];
  return Word(c);
}

void DrawColourVectors(uint32_t colour, float alpha, int32_t* a, int32_t* b) {
  const float scaled = alpha * 255.0f;
  // scaled == scaled is false only for NaN, which becomes 0; alpha 0.5 gives 127.5, truncated to
  // 127.
  const int32_t al = scaled == scaled ? static_cast<int32_t>(std::clamp(scaled, 0.0f, 255.0f)) : 0;
  for (int k = 0; k < 3; ++k) a[k] = b[k] = Channel(colour, k);
  // b keeps the colour with alpha 0, so fringe outer vertices fade to transparent.
  a[3] = al, b[3] = 0;
}

// How one part of a mesh (its fill or its line) is painted.
struct Paint {
  Texture* texture = nullptr;
  int format = VERTEX_FORMAT_COLOUR;
  // Texture coordinates come from untransformed shape positions, so the texture moves and scales
  // with the shape.
  bool mapped = false;  // texture coordinates through `textureMatrix`, else the constant (u, v)
  qjMatrix textureMatrix = QJ_IDENTITY_MATRIX;
  // The constant coordinates used when the paint is textured but not mapped, which happens for
  // solid fills and lines under a user shader.
  float u = 0, v = 0;
  uint32_t colour = 0, fringeColour = 0;
};

// One part of a mesh, transformed: vertices, their shape positions, and the fringe vertices with their
// shape positions' offsets.
struct Part {
  const float* verts;
  // Untransformed shape-space positions, indexed like verts, used only for mapped texture
  // coordinates.
  const float* shape;
  const float* aaVerts;
  const float* offsets;
  // The same scale TransformPart applied to offsets, so fringe texture coordinates match the outer
  // vertex positions.
  float fringeScale;
};

// Writes one vertex of the paint's format and advances out by that vertex's size; fringe vertices
// take their position from aaVerts and use fringeColour.
void PutVertex(uint8_t*& out, const Paint& p, const Part& part, int index, bool fringe) {
  const float* at = (fringe ? part.aaVerts : part.verts) + 2 * index;
  if (p.format == VERTEX_FORMAT_COLOUR) {
    auto* v = reinterpret_cast<SVertexColour*>(out);
    *v = {at[0], at[1], GR_Depth, fringe ? p.fringeColour : p.colour};
    out += sizeof(SVertexColour);
    return;
  }
  float u = p.u, v = p.v;
  if (p.mapped) {
    float sx = part.shape[2 * index], sy = part.shape[2 * index + 1];
    if (fringe)
      sx += part.offsets[2 * index] * part.fringeScale, sy += part.offsets[2 * index + 1] * part.fringeScale;
    float uv[2];
    Transform(p.textureMatrix, sx, sy, uv);
    u = uv[0], v = uv[1];
  }
  auto* vert = reinterpret_cast<SVertex*>(out);
  *vert = {at[0], at[1], GR_Depth, fringe ? p.fringeColour : p.colour, u, v};
  out += sizeof(SVertex);
}

// Fringe edges (two triangles each), then the triangles, in runs the batch can take.
void EmitPart(const Paint& p, const Part& part, const std::vector<uint16_t>& tris,
              const std::vector<uint16_t>* edges) {
  // Runs are capped at what one batch allocation can hold.
  const int maxVerts = Graphics::GetMaxDynamicVertexCount();
  if (edges != nullptr) {
    const int numEdges = static_cast<int>(edges->size() / 2);
    // Each edge needs six vertices; for example, maxVerts 1000 gives runs of 166 edges, or 996
    // vertices.
    for (int first = 0; first < numEdges; first += maxVerts / 6) {
      const int n = std::min(maxVerts / 6, numEdges - first);
      auto* out =
          static_cast<uint8_t*>(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, p.texture, p.format, n * 6));
      // A failed allocation gives up on the rest of the part, its triangles included.
      if (out == nullptr) return;
      for (int e = first; e < first + n; ++e) {
        const int i = (*edges)[static_cast<size_t>(2 * e)], j = (*edges)[static_cast<size_t>(2 * e + 1)];
        // Edge (i, j) becomes the quad between the inner edge and its outer copy i', j': triangles
        // i j i' and i' j j'.
        PutVertex(out, p, part, i, false), PutVertex(out, p, part, j, false),
            PutVertex(out, p, part, i, true);
        PutVertex(out, p, part, i, true), PutVertex(out, p, part, j, false), PutVertex(out, p, part, j, true);
      }
    }
  }
  const int numTris = static_cast<int>(tris.size() / 3);
  // Three vertices per triangle, so runs hold maxVerts / 3 triangles.
  for (int first = 0; first < numTris; first += maxVerts / 3) {
    const int n = std::min(maxVerts / 3, numTris - first);
    auto* out =
        static_cast<uint8_t*>(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, p.texture, p.format, n * 3));
    if (out == nullptr) return;
    for (int t = 3 * first; t < 3 * (first + n); ++t)
      PutVertex(out, p, part, tris[static_cast<size_t>(t)], false);
  }
}

// Transforms a part's vertices (and with fringes its fringe vertices) into the scratch arrays; false when
// it holds more than they take (said on the debug console).
bool TransformPart(const qjMatrix& m, const std::vector<float>& verts, const std::vector<float>& offsets,
                   float s, bool fringes, float* out, float* aaOut) {
  const int n = static_cast<int>(verts.size() / 2);
  // The scratch arrays hold SWF_MAX_VERTS vertices; a larger part is skipped rather than written
  // past them.
  if (n > SWF_MAX_VERTS) {
    dbg_csol->Output("SWF subshape has too many verts!!\n");
    return false;
  }
  for (int i = 0; i < n; ++i)
    Transform(m, verts[static_cast<size_t>(2 * i)], verts[static_cast<size_t>(2 * i + 1)], out + 2 * i);
  // Fringe vertices are built only when asked for and when the part has offsets.
  if (fringes && !offsets.empty()) {
    const int na = static_cast<int>(offsets.size() / 2);
    if (na > SWF_MAX_VERTS) {
      dbg_csol->Output("SWF subshape has too many aa verts!!\n");
      return false;
    }
    // Only as many fringe vertices as there are both vertices and offsets get written.
    for (int i = 0; i < std::min(n, na); ++i) {
      // The offset goes through the linear part only.
      const float ox = offsets[static_cast<size_t>(2 * i)] * s,
                  oy = offsets[static_cast<size_t>(2 * i + 1)] * s;
      // The scaled offset goes through a, b, c and d but not the translation, then is added to the
      // transformed vertex.
      aaOut[2 * i] = out[2 * i] + ox * m.m[0] + oy * m.m[4];
      aaOut[2 * i + 1] = out[2 * i + 1] + ox * m.m[1] + oy * m.m[5];
    }
  }
  return true;
}

// Screen pixels per unit of shape space under M and the current matrices: its inverse makes a fringe offset
// of 1 about one pixel wide.
float FringeScale(const qjMatrix& m) {
  float world[16], view[16], projection[16];
  Graphics::GetMatrix(eMatrix_World, world);
  Graphics::GetMatrix(eMatrix_View, view);
  Graphics::GetMatrix(eMatrix_Projection, projection);
  qjMatrix w, v, p;
  std::copy(world, world + 16, w.m), std::copy(view, view + 16, v.m),
      std::copy(projection, projection + 16, p.m);
  // The full chain from shape space to clip space: the part matrix, then world, view and
  // projection.
  const qjMatrix t = Then(Then(Then(m, w), v), p);
  float sx[3], sy[3];
  const float points[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  // Projects the origin and the unit x and y points at the drawing depth, then scales by the
  // viewport size.
  for (int i = 0; i < 3; ++i) {
    const float x = points[i][0], y = points[i][1], z = GR_Depth;
    const float cx = x * t.m[0] + y * t.m[4] + z * t.m[8] + t.m[12];
    const float cy = x * t.m[1] + y * t.m[5] + z * t.m[9] + t.m[13];
    const float cw = x * t.m[3] + y * t.m[7] + z * t.m[11] + t.m[15];
    sx[i] = cx / cw * static_cast<float>(g_ViewPortW);
    sy[i] = cy / cw * static_cast<float>(g_ViewPortH);
  }
  // Clip space spans 2 units across the viewport, so d is twice the pixel length. Example: a unit
  // that covers 10 pixels gives d = 20 and s = 0.1, and an offset of 1 becomes 0.1 units, or 1
  // pixel.
  const float d =
      std::max(std::hypot(sx[1] - sx[0], sy[1] - sy[0]), std::hypot(sx[2] - sx[0], sy[2] - sy[0]));
  // A zero, negative, NaN or infinite length falls back to 1.
  const float s = d / 2.0f > 0.0f && std::isfinite(d) ? 2.0f / d : 1.0f;
  return s * g_AA_extrascale;
}

// The page texture of a frame entry and its texel sizes; null without one.
const TextureSlot* EntryPage(const std::vector<QJTPageEntry*>& entries, int index,
                             const QJTPageEntry** entry) {
  *entry = nullptr;
  // A bad index or null entry returns null and leaves *entry null.
  if (index < 0 || index >= static_cast<int>(entries.size()) ||
      entries[static_cast<size_t>(index)] == nullptr)
    return nullptr;
  *entry = entries[static_cast<size_t>(index)];
  // *entry is set even when the slot has no texture and null is returned.
  const TextureSlot* slot = GR_Texture_Get((*entry)->tp);
  return slot != nullptr && slot->texture != nullptr ? slot : nullptr;
}

}  // namespace

// Count of live entries in gp_ActiveMaskObjects.
int g_numActiveMaskObjects = 0;

// Only the count is cleared; stencil values that earlier mask objects wrote are left as they are.
void SWF_ResetMaskObjects() { g_numActiveMaskObjects = 0; }

// Draws only shape items, each subshape's meshes in order, fill then line. textureMatrix is
// dereferenced for gradient fills. Gradient and bitmap fills set stage 0's address modes and leave
// them set, so callers restore them.
void CSprite::DrawDictionaryItem(const SWF_DictionaryItem* item, const qjMatrix& world, float s,
                                 bool antialias, bool userShaderTexture, const qjMatrix* textureMatrix,
                                 const SWF_ColourVectors& c, Texture* pageTexture, float u, float v) {
  if (item == nullptr || item->type != SWF_ITEM_SHAPE) return;
  for (const SWF_SubShape& sub : item->subShapes)
    for (const SWF_Mesh& mesh : sub.meshes) {
      // The fill.
      if (mesh.fillStyle >= 0 && !mesh.fillTris.empty()) {
        // A part too big for the scratch arrays skips the whole mesh, its line included.
        if (!TransformPart(world, mesh.fillVerts, mesh.fillAAOffsets, s, antialias, g_SWFvertbuff,
                           g_SWFaavertbuff))
          continue;
        // An out-of-range style index leaves no style, and the fill draws nothing.
        const SWF_FillStyle* style = mesh.fillStyle < static_cast<int>(sub.fillStyles.size())
                                         ? &sub.fillStyles[static_cast<size_t>(mesh.fillStyle)]
                                         : nullptr;
        Paint p;
        bool draws = style != nullptr;
        if (style != nullptr && style->kind == SWF_FILL_SOLID) {
          // The fill uses draw colour a and the add vector; the fringe uses b (alpha 0) and the
          // fringe add vector, so it fades outward.
          p.colour = SolidColour(style->colour, c.a, c.mul, c.add);
          p.fringeColour = SolidColour(style->colour, c.b, c.mul, c.fringe);
          // Under a user shader, a solid fill is drawn textured with the page's constant
          // coordinates.
          if (userShaderTexture) p.texture = pageTexture, p.format = VERTEX_FORMAT_TEXTURED, p.u = u, p.v = v;
        } else if (style != nullptr && style->kind == SWF_FILL_GRADIENT) {
          const SWF_GradientFillStyleData& g = style->gradient;
          // The gradient matrix, then the base: the -16384..16384 twip square onto 0..1.
          qjMatrix tm = Then(g.matrix, *textureMatrix);
          // A negative index means the gradient's own texture.
          if (g.tpeIndex < 0) {
            p.texture = g.texture;
          } else {
            const QJTPageEntry* e = nullptr;
            const TextureSlot* page = EntryPage(m_ppTPE, g.tpeIndex, &e);
            p.texture = page != nullptr ? page->texture : nullptr;
            // Maps 0..1 onto the entry's area in the page. Example: x 64, w 33, texel width 1/256:
            // u 0 goes to 0.25 and u 1 goes to 0.25 + 32/256 = 0.375.
            if (page != nullptr)
              tm = Then(Then(tm, Scale((e->w - 1) * page->texelWidth, (e->h - 1) * page->texelHeight)),
                        Translate(e->x * page->texelWidth, e->y * page->texelHeight));
          }
          p.textureMatrix = tm;
          // Gradients clamp, so points outside the square take the end colours.
          g_States.SetSamplerState(0, eSS_AddressU, kAddressClamp);
          g_States.SetSamplerState(0, eSS_AddressV, kAddressClamp);
        } else if (style != nullptr && style->kind == SWF_FILL_BITMAP) {
          const SWF_BitmapFillStyleData& b = style->bitmap;
          const SWF_DictionaryItem* bitmap =
              b.bitmapIndex >= 0 && b.bitmapIndex < static_cast<int>(m_swfDictionary.size())
                  ? &m_swfDictionary[static_cast<size_t>(b.bitmapIndex)]
                  : nullptr;
          // For a bitmap in a frame entry, rx is the entry's size over its original size. Example:
          // OW 100, w 50 gives rx 0.5, and with x 10, bitmap pixel 20 maps to (20 + 20) * 0.5 = 20
          // texels.
          if (bitmap != nullptr && bitmap->tpeIndex >= 0) {
            const QJTPageEntry* e = nullptr;
            const TextureSlot* page = EntryPage(m_ppTPE, bitmap->tpeIndex, &e);
            // Zero sizes are skipped before the divisions; the texture stays null, so nothing is
            // drawn.
            if (page != nullptr && e->OW != 0 && e->OH != 0 && e->w != 0 && e->h != 0) {
              const float rx = static_cast<float>(e->w) / e->OW, ry = static_cast<float>(e->h) / e->OH;
              p.texture = page->texture;
              p.textureMatrix = Then(Then(b.matrix, Translate(e->x / rx, e->y / ry)),
                                     Scale(rx * page->texelWidth, ry * page->texelHeight));
            }
          } else if (bitmap != nullptr && bitmap->texture != nullptr && bitmap->width > 0 &&
                     bitmap->height > 0) {
            p.texture = bitmap->texture;
            // A bitmap with its own texture is normalised by its pixel size onto 0..1.
            p.textureMatrix = Then(b.matrix, Scale(1.0f / bitmap->width, 1.0f / bitmap->height));
          }
          // fillKind 0 and 2 repeat; every other kind clamps.
          const uint32_t mode = b.fillKind == 0 || b.fillKind == 2 ? kAddressRepeat : kAddressClamp;
          g_States.SetSamplerState(0, eSS_AddressU, mode);
          g_States.SetSamplerState(0, eSS_AddressV, mode);
        } else {
          draws = false;
        }
        // Textured fills draw only when a texture was found, and they are tinted rather than
        // coloured by the style.
        if (draws && style->kind != SWF_FILL_SOLID) {
          draws = p.texture != nullptr;
          p.format = VERTEX_FORMAT_TEXTURED;
          p.mapped = true;
          p.colour = TintColour(c.a, c.mul, c.add);
          p.fringeColour = TintColour(c.b, c.mul, c.fringe);
        }
        if (draws) {
          const Part part{g_SWFvertbuff, mesh.fillVerts.data(), g_SWFaavertbuff, mesh.fillAAOffsets.data(),
                          s};
          EmitPart(p, part, mesh.fillTris,
                   antialias && !mesh.fillAAOffsets.empty() ? &mesh.fillAAEdges : nullptr);
        }
      }
      // The line.
      if (mesh.lineStyle >= 0 && !mesh.lineTris.empty()) {
        if (!TransformPart(world, mesh.lineVerts, mesh.lineAAOffsets, s, antialias, g_SWFlinevertbuff,
                           g_SWFlineaavertbuff))
          continue;
        // Lines are always solid: an out-of-range colour index skips the line.
        if (mesh.lineStyle >= static_cast<int>(sub.lineColours.size())) continue;
        const uint32_t colour = sub.lineColours[static_cast<size_t>(mesh.lineStyle)];
        Paint p;
        p.colour = SolidColour(colour, c.a, c.mul, c.add);
        p.fringeColour = SolidColour(colour, c.b, c.mul, c.fringe);
        if (userShaderTexture) p.texture = pageTexture, p.format = VERTEX_FORMAT_TEXTURED, p.u = u, p.v = v;
        const Part part{g_SWFlinevertbuff, mesh.lineVerts.data(), g_SWFlineaavertbuff,
                        mesh.lineAAOffsets.data(), s};
        EmitPart(p, part, mesh.lineTris,
                 antialias && !mesh.lineAAOffsets.empty() ? &mesh.lineAAEdges : nullptr);
      }
    }
}

namespace {

// The page texture named by the sprite's first frame entry, its u and v, and whether a user shader samples
// it.
struct PageTexture {
  Texture* texture = nullptr;
  float u = 0, v = 0;
  bool userShader = false;
};
// Uses entry 0; userShader is true only when that entry has a page and a user shader is active.
PageTexture FirstEntryPage(const std::vector<QJTPageEntry*>& entries) {
  PageTexture out;
  const QJTPageEntry* e = nullptr;
  if (const TextureSlot* page = EntryPage(entries, 0, &e)) {
    out.texture = page->texture;
    out.u = e->x * page->texelWidth, out.v = e->y * page->texelHeight;
    out.userShader = g_ActiveUserShader != nullptr;
  }
  return out;
}

}  // namespace

void CSprite::DrawSWFObject(const SWF_TimelineObject* object, const qjMatrix* world,
                            const qjMatrix* textureMatrix, const SWF_ColourVectors& colours, bool antialias) {
  // The object's transform first, then the caller's world matrix.
  const qjMatrix m = Then(object->transform, *world);
  // The fringe scale reads the current matrices only when fringes are wanted.
  const float s = antialias ? FringeScale(m) : 1.0f;
  const PageTexture page = FirstEntryPage(m_ppTPE);
  if (object->hasItem == 0 || object->itemIndex < 0 ||
      object->itemIndex >= static_cast<int>(m_swfDictionary.size()))
    return;
  // a and b come from the caller; the multiply and add vectors are the object's own.
  SWF_ColourVectors c = colours;
  c.mul = object->colourMul, c.add = object->colourAdd, c.fringe = object->fringeAdd;
  DrawDictionaryItem(&m_swfDictionary[static_cast<size_t>(object->itemIndex)], m, s, antialias,
                     page.userShader, textureMatrix, c, page.texture, page.u, page.v);
}

void CSprite::DrawSWF(int frame, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                      float angle, uint32_t colour, float alpha) {
  // With no timeline or no frames nothing is drawn and no state is touched.
  if (m_pSWFTimeline == nullptr || m_pSWFTimeline->frames.empty()) return;
  const SavedStates saved;
  const int count = static_cast<int>(m_pSWFTimeline->frames.size());
  // Wraps both ways: with 5 frames, 7 becomes 2, and -1 becomes -1 then 4.
  frame %= count;
  if (frame < 0) frame += count;
  SWF_ColourVectors colours{};
  DrawColourVectors(colour, alpha, colours.a, colours.b);
  // The origin is given in pixels and converted to twips so it is subtracted before scaling.
  // Example: origin 16 moves the 320-twip point to 0, which lands at (x, y).
  const qjMatrix world =
      Then(Then(Then(Translate(-xorigin * g_inv_SWF_twipscale, -yorigin * g_inv_SWF_twipscale),
                     Scale(xscale * g_SWF_twipscale, yscale * g_SWF_twipscale)),
                RotateZ(angle)),
           Translate(x, y));
  const qjMatrix base = TextureBase();
  const SWF_TimelineFrame& f = m_pSWFTimeline->frames[static_cast<size_t>(frame)];
  // Active clip layers in the order they were added; each one incremented the stencil once.
  std::vector<const SWF_TimelineObject*> layers;
  for (const SWF_TimelineObject& o : f.objects) {
    // Layers whose reach ends before this depth are undone.
    for (size_t i = 0; i < layers.size();) {
      // A layer stays while its clipDepth reaches the current object's depth.
      if (layers[i]->clipDepth >= o.depth) {
        ++i;
        continue;
      }
      // The layer is redrawn without fringes, as when it incremented, so exactly the same pixels
      // are decremented.
      StencilWriteOnly(kStencilDecrement);
      DrawSWFObject(layers[i], &world, &base, colours, false);
      layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(i));
      // Later objects are tested against the reduced layer count, with the colour and depth writes
      // DrawSWF found.
      StencilTestAt(static_cast<uint32_t>(layers.size()), saved.stencil.colourWrite, saved.stencil.zWrite);
    }
    // A clip object writes only the stencil. A plain object with no layers drops the stencil test;
    // with layers, it keeps the test StencilTestAt set.
    const bool clip = o.clipDepth > 0;
    if (clip) {
      g_States.SetRenderState(eRS_StencilEnable, 1);
      StencilWriteOnly(kStencilIncrement);
    } else if (layers.empty()) {
      g_States.SetRenderState(eRS_StencilEnable, 0);
    }
    // Fringes only on plain objects and only when g_SWF_AA is on.
    DrawSWFObject(&o, &world, &base, colours, g_SWF_AA && !clip);
    if (clip) {
      // Points into the frame's object list, which is not changed during the loop.
      layers.push_back(&o);
      // Content after the new layer must match the raised count.
      StencilTestAt(static_cast<uint32_t>(layers.size()), saved.stencil.colourWrite, saved.stencil.zWrite);
    }
  }
  // The layers still active are drawn again decrementing, so the stencil values return to their start.
  if (!layers.empty()) {
    // Every layer still active was incremented once, so one decrementing pass each brings the
    // stencil back.
    StencilWriteOnly(kStencilDecrement);
    for (const SWF_TimelineObject* layer : layers) DrawSWFObject(layer, &world, &base, colours, false);
  }
  // Gives back the address modes that the fills changed and the stencil states.
  saved.Restore();
}

void CSprite::DrawSWFTiled(int frame, float x, float y, float xscale, float yscale, bool htile, bool vtile,
                           float left, float top, float width, float height, uint32_t colour, float alpha) {
  // A zero scale gives no tiles.
  if (xscale == 0.0f || yscale == 0.0f) return;
  const float xo = static_cast<float>(m_xOrigin), yo = static_cast<float>(m_yOrigin);
  const float tw = std::fabs(xscale) * static_cast<float>(m_width),
              th = std::fabs(yscale) * static_cast<float>(m_height);
  // A negative scale puts the origin on the far side of the flipped tile, so one tile width is
  // added.
  float ox = xo * xscale, oy = yo * yscale;
  if (ox < 0.0f) ox += tw;
  if (oy < 0.0f) oy += th;
  // An axis that does not tile ignores its view offset.
  if (!htile) left = 0.0f;
  if (!vtile) top = 0.0f;
  // Reduced modulo the tile size into 0..tw; example: x 70, left 0, ox 0, tw 32 gives 6.
  float dx = x - left - ox, dy = y - top - oy;
  if (tw > 0.0f) dx -= std::floor(dx / tw) * tw;
  if (th > 0.0f) dy -= std::floor(dy / th) * th;
  // Tiles of no size, or an area of no finite size, would never end.
  const float columns = htile ? std::ceil(width / tw) + 1.0f : 1.0f;
  const float rows = vtile ? std::ceil(height / th) + 1.0f : 1.0f;
  // A zero tile size makes the count infinite and NaN fails every comparison; either case, or more
  // than 65536 per axis, draws nothing.
  if (!(columns >= 0.0f && columns <= 65536.0f && rows >= 0.0f && rows <= 65536.0f)) return;
  // With dx above 0 the first tile starts one tile earlier, so the left edge is covered; example:
  // dx 6, tw 32 gives -26.
  const float startX = ox + left + (dx > 0.0f ? dx - tw : dx);
  const float startY = oy + top + (dy > 0.0f ? dy - th : dy);
  // Each tile is a full DrawSWF with the sprite's origin and no rotation.
  for (int r = 0; r < static_cast<int>(rows); ++r)
    for (int col = 0; col < static_cast<int>(columns); ++col)
      DrawSWF(frame, xo, yo, startX + static_cast<float>(col) * tw, startY + static_cast<float>(r) * th,
              xscale, yscale, 0.0f, colour, alpha);
}

// id -1 saves the stencil states and id -2 undoes every mask object and restores them; any other
// id draws that item, either plainly or as a mask object when clipdepth is at least 1.
void CSprite::DrawShape(int id, int depth, int clipdepth, float x, float y, float xscale, float yscale,
                        float angle, uint32_t colour, uint32_t colour2, float alpha) {
  // Returns without a timeline even though only the dictionary is used.
  if (m_pSWFTimeline == nullptr) return;
  if (id == -1) {
    g_oldStencilStates = StencilStates::Now();
    return;
  }
  // Linear search; the first item with the id wins, and a miss gives null, which
  // DrawDictionaryItem ignores.
  const auto findItem = [this](int itemId) -> const SWF_DictionaryItem* {
    for (const SWF_DictionaryItem& item : m_swfDictionary)
      if (item.id == itemId) return &item;
    return nullptr;
  };
  // Redraws with the stored matrices, scale 1 and no fringes, matching the incrementing draw.
  const auto redraw = [&](const MaskObject& o) {
    const SWF_ColourVectors c{
        {o.a[0], o.a[1], o.a[2], o.a[3]}, {o.b[0], o.b[1], o.b[2], o.b[3]}, o.mul, o.add, o.fringe};
    DrawDictionaryItem(findItem(o.id), o.world, 1.0f, false, o.userShader, &o.texture, c, o.page, o.u, o.v);
  };
  // Decrements once per active object, then restores what the begin call saved.
  if (id == -2) {
    if (g_numActiveMaskObjects > 0) {
      StencilWriteOnly(kStencilDecrement);
      for (int i = 0; i < g_numActiveMaskObjects; ++i) redraw(gp_ActiveMaskObjects[i]);
      g_numActiveMaskObjects = 0;
    }
    g_oldStencilStates.Apply();
    return;
  }
  // A full mask-object array takes no more: the new one is refused before anything changes.
  if (clipdepth >= 1 && g_numActiveMaskObjects >= SWF_MAX_MASK_OBJECTS) {
    bool freesOne = false;
    for (int i = 0; i < g_numActiveMaskObjects; ++i)
      freesOne = freesOne || gp_ActiveMaskObjects[i].clipDepth < depth;
    if (!freesOne) {
      dbg_csol->Output("draw_shape: too many mask objects (at most %d)\n", SWF_MAX_MASK_OBJECTS);
      return;
    }
  }
  // The fills change the address modes; they are put back at the end.
  const uint32_t addressU = g_States.GetSamplerState(0, eSS_AddressU);
  const uint32_t addressV = g_States.GetSamplerState(0, eSS_AddressV);
  MaskObject o{};
  o.id = id, o.depth = depth, o.clipDepth = clipdepth;
  DrawColourVectors(colour, alpha, o.a, o.b);
  // 255 is slightly under 1: style 200 with draw 255 gives 199, then (199*255)>>8 = 198.
  for (int k = 0; k < 4; ++k) o.mul[k] = 255;
  for (int k = 0; k < 3; ++k) o.add[k] = Channel(colour2, k), o.fringe[k] = Channel(colour2, k);
  // The alpha add is the draw alpha; the fringe alpha add is 0 so fringes still fade.
  o.add[3] = o.a[3];
  o.fringe[3] = 0;
  // Unlike DrawSWF, no sprite origin is subtracted.
  o.world = Placement(xscale, yscale, angle, x, y);
  o.texture = TextureBase();
  const PageTexture page = FirstEntryPage(m_ppTPE);
  o.page = page.texture, o.u = page.u, o.v = page.v, o.userShader = page.userShader;

  // Mask objects whose reach ends before this depth are undone.
  for (int i = 0; i < g_numActiveMaskObjects;) {
    if (gp_ActiveMaskObjects[i].clipDepth >= depth) {
      ++i;
      continue;
    }
    StencilWriteOnly(kStencilDecrement);
    redraw(gp_ActiveMaskObjects[i]);
    --g_numActiveMaskObjects;
    // Test against the reduced count, using the write masks the begin call saved.
    StencilTestAt(static_cast<uint32_t>(g_numActiveMaskObjects), g_oldStencilStates.colourWrite,
                  g_oldStencilStates.zWrite);
    std::move(gp_ActiveMaskObjects + i + 1, gp_ActiveMaskObjects + g_numActiveMaskObjects + 1,
              gp_ActiveMaskObjects + i);
  }
  const SWF_DictionaryItem* item = findItem(id);
  const SWF_ColourVectors c{
      {o.a[0], o.a[1], o.a[2], o.a[3]}, {o.b[0], o.b[1], o.b[2], o.b[3]}, o.mul, o.add, o.fringe};
  if (clipdepth < 1) {
    // With no active mask objects the stencil test is dropped.
    if (g_numActiveMaskObjects == 0) g_States.SetRenderState(eRS_StencilEnable, 0);
    const float s = g_SWF_AA ? FringeScale(o.world) : 1.0f;
    DrawDictionaryItem(item, o.world, s, g_SWF_AA, o.userShader, &o.texture, c, o.page, o.u, o.v);
  } else {
    // Stored before drawing so the end call and later undoes can redraw it.
    gp_ActiveMaskObjects[g_numActiveMaskObjects++] = o;
    g_States.SetRenderState(eRS_StencilEnable, 1);
    StencilWriteOnly(kStencilIncrement);
    DrawDictionaryItem(item, o.world, 1.0f, false, o.userShader, &o.texture, c, o.page, o.u, o.v);
    // Later draws must fall inside every active mask object.
    StencilTestAt(static_cast<uint32_t>(g_numActiveMaskObjects), g_oldStencilStates.colourWrite,
                  g_oldStencilStates.zWrite);
  }
  g_States.SetSamplerState(0, eSS_AddressU, addressU);
  g_States.SetSamplerState(0, eSS_AddressV, addressV);
}

// Hit test of point (px, py) against the fill triangles of the item placed as DrawShape places it;
// lines are ignored, and g_SWFvertbuff is overwritten.
bool CSprite::Collision(int itemId, float x, float y, float angle, float xscale, float yscale, float px,
                        float py) {
  const SWF_DictionaryItem* item = nullptr;
  for (const SWF_DictionaryItem& candidate : m_swfDictionary)
    if (candidate.id == itemId) {
      item = &candidate;
      break;
    }
  if (item == nullptr || item->type != SWF_ITEM_SHAPE) return false;
  const qjMatrix m = Placement(xscale, yscale, angle, x, y);
  for (const SWF_SubShape& sub : item->subShapes)
    for (const SWF_Mesh& mesh : sub.meshes) {
      // Meshes without a fill style or triangles, or too large for the scratch array, are skipped.
      if (mesh.fillStyle < 0 || mesh.fillTris.empty() || mesh.NumFillVerts() > SWF_MAX_VERTS) continue;
      for (int i = 0; i < mesh.NumFillVerts(); ++i)
        Transform(m, mesh.fillVerts[static_cast<size_t>(2 * i)],
                  mesh.fillVerts[static_cast<size_t>(2 * i + 1)], g_SWFvertbuff + 2 * i);
      // A trailing incomplete triple is ignored.
      for (size_t t = 0; t + 2 < mesh.fillTris.size(); t += 3) {
        const float* a = g_SWFvertbuff + 2 * mesh.fillTris[t];
        const float* b = g_SWFvertbuff + 2 * mesh.fillTris[t + 1];
        const float* c = g_SWFvertbuff + 2 * mesh.fillTris[t + 2];
        // The first triangle that holds the point ends the search.
        if (Point_In_Triangle(px, py, a[0], a[1], b[0], b[1], c[0], c[1])) return true;
      }
    }
  return false;
}
