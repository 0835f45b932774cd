/*
 * Advances an instance's image index by its image speed, scaled by the sprite's playback speed
 * when g_isVorn is set, then wraps it once by the image count and runs the Animation End event
 * when it wraps.
 */
#include "runner/instance/instance_animate.h"

#include "core/timing.h"
#include "resource/sprite.h"
#include "runner/event/event_perform.h"
#include "runner/instance/instance.h"
#include "runner/load/game_flags.h"
#include "runner/step/event_pass.h"

void Instance_Animate(CInstance* inst) {
  float index = inst->i_imageindex;
  const CSprite* sprite = g_isVorn ? Sprite_Data(inst->i_spriteindex) : nullptr;
  if (sprite == nullptr) {
    index += inst->i_imagespeed;
  } else if (sprite->m_playbackSpeedType == 1) {
    index += sprite->m_playbackSpeed * inst->i_imagespeed;
  } else {
    const float fps = static_cast<float>(g_GameTimer.GetFPS());
    // With a playback speed per second, for example 30 at 60 fps with image speed 1, the index
    // gains 0.5; an FPS of zero leaves the index where it was.
    if (fps != 0.0f) index += sprite->m_playbackSpeed / fps * inst->i_imagespeed;
  }
  inst->i_imageindex = index;
  const float n = inst->GetImageNumber();
  // An image count of zero, a negative count or NaN means no wrap and no event, and the index
  // keeps its advance.
  if (!(n > 0.0f)) return;
  if (index >= n) {
    inst->i_imageindex = index - n;
  } else if (index < 0.0f) {
    inst->i_imageindex = index + n;
  } else {
    return;
  }
  Perform_Event(inst, inst, EVENT_OTHER, OTHER_ANIMATION_END);
}
