/*
 * Holds one posed copy of shared skeleton data: the skeleton, its animation state and mixes, its
 * collision bounds, and any region attachments made from sprite frames at run time.
 * SetupSkeletonData builds these from the data, and SetAnimationTransform turns an engine frame
 * number, position, scale and angle into a pose, advancing the animation state and refreshing
 * world transforms and bounds. The other members select animations, skins and attachments, read
 * and write bone and slot values through ds maps, and report bounds. Every engine service is
 * reached through g_SkeletonInstanceHooks. Hold, Unhold and Release let an event hook drop the
 * instance mid-pose; the deletion waits until the last hold ends.
 */
#include "skeleton/skeleton_instance.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "core/float_to_int.h"
#include "core/rvalue.h"
#include "core/rvalue_conversions.h"
#include "core/timing.h"
#include "data/ds_handles.h"
#include "data/ds_map.h"
#include "data/ds_mutex.h"
#include "data/ds_native.h"
#include "skeleton/animation_state.h"
#include "skeleton/atlas.h"
#include "skeleton/atlas_attachment_loader.h"
#include "skeleton/bone.h"
#include "skeleton/bone_data.h"
#include "skeleton/extension.h"
#include "skeleton/region_attachment.h"
#include "skeleton/simple_attachments.h"
#include "skeleton/skeleton_bounds.h"
#include "skeleton/skeleton_data.h"
#include "skeleton/skin.h"
#include "skeleton/slot.h"

namespace {

// The default hooks answer as if no engine were attached: the newer data model, a room speed of
// 30, no sprite, frame, mask or skeleton found, and events that do nothing.
bool DefaultOlderDataModel() { return false; }
float DefaultRoomSpeed() { return 30.0f; }
bool DefaultSpriteFramesPerSecond(const CSprite*, float*) { return false; }
CSprite* DefaultInstanceSprite(CInstance*) { return nullptr; }
void DefaultPerformOtherEvent(CInstance*, int, int) {}
bool DefaultSpriteFrame(CSprite*, int, SkeletonSpriteFrame*) { return false; }
CSkeletonInstance* DefaultInstanceSkeleton(CInstance*) { return nullptr; }
bool DefaultSpriteMask(CSprite*, int, SkeletonSpriteMask*) { return false; }

constexpr SkeletonInstanceHooks kDefaultHooks = {DefaultOlderDataModel,        DefaultRoomSpeed,
                                                 DefaultSpriteFramesPerSecond, DefaultInstanceSprite,
                                                 DefaultPerformOtherEvent,     DefaultSpriteFrame,
                                                 DefaultInstanceSkeleton,      DefaultSpriteMask};

// (v/m - floor(v/m)) x m for m > 0, else v.
float Wrap(float v, float m) {
  // A non-positive modulus leaves the value as it is. Otherwise the result lies in [0, m) even for
  // negative input: Wrap(-1, 10) gives q = -0.1, floor -1, so (0.9) x 10 = 9; Wrap(25, 10) gives
  // 5.
  if (m <= 0.0f) return v;
  const float q = v / m;
  return (q - std::floor(q)) * m;
}

// The game timer's measured frames per second, the fallback rate when no sprite rate or room speed
// applies.
float MeasuredRate() { return static_cast<float>(g_GameTimer.GetFPS()); }

// The animation state's listener, installed by SetupSkeletonData with the state's owner set to the
// instance; an event without a track entry is reported on track 0.
void AnimationCallback(spAnimationState* state, spEventType type, spTrackEntry* entry, spEvent* event) {
  auto* owner = static_cast<CSkeletonInstance*>(state->owner);
  if (owner != nullptr) owner->EventCallback(entry != nullptr ? entry->trackIndex : 0, type, event);
}

// A track entry only when the track index is in range and the entry has an animation; every
// track-based query treats anything else as an empty track.
const spTrackEntry* Track(const spAnimationState* state, int track) {
  if (state == nullptr || track < 0 || track >= state->tracksCount) return nullptr;
  const spTrackEntry* entry = state->tracks[track];
  return entry != nullptr && entry->animation != nullptr ? entry : nullptr;
}

// The number under a string key of the map, when present.
bool MapNumber(const CDS_Map* map, const char* key, float* out) {
  // The string key is built in a temporary RValue and freed before the value is read. When the key
  // is absent, *out is not written, so a caller's field keeps its old value.
  RValue k{};
  QJSetString(&k, key);
  const MapStore* entry = map->Find(&k);
  FREE_RValue(&k);
  if (entry == nullptr) return false;
  *out = static_cast<float>(REAL_RValue(&entry->m_value));
  return true;
}

}  // namespace

// Starts with the do-nothing hooks; the runner replaces them at start-up.
SkeletonInstanceHooks g_SkeletonInstanceHooks = kDefaultHooks;

void SkeletonInstance_ResetHooks() { g_SkeletonInstanceHooks = kDefaultHooks; }

CSkeletonInstance::CSkeletonInstance(CSkeletonSprite* sprite) {
  // A sprite without skeleton data gives an instance whose pointers all stay null, which every
  // member checks for.
  if (sprite != nullptr && sprite->m_pSkeletonData != nullptr) SetupSkeletonData(sprite->m_pSkeletonData);
}

