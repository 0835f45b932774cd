/*
 * Turns texture-page entries and texture-table slots into textured vertices in the shared vertex
 * batch. Each draw computes four corners (Corners, optionally rotated about the anchor), a texture
 * rectangle scaled by the page's texel sizes, and four colour words; Emit then allocates six
 * vertices as two triangles and registers the quad for the batch occlusion test. GetColourArray
 * caches white colour arrays by alpha and, with g_MarkVerts set, sets the low red and blue bits
 * per corner so corners can be told apart. The tiled draws instead allocate many quads, in blocks
 * or one fan per tile, across the room or a given region.
 */
#include "gfx/texture_draw.h"

#include <algorithm>
#include <cmath>

#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/render_setters.h"
#include "gfx/shape_draw.h"
#include "gfx/batch_occlusion.h"
#include "gfx/texture_opacity.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_batch.h"
#include "room/room_display.h"
#include "runner/load/game_flags.h"

// When set, colour arrays carry a corner number in the low bits of red and blue.
bool g_MarkVerts = false;

// Draw_Alpha on 0..255 scaled to 0..1 (the factor is 1/255).
float GR_Draw_Get_Alpha() { return static_cast<float>(Draw_Alpha) * 0.003921569f; }

namespace {
// Corner-number bits: red bit 0 and blue bit 0.
constexpr uint32_t kMarkBits = 0x10001;

// Alpha the cached white arrays were built for; -1 forces a rebuild on the first call.
float s_colArrayAlpha = -1.0f;
uint32_t s_unmarkedColArray[4];
uint32_t s_markedColArray[4];
// Returned for non-white colours and overwritten by each such call, so a caller must use it before
// calling GetColourArray again.
uint32_t s_customColArray[4];

// alpha x 255 truncated toward zero, clamped to 0..255 (not-a-number gives 0).
uint32_t TruncatedAlpha(float alpha) {
  // Truncation: alpha 0.5 gives 127.5 and so 127.
  const float a = alpha * 255.0f;
  if (!(a > 0.0f)) return 0;
  if (a >= 255.0f) return 255;
  return static_cast<uint32_t>(a);
}
// alpha x 255 rounded to the nearest, clamped to 0..255.
uint32_t RoundedAlpha(float alpha) {
  // Rounding: alpha 0.5 gives 127.5 and so 128.
  const float a = alpha * 255.0f;
  if (!(a > 0.0f)) return 0;
  if (a >= 255.0f) return 255;
  return static_cast<uint32_t>(std::lround(a));
}
// Keeps the colour's low 24 bits and puts the alpha byte in the top byte.
uint32_t ColourWord(uint32_t colour, uint32_t alphaByte) { return (colour & 0xFFFFFF) | (alphaByte << 24); }

// Corners 0, 1 and 2 get numbers 0, 1 (red bit) and 2 (blue bit) over the cleared base; corner 3
// takes `last`, which both callers pass with both bits set.
void Mark(uint32_t c, uint32_t* out, uint32_t last) {
  const uint32_t base = c & ~kMarkBits;
  out[0] = base;
  out[1] = base + 1;
  out[2] = base + 0x10000;
  out[3] = last;
}

struct Quad {
  float x[4];  // top-left, top-right, bottom-right, bottom-left
  float y[4];
};

// Corners at offsets (l..r, t..b) from the anchor, turned by the angle when it reaches the threshold.
Quad Corners(float x, float y, float l, float t, float r, float b, float angle, float threshold) {
  Quad q;
  const float dx[4] = {l, r, r, l};
  const float dy[4] = {t, t, b, b};
  // Angles below the threshold skip the trigonometry. Rotated offsets flip y: angle pi/2 turns
  // offset (10, 0) into (x, y - 10).
  if (std::fabs(angle) >= threshold) {
    const float c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < 4; ++i) {
      q.x[i] = x + dx[i] * c + dy[i] * s;
      q.y[i] = y - dx[i] * s + dy[i] * c;
    }
  } else {
    for (int i = 0; i < 4; ++i) {
      q.x[i] = x + dx[i];
      q.y[i] = y + dy[i];
    }
  }
  return q;
}

