// Drawing a sprite's frames. A bitmap sprite hands its frame entry (or own texture slot), origin and transform
// to the textured-quad operations, which place, trim, scale and turn the quad; the sprite only picks the frame
// and decides whether the draw can be seen at all.
#include <algorithm>
#include <cmath>

#include "core/console.h"
#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "gfx/render_region.h"
#include "gfx/render_setters.h"
#include "gfx/texture_draw.h"
#include "gfx/texture_handle.h"
#include "resource/sprite.h"
#include "room/room_display.h"
#include "runner/instance/instance.h"
#include "runner/load/game_flags.h"
#include "runner/step/profile_node.h"
#include "skeleton/skeleton_instance.h"

// When set, Culled never rejects a draw.
bool CSprite::ms_ignoreCull = false;

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// The profiler nodes of the sprite draws: kind 6, with index 15 for Draw and 16 for DrawSimple.
constexpr int kProfileKindDraw = 6;
constexpr int kProfileSpriteDraw = 15;
constexpr int kProfileSpriteDrawSimple = 16;

}  // namespace

// Wraps into [0, m_numb): with 5 frames, 7 becomes 2 and -1 becomes 4. A sprite with no frames
// gives -1.
int CSprite::WrapFrame(int frame) const {
  if (m_numb <= 0) return -1;
  int wrapped = frame % m_numb;
  if (wrapped < 0) wrapped += m_numb;
  return wrapped;
}

// Page entries win over own texture slots. Vector sprites, empty sprites and frames beyond the
// chosen list give -1.
int64_t CSprite::GetTexture(int frame) const {
  if (m_type == SPRITE_TYPE_VECTOR) return -1;
  const int f = WrapFrame(frame);
  if (f < 0) return -1;
  if (!m_ppTPE.empty()) return f < static_cast<int>(m_ppTPE.size()) ? TextureHandleOf(m_ppTPE[f]) : -1;
  if (!m_textures.empty()) return f < static_cast<int>(m_textures.size()) ? m_textures[f] : -1;
  return -1;
}

// Culled only when the point lies more than reach outside the room view on some side. With
// view.left 0, cx -50 and reach 40, 50 > 40 culls. Skeleton sprites and non-2D cameras with
// g_isVorn set are never culled.
bool CSprite::Culled(float cx, float cy, float reach) const {
  if (ms_ignoreCull || m_type == SPRITE_TYPE_SKELETON) return false;
  if (g_isVorn) {
    const CCamera* camera = g_CM.GetActiveCamera();
    if (camera != nullptr && !camera->Is2D()) return false;
  }
  // The extents are refreshed before they are read.
  UpdateTransRoomExtents();
  const tagQJRECT& view = g_transRoomExtents;
  return static_cast<float>(view.top) - cy > reach || cy - static_cast<float>(view.bottom) > reach ||
         static_cast<float>(view.left) - cx > reach || cx - static_cast<float>(view.right) > reach;
}

// Each variant below draws through the frame's entry when the sprite has frame entries, else through its
// own texture slot; a frame beyond either list draws nothing. `draw` returns the quad operation's result.
#define MX_SPRITE_QUAD(frame, ...)                                                                   \
  do {                                                                                               \
    const int f_ = WrapFrame(frame);                                                                 \
    if (f_ < 0 || m_type != SPRITE_TYPE_BITMAP) return;                                             \
    bool ok_ = true;                                                                                 \
    if (!m_ppTPE.empty()) {                                                                          \
      if (f_ >= static_cast<int>(m_ppTPE.size())) return;                                            \
      QJTPageEntry* const target_ = m_ppTPE[f_];                                                     \
      ok_ = __VA_ARGS__;                                                                             \
    } else if (!m_textures.empty()) {                                                                \
      if (f_ >= static_cast<int>(m_textures.size())) return;                                         \
      const int target_ = m_textures[f_];                                                            \
      ok_ = __VA_ARGS__;                                                                             \
    } else {                                                                                         \
      return;                                                                                        \
    }                                                                                                \
    if (!ok_) dbg_csol->Output("Error attempting to draw sprite %s\n", m_pName != nullptr ? m_pName : ""); \
  } while (false)

// The cull reach is the radius times the larger absolute scale: radius 20 with xscale -3 and
// yscale 1 gives 60. In 3D mode nothing is culled. Skeleton sprites receive the unfloored
// subimage.
void CSprite::Draw(float subimage, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                   float alpha) {
  const ProfileNode profiled(kProfileKindDraw, kProfileSpriteDraw);
  const float reach = std::max(std::fabs(m_cullRadius * xscale), std::fabs(m_cullRadius * yscale));
  if (!GR_3DMode && Culled(x, y, reach)) return;
  if (m_type == SPRITE_TYPE_SKELETON) {
    if (m_pSkeletonSprite != nullptr) m_pSkeletonSprite->Draw(subimage, x, y, xscale, yscale, angle, colour, alpha);
    return;
  }
  // Floor, not truncation: -0.5 becomes -1, which then wraps to the last frame.
  const int frame = static_cast<int>(std::floor(subimage));
  if (m_type == SPRITE_TYPE_VECTOR) {
    DrawSWF(frame, static_cast<float>(m_xOrigin), static_cast<float>(m_yOrigin), x, y, xscale, yscale, angle, colour,
            alpha);
    return;
  }
  MX_SPRITE_QUAD(frame, GR_Texture_Draw(target_, static_cast<float>(m_xOrigin), static_cast<float>(m_yOrigin), x,
                                        y, xscale, yscale, angle * kDegreesToRadians, colour, alpha));
}