CSkeletonInstance::~CSkeletonInstance() {
  // The animation state goes before the state data it was made from, and the bounds before the
  // skeleton. Created atlases and attachments share an index, so one loop frees both lists.
  if (m_pAnimationState != nullptr) spAnimationState_dispose(m_pAnimationState);
  if (m_pAnimationStateData != nullptr) spAnimationStateData_dispose(m_pAnimationStateData);
  if (m_pBounds != nullptr) spSkeletonBounds_dispose(m_pBounds);
  if (m_pSkeleton != nullptr) spSkeleton_dispose(m_pSkeleton);
  for (int i = 0; i < m_createdCount; ++i) {
    if (m_ppCreatedAtlases != nullptr && m_ppCreatedAtlases[i] != nullptr)
      spAtlas_dispose(m_ppCreatedAtlases[i]);
    if (m_ppCreatedAttachments[i] != nullptr) spAttachment_dispose(m_ppCreatedAttachments[i]);
  }
  SP_FREE(m_ppCreatedAttachments);
  SP_FREE(m_ppCreatedAtlases);
}

bool CSkeletonInstance::Unhold() {
  // Counts down one hold. Only when no holds remain and Release was called meanwhile is the object
  // deleted; a true result means this is gone and the caller must not touch any member afterwards.
  if (--m_holds > 0 || !m_released) return false;
  delete this;
  return true;
}

void CSkeletonInstance::Release() {
  // While a hold is active, for example during a hook called from SetAnimationTransform, deletion
  // is deferred to the last Unhold.
  if (m_holds > 0) {
    m_released = true;
    return;
  }
  delete this;
}

// Each step depends on the one before; a failed create returns early, leaving the later members
// null. The root's setup scale is kept so SetAnimationTransform can multiply the engine's scale
// onto it.
void CSkeletonInstance::SetupSkeletonData(spSkeletonData* data) {
  m_pSkeletonData = data;
  m_pSkeleton = spSkeleton_create(data);
  if (m_pSkeleton == nullptr) return;
  m_baseScaleX = m_pSkeleton->root->scaleX;
  m_baseScaleY = m_pSkeleton->root->scaleY;
  m_pAnimationStateData = spAnimationStateData_create(data);
  if (m_pAnimationStateData == nullptr) return;
  m_pAnimationState = spAnimationState_create(m_pAnimationStateData);
  if (m_pAnimationState == nullptr) return;
  m_pAnimationState->owner = this;
  m_pAnimationState->listener = AnimationCallback;
  // The first animation starts looping on track 0 and becomes the current one, so a new instance
  // animates without any selection.
  if (data->animationsCount > 0) {
    spAnimationState_setAnimation(m_pAnimationState, 0, data->animations[0], 1);
    m_pCurrentAnimation = data->animations[0];
    m_lastFrame = 0.0f;
  }
  if (data->defaultSkin != nullptr) spSkeleton_setSkinByName(m_pSkeleton, data->defaultSkin->name);
  spSkeleton_setSlotsToSetupPose(m_pSkeleton);
  m_pBounds = spSkeletonBounds_create();
}

// Frames per second used to turn animation seconds into engine frames: the room speed for the
// older data model, else the sprite's own rate when the hook gives one, else the measured rate.
float CSkeletonInstance::PoseRate(CSprite* sprite) const {
  if (g_SkeletonInstanceHooks.olderDataModel()) return g_SkeletonInstanceHooks.roomSpeed();
  float rate = 0.0f;
  if (sprite != nullptr && g_SkeletonInstanceHooks.spriteFramesPerSecond(sprite, &rate)) return rate;
  return MeasuredRate();
}

// The rate for image-index queries; unlike PoseRate it ignores the sprite and passes the measured
// rate through DoubleToInt32.
float CSkeletonInstance::IndexRate() {
  if (g_SkeletonInstanceHooks.olderDataModel()) return g_SkeletonInstanceHooks.roomSpeed();
  return static_cast<float>(DoubleToInt32(MeasuredRate()));
}

// The track's animation length in frames at the pose rate; 0 for an empty track.
int32_t CSkeletonInstance::FrameCount(CSprite* sprite, int track) const {
  const spTrackEntry* entry = Track(m_pAnimationState, track);
  if (entry == nullptr) return 0;
  return DoubleToInt32(PoseRate(sprite) * entry->animation->duration);
}

// The track time in frames, wrapped to one loop. Example: rate 30 and duration 2 give a 60-frame
// loop, so a track time of 2.5 s gives 75, wrapped to 15.
float CSkeletonInstance::ImageIndex(int track) const {
  const spTrackEntry* entry = Track(m_pAnimationState, track);
  const float rate = IndexRate();
  if (entry == nullptr || rate <= 0.0f) return 0.0f;
  return Wrap(entry->trackTime * rate, rate * entry->animation->duration);
}

// The inverse of ImageIndex: with rate 30 and duration 2, frame 75 wraps to 15 and sets the track
// time to 0.5 s. m_frameSet makes the next SetAnimationTransform repose even if nothing else
// changed.
void CSkeletonInstance::SetImageIndex(int track, float frame) {
  const spTrackEntry* entry = Track(m_pAnimationState, track);
  const float rate = IndexRate();
  if (entry == nullptr || rate <= 0.0f) return;
  m_pAnimationState->tracks[track]->trackTime = Wrap(frame, entry->animation->duration * rate) / rate;
  m_frameSet = true;
}

