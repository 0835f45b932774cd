// Drawing the elements of a layer other than tile maps (room_draw_tilemap.cpp), and the choice by kind.
#include "room/room_draw_elements.h"

#include "core/float_to_int.h"
#include "gfx/matrix.h"
#include "gfx/vertex_batch.h"
#include "resource/sprite.h"
#include "room/layer.h"
#include "room/room.h"
#include "room/room_display.h"
#include "room/room_draw.h"
#include "room/room_draw_backend.h"
#include "runner/instance/instance.h"

namespace {
constexpr int kStateCullMode = 8;
constexpr int kMatrixCount = 3;  // view, projection, world
constexpr uint32_t kColourMask = 0x00FFFFFFu;

// A frame index as drawing takes it: the whole part (a non-number or out-of-range frame gives the
// indefinite integer, which shows no frame).
int FrameOf(float frame) { return DoubleToInt32(frame); }

// The top byte of a colour for an alpha from 0 to 1 (clamped; a non-number counts as 0).
uint32_t AlphaByte(float alpha) {
  const float a = alpha * 255.0f;
  if (!(a > 0.0f)) return 0;
  return a >= 255.0f ? 255u : static_cast<uint32_t>(a);
}

// The whole viewport in one colour: a strip over clip space with identity matrices and culling off, the
// matrices and render states put back afterwards.
void FillViewport(uint32_t colour) {
  RoomDrawBackend& b = g_RoomDrawBackend;
  qjMatrix saved[kMatrixCount];
  for (int i = 0; i < kMatrixCount; ++i) {
    b.getMatrix(i, &saved[i]);
    b.setMatrix(i, QJ_IDENTITY_MATRIX);
  }
  b.saveStates();
  b.setRenderState(kStateCullMode, 0);
  const int texture = b.userShaderActive() ? b.solidWhiteTexture() : -1;
  if (auto* v = static_cast<SVertex*>(b.allocVerts(PRIMITIVE_TRIANGLE_STRIP, texture, sizeof(SVertex), 4))) {
    v[0] = {-1.0f, 1.0f, 1.0f, colour, 0.0f, 0.0f};
    v[1] = {1.0f, 1.0f, 1.0f, colour, 1.0f, 0.0f};
    v[2] = {-1.0f, -1.0f, 1.0f, colour, 0.0f, 1.0f};
    v[3] = {1.0f, -1.0f, 1.0f, colour, 1.0f, 1.0f};
  }
  b.flush();
  b.restoreStates();
  for (int i = 0; i < kMatrixCount; ++i) b.setMatrix(i, saved[i]);
}

// A tile cut from a sprite: its source part at the layer offset plus its position, when visible, its sprite
// exists and its box there meets the rectangle.
struct SpriteTile {
  bool visible;
  int sprite;
  float x, y;
  int left, top, width, height;
  float xscale, yscale;
  uint32_t colour;
  float alpha;
};
void DrawSpriteTile(const tagQJRECT& rect, const CLayer* layer, const SpriteTile& t) {
  if (!t.visible) return;
  CSprite* sprite = Sprite_Data(t.sprite);
  if (sprite == nullptr) return;
  const float x = layer->m_xoffset + t.x;
  const float y = layer->m_yoffset + t.y;
  if (!TileBoxMeets(x, y, t.width, t.height, t.xscale, t.yscale, rect)) return;
  g_RoomDrawBackend.spriteDrawPart(sprite, 0, t.left, t.top, t.width, t.height, x, y, t.xscale, t.yscale,
                                   t.colour, t.alpha);
}
}  // namespace