// Queues the quad as two triangles (top-left, top-right, bottom-right) and (bottom-right, bottom-left,
// top-left), each corner with its colour, and records it for the batch's hidden-quad test (`core`: the
// opaque core of an entry drawn with alpha one over the whole of it, or null).
bool Emit(Texture* texture, const Quad& q, float u1, float v1, float u2, float v2, const uint32_t* colours,
          const EntryCore* core = nullptr) {
  auto* v = static_cast<SVertex*>(
      Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, texture, VERTEX_FORMAT_TEXTURED, 6));
  if (v == nullptr) return false;
  // The offset of the first of the six vertices within SrcVerts identifies the quad to the
  // occlusion test.
  BatchOcclusion_AddQuad(static_cast<int>(v - reinterpret_cast<SVertex*>(SrcVerts)), q.x, q.y, core);
  const float z = GR_Depth;
  const SVertex tl{q.x[0], q.y[0], z, colours[0], u1, v1};
  const SVertex tr{q.x[1], q.y[1], z, colours[1], u2, v1};
  const SVertex br{q.x[2], q.y[2], z, colours[2], u2, v2};
  const SVertex bl{q.x[3], q.y[3], z, colours[3], u1, v2};
  v[0] = tl;
  v[1] = tr;
  v[2] = br;
  v[3] = br;
  v[4] = bl;
  v[5] = tl;
  return true;
}

const TextureSlot* PageOf(const QJTPageEntry* entry) {
  // A null entry gives a null page, and the draw then reports false.
  return entry == nullptr ? nullptr : GR_Texture_Get(entry->tp);
}

// The entry's texture rectangle on its page.
struct UV {
  float u1, v1, u2, v2;
};
// e.g. x 64, w 32 on a page with texelWidth 1/256 gives u from 0.25 to 0.375.
UV EntryUV(const QJTPageEntry* e, const TextureSlot* page) {
  return {e->x * page->texelWidth, e->y * page->texelHeight, (e->x + e->w) * page->texelWidth,
          (e->y + e->h) * page->texelHeight};
}

// Zero crop sizes become 1 and are written back into the entry, so the quad keeps a non-zero size
// in this and later draws.
void FixCrop(QJTPageEntry* e) {
  if (e->CropWidth == 0) e->CropWidth = 1;
  if (e->CropHeight == 0) e->CropHeight = 1;
}

// The part (left, top, width, height) in untrimmed pixels clipped to the trimmed image, moving the anchor by
// what the border took away; false when nothing is left.
bool ClipPart(const QJTPageEntry* e, float& left, float& top, float& width, float& height, float& x, float& y,
              float xscale, float yscale, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  // The anchor moves by the trimmed-away amount, scaled, turned by the angle and truncated to
  // whole pixels; e.g. XOffset 4, left 0, xscale 2, angle 0 moves x by 8 and shortens the width by
  // 4.
  if (left < e->XOffset) {
    const float d = e->XOffset - left;
    x += std::trunc(c * xscale * d);
    y -= std::trunc(s * yscale * d);
    width -= d;
    left = 0.0f;
  } else {
    left -= e->XOffset;
  }
  if (top < e->YOffset) {
    const float d = e->YOffset - top;
    x += std::trunc(s * xscale * d);
    y += std::trunc(c * yscale * d);
    height -= d;
    top = 0.0f;
  } else {
    top -= e->YOffset;
  }
  // The part is then limited to what remains of the trimmed image right of and below the clipped
  // start.
  width = std::min(width, e->CropWidth - left);
  height = std::min(height, e->CropHeight - top);
  return width > 0.0f && height > 0.0f;
}

// A slot counts only if it exists and holds a texture record.
bool UsableSlot(int slot) { return GR_Texture_Exists(slot) && GR_Texture_Get(slot)->texture != nullptr; }
}  // namespace

namespace Graphics {
const uint32_t* GetColourArray(uint32_t colour, float alpha) {
  const uint32_t a = TruncatedAlpha(alpha);
  // White colours share the cached arrays, rebuilt only when alpha moves by more than 0.0001 from
  // the alpha they were built for.
  if ((colour & 0xFFFFFF) == 0xFFFFFF) {
    if (std::fabs(alpha - s_colArrayAlpha) > 0.0001f) {
      const uint32_t c = (a << 24) | 0xFFFFFF;
      std::fill(std::begin(s_unmarkedColArray), std::end(s_unmarkedColArray), c);
      Mark(c, s_markedColArray, c);
      s_colArrayAlpha = alpha;
    }
    return g_MarkVerts ? s_markedColArray : s_unmarkedColArray;
  }
  const uint32_t c = ColourWord(colour, a);
  if (g_MarkVerts) {
    Mark(c, s_customColArray, c | kMarkBits);
  } else {
    std::fill(std::begin(s_customColArray), std::end(s_customColArray), c);
  }
  return s_customColArray;
}
}  // namespace Graphics