void CSkeletonInstance::SetAnimationTransform(float frame, float x, float y, float xscale, float yscale,
                                              float angle, CInstance* instance, CSprite* sprite) {
  // The signed scale is split: the skeleton's scaleX and scaleY carry only the flip (plus or minus
  // 1) and the root bone the magnitude. Example: xscale -2 on a base of 1 gives flipX -1 and root
  // scaleX 2. The angle is stored negated.
  if (m_pSkeleton == nullptr) return;
  const float sx = xscale * m_baseScaleX;
  const float sy = yscale * m_baseScaleY;
  const float flipX = sx < 0.0f ? -1.0f : 1.0f;
  const float flipY = sy < 0.0f ? -1.0f : 1.0f;
  spBone* root = m_pSkeleton->root;
  // Held because the event hooks below may release this instance; the Unhold at each exit deletes
  // it only then.
  Hold();
  // The test compares against exactly what the pose branch stores, so a repeat call with the same
  // arguments skips advancing the animation.
  const bool unchanged = !m_frameSet && frame == m_lastFrame && x == m_pSkeleton->x && y == m_pSkeleton->y &&
                         std::fabs(sx) == root->scaleX && std::fabs(sy) == root->scaleY &&
                         flipX == m_pSkeleton->scaleX && flipY == m_pSkeleton->scaleY &&
                         -angle == root->rotation;
  if (unchanged) {
    // With nothing to notify, an unchanged pose returns before recomputing world transforms or
    // bounds.
    if (instance == nullptr) {
      Unhold();
      return;
    }
    g_SkeletonInstanceHooks.performOtherEvent(instance, kSkeletonEventAnimationUpdate, -1);
  } else {
    // The sprite is needed only for its frame rate in PoseRate.
    if (instance != nullptr && sprite == nullptr) sprite = g_SkeletonInstanceHooks.instanceSprite(instance);
    if (m_pAnimationState != nullptr) {
      const spTrackEntry* entry = Track(m_pAnimationState, 0);
      if (entry != nullptr) {
        // u is the loop length in frames. Frames are compared wrapped to one loop.
        const float u = PoseRate(sprite) * entry->animation->duration;
        if (u > 0.0f) {
          const float cur = Wrap(frame, u);
          const float prev = Wrap(m_lastFrame, u);
          int direction = 0;
          // A jump of half a loop or more, or no movement, is recorded as no direction.
          if (std::fabs(cur - prev) >= u / 2.0f || cur == prev)
            direction = 0;
          else
            direction = cur > prev ? 1 : -1;
          // When the previous step went forward and the frame now reads lower, it is taken as a
          // wrap past the loop end. Example: u 60, prev 58, frame 2 gives a = 62, b = 62, and 4/60
          // of the duration is advanced.
          const float a = (cur < prev && m_direction > 0) ? cur + u : cur;
          // A step back of nearly a whole loop is also read as forward. Example: u 60, prev 59.5,
          // cur 0.2, previous direction 0 gives prev - a = 59.3, not below 59, so b = 60.2, an
          // advance of 0.7 frames.
          const float b = (prev - a < u - 1.0f) ? a : a + u;
          m_direction = direction;
          const float duration = m_pCurrentAnimation != nullptr ? m_pCurrentAnimation->duration : 0.0f;
          // The frame step is turned into seconds as a fraction of one loop times the current
          // animation's duration. Example: duration 2, u 60, prev 10, cur 12 advances 2/60 x 2 =
          // 0.067 s.
          spAnimationState_update(m_pAnimationState, (b - prev) / u * duration);
        }
      }
      // Applied even when track 0 is empty, so other tracks still pose the skeleton.
      spAnimationState_apply(m_pAnimationState, m_pSkeleton);
    }
    m_lastFrame = frame;
    m_pSkeleton->x = x;
    m_pSkeleton->y = y;
    m_pSkeleton->scaleX = flipX;
    m_pSkeleton->scaleY = flipY;
    root->scaleX = std::fabs(sx);
    root->scaleY = std::fabs(sy);
    root->rotation = -angle;
    m_frameSet = false;
    // A script that released this instance during an earlier hook gets no second update event.
    if (instance != nullptr && !m_released)
      g_SkeletonInstanceHooks.performOtherEvent(instance, kSkeletonEventAnimationUpdate, -1);
  }
  if (m_released) {  // the instance dropped this state meanwhile: nothing more to pose
    Unhold();
    return;
  }
  // The bounds are refreshed from the new world transform, so collision queries match the pose
  // just drawn.
  spSkeleton_updateWorldTransform(m_pSkeleton);
  if (m_pBounds != nullptr) spSkeletonBounds_update(m_pBounds, m_pSkeleton, 1);
  Unhold();
}

void CSkeletonInstance::SetAnimationTransformTime(float time, float x, float y, float xscale, float yscale,
                                                  float angle) {
  // Turns a time in seconds into a frame for SetAnimationTransform, with no instance to notify.
  // The rate is 0 for an empty track 0, which leaves the frame at 0.
  const spTrackEntry* entry = Track(m_pAnimationState, 0);
  float rate = 0.0f;
  if (entry != nullptr)
    rate = g_SkeletonInstanceHooks.olderDataModel() ? g_SkeletonInstanceHooks.roomSpeed() : MeasuredRate();
  // Data without animations has no current animation: its duration counts as 0 and the pose is frame 0.
  const float duration = m_pCurrentAnimation != nullptr ? m_pCurrentAnimation->duration : 0.0f;
  float frame = 0.0f;
  // Example: time 1, current duration 2, rate 30 and track duration 2 give 1/2 x 60 + 0.5 = 30.5
  // before DoubleToInt32.
  if (duration > 0.0f && entry != nullptr)
    frame = static_cast<float>(DoubleToInt32(time / duration * (rate * entry->animation->duration) + 0.5f));
  SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
}