// The instance must be non-null. Its image fields are passed unchanged.
void CSprite::Draw(CInstance* inst) {
  Draw(inst->i_imageindex, inst->i_x, inst->i_y, inst->i_imagescalex, inst->i_imagescaley, inst->i_imageangle,
       inst->i_imageblend, inst->i_imagealpha);
}

// No scale or turn, and unlike Draw it also culls in 3D mode. Skeleton sprites draw nothing here,
// because the quad path accepts only bitmap sprites.
void CSprite::DrawSimple(int frame, float x, float y) {
  const ProfileNode profiled(kProfileKindDraw, kProfileSpriteDrawSimple);
  if (Culled(x, y, static_cast<float>(m_cullRadius))) return;
  if (m_type == SPRITE_TYPE_VECTOR) {
    DrawSWF(frame, static_cast<float>(m_xOrigin), static_cast<float>(m_yOrigin), x, y, 1.0f, 1.0f, 0.0f, 0xFFFFFFFFu,
            1.0f);
    return;
  }
  // The origin is subtracted so the quad's top-left sits at that point.
  MX_SPRITE_QUAD(frame, GR_Texture_Draw_Simple(target_, x - static_cast<float>(m_xOrigin),
                                               y - static_cast<float>(m_yOrigin)));
}

void CSprite::DrawSimple(CInstance* inst) {
  DrawSimple(static_cast<int>(std::floor(inst->i_imageindex)), inst->i_x, inst->i_y);
}

// Frames on own texture slots draw nothing here.
void CSprite::DrawPos(int frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      uint32_t colour, float alpha) {
  // Only frames on page entries take four free corners.
  const int f = WrapFrame(frame);
  if (f < 0 || m_type != SPRITE_TYPE_BITMAP || f >= static_cast<int>(m_ppTPE.size())) return;
  if (!GR_Texture_Draw_Pos(m_ppTPE[f], x1, y1, x2, y2, x3, y3, x4, y4, colour, alpha))
    dbg_csol->Output("Error attempting to draw sprite %s\n", m_pName != nullptr ? m_pName : "");
}

// The scales come from the target size: a width of 64 on a 32-pixel sprite gives 2. The origin is
// ignored, so (x, y) is the top-left. A non-positive or NaN size draws nothing.
void CSprite::DrawStretched(int frame, float x, float y, float width, float height, uint32_t colour,
                            float alpha) {
  if (!(width > 0.0f && height > 0.0f) || m_width <= 0 || m_height <= 0) return;
  const float xscale = width / static_cast<float>(m_width);
  const float yscale = height / static_cast<float>(m_height);
  if (m_type == SPRITE_TYPE_VECTOR) {
    DrawSWF(frame, 0.0f, 0.0f, x, y, xscale, yscale, 0.0f, colour, alpha);
    return;
  }
  MX_SPRITE_QUAD(frame, GR_Texture_Draw(target_, 0.0f, 0.0f, x, y, xscale, yscale, 0.0f, colour, alpha));
}

// Not culled. Vector and skeleton sprites draw nothing.
void CSprite::DrawPart(int frame, float left, float top, float width, float height, float x, float y,
                       float xscale, float yscale, uint32_t colour, float alpha) {
  MX_SPRITE_QUAD(frame, GR_Texture_Draw_Part(target_, left, top, width, height, x, y, xscale, yscale, 0.0f,
                                             colour, alpha));
}

// Culls around the centre of the turned part. For angle 0, width 40, height 30 and scales 1: s is
// 0.5, the centre is (x+20, y+15) and the reach is 0.5 × 50 = 25.
void CSprite::DrawGeneral(int frame, float left, float top, float width, float height, float x, float y,
                          float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                          uint32_t c4, float alpha) {
  const float a = angle * kDegreesToRadians;
  const float s = std::max(xscale, yscale) / 2.0f;
  const float cx = x + s * (std::cos(a) * width + std::sin(a) * height);
  const float cy = y + s * (std::cos(a) * height - std::sin(a) * width);
  if (Culled(cx, cy, s * std::sqrt(width * width + height * height))) return;
  MX_SPRITE_QUAD(frame, GR_Texture_Draw_Part_Color(target_, left, top, width, height, x, y, xscale, yscale, a, c1,
                                                   c2, c3, c4, alpha));
}

// Not culled. Vector sprites take their own tiled path.
void CSprite::DrawTiled(int frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                        float left, float top, float width, float height, uint32_t colour, float alpha) {
  if (m_type == SPRITE_TYPE_VECTOR) {
    DrawSWFTiled(frame, x, y, xscale, yscale, htiled, vtiled, left, top, width, height, colour, alpha);
    return;
  }
  MX_SPRITE_QUAD(frame, GR_Texture_Draw_Tiled(target_, static_cast<float>(m_xOrigin),
                                              static_cast<float>(m_yOrigin), x, y, xscale, yscale, htiled, vtiled,
                                              left, top, width, height, colour, alpha));
}

#undef MX_SPRITE_QUAD

// Texts of shapes are not drawn.
void CSprite::DrawShapeString(int, const char*, float, float, float, float, float, uint32_t, uint32_t, float) {}

// Sets the instance shared by all skeleton sprites' draws, and it stays until the next call.
void Sprite_SetDrawInstance(CInstance* instance) { CSkeletonSprite::ms_drawInstance = instance; }
