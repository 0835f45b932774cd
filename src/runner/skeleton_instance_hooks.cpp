/*
 * Fills g_SkeletonInstanceHooks with five runner callbacks, so skeleton instances can ask the
 * runner for values and raise events through it.
 */
#include "runner/skeleton_instance_hooks.h"

#include "resource/sprite.h"
#include "room/room.h"
#include "runner/event_perform.h"
#include "runner/event_state.h"
#include "runner/game_flags.h"
#include "runner/instance.h"
#include "skeleton/skeleton_instance.h"

namespace {

bool OlderDataModel() { return !g_isVorn; }

// Falls back to 30 when no room is running yet.
float RoomSpeed() { return Run_Room != nullptr ? static_cast<float>(Run_Room->m_speed) : 30.0f; }

bool SpriteFramesPerSecond(const CSprite* sprite, float* rate) {
  // A playback speed type of 1 gives no rate and leaves *rate untouched, so the caller must pick
  // its own.
  if (sprite == nullptr || sprite->m_playbackSpeedType == 1) return false;
  *rate = sprite->m_playbackSpeed;
  return true;
}

CSprite* InstanceSprite(CInstance* instance) { return Sprite_Data(instance->i_spriteindex); }

void PerformOtherEvent(CInstance* instance, int number, int eventDataMap) {
  if (eventDataMap < 0) {
    Perform_Event(instance, instance, EVENT_OTHER, number);
    return;
  }
  // The event data map is set only while the event runs and is reset to -1 afterwards, so later
  // events see none.
  g_Generic_EventData = eventDataMap;
  Perform_Event(instance, instance, EVENT_OTHER, number);
  g_Generic_EventData = -1;
}

}  // namespace

void INITIALIZE_Skeleton_Instances() {
  g_SkeletonInstanceHooks = {OlderDataModel, RoomSpeed, SpriteFramesPerSecond, InstanceSprite,
                             PerformOtherEvent};
}