void CSkeletonInstance::SelectAnimationExt(const char* name, int track) {
  // A null name chooses the first animation, and only on track 0; any other track with a null
  // name, or an unknown name, leaves the tracks unchanged.
  if (m_pSkeletonData == nullptr || m_pAnimationState == nullptr || track < 0) return;
  spAnimation* animation = nullptr;
  if (name == nullptr) {
    if (track == 0 && m_pSkeletonData->animationsCount > 0) animation = m_pSkeletonData->animations[0];
  } else {
    animation = spSkeletonData_findAnimation(m_pSkeletonData, name);
  }
  if (animation == nullptr) return;
  // The animation loops. Only track 0 drives m_pCurrentAnimation and the frame bookkeeping in
  // SetAnimationTransform, so only it resets m_lastFrame.
  spAnimationState_setAnimation(m_pAnimationState, track, animation, 1);
  if (track == 0) {
    m_pCurrentAnimation = animation;
    m_lastFrame = 0.0f;
  }
}

void CSkeletonInstance::SelectAnimation(const char* name) { SelectAnimationExt(name, 0); }

// Out-of-range tracks are ignored.
void CSkeletonInstance::ClearAnimation(int track) {
  if (m_pAnimationState != nullptr && track >= 0 && track < m_pAnimationState->tracksCount)
    spAnimationState_clearTrack(m_pAnimationState, track);
}

// Sets the crossfade time, in seconds, between two animations by name; a null name does nothing.
void CSkeletonInstance::SetAnimationMix(const char* from, const char* to, float duration) {
  if (m_pAnimationStateData != nullptr && from != nullptr && to != nullptr)
    spAnimationStateData_setMixByName(m_pAnimationStateData, from, to, duration);
}

void CSkeletonInstance::SelectSkin(const char* name) {
  if (m_pSkeleton == nullptr) return;
  // A null name falls back to the default skin; with no default skin the skin stays as it is, but
  // slots still return to the setup pose.
  if (name != nullptr)
    spSkeleton_setSkinByName(m_pSkeleton, name);
  else if (m_pSkeletonData->defaultSkin != nullptr)
    spSkeleton_setSkinByName(m_pSkeleton, m_pSkeletonData->defaultSkin->name);
  spSkeleton_setSlotsToSetupPose(m_pSkeleton);
}

// Empty string, not null, for an empty track, so callers can always use the result as text.
const char* CSkeletonInstance::GetAnimation(int track) const {
  const spTrackEntry* entry = Track(m_pAnimationState, track);
  return entry != nullptr ? entry->animation->name : "";
}

const char* CSkeletonInstance::GetSkin() const {
  return m_pSkeleton != nullptr && m_pSkeleton->skin != nullptr ? m_pSkeleton->skin->name : "";
}

// A null or unknown name logs a warning and gives 0 seconds.
float CSkeletonInstance::GetDuration(const char* name) const {
  if (m_pSkeletonData == nullptr) return 0.0f;
  const spAnimation* animation =
      name != nullptr ? spSkeletonData_findAnimation(m_pSkeletonData, name) : nullptr;
  if (animation == nullptr) {
    dbg_csol->Output("WARNING: Could not find animation \"%s\"\n", name != nullptr ? name : "");
    return 0.0f;
  }
  return animation->duration;
}

// Same lookup as GetDuration, but the result is frames at IndexRate.
int CSkeletonInstance::GetFrames(const char* name) const {
  if (m_pSkeletonData == nullptr) return 0;
  const spAnimation* animation =
      name != nullptr ? spSkeletonData_findAnimation(m_pSkeletonData, name) : nullptr;
  if (animation == nullptr) {
    dbg_csol->Output("WARNING: Could not find animation \"%s\"\n", name != nullptr ? name : "");
    return 0;
  }
  return DoubleToInt32(IndexRate() * animation->duration + 0.5f);
}

// An unknown slot does nothing; a null name clears the slot. Lookup order is the current skin,
// then the data's other skins in order, then attachments made by CreateAttachment; createdOnly
// skips both skin steps.
void CSkeletonInstance::SetAttachment(const char* slotName, const char* name, bool createdOnly) {
  if (m_pSkeleton == nullptr || slotName == nullptr) return;
  const int slotIndex = spSkeleton_findSlotIndex(m_pSkeleton, slotName);
  if (slotIndex < 0) return;
  spSlot* slot = m_pSkeleton->slots[slotIndex];
  if (name == nullptr) {
    spSlot_setAttachment(slot, nullptr);
    return;
  }
  if (!createdOnly) {
    spAttachment* found = nullptr;
    if (m_pSkeleton->skin != nullptr) found = spSkin_getAttachment(m_pSkeleton->skin, slotIndex, name);
    for (int i = 0; found == nullptr && i < m_pSkeletonData->skinsCount; ++i) {
      if (m_pSkeletonData->skins[i] == m_pSkeleton->skin) continue;
      found = spSkin_getAttachment(m_pSkeletonData->skins[i], slotIndex, name);
    }
    if (found != nullptr) {
      spSlot_setAttachment(slot, found);
      return;
    }
  }
  // The first created attachment with the name wins. A name found nowhere leaves the slot's
  // attachment unchanged.
  for (int i = 0; i < m_createdCount; ++i) {
    if (std::strcmp(m_ppCreatedAttachments[i]->name, name) == 0) {
      spSlot_setAttachment(slot, m_ppCreatedAttachments[i]);
      return;
    }
  }
}

