// The per-step update of a room's layers: scrolling and element animation.
#include <cmath>

#include "core/timing.h"
#include "resource/background.h"
#include "resource/sprite.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/load/game_flags.h"

namespace {
constexpr int32_t kSpeedPerStep = 1;
constexpr int32_t kSkeletonSprite = 2;

// Advances an image index by its speed (per step, or per second at `fps`) and wraps it once into the
// sprite's frames (a skeleton sprite counts one frame, a missing sprite none).
void Animate(float& index, float speed, int32_t speedType, int32_t sprite, double fps) {
  if (speedType == kSpeedPerStep)
    index += speed;
  else if (fps != 0.0)
    index += speed / static_cast<float>(fps);
  const CSprite* s = Sprite_Data(sprite);
  const float frames = s == nullptr                   ? 0.0f
                       : s->m_type == kSkeletonSprite ? 1.0f
                                                      : static_cast<float>(s->m_numb);
  if (index < 0.0f)
    index += frames;
  else if (index >= frames)
    index -= frames;
}

// The frame advances by one tile-set frame time's share of this step. A tile set without a positive frame
// time or frame count, or a game without a frame rate, leaves the frame as it is (rather than NaN for good).
void AnimateTilemap(CLayerTilemapElement* e, double fps) {
  const CBackground* tileset = Background_Data(e->m_backgroundIndex);
  if (tileset == nullptr || !(fps > 0.0) || tileset->m_frameTime <= 0 || tileset->m_framesPerTile <= 0)
    return;
  const double step = 1000000.0 / (static_cast<double>(tileset->m_frameTime) * fps);
  e->m_animationFrame =
      fmodf(e->m_animationFrame + static_cast<float>(step), static_cast<float>(tileset->m_framesPerTile));
}
}  // namespace

void CRoom::UpdateLayers() {
  if (!g_isVorn) return;
  const double fps = g_GameTimer.GetFPS();
  for (CLayer* layer = m_Layers.m_pFirst; layer != nullptr; layer = layer->m_pNext) {
    layer->m_xoffset += layer->m_hspeed;
    layer->m_yoffset += layer->m_vspeed;
    for (CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext) {
      if (e->m_type == eLayerElementType_Background) {
        if (CBackTW2* b = static_cast<CLayerBackgroundElement*>(e)->m_pBackground)
          Animate(b->imageIndex, b->imageSpeed, b->speedType, b->index, fps);
      } else if (e->m_type == eLayerElementType_Sprite) {
        auto* s = static_cast<CLayerSpriteElement*>(e);
        Animate(s->m_imageIndex, s->m_imageSpeed, s->m_speedType, s->m_sprite, fps);
      } else if (e->m_type == eLayerElementType_Tilemap) {
        AnimateTilemap(static_cast<CLayerTilemapElement*>(e), fps);
      } else if (e->m_type == eLayerElementType_Instance) {
        // Deactivated instance elements stand at the end: nothing after them to animate.
        const CInstance* inst = static_cast<CLayerInstanceElement*>(e)->m_pInstance;
        if (inst != nullptr && inst->IsDeactivated()) break;
      }
    }
  }
}
