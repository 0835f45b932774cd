#include "skeleton/skeleton_instance.h"

#include <cstddef>

int32_t CSkeletonInstance::FrameCount(const CSkeletonSprite* sprite, int track) const {
  if (sprite == nullptr || track != 0 || m_animation < 0 ||
      static_cast<size_t>(m_animation) >= sprite->m_animationFrames.size())
    return 0;
  return sprite->m_animationFrames[static_cast<size_t>(m_animation)];
}

bool CSkeletonInstance::SelectAnimation(int index) {
  if (m_pSprite == nullptr || index < 0 || static_cast<size_t>(index) >= m_pSprite->m_animationFrames.size())
    return false;
  m_animation = index;
  return true;
}