// Empty string for an unknown slot or an empty slot.
const char* CSkeletonInstance::GetAttachment(const char* slotName) const {
  if (m_pSkeleton == nullptr || slotName == nullptr) return "";
  const spSlot* slot = spSkeleton_findSlot(m_pSkeleton, slotName);
  return slot != nullptr && slot->attachment != nullptr ? slot->attachment->name : "";
}

// Returns the caller's own name pointer when any skin, the current one included, or any created
// attachment has it for the slot; null otherwise.
const char* CSkeletonInstance::FindAttachment(const char* slotName, const char* name) const {
  if (m_pSkeleton == nullptr || slotName == nullptr || name == nullptr) return nullptr;
  const int slotIndex = spSkeleton_findSlotIndex(m_pSkeleton, slotName);
  if (slotIndex < 0) return nullptr;
  for (int i = 0; i < m_pSkeletonData->skinsCount; ++i)
    if (spSkin_getAttachment(m_pSkeletonData->skins[i], slotIndex, name) != nullptr) return name;
  for (int i = 0; i < m_createdCount; ++i)
    if (std::strcmp(m_ppCreatedAttachments[i]->name, name) == 0) return name;
  return nullptr;
}

// Wraps a texture area in a one-page, one-region atlas so the atlas attachment loader can resolve
// the name to a region attachment. The loader is disposed at once, but the atlas must outlive the
// attachment, so both are kept at the same index and freed in the destructor.
spRegionAttachment* CSkeletonInstance::AppendCreated(const char* name, const char* pageName, int texture,
                                                     int pageWidth, int pageHeight, int width, int height,
                                                     float u, float v, float u2, float v2) {
  spAtlas* atlas = SP_NEW(spAtlas);
  spAtlasPage* page = spAtlasPage_create(atlas, pageName);
  page->rendererObject = texture;
  page->width = pageWidth;
  page->height = pageHeight;
  atlas->pages = page;
  spAtlasRegion* region = spAtlasRegion_create();
  region->name = _spStrDup(name);
  region->width = region->originalWidth = width;
  region->height = region->originalHeight = height;
  region->u = u;
  region->v = v;
  region->u2 = u2;
  region->v2 = v2;
  region->page = page;
  atlas->regions = region;
  spAtlasAttachmentLoader* loader = spAtlasAttachmentLoader_create(atlas);
  spAttachment* made =
      spAttachmentLoader_createAttachment(&loader->super, nullptr, SP_ATTACHMENT_REGION, name, name);
  spAttachmentLoader_dispose(&loader->super);
  // On failure nothing is recorded and the atlas is freed here.
  if (made == nullptr) {
    spAtlas_dispose(atlas);
    return nullptr;
  }
  // Both lists grow by one entry per created attachment.
  m_ppCreatedAttachments = SP_REALLOC(m_ppCreatedAttachments, spAttachment*, m_createdCount + 1);
  m_ppCreatedAtlases = SP_REALLOC(m_ppCreatedAtlases, spAtlas*, m_createdCount + 1);
  m_ppCreatedAttachments[m_createdCount] = made;
  m_ppCreatedAtlases[m_createdCount] = atlas;
  ++m_createdCount;
  return reinterpret_cast<spRegionAttachment*>(made);
}

void CSkeletonInstance::CreateAttachment(const char* name, CSprite* sprite, int subimage, float xOffset,
                                         float yOffset, float xScale, float yScale, float rotation,
                                         uint32_t colour, float alpha) {
  if (name == nullptr) return;
  SkeletonSpriteFrame f;
  // A frame the hook cannot supply logs an error and creates nothing.
  if (!g_SkeletonInstanceHooks.spriteFrame(sprite, subimage, &f)) {
    rel_csol->Output("ERROR: Sprite '%s' is not valid for use as an attachment\n", f.spriteName);
    return;
  }
  // A cropped frame is only warned about; it is still used with its stored width and height.
  if (f.width != f.originalWidth || f.height != f.originalHeight)
    dbg_csol->Output("WARNING: Sprite '%s' is cropped, sprites used by Spine must be uncropped\n",
                     f.spriteName);
  // Page sizes come back from the texel size: a texel width of 1/512 gives 1/(1/512) + 0.5 = 512.5
  // before DoubleToInt32. UVs are the frame's texel rectangle times the texel size.
  const float tw = f.texelWidth, th = f.texelHeight;
  spRegionAttachment* a =
      AppendCreated(name, f.spriteName, f.texture, tw > 0.0f ? DoubleToInt32(1.0f / tw + 0.5f) : 0,
                    th > 0.0f ? DoubleToInt32(1.0f / th + 0.5f) : 0, f.width, f.height,
                    static_cast<float>(f.x) * tw, static_cast<float>(f.y) * th,
                    static_cast<float>(f.x + f.width) * tw, static_cast<float>(f.y + f.height) * th);
  if (a == nullptr) return;
  a->width = static_cast<float>(f.width);
  a->height = static_cast<float>(f.height);
  a->scaleX = xScale;
  a->scaleY = yScale;
  // The frame's own offsets are subtracted from the requested ones.
  a->x = xOffset - static_cast<float>(f.xOffset);
  a->y = yOffset - static_cast<float>(f.yOffset);
  a->rotation = rotation;
  // 0.003921569 is 1/255: the colour's low byte is red, then green, then blue; alpha comes
  // separately.
  constexpr float kByte = 0.003921569f;
  spColor_setFromFloats(&a->color, static_cast<float>(colour & 0xFF) * kByte,
                        static_cast<float>((colour >> 8) & 0xFF) * kByte,
                        static_cast<float>((colour >> 16) & 0xFF) * kByte, alpha);
  // Recomputes the attachment's corner offsets from the values just set; without it the old
  // geometry would be drawn.
  spRegionAttachment_updateOffset(a);
}

