#pragma once
// An instance's skeleton: its own pose, animation state and collision bounds over the sprite's shared setup
// data. Frames of the instance (image_index, the sprite's speed) become skeleton time through a rate in
// frames per second; posing and animation events raise "other" events 58 and 59 on the instance.
#include <cstdint>

#include "skeleton/skeleton_sprite.h"

class CInstance;
class CSprite;
struct spAnimation;
struct spAnimationState;
struct spAnimationStateData;
struct spAttachment;
struct spEvent;
struct spSkeleton;
struct spSkeletonBounds;
struct spSkeletonData;

// One frame of a bitmap sprite as an attachment needs it: its rectangle on its texture page, the entry's
// offsets, its untrimmed size, and the page texture with its texel size.
struct SkeletonSpriteFrame {
  const char* spriteName = "";
  int x = 0, y = 0, width = 0, height = 0;
  int xOffset = 0, yOffset = 0;
  int originalWidth = 0, originalHeight = 0;
  int texture = -1;
  float texelWidth = 1.0f, texelHeight = 1.0f;  // 1 / texture width and height
};

// A sprite's collision mask as the skeleton's sprite test reads it: size and origin, whether it is precise,
// and the mask bytes of the wrapped sub-image (m_width x m_height, non-zero solid; none without masks).
struct SkeletonSpriteMask {
  int frames = 0;
  int width = 0, height = 0;
  int xOrigin = 0, yOrigin = 0;
  bool precise = false;
  const uint8_t* mask = nullptr;
};

// What the skeleton instances need from the floors that own rooms, sprites and events. The runner
// registers them at start-up (INITIALIZE_Skeleton_Instances); the defaults stand for newer data, no room,
// no sprite speed and no events.
struct SkeletonInstanceHooks {
  // True when the game data uses the older data model (its rate is the room speed).
  bool (*olderDataModel)();
  // The current room's speed, 30 without a room.
  float (*roomSpeed)();
  // The sprite's playback speed in frames per second: false when the sprite is none or counts frames per
  // game frame.
  bool (*spriteFramesPerSecond)(const CSprite* sprite, float* rate);
  // The instance's sprite (none without one).
  CSprite* (*instanceSprite)(CInstance* instance);
  // Runs "other" event `number` on the instance (self and other both the instance) with the generic event
  // data set to `eventDataMap` meanwhile (-1: leaves it alone).
  void (*performOtherEvent)(CInstance* instance, int number, int eventDataMap);
  // Frame `subimage` (modulo the frame count) of the sprite; false when it has no texture-page frames
  // (the name is still given when the sprite exists).
  bool (*spriteFrame)(CSprite* sprite, int subimage, SkeletonSpriteFrame* frame);
  // The instance's own skeleton state, made on first use when its sprite is a skeleton sprite; none
  // otherwise.
  CSkeletonInstance* (*instanceSkeleton)(CInstance* instance);
  // The sprite's collision mask with the sub-image wrapped into its masks (the packed masks unpacked first);
  // false without a sprite.
  bool (*spriteMask)(CSprite* sprite, int subimage, SkeletonSpriteMask* mask);
};
extern SkeletonInstanceHooks g_SkeletonInstanceHooks;
// Puts the defaults back (tests).
void SkeletonInstance_ResetHooks();

// "Other" events raised on the instance: after the pose (bones may be moved there) and per animation event.
constexpr int kSkeletonEventAnimationUpdate = 58;
constexpr int kSkeletonEventAnimationEvent = 59;

class CSkeletonInstance {
 public:
  explicit CSkeletonInstance(CSkeletonSprite* sprite);
  // A copy of the source's animation, skin, slot attachments, mixes and draw-collision flag.
  explicit CSkeletonInstance(const CSkeletonInstance* source);
  ~CSkeletonInstance();
  CSkeletonInstance(const CSkeletonInstance&) = delete;
  CSkeletonInstance& operator=(const CSkeletonInstance&) = delete;

  void SetupSkeletonData(spSkeletonData* data);

  // Poses the skeleton at a frame; with an instance, event 58 runs on it before the world transform.
  void SetAnimationTransform(float frame, float x, float y, float xscale, float yscale, float angle,
                             CInstance* instance, CSprite* sprite);
  // Poses at a time in seconds into the current animation.
  void SetAnimationTransformTime(float time, float x, float y, float xscale, float yscale, float angle);

  // Frames in one loop of the track's animation; 0 for a negative, missing or empty track.
  int32_t FrameCount(CSprite* sprite, int track) const;
  // The track's time as a frame in [0, frames); its setter (sets the frame-set flag).
  float ImageIndex(int track) const;
  void SetImageIndex(int track, float frame);

  // Animations: none means the first one. Unknown names change nothing.
  void SelectAnimation(const char* name);
  void SelectAnimationExt(const char* name, int track);
  void ClearAnimation(int track);
  void SetAnimationMix(const char* from, const char* to, float duration);
  void SelectSkin(const char* name);
  const char* GetAnimation(int track) const;
  const char* GetSkin() const;
  float GetDuration(const char* name) const;
  int GetFrames(const char* name) const;