// ---- page entries ----

bool GR_Texture_Draw_Simple(QJTPageEntry* entry, float x, float y) {
  const TextureSlot* page = PageOf(entry);
  if (page == nullptr) return false;
  FixCrop(entry);
  // The trimmed image sits at its offset inside the untrimmed frame, unrotated and unscaled, at
  // the global draw alpha.
  const float l = x + entry->XOffset, t = y + entry->YOffset;
  const Quad q = Corners(l, t, 0.0f, 0.0f, entry->CropWidth, entry->CropHeight, 0.0f, 1.0f);
  const UV uv = EntryUV(entry, page);
  return Emit(page->texture, q, uv.u1, uv.v1, uv.u2, uv.v2,
              Graphics::GetColourArray(0xFFFFFF, GR_Draw_Get_Alpha()));
}

bool GR_Texture_Draw(QJTPageEntry* entry, float xorigin, float yorigin, float x, float y, float xscale,
                     float yscale, float angle, uint32_t colour, float alpha) {
  const TextureSlot* page = PageOf(entry);
  if (page == nullptr) return false;
  FixCrop(entry);
  // The origin is measured from the trimmed image's corner; e.g. origin 16, XOffset 4, CropWidth
  // 24, xscale 1 gives corner offsets -12 and 12.
  const float ox = xorigin - entry->XOffset, oy = yorigin - entry->YOffset;
  const Quad q = Corners(x, y, -ox * xscale, -oy * yscale, (entry->CropWidth - ox) * xscale,
                         (entry->CropHeight - oy) * yscale, angle, 0.001f);
  const UV uv = EntryUV(entry, page);
  const uint32_t* colours = Graphics::GetColourArray(colour, alpha);
  // Only a colour fully opaque at all four corners lets the entry's opaque core take part in the
  // occlusion test.
  const bool opaque = (colours[0] & colours[1] & colours[2] & colours[3]) >> 24 == 0xFF;
  return Emit(page->texture, q, uv.u1, uv.v1, uv.u2, uv.v2, colours,
              opaque ? GetEntryCore(entry, page->texture) : nullptr);
}

bool GR_Texture_Draw_Pos(QJTPageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3,
                         float x4, float y4, uint32_t colour, float alpha) {
  const TextureSlot* page = PageOf(entry);
  if (page == nullptr) return false;
  // Corners come straight from the caller in top-left, top-right, bottom-right, bottom-left order;
  // no crop or offset is applied.
  const Quad q{{x1, x2, x3, x4}, {y1, y2, y3, y4}};
  const UV uv = EntryUV(entry, page);
  return Emit(page->texture, q, uv.u1, uv.v1, uv.u2, uv.v2, Graphics::GetColourArray(colour, alpha));
}

bool GR_Texture_Draw_Part(QJTPageEntry* entry, float left, float top, float width, float height, float x,
                          float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  const TextureSlot* page = PageOf(entry);
  if (page == nullptr) return false;
  // A part clipped to nothing draws nothing yet reports success.
  if (!ClipPart(entry, left, top, width, height, x, y, xscale, yscale, angle)) return true;
  const Quad q = Corners(x, y, 0.0f, 0.0f, width * xscale, height * yscale, angle, 0.001f);
  // Image pixels to page pixels: the page may hold the image scaled.
  const float rx = static_cast<float>(entry->w) / entry->CropWidth;
  const float ry = static_cast<float>(entry->h) / entry->CropHeight;
  const float tw = page->texelWidth, th = page->texelHeight;
  // e.g. an entry with w 50 and CropWidth 100 maps image pixel 20 to page pixel entry->x + 10.
  return Emit(page->texture, q, (entry->x + left * rx) * tw, (entry->y + top * ry) * th,
              (entry->x + (left + width) * rx) * tw, (entry->y + (top + height) * ry) * th,
              Graphics::GetColourArray(colour, alpha));
}