namespace {

// The bone values the maps carry, one list for reading and writing each kind.
template <typename Bone>
struct BoneField {
  // The ds-map key and the pointer to the float member it stands for; both tables map "angle" to
  // rotation and the scale keys to scaleX and scaleY.
  const char* key;
  float Bone::*member;
};
// Setup values of the shared bone data, so writes through SetBoneData affect the data itself.
constexpr BoneField<spBoneData> kSetupFields[] = {
    {"length", &spBoneData::length},  {"x", &spBoneData::x},           {"y", &spBoneData::y},
    {"angle", &spBoneData::rotation}, {"xscale", &spBoneData::scaleX}, {"yscale", &spBoneData::scaleY},
};
// The live pose of this instance's bone; length is not in this list.
constexpr BoneField<spBone> kPoseFields[] = {
    {"x", &spBone::x},           {"y", &spBone::y},           {"angle", &spBone::rotation},
    {"xscale", &spBone::scaleX}, {"yscale", &spBone::scaleY},
};

// The map of a handle for a known bone, cleared when `clear`; null otherwise. The caller holds the lock.
template <typename Bone>
CDS_Map* BoneMap(const Bone* bone, int handle, bool clear) {
  // An unknown bone gives null before the handle is looked up, so the caller returns false without
  // touching the map.
  CDS_Map* map = bone != nullptr ? DsMap_Get(handle) : nullptr;
  if (map != nullptr && clear) map->Clear();
  return map;
}

template <typename Bone, size_t N>
void AddFields(CDS_Map* map, const Bone* bone, const BoneField<Bone> (&fields)[N]) {
  for (const BoneField<Bone>& f : fields) map->Add(f.key, bone->*f.member, nullptr);
}

template <typename Bone, size_t N>
void ReadFields(const CDS_Map* map, Bone* bone, const BoneField<Bone> (&fields)[N]) {
  // Absent keys leave the field untouched, so a map may set only some values.
  for (const BoneField<Bone>& f : fields) MapNumber(map, f.key, &(bone->*f.member));
}

}  // namespace

// Fills the map afresh with the setup values and the parent's name, empty for the root. False when
// the bone is unknown or the handle is not a map.
bool CSkeletonInstance::GetBoneData(const char* boneName, int handle) {
  const spBoneData* bone = m_pSkeletonData != nullptr && boneName != nullptr
                               ? spSkeletonData_findBone(m_pSkeletonData, boneName)
                               : nullptr;
  // The lock is taken before the map is looked up and held while it is filled.
  DS_AutoMutex lock;
  CDS_Map* map = BoneMap(bone, handle, true);
  if (map == nullptr) return false;
  AddFields(map, bone, kSetupFields);
  map->Add("parent", 0.0, bone->parent != nullptr ? bone->parent->name : "");
  return true;
}

// Writes only the keys present into the shared bone data; the pose changes only once it is applied
// again.
bool CSkeletonInstance::SetBoneData(const char* boneName, int handle) {
  spBoneData* bone = m_pSkeletonData != nullptr && boneName != nullptr
                         ? spSkeletonData_findBone(m_pSkeletonData, boneName)
                         : nullptr;
  DS_AutoMutex lock;
  const CDS_Map* map = BoneMap(bone, handle, false);
  if (map == nullptr) return false;
  ReadFields(map, bone, kSetupFields);
  return true;
}

// The world values come from the last world transform; no new transform is computed here. Unlike
// GetBoneData, a bone without a parent gets no "parent" key.
bool CSkeletonInstance::GetBoneState(const char* boneName, int handle) {
  spBone* bone =
      m_pSkeleton != nullptr && boneName != nullptr ? spSkeleton_findBone(m_pSkeleton, boneName) : nullptr;
  DS_AutoMutex lock;
  CDS_Map* map = BoneMap(bone, handle, true);
  if (map == nullptr) return false;
  AddFields(map, bone, kPoseFields);
  map->Add("worldX", bone->worldX, nullptr);
  map->Add("worldY", bone->worldY, nullptr);
  map->Add("worldAngleX", spBone_getWorldRotationX(bone), nullptr);
  map->Add("worldAngleY", spBone_getWorldRotationY(bone), nullptr);
  map->Add("worldScaleX", spBone_getWorldScaleX(bone), nullptr);
  map->Add("worldScaleY", spBone_getWorldScaleY(bone), nullptr);
  map->Add("appliedAngle", bone->arotation, nullptr);
  if (bone->parent != nullptr) map->Add("parent", 0.0, bone->parent->data->name);
  return true;
}

// The values are overwritten by the next animation apply in SetAnimationTransform.
bool CSkeletonInstance::SetBoneState(const char* boneName, int handle) {
  spBone* bone =
      m_pSkeleton != nullptr && boneName != nullptr ? spSkeleton_findBone(m_pSkeleton, boneName) : nullptr;
  DS_AutoMutex lock;
  const CDS_Map* map = BoneMap(bone, handle, false);
  if (map == nullptr) return false;
  ReadFields(map, bone, kPoseFields);
  return true;
}

