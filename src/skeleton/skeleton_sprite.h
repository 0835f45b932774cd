#pragma once
// The skeleton of a skeleton sprite (sprite kind 2): the setup data read from the skeleton JSON text, the
// atlas with one engine texture per page, and the reader that built them. Built from a game data file
// payload (one embedded page image, or several) or from a ".json" and ".atlas" file pair.
#include <cstddef>
#include <cstdint>
#include <vector>

class CDS_List;
class CInstance;
class CSkeletonInstance;
class CSprite;
struct spAtlas;
struct spSkeleton;
struct spSkeletonBounds;
struct spSkeletonClipping;
struct spSkeletonData;
struct spSkeletonJson;

// Page images waiting for the atlas being read (process-wide). A data-file constructor fills them just
// before its atlas read; the page-texture provider hands them out in page order (pages past the last entry
// take the last image again). A count of 0 means the pages read their images from files.
extern const uint8_t** g_pSpineTextureData;  // encoded image inside the payload
extern uint32_t* g_SpineTextureSize;         // its length in bytes
extern int32_t* g_SpineTextureWidth;         // page size in pixels
extern int32_t* g_SpineTextureHeight;
extern int32_t g_MaxSpineTextures;  // capacity of the four arrays (they grow, never shrink)
extern int32_t g_NumSpineTextures;  // entries for the sprite being built
extern int32_t g_CurrSpineTexture;  // next entry to hand out
// Set only while a skeleton sprite is being released: page textures are freed only then.
extern bool g_bFreeingSpineSprite;

// Frees the pending arrays (process clean-up and tests).
void SkeletonSprite_FreePendingTextures();

struct spSlotData;

// Adds to the list the index of a new ds_map of the slot's "name", "bone" and "attachment" (the given
// attachment name, or "(none)"), under the data-structure lock the caller holds.
void SkeletonSlotData_Add(CDS_List* list, const spSlotData* slot, const char* attachment);

class CSkeletonSprite {
 public:
  // A sprite without data (a record whose payload cannot be read).
  CSkeletonSprite() = default;
  // Payload of version 0 or 1: the two scrambled texts, then one encoded page image of textureSize bytes.
  // `payloadSize` is the number of bytes present at `payload`: texts or an image running past it leave the
  // sprite without data. The texts are unscrambled in place.
  CSkeletonSprite(char* payload, size_t payloadSize, unsigned jsonLength, unsigned atlasLength,
                  unsigned textureSize, unsigned textureWidth, unsigned textureHeight);
  // Payload of version 2: the two scrambled texts, then `textureCount` records of width, height, size
  // (32-bit little-endian) each followed by its encoded image.
  CSkeletonSprite(char* payload, size_t payloadSize, unsigned jsonLength, unsigned atlasLength,
                  unsigned textureCount);
  // A file pair: "<directory><name>.json" and "<directory><name>.atlas" for the path of the ".json" file
  // (each from the save area, else the bundle); pages take their images from files.
  explicit CSkeletonSprite(const char* jsonPath);
  // Disposes the skeleton data, the reader, the clipper, then the atlas with its page textures.
  ~CSkeletonSprite();
  CSkeletonSprite(const CSkeletonSprite&) = delete;
  CSkeletonSprite& operator=(const CSkeletonSprite&) = delete;

  // Reads the pair into the atlas, the JSON reader and the skeleton data: true when the skeleton data was
  // read. The debug console gets the first region and page, then the default skin or the reader's error.
  bool LoadFromFile(const char* name, const char* directory);

  // The unscrambling of a stored text; a length of 0 or less does nothing.
  static void SimpleDecode(unsigned char* data, int length);

  bool HasData() const {
    return m_pSkeletonJson != nullptr && m_pSkeletonData != nullptr && m_pAtlas != nullptr;
  }

  // Atlas pages (0 without an atlas), and the texture of page n; n past the last page gives the first
  // page's texture; -1 without an atlas or pages.
  int GetNumAtlasTextures() const;
  int GetAtlasTextureID(int n) const;

  void SetPremultiplied(bool premultiplied) { m_premultiplied = premultiplied; }
  bool GetPremultiplied() const { return m_premultiplied; }

  // Names of all animations, skins, bones or slots, as strings in data order. Nothing without a list or
  // without skeleton data.
  void GetAnimationList(CDS_List* list) const;
  void GetSkinList(CDS_List* list) const;
  void GetBoneList(CDS_List* list) const;
  void GetSlotList(CDS_List* list) const;
  // Per slot in setup order a new ds_map of "name", "bone" and "attachment" (the setup attachment, or
  // "(none)"), its index added to the list as a number.
  void GetSlotData(CDS_List* list) const;

  // Drawing through the registered renderer operations (skeleton/skeleton_draw.h). Colours have red in the
  // low byte; alpha is 0..1; frames are in the instance's frames, angles in degrees.
  // One triangle list per slot attachment in draw order, clipped by clipping attachments.
  void DrawSkeleton(spSkeleton* skeleton, uint32_t colour, float alpha);
  // The sprite drawer's entry: the drawn instance's own state when it has one (posed with the instance, so
  // its events run, and its bounds drawn when asked), else a temporary state.
  void Draw(float frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
            float alpha);
  // With named (none: first) animation and (none: default) skin on the instance's state, else a temporary.
  void Draw(const char* animation, const char* skin, float frame, float x, float y, float xscale,
            float yscale, float angle, uint32_t colour, float alpha, CInstance* instance);
  // A temporary state at a time in seconds into the animation.
  void DrawTime(const char* animation, const char* skin, float time, float x, float y, float xscale,
                float yscale, float angle, uint32_t colour, float alpha);
  // A copy of the given state with its current attachments, at a whole frame.
  void DrawFrame(CSkeletonInstance* state, const char* animation, const char* skin, float frame, float x,
                 float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
  // The bounds of a temporary state posed with the given sprite.
  void DrawCollision(const char* animation, float frame, float x, float y, float xscale, float yscale,
                     float angle, CSprite* sprite);
  // The bounds' box and polygons as lines.
  void DrawCollisionBounds(spSkeletonBounds* bounds);
  // Clears the list, then adds the names of the slots whose attachment lies under (px, py), last drawn
  // first.
  void GetSlotsAtWorldPos(CInstance* instance, const char* animation, const char* skin, float frame, float x,
                          float y, float xscale, float yscale, float angle, float px, float py, CDS_List* list);

  spSkeletonJson* m_pSkeletonJson = nullptr;
  spSkeletonData* m_pSkeletonData = nullptr;
  spAtlas* m_pAtlas = nullptr;
  spSkeletonClipping* m_pClipper = nullptr;  // made by the first draw that clips
  bool m_premultiplied = false;

  // The instance whose skeleton is being evaluated or drawn (set around its draw event), else null.
  static CInstance* ms_drawInstance;

 private:
  // Unscrambles both texts, reads the atlas (handing out the pending page images) and the skeleton data
  // from a terminated copy of the JSON text.
  void ReadPayload(char* payload, unsigned jsonLength, unsigned atlasLength);
};