bool GR_Texture_Draw_Part_Color(QJTPageEntry* entry, float left, float top, float width, float height,
                                float x, float y, float xscale, float yscale, float angle, uint32_t c1,
                                uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  const TextureSlot* page = PageOf(entry);
  if (page == nullptr) return false;
  if (!ClipPart(entry, left, top, width, height, x, y, xscale, yscale, angle)) return true;
  const Quad q = Corners(x, y, 0.0f, 0.0f, width * xscale, height * yscale, angle, 0.0001f);
  // This variant rounds alpha, where GetColourArray truncates it.
  const uint32_t a = RoundedAlpha(alpha);
  uint32_t colours[4] = {ColourWord(c1, a), ColourWord(c2, a), ColourWord(c3, a), ColourWord(c4, a)};
  // Same corner numbering as Mark: corner 0 none, 1 the red bit, 2 the blue bit, 3 both.
  if (g_MarkVerts) {
    colours[0] &= ~kMarkBits;
    colours[1] = (colours[1] & ~kMarkBits) | 1;
    colours[2] = (colours[2] & ~kMarkBits) | 0x10000;
    colours[3] |= kMarkBits;
  }
  const float tw = page->texelWidth, th = page->texelHeight;
  return Emit(page->texture, q, (entry->x + left) * tw, (entry->y + top) * th, (entry->x + left + width) * tw,
              (entry->y + top + height) * th, colours);
}

bool GR_Texture_Draw_Tiled(QJTPageEntry* entry, float xorigin, float yorigin, float x, float y, float xscale,
                           float yscale, bool htiled, bool vtiled, float, float, float, float,
                           uint32_t colour, float alpha) {
  const TextureSlot* page = PageOf(entry);
  // Scales below 0.0001 are refused, since the tile counts would grow without bound.
  if (page == nullptr || xscale < 0.0001f || yscale < 0.0001f) return false;
  // With g_isVorn set and an active camera that is not 2D, tiling is turned off and a single plain
  // draw results.
  if (g_isVorn) {
    if (const CCamera* camera = g_CM.GetActiveCamera(); camera != nullptr && !camera->Is2D())
      htiled = vtiled = false;
  }
  if (!htiled && !vtiled)
    return GR_Texture_Draw(entry, xorigin, yorigin, x, y, xscale, yscale, 0.0f, colour, alpha);

  // The step is the untrimmed size, so the empty borders of a trimmed image repeat too.
  const float W = entry->OW * xscale, H = entry->OH * yscale;
  const tagQJRECT& room = g_roomExtents;
  float x0 = x, spanX = W, y0 = y, spanY = H;
  if (htiled) {
    // x0 starts one tile left of the room's left edge, aligned to x; e.g. room left 0, W 32, x 40
    // gives x0 = -32 + 8 = -24.
    x0 = (room.left - W) + std::fmod(x - static_cast<float>(room.left), W);
    // The span is the room width in tiles plus two more; room width 100 with W 32 gives about 195,
    // so 6 columns below.
    spanX = ((W - 1.0f + static_cast<float>(room.right - room.left)) / W + 2.0f) * W;
  }
  if (vtiled) {
    y0 = (room.top - H) + std::fmod(y - static_cast<float>(room.top), H);
    spanY = ((H - 1.0f + static_cast<float>(room.bottom - room.top)) / H + 2.0f) * H;
  }
  const float colsF = std::trunc(spanX / W), rowsF = std::trunc(spanY / H);
  // Counts beyond any integer (a step of almost nothing) draw nothing rather than convert out of range.
  if (!(colsF >= 1.0f) || !(rowsF >= 1.0f) || colsF > 2e9f || rowsF > 2e9f) return true;
  const int64_t cols = static_cast<int64_t>(colsF), rows = static_cast<int64_t>(rowsF);

  const UV uv = EntryUV(entry, page);
  const uint32_t* colours = Graphics::GetColourArray(colour, alpha);
  // Corners bottom-left, top-left, top-right, bottom-right take colours 0..3.
  const uint32_t cbl = colours[0], ctl = colours[1], ctr = colours[2], cbr = colours[3];
  const float z = GR_Depth;
  const float w = entry->CropWidth * xscale, h = entry->CropHeight * yscale;
  const float offX = entry->XOffset * xscale, offY = entry->YOffset * yscale;
  // Blocks hold a whole number of six-vertex quads within the batch's dynamic vertex limit.
  const int64_t maxBlock = Graphics::GetMaxDynamicVertexCount() / 6 * 6;
  int64_t remaining = cols * rows * 6;
  int64_t tile = 0;
  while (remaining > 0) {
    const int64_t n = std::min(remaining, maxBlock);
    auto* v = static_cast<SVertex*>(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, page->texture,
                                                         VERTEX_FORMAT_TEXTURED, static_cast<int>(n)));
    if (v == nullptr) return false;
    for (int64_t i = 0; i < n; i += 6, ++tile) {
      // The running tile index continues across blocks and yields each quad's row and column.
      const int64_t r = tile / cols, c = tile % cols;
      const float X = x0 + offX + static_cast<float>(c) * W;
      const float Y = y0 + offY + static_cast<float>(r) * H;
      // Each quad is drawn as (bottom-left, top-left, top-right) and (top-right, bottom-right,
      // bottom-left), with the crop offset applied inside the untrimmed step.
      const SVertex bl{X, Y + h, z, cbl, uv.u1, uv.v2};
      const SVertex tl{X, Y, z, ctl, uv.u1, uv.v1};
      const SVertex tr{X + w, Y, z, ctr, uv.u2, uv.v1};
      const SVertex br{X + w, Y + h, z, cbr, uv.u2, uv.v2};
      v[i] = bl;
      v[i + 1] = tl;
      v[i + 2] = tr;
      v[i + 3] = tr;
      v[i + 4] = br;
      v[i + 5] = bl;
    }
    remaining -= n;
  }
  return true;
}

