#pragma once
// The sprite table: slots of sprites with their names. Slots never move; an empty slot holds no sprite.
#include <cstdint>
#include <vector>

class CSkeletonSprite;

// Where a sprite's collision mask stands for a per-pixel test: sub-image, position (whole pixels), scales,
// angle in degrees and the instance's bounding box (inclusive).
struct SpritePlacement {
  int image;
  float x, y, xscale, yscale, angle;
  int left, top, right, bottom;
};

constexpr int32_t SPRITE_TYPE_SKELETON = 2;

class CSprite {
 public:
  CSprite() = default;
  ~CSprite();
  CSprite(const CSprite&) = delete;
  CSprite& operator=(const CSprite&) = delete;

  int32_t m_numb = 0;  // frame count
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_xOrigin = 0;
  int32_t m_yOrigin = 0;
  int32_t m_type = 0;  // SPRITE_TYPE_SKELETON: a skeleton sprite
  // The collision box in sprite pixels, inclusive.
  int32_t m_bboxLeft = 0;
  int32_t m_bboxTop = 0;
  int32_t m_bboxRight = 0;
  int32_t m_bboxBottom = 0;
  int32_t m_index = -1;
  char const* m_pName = nullptr;  // the table's name text of the slot
  // From the record's collision kind: 1 precise (per-pixel tests), 2 rotated rectangle.
  bool m_preciseCollision = false;
  bool m_rotatedRectangle = false;
  // Animation speed: frames per game frame with type 1, else frames per second.
  float m_playbackSpeed = 30.0f;
  int32_t m_playbackSpeedType = 0;
  CSkeletonSprite* m_pSkeletonSprite = nullptr;  // owned; the skeleton data of a skeleton sprite (type 2)

  // Per sub-image collision masks of m_width x m_height bytes, row by row (non-zero: solid). A sprite
  // without masks is solid over its whole box.
  std::vector<std::vector<uint8_t>> m_masks;

  // The precise flag that instances' bounding boxes copy into their precise bit.
  void SetCollisionChecking(bool precise) { m_preciseCollision = precise; }

  // Per-pixel tests of the placed mask, over room pixels inside the placement's box: the pixel (px, py);
  // any pixel of the rectangle, of the ellipse inscribed in it, or crossed by the segment; any pixel solid
  // in both placed masks.
  bool PreciseCollisionPoint(const SpritePlacement& at, int px, int py) const;
  bool PreciseCollisionRectangle(const SpritePlacement& at, int left, int top, int right, int bottom) const;
  bool PreciseCollisionEllipse(const SpritePlacement& at, int left, int top, int right, int bottom) const;
  bool PreciseCollisionLine(const SpritePlacement& at, int x1, int y1, int x2, int y2) const;
  static bool PreciseCollision(const CSprite* a, const SpritePlacement& atA, const CSprite* b,
                               const SpritePlacement& atB);
  // Whether the mask is solid at room pixel (px, py) (its centre mapped back into the sub-image).
  bool MaskAt(const SpritePlacement& at, int px, int py) const;
};

// The slots (count and array of sprite pointers) and their owned names.
struct SpriteItems {
  int32_t count = 0;
  CSprite** items = nullptr;
};
extern SpriteItems g_SpriteItems;
extern int32_t g_NumberOfSprites;
extern char** g_SpriteNames;

// Deletes every sprite and name and empties the table.
void Sprite_Init();
int Sprite_Number();
bool Sprite_Exists(int index);
// The slot's sprite, or null.
CSprite* Sprite_Data(int index);
// The slot's name, or "<undefined>".
char const* Sprite_Name(int index);
// The index of the sprite with this exact name, or -1.
int Sprite_Find(char const* name);
// The number of table slots holding a sprite.
int CountSprites();
