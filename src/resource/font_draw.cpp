// The four string draws of a font. Texture fonts write their glyph quads straight into the batch (plain and
// transformed) or go through the coloured page-part draw (coloured forms); sprite fonts draw frames of
// their sprite. A 0 code unit is skipped; a character without a glyph takes no room.
#include <algorithm>
#include <cmath>

#include "core/color.h"
#include "gfx/render_setters.h"
#include "gfx/texture_draw.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_batch.h"
#include "resource/font.h"
#include "resource/sprite.h"

namespace {
// Callers pass angles in degrees; this factor turns them into the radians that sin, cos and the
// page-part draw take.
constexpr float kDegToRad = 0.017453292f;

uint32_t VertexColour(uint32_t colour, float alpha) {
  // Alpha 0..1 is scaled and truncated, then clamped: 0.5 gives 127, 1.2 gives 306 and is clamped
  // to 255, and a negative alpha gives 0.
  int a = static_cast<int>(alpha * 255.0f);
  a = std::clamp(a, 0, 255);
  // The colour's own top byte is replaced: the alpha argument decides the opacity.
  return (colour & 0xFFFFFFu) | static_cast<uint32_t>(a) << 24;
}

// The four corner colours; with g_MarkVerts the low bits of red and green number the corner.
void CornerColours(uint32_t colour, uint32_t out[4]) {
  // Without vertex marking, all four corners share the colour.
  for (int i = 0; i < 4; ++i) out[i] = colour;
  if (!g_MarkVerts) return;
  // The two low bits number the corner in the GlyphQuad order: top-left has both clear, top-right
  // bit 0, bottom-right bit 8, and bottom-left both set.
  constexpr uint32_t kBits = 0x0101u;
  out[0] = colour & ~kBits;
  out[1] = (colour & ~kBits) | 0x0001u;
  out[2] = (colour & ~kBits) | 0x0100u;
  out[3] = colour | kBits;
}

// The gradient weight at a position along a line of the given total width, within 0..1 (0 for a line that
// takes no room, whose reciprocal has no finite value).
float Weight(float position, float total) {
  // This guard keeps an empty or zero-width line from dividing by zero.
  if (total == 0.0f) return 0.0f;
  // For example, a position of 30 on a total of 120 gives 0.25. A glyph end past the total clamps
  // to 1.
  return std::clamp(position * (1.0f / total), 0.0f, 1.0f);
}

// The corner order here matches the corner colours and the texture-coordinate arrays in EmitQuad.
struct GlyphQuad {
  float x[4], y[4];  // top-left, top-right, bottom-right, bottom-left
};

// Six vertices (top-left, top-right, bottom-right, bottom-right, bottom-left, top-left); false when the batch
// has no room.
bool EmitQuad(Texture* texture, const GlyphQuad& q, float u1, float v1, float u2, float v2, const uint32_t c[4]) {
  // The batch may refuse the six vertices, and the callers then stop drawing the rest of the line.
  auto* v = static_cast<SVertex*>(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, texture, VERTEX_FORMAT_TEXTURED, 6));
  if (v == nullptr) return false;
  // Left corners take u1 and right corners u2; top corners take v1 and bottom corners v2.
  const float us[4] = {u1, u2, u2, u1};
  const float vs[4] = {v1, v1, v2, v2};
  // Two triangles, 0-1-2 and 2-3-0, share the top-left to bottom-right diagonal.
  static constexpr int kOrder[6] = {0, 1, 2, 2, 3, 0};
  for (int i = 0; i < 6; ++i) {
    const int k = kOrder[i];
    v[i] = SVertex{q.x[k], q.y[k], GR_Depth, c[k], us[k], vs[k]};
  }
  return true;
}
}  // namespace