// ---- slots ----

bool GR_Texture_Draw_Simple(int slot, float x, float y) {
  if (!UsableSlot(slot)) return false;
  const TextureSlot* s = GR_Texture_Get(slot);
  // The slot's whole image at its pixel size, unrotated, at the global draw alpha; u runs from 0
  // to width x texelWidth.
  const Quad q = Corners(x, y, 0.0f, 0.0f, s->width, s->height, 0.0f, 1.0f);
  return Emit(s->texture, q, 0.0f, 0.0f, s->width * s->texelWidth, s->height * s->texelHeight,
              Graphics::GetColourArray(0xFFFFFF, GR_Draw_Get_Alpha()));
}

bool GR_Texture_Draw_Stretched(int slot, float x, float y, float width, float height, uint32_t colour,
                               float alpha) {
  if (!UsableSlot(slot)) return false;
  const TextureSlot* s = GR_Texture_Get(slot);
  const uint32_t c = ColourWord(colour, TruncatedAlpha(alpha));
  const uint32_t colours[4] = {c, c, c, c};
  const Quad q = Corners(x, y, 0.0f, 0.0f, width, height, 0.0f, 1.0f);
  return Emit(s->texture, q, 0.0f, 0.0f, s->width * s->texelWidth, s->height * s->texelHeight, colours);
}

bool GR_Texture_Draw(int slot, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                     float angle, uint32_t colour, float alpha) {
  if (!UsableSlot(slot)) return false;
  TextureSlot* s = GR_Texture_Get(slot);
  // A slot of zero size is given 8 x 8 with texel size 1/8, stored in the slot, before drawing.
  if (s->width == 0 || s->height == 0) {
    s->width = s->height = 8;
    s->texelWidth = s->texelHeight = 0.125f;
  }
  const uint32_t c = ColourWord(colour, TruncatedAlpha(alpha));
  const uint32_t colours[4] = {c, c, c, c};
  const Quad q = Corners(x, y, -xorigin * xscale, -yorigin * yscale, (s->width - xorigin) * xscale,
                         (s->height - yorigin) * yscale, angle, 0.001f);
  return Emit(s->texture, q, 0.0f, 0.0f, s->width * s->texelWidth, s->height * s->texelHeight, colours);
}

bool GR_Texture_Draw_Part(int slot, float left, float top, float width, float height, float x, float y,
                          float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  if (!UsableSlot(slot)) return false;
  const TextureSlot* s = GR_Texture_Get(slot);
  const uint32_t c = ColourWord(colour, TruncatedAlpha(alpha));
  const uint32_t colours[4] = {c, c, c, c};
  const Quad q = Corners(x, y, 0.0f, 0.0f, width * xscale, height * yscale, angle, 0.001f);
  return Emit(s->texture, q, left * s->texelWidth, top * s->texelHeight, (left + width) * s->texelWidth,
              (top + height) * s->texelHeight, colours);
}

bool GR_Texture_Draw_Part_Color(int slot, float left, float top, float width, float height, float x, float y,
                                float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                                uint32_t c3, uint32_t c4, float alpha) {
  if (!UsableSlot(slot)) return false;
  const TextureSlot* s = GR_Texture_Get(slot);
  const uint32_t a = TruncatedAlpha(alpha);
  const uint32_t colours[4] = {ColourWord(c1, a), ColourWord(c2, a), ColourWord(c3, a), ColourWord(c4, a)};
  const Quad q = Corners(x, y, 0.0f, 0.0f, width * xscale, height * yscale, angle, 0.0001f);
  return Emit(s->texture, q, left * s->texelWidth, top * s->texelHeight, (left + width) * s->texelWidth,
              (top + height) * s->texelHeight, colours);
}