// Slots without data are skipped; an empty slot passes a null attachment name.
void CSkeletonInstance::GetSlotData(CDS_List* list) const {
  if (list == nullptr || m_pSkeleton == nullptr) return;
  DS_AutoMutex lock;
  for (int i = 0; i < m_pSkeleton->slotsCount; ++i) {
    const spSlot* slot = m_pSkeleton->slots[i];
    if (slot->data != nullptr)
      SkeletonSlotData_Add(list, slot->data, slot->attachment != nullptr ? slot->attachment->name : nullptr);
  }
}

// Sets red, green and blue from the colour's low three bytes (red lowest) and keeps the slot's
// alpha.
void CSkeletonInstance::SetSlotColour(const char* slotName, uint32_t colour) {
  spSlot* slot =
      m_pSkeleton != nullptr && slotName != nullptr ? spSkeleton_findSlot(m_pSkeleton, slotName) : nullptr;
  if (slot == nullptr) return;
  constexpr float kByte = 0.003921569f;
  spColor_setFromFloats(&slot->color, static_cast<float>(colour & 0xFF) * kByte,
                        static_cast<float>((colour >> 8) & 0xFF) * kByte,
                        static_cast<float>((colour >> 16) & 0xFF) * kByte, slot->color.a);
}

void CSkeletonInstance::SetSlotAlpha(const char* slotName, float alpha) {
  spSlot* slot =
      m_pSkeleton != nullptr && slotName != nullptr ? spSkeleton_findSlot(m_pSkeleton, slotName) : nullptr;
  if (slot != nullptr) slot->color.a = alpha;
}

// Packs the clamped colour with red in the low byte and alpha always 0xFF: pure red gives
// 0xFF0000FF. An unknown slot gives opaque white, 0xFFFFFFFF.
uint32_t CSkeletonInstance::GetSlotColour(const char* slotName) const {
  const spSlot* slot =
      m_pSkeleton != nullptr && slotName != nullptr ? spSkeleton_findSlot(m_pSkeleton, slotName) : nullptr;
  if (slot == nullptr) return 0xFFFFFFFFu;
  spColor c = slot->color;
  spColor_clamp(&c);
  const auto channel = [](float v) { return static_cast<uint32_t>(DoubleToInt32(v * 255.0f)); };
  return channel(c.r) + channel(c.g) * 256u + channel(c.b) * 65536u + 0xFF000000u;
}

float CSkeletonInstance::GetSlotAlpha(const char* slotName) const {
  const spSlot* slot =
      m_pSkeleton != nullptr && slotName != nullptr ? spSkeleton_findSlot(m_pSkeleton, slotName) : nullptr;
  return slot != nullptr ? slot->color.a : 1.0f;
}

bool CSkeletonInstance::ComputeBoundingBox(int32_t rect[4], float frame, float x, float y, float xscale,
                                           float yscale, float angle) {
  // Empty bounds are checked again after one refresh, since they may only look empty because no
  // pose has filled them yet.
  if (m_pBounds == nullptr || m_pBounds->count == 0) {
    // The bounds are filled by the first pose: make sure one has happened before judging them empty.
    if (m_pSkeleton == nullptr || m_pBounds == nullptr) return false;
    spSkeleton_updateWorldTransform(m_pSkeleton);
    spSkeletonBounds_update(m_pBounds, m_pSkeleton, 1);
    if (m_pBounds->count == 0) return false;
  }
  // This outer hold keeps the instance alive across the hold inside SetAnimationTransform, so
  // m_released can still be checked afterwards.
  Hold();
  SetAnimationTransform(frame, x, y, xscale, yscale, angle, CSkeletonSprite::ms_drawInstance, nullptr);
  if (m_released || m_pBounds->count == 0) {  // dropped by a script meanwhile, or its boxes hidden
    Unhold();
    return false;
  }
  // rect holds minX, minY, maxX, maxY of the freshly posed bounds, each with 0.5 added before
  // DoubleToInt32.
  rect[0] = DoubleToInt32(m_pBounds->minX + 0.5f);
  rect[1] = DoubleToInt32(m_pBounds->minY + 0.5f);
  rect[2] = DoubleToInt32(m_pBounds->maxX + 0.5f);
  rect[3] = DoubleToInt32(m_pBounds->maxY + 0.5f);
  Unhold();
  return true;
}

bool CSkeletonInstance::GetBoundingBox(float* left, float* top, float* right, float* bottom) {
  // Needs bounds already filled once; an empty set gives false without a refresh.
  if (m_pSkeleton == nullptr || m_pBounds == nullptr || m_pBounds->count == 0) return false;
  spSkeleton_updateWorldTransform(m_pSkeleton);
  spSkeletonBounds_update(m_pBounds, m_pSkeleton, 1);
  *left = m_pBounds->minX;
  *top = m_pBounds->minY;
  *right = m_pBounds->maxX;
  *bottom = m_pBounds->maxY;
  return true;
}

int CSkeletonInstance::GetNumBoundingBoxAttachments() {
  if (m_pSkeleton == nullptr || m_pBounds == nullptr) return 0;
  // Bounds refresh from the existing world transform, so the count matches the last pose.
  spSkeletonBounds_update(m_pBounds, m_pSkeleton, 1);
  return m_pBounds->count;
}

bool CSkeletonInstance::GetBoundingBoxAttachment(int n, const char** name, int* count, float* points) {
  if (m_pSkeleton == nullptr || m_pBounds == nullptr || n < 0 || n >= m_pBounds->count) return false;
  *name = m_pBounds->boundingBoxes[n]->super.super.name;
  spSkeleton_updateWorldTransform(m_pSkeleton);
  spSkeletonBounds_update(m_pBounds, m_pSkeleton, 1);
  if (n >= m_pBounds->count) return false;
  const spPolygon* polygon = m_pBounds->polygons[n];
  *count = polygon->count / 2;
  if (points != nullptr)
    std::memcpy(points, polygon->vertices, sizeof(float) * static_cast<size_t>(polygon->count));
  return true;
}