// Where the font's glyphs lie: the page entry's slot, else the font's own texture.
namespace {
const TextureSlot* FontSlot(const QJTPageEntry* tpe, int textureId) {
  // A page entry names its page's slot in tp. Without one, the font's own texture id is looked up,
  // and a missing slot or texture makes the callers draw nothing.
  const TextureSlot* slot = GR_Texture_Get(tpe != nullptr ? tpe->tp : textureId);
  return slot != nullptr && slot->texture != nullptr ? slot : nullptr;
}

// Texture coordinates of a glyph, widened by the margin on a page entry.
void GlyphUV(const TextureSlot* slot, const QJTPageEntry* tpe, const QJGlyph2* g, float m, float* u1, float* v1,
             float* u2, float* v2) {
  // Texel sizes turn pixel positions into 0..1 texture coordinates.
  const float tw = slot->texelWidth, th = slot->texelHeight;
  // On a page entry the glyph rectangle is relative to the entry's corner, and the margin widens
  // it on every side. For example, entry x 100, glyph x 5, w 10, margin 1 and texel width 1/256
  // give u1 104/256 and u2 116/256.
  if (tpe != nullptr) {
    *u1 = (static_cast<float>(tpe->x + g->x) - m) * tw;
    *v1 = (static_cast<float>(tpe->y + g->y) - m) * th;
    *u2 = (static_cast<float>(tpe->x + g->x + g->w) + m) * tw;
    *v2 = (static_cast<float>(tpe->y + g->y + g->h) + m) * th;
  } else {
    *u1 = static_cast<float>(g->x) * tw;
    *v1 = static_cast<float>(g->y) * th;
    *u2 = static_cast<float>(g->x + g->w) * tw;
    *v2 = static_cast<float>(g->y + g->h) * th;
  }
}
}  // namespace

namespace {
// The unrotated glyph run shared by Draw_String and the small-angle path of Draw_String_Transformed.
void DrawRun(CFontTW* font, float x, float y, const uint16_t* line, float sx, float sy, float angle,
             uint32_t colour, float alpha) {
  const float m = font->m_margin;
  // In sprite fonts a glyph's w is the sprite frame to draw.
  if (font->m_spriteIndex >= 0) {
    CSprite* sprite = Sprite_Data(font->m_spriteIndex);
    if (sprite == nullptr) return;
    for (; *line != 0; ++line) {
      const QJGlyph2* g = font->GetGlyph(*line);
      if (g == nullptr) continue;
      // A space only advances the pen. Only the offset is scaled, and y stays at the baseline top.
      if (g->ch != 32) sprite->Draw(g->w, x + static_cast<float>(g->offset) * sx, y, sx, sy, angle, colour, alpha);
      x += static_cast<float>(g->shift) * sx;
    }
    return;
  }
  const TextureSlot* slot = FontSlot(font->m_pTPE, font->m_textureId);
  if (slot == nullptr) return;
  uint32_t c[4];
  // The vertex colour is worked out once for the whole run.
  CornerColours(VertexColour(colour, alpha), c);
  for (; *line != 0; ++line) {
    const QJGlyph2* g = font->GetGlyph(*line);
    if (g == nullptr) continue;
    // For example, pen x 10, offset 2, w 8, scale 2 and margin 1 give a quad from 13 to 31.
    const float left = x + static_cast<float>(g->offset) * sx - m;
    const float right = x + static_cast<float>(g->offset) * sx + static_cast<float>(g->w) * sx + m;
    const float top = y - m, bottom = y + static_cast<float>(g->h) * sy + m;
    const GlyphQuad q{{left, right, right, left}, {top, top, bottom, bottom}};
    float u1, v1, u2, v2;
    GlyphUV(slot, font->m_pTPE, g, m, &u1, &v1, &u2, &v2);
    // A full batch ends the run, and the glyphs after it are not drawn.
    if (!EmitQuad(slot->texture, q, u1, v1, u2, v2, c)) return;
    x += static_cast<float>(g->shift) * sx;
  }
}
}  // namespace

void CFontTW::Draw_String(float x, float y, const uint16_t* line, uint32_t colour, float alpha) {
  if (line == nullptr) return;
  // The line's top is moved up by the ascender offset at the font's own y scale.
  y -= static_cast<float>(m_ascenderOffset) * m_yscale;
  DrawRun(this, x, y, line, m_xscale, m_yscale, 0.0f, colour, alpha);
}