void DrawLayerBackgroundElement(const tagQJRECT& rect, CLayer* layer, CLayerBackgroundElement* element) {
  const CBackTW2* bg = element->m_pBackground;
  if (bg == nullptr || !bg->visible) return;
  const uint32_t blend = static_cast<uint32_t>(bg->blend);
  CSprite* sprite = Sprite_Data(bg->index);
  if (sprite == nullptr) return FillViewport(AlphaByte(bg->alpha) << 24 | (blend & kColourMask));
  float xscale = bg->xscale, yscale = bg->yscale;
  if (bg->stretch && Run_Room != nullptr) {
    // A sprite without size cannot be stretched over the room: nothing to draw.
    if (sprite->m_width <= 0 || sprite->m_height <= 0) return;
    xscale = static_cast<float>(Run_Room->m_width) / static_cast<float>(sprite->m_width);
    yscale = static_cast<float>(Run_Room->m_height) / static_cast<float>(sprite->m_height);
  }
  const int32_t xOrigin = sprite->m_xOrigin, yOrigin = sprite->m_yOrigin;
  sprite->m_xOrigin = sprite->m_yOrigin = 0;
  g_RoomDrawBackend.spriteDrawTiled(sprite, FrameOf(bg->imageIndex), layer->m_xoffset, layer->m_yoffset,
                                    xscale, yscale, bg->htiled, bg->vtiled, rect, blend, bg->alpha);
  sprite->m_xOrigin = xOrigin;
  sprite->m_yOrigin = yOrigin;
}

bool DrawLayerInstanceElement(const tagQJRECT&, CLayer*, CLayerInstanceElement* element) {
  CInstance* inst = element->m_pInstance;
  if (inst == nullptr) return false;
  if (inst->IsDeactivated()) return true;
  DrawInstance(inst);
  return false;
}

void DrawLayerOldTilemapElement(const tagQJRECT& rect, CLayer* layer, CLayerOldTilemapElement* element) {
  for (const CTileSlab* slab = element->m_tiles.m_pFirst; slab != nullptr; slab = slab->m_pNext) {
    for (int i = 0; i < slab->m_count && i < CTileSlab::kTiles; ++i) {
      const RTile& t = slab->tiles[i];
      DrawSpriteTile(rect, layer,
                     {t.visible, t.index, t.x, t.y, t.xo, t.yo, t.w, t.h, t.xscale, t.yscale,
                      static_cast<uint32_t>(t.blend), t.alpha});
    }
  }
}

void DrawLayerTileElement(const tagQJRECT& rect, CLayer* layer, CLayerTileElement* e) {
  DrawSpriteTile(rect, layer,
                 {e->m_visible, e->m_index, e->m_x, e->m_y, e->m_xo, e->m_yo, e->m_w, e->m_h,
                  e->m_imageScaleX, e->m_imageScaleY, e->m_imageBlend, e->m_imageAlpha});
}

void DrawLayerSpriteElement(CLayer* layer, CLayerSpriteElement* e) {
  CSprite* sprite = Sprite_Data(e->m_sprite);
  if (sprite == nullptr) return;
  g_RoomDrawBackend.drawSpriteFrame(sprite, e->m_imageIndex, layer->m_xoffset + e->m_x,
                                    layer->m_yoffset + e->m_y, e->m_imageScaleX, e->m_imageScaleY,
                                    e->m_imageAngle, e->m_imageBlend, e->m_imageAlpha, false);
}

void DrawLayerParticleElement(CLayerParticleElement* element) {
  g_RoomDrawBackend.particleAutoDraw(element->m_systemID);
}

bool DrawLayerElement(const tagQJRECT& rect, CLayer* layer, CLayerElementBase* e) {
  switch (e->m_type) {
    case eLayerElementType_Background:
      DrawLayerBackgroundElement(rect, layer, static_cast<CLayerBackgroundElement*>(e));
      break;
    case eLayerElementType_Instance:
      return DrawLayerInstanceElement(rect, layer, static_cast<CLayerInstanceElement*>(e));
    case eLayerElementType_OldTilemap:
      DrawLayerOldTilemapElement(rect, layer, static_cast<CLayerOldTilemapElement*>(e));
      break;
    case eLayerElementType_Sprite:
      DrawLayerSpriteElement(layer, static_cast<CLayerSpriteElement*>(e));
      break;
    case eLayerElementType_Tilemap:
      DrawLayerTilemapElement(rect, layer, static_cast<CLayerTilemapElement*>(e), 0.0f, 0.0f, 0.0f);
      break;
    case eLayerElementType_ParticleSystem:
      DrawLayerParticleElement(static_cast<CLayerParticleElement*>(e));
      break;
    case eLayerElementType_Tile:
      DrawLayerTileElement(rect, layer, static_cast<CLayerTileElement*>(e));
      break;
    default:
      break;
  }
  return false;
}