void CSkeletonInstance::EventCallback(int track, int type, spEvent* event) {
  // Only user events are forwarded, and only while an instance is being drawn, since that instance
  // receives them.
  if (type != SP_ANIMATION_EVENT || event == nullptr) return;
  CInstance* instance = CSkeletonSprite::ms_drawInstance;
  if (instance == nullptr) return;
  const spEventData* data = event->data;
  // The event's own string wins, then the event data's default, then the empty string.
  const char* text = event->stringValue != nullptr                     ? event->stringValue
                     : data != nullptr && data->stringValue != nullptr ? data->stringValue
                                                                       : "";
  const int map = CreateDsMap(0);
  AddToDsMap(map, "name", data != nullptr && data->name != nullptr ? data->name : "");
  AddToDsMap(map, "track", static_cast<double>(track));
  AddToDsMap(map, "integer", static_cast<double>(event->intValue));
  AddToDsMap(map, "float", static_cast<double>(event->floatValue));
  AddToDsMap(map, "string", text);
  // The map exists only for the hook's call and is destroyed under the ds lock afterwards.
  g_SkeletonInstanceHooks.performOtherEvent(instance, kSkeletonEventAnimationEvent, map);
  DS_AutoMutex lock;
  DsMap_Destroy(map);
}

// Builds a copy from the source's shared data, then repeats its animation, skin, created
// attachments, slot attachments, mixes and pose.
CSkeletonInstance::CSkeletonInstance(const CSkeletonInstance* source) {
  if (source == nullptr || source->m_pSkeletonData == nullptr || source->m_pSkeleton == nullptr) return;
  SetupSkeletonData(source->m_pSkeletonData);
  if (m_pSkeleton == nullptr || m_pAnimationState == nullptr) return;
  const spAnimationState* from = source->m_pAnimationState;
  // Each source track with an animation known to the data is set on track 0 and made current, so
  // the last such track is the one left playing.
  for (int t = 0; from != nullptr && t < from->tracksCount; ++t) {
    const spTrackEntry* entry = from->tracks[t];
    const char* name = entry != nullptr && entry->animation != nullptr ? entry->animation->name : "";
    spAnimation* animation = spSkeletonData_findAnimation(m_pSkeletonData, name);
    if (animation == nullptr) continue;
    spAnimationState_setAnimation(m_pAnimationState, 0, animation, 1);
    m_pCurrentAnimation = animation;
    m_lastFrame = 0.0f;
  }
  spSkeleton_setSkinByName(m_pSkeleton,
                           source->m_pSkeleton->skin != nullptr ? source->m_pSkeleton->skin->name : "");
  spSkeleton_setSlotsToSetupPose(m_pSkeleton);
  for (int i = 0; i < source->m_createdCount; ++i) {
    const spAttachment* made = source->m_ppCreatedAttachments[i];
    // Only region attachments are copied; each is rebuilt from the region and page read back from
    // the source's rendererObject.
    if (made->type != SP_ATTACHMENT_REGION) continue;
    const auto* from = reinterpret_cast<const spRegionAttachment*>(made);
    const auto* region = static_cast<const spAtlasRegion*>(from->rendererObject);
    if (region == nullptr || region->page == nullptr) continue;
    spRegionAttachment* a = AppendCreated(region->name, region->page->name, region->page->rendererObject,
                                          region->page->width, region->page->height, region->width,
                                          region->height, region->u, region->v, region->u2, region->v2);
    if (a == nullptr) continue;
    a->width = from->width;
    a->height = from->height;
    a->x = from->x;
    a->y = from->y;
    a->scaleX = from->scaleX;
    a->scaleY = from->scaleY;
    a->rotation = from->rotation;
    a->color = from->color;
    spRegionAttachment_updateOffset(a);
  }
  // Slots are matched by index and reattached by name, created attachments included.
  for (int i = 0; i < m_pSkeletonData->slotsCount && i < source->m_pSkeleton->slotsCount; ++i) {
    const spSlot* slot = source->m_pSkeleton->slots[i];
    if (slot->attachment != nullptr) SetAttachment(slot->data->name, slot->attachment->name, false);
  }
  const spAnimationStateData* mixes = source->m_pAnimationStateData;
  // Mixes are copied by walking the source's from- and to-entry lists.
  for (const _FromEntry* f = mixes != nullptr ? mixes->entries : nullptr; f != nullptr; f = f->next)
    for (const _ToEntry* t = f->toEntries; t != nullptr; t = t->next)
      spAnimationStateData_setMix(m_pAnimationStateData, f->animation, t->animation, t->duration);
  m_drawCollision = source->m_drawCollision;
  const spSkeleton* s = source->m_pSkeleton;
  // Puts x at minus the target, so for any nonzero x the unchanged test in SetAnimationTransform
  // fails and the copy is posed and its bounds filled.
  m_pSkeleton->x = -s->x;
  SetAnimationTransform(source->m_lastFrame, s->x, s->y, s->root->scaleX, s->root->scaleY, -s->root->rotation,
                        nullptr, nullptr);
  // The direction the pose leaves is cleared, so the copy's next frame step starts without a
  // forward history.
  m_direction = 0;
  m_frameSet = false;
}