void CFontTW::Draw_String_Transformed(float x, float y, const uint16_t* line, float xs, float ys, float angle,
                                      uint32_t colour, float alpha) {
  if (line == nullptr) return;
  // Angles under a thousandth of a degree take the unrotated path, with the caller's scales.
  if (std::fabs(angle) < 0.001f) {
    y -= static_cast<float>(m_ascenderOffset) * ys;
    DrawRun(this, x, y, line, xs, ys, angle, colour, alpha);
    return;
  }
  // Down the screen, the baseline runs along (cos, -sin) and the glyph's downward side along (sin,
  // cos). At 90 degrees the pen moves straight up.
  const float s = std::sin(angle * kDegToRad), c = std::cos(angle * kDegToRad);
  const float asc = static_cast<float>(m_ascenderOffset);
  // The ascender shift follows the rotated downward axis. At 90 degrees with ascender 4 and scale
  // 1, x drops by 4.
  x -= s * ys * asc;
  y -= c * ys * asc;
  const float m = m_margin;
  CSprite* sprite = m_spriteIndex >= 0 ? Sprite_Data(m_spriteIndex) : nullptr;
  // A sprite font whose sprite is gone draws nothing.
  if (m_spriteIndex >= 0 && sprite == nullptr) return;
  const TextureSlot* slot = sprite == nullptr ? FontSlot(m_pTPE, m_textureId) : nullptr;
  if (sprite == nullptr && slot == nullptr) return;
  uint32_t cols[4];
  CornerColours(VertexColour(colour, alpha), cols);
  for (; *line != 0; ++line) {
    const QJGlyph2* g = GetGlyph(*line);
    if (g == nullptr) continue;
    const float off = static_cast<float>(g->offset);
    // The pen is moved along the baseline by the scaled offset.
    const float D = x + off * c * xs, E = y - off * s * xs;
    if (sprite != nullptr) {
      if (g->ch != 32) sprite->Draw(g->w, D, E, xs, ys, angle, colour, alpha);
    } else {
      const float W = static_cast<float>(g->w) * xs, H = static_cast<float>(g->h) * ys;
      // The right edge lies W along the baseline and the bottom lies H along the downward axis.
      // The margin is added on the screen axes, not the rotated ones.
      const GlyphQuad q{{D - m, D + W * c - m, D + W * c + H * s + m, D + H * s + m},
                        {E - m, E - W * s - m, E - W * s + H * c + m, E + H * c + m}};
      float u1, v1, u2, v2;
      GlyphUV(slot, m_pTPE, g, m, &u1, &v1, &u2, &v2);
      if (!EmitQuad(slot->texture, q, u1, v1, u2, v2, cols)) return;
    }
    // The advance follows the baseline direction, so the next glyph lines up along the rotated
    // line.
    x += static_cast<float>(g->shift) * c * xs;
    y -= static_cast<float>(g->shift) * s * xs;
  }
}