namespace {
// The first tile position of a line of tiles of size `step` through `at`: the last one left of `from`, or
// the position of `at` within its tile itself.
int64_t FirstTile(int64_t at, int64_t step, float from) {
  // e.g. at 40, step 32, from 100: first is 8 - 32 = -24, behind is 92, ceil(92 / 32) = 3 steps
  // give 72, the last start left of 100 whose tile still covers it.
  int64_t first = at % step;
  if (first > 0) first -= step;
  const double behind = static_cast<double>(from) - static_cast<double>(first + step);
  if (behind > 0.0) first += static_cast<int64_t>(std::ceil(behind / static_cast<double>(step))) * step;
  return first;
}
}  // namespace

bool GR_Texture_Draw_Tiled(int slot, float xorigin, float yorigin, float x, float y, float xscale,
                           float yscale, bool htiled, bool vtiled, float rx, float ry, float rw, float rh,
                           uint32_t colour, float alpha) {
  if (!UsableSlot(slot)) return false;
  const TextureSlot* s = GR_Texture_Get(slot);
  // Tile steps are the scaled size truncated to whole pixels; a step that is not positive or
  // exceeds 1e9 refuses the draw.
  const float twF = std::trunc(s->width * xscale), thF = std::trunc(s->height * yscale);
  if (!(twF > 0.0f) || !(thF > 0.0f) || twF > 1e9f || thF > 1e9f) return false;
  const int64_t TW = static_cast<int64_t>(twF), TH = static_cast<int64_t>(thF);
  const uint32_t c = ColourWord(colour, RoundedAlpha(alpha));
  // Positions and regions out of any pixel range (or not numbers) draw nothing.
  for (float v : {x, y, rx, ry, rx + rw, ry + rh})
    if (!(std::fabs(v) <= 1e15f)) return true;
  // The anchor is rounded to whole pixels so tiles land on pixel positions.
  const int64_t X = static_cast<int64_t>(std::nearbyint(x)), Y = static_cast<int64_t>(std::nearbyint(y));
  const int64_t startX = htiled ? FirstTile(X, TW, rx) : X;
  // Nothing is drawn when the first column already starts at or past the region's right edge.
  if (!(static_cast<float>(startX) < rx + rw)) return true;

  // Quad corners relative to each tile's anchor, with the origin and scale applied.
  const float l = -xorigin * xscale, r = (s->width - xorigin) * xscale;
  const float t = -yorigin * yscale, b = (s->height - yorigin) * yscale;
  const float u2 = s->width * s->texelWidth, v2 = s->height * s->texelHeight;
  const float z = GR_Depth;
  // Both loops stop at the region's far edge; an untiled axis breaks after its single pass.
  for (int64_t cx = startX; static_cast<float>(cx) < rx + rw; cx += TW) {
    const int64_t startY = vtiled ? FirstTile(Y, TH, ry) : Y;
    for (int64_t cy = startY; static_cast<float>(cy) < ry + rh; cy += TH) {
      // One four-vertex fan per tile, each its own allocation.
      auto* v = static_cast<SVertex*>(
          Graphics::AllocVerts(PRIMITIVE_TRIANGLE_FAN, s->texture, VERTEX_FORMAT_TEXTURED, 4));
      if (v == nullptr) return false;
      const float X0 = static_cast<float>(cx), Y0 = static_cast<float>(cy);
      v[0] = {X0 + l, Y0 + t, z, c, 0.0f, 0.0f};
      v[1] = {X0 + r, Y0 + t, z, c, u2, 0.0f};
      v[2] = {X0 + r, Y0 + b, z, c, u2, v2};
      v[3] = {X0 + l, Y0 + b, z, c, 0.0f, v2};
      if (!vtiled) break;
    }
    if (!htiled) break;
  }
  return true;
}

// A quad with caller-given corners, texture rectangle and per-corner colours; no alpha, marking or
// crop is applied.
bool DrawIt_Color(Texture* texture, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                  float y4, float u1, float v1, float u2, float v2, uint32_t c1, uint32_t c2, uint32_t c3,
                  uint32_t c4) {
  const Quad q{{x1, x2, x3, x4}, {y1, y2, y3, y4}};
  const uint32_t colours[4] = {c1, c2, c3, c4};
  return Emit(texture, q, u1, v1, u2, v2, colours);
}
