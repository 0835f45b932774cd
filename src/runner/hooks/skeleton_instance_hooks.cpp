/*
 * Fills the skeleton instance hook table with the runner's answers: the data model, room speed,
 * sprite playback rate, an instance's sprite and skeleton, "other" events with an optional
 * event-data map, and sprite frame and mask data. Frame and mask lookups wrap the subimage into
 * range and report failure instead of reading past the sprite's tables. Initialising also
 * registers the renderer operations and then starts skeleton drawing, in that order.
 */
#include "runner/hooks/skeleton_instance_hooks.h"

#include "gfx/texture_page.h"
#include "gfx/texture_table.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/event/event_perform.h"
#include "runner/event/event_state.h"
#include "runner/instance/instance.h"
#include "runner/load/game_flags.h"
#include "skeleton/skeleton_draw.h"
#include "skeleton/skeleton_instance.h"

namespace {

bool OlderDataModel() { return !g_isVorn; }

// Without a running room the speed falls back to 30.
float RoomSpeed() { return Run_Room != nullptr ? static_cast<float>(Run_Room->m_speed) : 30.0f; }

bool SpriteFramesPerSecond(const CSprite* sprite, float* rate) {
  // Playback type 1 yields no frames-per-second rate: the caller gets false and rate is left
  // untouched.
  if (sprite == nullptr || sprite->m_playbackSpeedType == 1) return false;
  *rate = sprite->m_playbackSpeed;
  return true;
}

CSprite* InstanceSprite(CInstance* instance) { return Sprite_Data(instance->i_spriteindex); }

// The data map is set only around the event and reset to -1 afterwards, so later events never see
// it; a negative map runs the event without setting it.
void PerformOtherEvent(CInstance* instance, int number, int eventDataMap) {
  if (eventDataMap < 0) {
    Perform_Event(instance, instance, EVENT_OTHER, number);
    return;
  }
  g_Generic_EventData = eventDataMap;
  Perform_Event(instance, instance, EVENT_OTHER, number);
  g_Generic_EventData = -1;
}

bool SpriteFrame(CSprite* sprite, int subimage, SkeletonSpriteFrame* frame) {
  if (sprite == nullptr) return false;
  frame->spriteName = sprite->m_pName != nullptr ? sprite->m_pName : "";
  const int count = sprite->m_numb;
  // Fails when the frame table is shorter than the frame count, so the index below always lands
  // inside it.
  if (count <= 0 || static_cast<int>(sprite->m_ppTPE.size()) < count) return false;
  // The double modulo wraps negatives: subimage -5 with 3 frames gives (-2 + 3) % 3 = 1.
  const int index = ((subimage % count) + count) % count;
  const QJTPageEntry* entry = sprite->m_ppTPE[static_cast<size_t>(index)];
  if (entry == nullptr) return false;
  frame->x = entry->x;
  frame->y = entry->y;
  frame->width = entry->w;
  frame->height = entry->h;
  frame->xOffset = entry->XOffset;
  frame->yOffset = entry->YOffset;
  frame->originalWidth = entry->OW;
  frame->originalHeight = entry->OH;
  frame->texture = entry->tp;
  const TextureSlot* slot = GR_Texture_Exists(entry->tp) ? GR_Texture_Get(entry->tp) : nullptr;
  // When the page slot does not exist, the texel sizes keep whatever the caller put there.
  if (slot != nullptr) {
    frame->texelWidth = slot->texelWidth;
    frame->texelHeight = slot->texelHeight;
  }
  return true;
}

CSkeletonInstance* InstanceSkeleton(CInstance* instance) { return instance->SkeletonAnimation(); }

bool SpriteMask(CSprite* sprite, int subimage, SkeletonSpriteMask* mask) {
  if (sprite == nullptr) return false;
  // The mask bytes are unpacked before m_masks is read.
  sprite->UnpackWADMask();
  mask->frames = sprite->m_numb;
  mask->width = sprite->m_width;
  mask->height = sprite->m_height;
  mask->xOrigin = sprite->m_xOrigin;
  mask->yOrigin = sprite->m_yOrigin;
  mask->precise = sprite->m_preciseCollision;
  const int count = sprite->MaskCount();
  mask->mask = nullptr;
  if (count > 0) {
    const std::vector<uint8_t>& bytes = sprite->m_masks[static_cast<size_t>(((subimage % count) + count) % count)];
    // The mask pointer is given only when the frame's bytes cover width * height; otherwise it
    // stays null while the call still returns true, so callers must check mask->mask.
    if (bytes.size() >= static_cast<size_t>(mask->width) * static_cast<size_t>(mask->height) && !bytes.empty())
      mask->mask = bytes.data();
  }
  return true;
}

}  // namespace

void INITIALIZE_Skeleton_Instances() {
  g_SkeletonInstanceHooks = {OlderDataModel,    RoomSpeed,   SpriteFramesPerSecond, InstanceSprite,
                             PerformOtherEvent, SpriteFrame, InstanceSkeleton,      SpriteMask};
  SkeletonDraw_RegisterRenderer();
  SkeletonDraw_Start();
}
