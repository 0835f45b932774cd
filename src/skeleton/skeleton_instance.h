#pragma once
// An instance's skeleton state: the animation it plays and the frame it is at.
#include <cstdint>
#include <vector>

#include "skeleton/skeleton_sprite.h"

class CSkeletonInstance {
 public:
  explicit CSkeletonInstance(CSkeletonSprite* sprite) : m_pSprite(sprite) {}
  CSkeletonInstance(const CSkeletonInstance&) = default;
  CSkeletonInstance& operator=(const CSkeletonInstance&) = delete;

  // Frames of the current animation on the track (only track 0 plays); 0 when the sprite has no such
  // animation.
  int32_t FrameCount(const CSkeletonSprite* sprite, int track) const;
  // Plays animation `index` of the sprite from its current frame; false when there is none.
  bool SelectAnimation(int index);

  CSkeletonSprite* m_pSprite;  // the sprite's skeleton data (the sprite owns it)
  int32_t m_animation = 0;
  int32_t m_frame = 0;  // the current frame of the current animation
};