void CFontTW::Draw_String_Color(float x, float y, const uint16_t* line, uint32_t c1, uint32_t c2, uint32_t c3,
                                uint32_t c4, float alpha) {
  if (line == nullptr) return;
  // The whole line's width spreads the gradient: c1 to c2 across the top, c4 to c3 across the
  // bottom.
  const float total = static_cast<float>(TextWidth(line));
  y -= static_cast<float>(m_ascenderOffset) * m_yscale;
  CSprite* sprite = m_spriteIndex >= 0 ? Sprite_Data(m_spriteIndex) : nullptr;
  float p = 0.0f;
  for (; *line != 0; ++line) {
    const QJGlyph2* g = GetGlyph(*line);
    if (g == nullptr) continue;
    const float step = static_cast<float>(g->shift) * m_xscale;
    // Left corners take the weight at the glyph's start and right corners at its end. With total
    // 100, pen 40 and step 20, the weights are 0.4 and 0.6, so neighbouring glyphs meet with the
    // same colour.
    const float wl = Weight(p, total), wr = Weight(p + step, total);
    const uint32_t tl = Color_Merge(c1, c2, wl), tr = Color_Merge(c1, c2, wr);
    const uint32_t br = Color_Merge(c4, c3, wr), bl = Color_Merge(c4, c3, wl);
    // A sprite font with a missing sprite draws nothing, but its pen and gradient still advance.
    if (m_spriteIndex >= 0) {
      if (sprite != nullptr && g->ch != 32)
        sprite->DrawGeneral(g->w, 0, 0, static_cast<float>(sprite->m_width), static_cast<float>(sprite->m_height),
                            x + static_cast<float>(g->offset) * m_xscale, y, m_xscale, m_yscale, 0.0f, tl, tr, br, bl,
                            alpha);
    } else if (m_pTPE != nullptr) {
      // The offset scales with the font, as in every other draw.
      GR_Texture_Draw_Part_Color(m_pTPE, g->x, g->y, g->w, g->h, x + static_cast<float>(g->offset) * m_xscale, y,
                                 m_xscale, m_yscale, 0.0f, tl, tr, br, bl, alpha);
    } else {
      GR_Texture_Draw_Part_Color(m_textureId, g->x, g->y, g->w, g->h, x + static_cast<float>(g->offset) * m_xscale,
                                 y, 1.0f, 1.0f, 0.0f, tl, tr, br, bl, alpha);
    }
    // x is the screen position and p the distance into the line that the gradient weights use.
    x += step;
    p += step;
  }
}

void CFontTW::Draw_String_Transformed_Color(float x, float y, const uint16_t* line, float xs, float ys,
                                            float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                            float alpha) {
  if (line == nullptr) return;
  // The gradient total comes from TextWidth, while the advance each glyph adds to p uses the
  // font's x scale.
  const float total = static_cast<float>(TextWidth(line));
  const float s = std::sin(angle * kDegToRad), c = std::cos(angle * kDegToRad);
  const float asc = static_cast<float>(m_ascenderOffset);
  x -= s * ys * asc;
  y -= c * ys * asc;
  CSprite* sprite = m_spriteIndex >= 0 ? Sprite_Data(m_spriteIndex) : nullptr;
  float p = 0.0f;
  for (; *line != 0; ++line) {
    const QJGlyph2* g = GetGlyph(*line);
    if (g == nullptr) continue;
    const float step = static_cast<float>(g->shift) * m_xscale;
    const float wl = Weight(p, total), wr = Weight(p + step, total);
    const uint32_t tl = Color_Merge(c1, c2, wl), tr = Color_Merge(c1, c2, wr);
    const uint32_t br = Color_Merge(c4, c3, wr), bl = Color_Merge(c4, c3, wl);
    const float off = static_cast<float>(g->offset);
    const float px = x + off * c * xs, py = y - off * s * xs;
    // In sprite fonts a space neither draws nor moves the gradient position, though the pen still
    // advances.
    const bool spriteSpace = m_spriteIndex >= 0 && g->ch == 32;
    if (m_spriteIndex >= 0) {
      if (sprite != nullptr && !spriteSpace)
        sprite->DrawGeneral(g->w, 0, 0, static_cast<float>(sprite->m_width), static_cast<float>(sprite->m_height), px,
                            py, xs, ys, angle, tl, tr, br, bl, alpha);
    } else if (m_pTPE != nullptr) {
      // The page-part draw takes the angle in radians, while the sprite draw above gets degrees.
      GR_Texture_Draw_Part_Color(m_pTPE, g->x, g->y, g->w, g->h, px, py, xs, ys, angle * kDegToRad, tl, tr, br, bl,
                                 alpha);
    } else {
      GR_Texture_Draw_Part_Color(m_textureId, g->x, g->y, g->w, g->h, px, py, xs, ys, angle * kDegToRad, tl, tr, br,
                                 bl, alpha);
    }
    // The pen steps along the rotated baseline, as in Draw_String_Transformed.
    x += static_cast<float>(g->shift) * c * xs;
    y -= static_cast<float>(g->shift) * s * xs;
    if (!spriteSpace) p += step;
  }
}
