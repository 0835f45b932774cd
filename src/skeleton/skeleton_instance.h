#pragma once
// The skeleton data of a skeleton sprite as instances see it (the frame count of each of its animations),
// and an instance's skeleton state: the animation it plays and the frame it is at.
#include <cstdint>
#include <vector>

class CInstance;
struct spAtlas;
struct spSkeletonJson;
struct spSkeletonData;

class CSkeletonSprite {
 public:
  CSkeletonSprite() = default;
  // A file pair: "<directory><name>.json" and "<directory><name>.atlas" for the path of the ".json" file
  // (each from the save area, else the bundle); pages take their images from files.
  explicit CSkeletonSprite(const char* jsonPath);
  ~CSkeletonSprite();
  CSkeletonSprite(const CSkeletonSprite&) = delete;
  CSkeletonSprite& operator=(const CSkeletonSprite&) = delete;

  // Reads the pair into the atlas, the JSON reader and the skeleton data: true when the skeleton data was
  // read. The debug console gets the first region and page, then the default skin or the reader's error.
  bool LoadFromFile(const char* name, const char* directory);

  spAtlas* m_pAtlas = nullptr;
  spSkeletonJson* m_pSkeletonJson = nullptr;
  spSkeletonData* m_pSkeletonData = nullptr;

  // The instance whose skeleton is being evaluated or drawn (set around its draw event), else null.
  static CInstance* ms_drawInstance;

  // Frame counts of the animations, in the sprite's order; the first is played by a new state.
  std::vector<int32_t> m_animationFrames;
  // Whether a skeleton was built from the sprite's payload; a sprite whose payload gave none draws nothing.
  bool m_hasData = false;
  bool HasData() const { return m_hasData; }
};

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