  // Attachments by name: skins first (the current one, then the others in data order), then the created
  // attachments, unless createdOnly. Name none clears the slot.
  void SetAttachment(const char* slot, const char* name, bool createdOnly);
  const char* GetAttachment(const char* slot) const;
  const char* FindAttachment(const char* slot, const char* name) const;

  // A region attachment from a frame of a bitmap sprite, kept with its own one-page atlas among the created
  // attachments (in no skin).
  void CreateAttachment(const char* name, CSprite* sprite, int subimage, float xOffset, float yOffset,
                        float xScale, float yScale, float rotation, uint32_t colour, float alpha);

  // Bones through ds_maps (by index, used under the data-structure lock): the setup values (shared by every
  // instance of the sprite) and the current pose. False for an unknown bone or an index without a map.
  bool GetBoneData(const char* bone, int map);
  bool SetBoneData(const char* bone, int map);
  bool GetBoneState(const char* bone, int map);
  bool SetBoneState(const char* bone, int map);

  // Per slot of the skeleton in setup order, a new ds_map of "name", "bone" and "attachment" (the current
  // attachment, or "(none)"), its index added to the list.
  void GetSlotData(CDS_List* list) const;

  void SetSlotColour(const char* slot, uint32_t colour);
  void SetSlotAlpha(const char* slot, float alpha);
  uint32_t GetSlotColour(const char* slot) const;
  float GetSlotAlpha(const char* slot) const;

  // Poses with the instance being drawn and gives the bounds' box (each side + 0.5, truncated); false when
  // the skeleton has no bounding-box polygon.
  bool ComputeBoundingBox(int32_t rect[4], float frame, float x, float y, float xscale, float yscale,
                          float angle);
  bool GetBoundingBox(float* left, float* top, float* right, float* bottom);
  int GetNumBoundingBoxAttachments();
  // The n-th bounding-box attachment's name and vertex count; points (2 x count floats) when given.
  bool GetBoundingBoxAttachment(int n, const char** name, int* count, float* points);

  // Collision tests against the bounds, each posed first at the frame and transform without an instance.
  bool PointCollision(float frame, float x, float y, float xscale, float yscale, float angle, float px,
                      float py);
  bool LineCollision(float frame, float x, float y, float xscale, float yscale, float angle, float x1,
                     float y1, float x2, float y2);
  bool RectangleCollision(float frame, float x, float y, float xscale, float yscale, float angle, float x1,
                          float y1, float x2, float y2);
  // rect: left, top, right, bottom of the ellipse's box.
  bool EllipseCollision(float frame, float x, float y, float xscale, float yscale, float angle,
                        const int32_t rect[4]);
  // The other instance's sprite placed with its box rect, sub-image, position, scales and angle.
  bool SpriteCollision(float frame, float x, float y, float xscale, float yscale, float angle, CSprite* sprite,
                       const int32_t rect[4], int subimage, float sx, float sy, float sxscale, float syscale,
                       float sangle);
  // True when an edge of one of the other's bounds polygons crosses this state's bounds.
  bool SkeletonCollision(float frame, float x, float y, float xscale, float yscale, float angle,
                         CSkeletonInstance* other, float otherFrame, float ox, float oy, float oxscale,
                         float oyscale, float oangle);

  // The listener's handling of one notification on a track.
  void EventCallback(int track, int type, spEvent* event);

  // Keeps the state alive while it is posed or drawn: a script run there may replace the instance's
  // skeleton, which is then freed when the outermost hold ends (Release instead of delete).
  void Hold() { ++m_holds; }
  // Whether the state was released during a hold (nothing more may be done with it).
  bool Released() const { return m_released; }
  // Ends a hold; true when the state was released meanwhile and has now been deleted.
  bool Unhold();
  // Deletes the state now, or when the last hold ends.
  void Release();

  float m_lastFrame = 0.0f;
  int m_direction = 0;
  bool m_drawCollision = false;
  bool m_frameSet = false;
  float m_baseScaleX = 1.0f, m_baseScaleY = 1.0f;
  int m_createdCount = 0;
  spAttachment** m_ppCreatedAttachments = nullptr;
  struct spAtlas** m_ppCreatedAtlases = nullptr;
  spSkeleton* m_pSkeleton = nullptr;
  spSkeletonBounds* m_pBounds = nullptr;
  spAnimation* m_pCurrentAnimation = nullptr;
  spAnimationState* m_pAnimationState = nullptr;
  spAnimationStateData* m_pAnimationStateData = nullptr;
  spSkeletonData* m_pSkeletonData = nullptr;

 private:
  // Rates in frames per second: for the frame count and the pose, and for the frame index.
  float PoseRate(CSprite* sprite) const;
  static float IndexRate();
  // Appends a region attachment over a new atlas of one page (`texture`, pageWidth x pageHeight pixels)
  // holding one region of width x height at texture coordinates (u, v)-(u2, v2).
  struct spRegionAttachment* AppendCreated(const char* name, const char* pageName, int texture, int pageWidth,
                                           int pageHeight, int width, int height, float u, float v, float u2,
                                           float v2);
  int m_holds = 0;
  bool m_released = false;
};
