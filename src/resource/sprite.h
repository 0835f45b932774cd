#pragma once
// The sprite table: slots of sprites with their names. Slots never move; an empty slot holds no sprite.
#include <cstdint>
#include <vector>

#include "core/hash_map.h"
#include "gfx/texture_page.h"
#include "resource/vector_data.h"

class CBitmap32;
class CInstance;
class IBitmap;
class IBitmapLoader;
class CSkeletonSprite;
struct tagQJRECT;

// Where a sprite's collision mask stands for a per-pixel test: sub-image, position (whole pixels), scales,
// angle in degrees and the instance's bounding box (inclusive).
struct SpritePlacement {
  int image;
  float x, y, xscale, yscale, angle;
  int left, top, right, bottom;
};

constexpr int32_t SPRITE_TYPE_BITMAP = 0;
constexpr int32_t SPRITE_TYPE_VECTOR = 1;
constexpr int32_t SPRITE_TYPE_SKELETON = 2;
// The frame count of a skeleton sprite: its frames come from the animation.
constexpr int32_t SPRITE_SKELETON_FRAMES = 2147483647;

class CSprite {
 public:
  // A new sprite is in the cleared state.
  CSprite() { Clear(); }
  ~CSprite();
  CSprite(const CSprite&) = delete;
  CSprite& operator=(const CSprite&) = delete;

  int32_t m_numb = 0;  // frame count
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_xOrigin = 0;
  int32_t m_yOrigin = 0;
  int32_t m_type = 0;  // SPRITE_TYPE_BITMAP, SPRITE_TYPE_VECTOR or SPRITE_TYPE_SKELETON
  // 0 automatic, 1 full image, 2 manual.
  int32_t m_bboxMode = 0;
  bool m_transparent = false;
  bool m_smooth = false;
  bool m_preload = false;
  // The largest distance from the origin to a frame corner, rounded up; culling scales it.
  int32_t m_cullRadius = 0;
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

  // One texture-page entry per frame (null: none). Entries of the data file belong to the file image.
  std::vector<QJTPageEntry*> m_ppTPE;
  // The data file's 1-bit collision masks: m_numDataMasks masks of m_height rows of (m_width + 7) / 8 bytes
  // inside the file image (null: none); one per frame when m_sepMasks.
  const uint8_t* m_pMaskBase = nullptr;
  int32_t m_numDataMasks = 0;
  bool m_sepMasks = true;
  // A vector sprite read from the data file (its block lies in the file image) rather than a ".qjs" file.
  bool m_vectorFromDataFile = false;
  // A vector sprite's data (vector_data.h): the dictionary and the timeline (null without vector data).
  std::vector<SWF_DictionaryItem> m_swfDictionary;
  SWF_Timeline* m_pSWFTimeline = nullptr;

  // Own frames: one bitmap per frame, owned. Their textures and local entries (m_ppTPE with m_localTPE) are
  // made from them and owned too; local entries are registered texture handles while they live.
  std::vector<CBitmap32*> m_bitmaps;
  bool m_localTPE = false;

  // Back to the cleared state: everything the sprite owns is freed; data-file entries and packed masks are
  // only dropped.
  void Clear();
  // Frees the own textures (their slots become -1).
  void FreeTexture();
  // Frees the frame entries the sprite made (leaving the resolver's registry); data-file entries are dropped.
  void DropFrameEntries();
  // Whether a bitmap sprite holds a bitmap for every frame, so its frames can be rebuilt from them.
  bool HoldsOwnBitmaps() const;
  // Textures, local entries and the box made again from the bitmaps, which now are the frames.
  void RebuildOwnFrames();
  // One texture per bitmap, unless the frames are data-file entries.
  void InitTexture();
  // One local entry per bitmap covering it on its texture, unless the frames are data-file entries.
  void InitLocalTPE();
  // Frames cut from the loader's first image: `frames` (at least 1) columns of equal width, extra columns at
  // the right dropped. Without an image the sprite is left without frames.
  void LoadStrip(IBitmapLoader* loader, bool transparent, bool smooth, int frames, bool keepAlpha);
  // Own frames from 32-bit pixels (a strip), with textures and local entries; the box from the pixels.
  void LoadFromData(const void* pixels, int width, int height, int frames, bool precise, bool transparent,
                    bool smooth, int xorig, int yorig, bool keepAlpha);
  // An image file of the save area or else the bundle, decoded by its signature (JPEG, GIF, else PNG). False
  // for a missing or undecodable file, and the sprite is then unchanged.
  bool LoadFromFile(const char* path, int frames, bool precise, bool transparent, bool smooth, bool preload,
                    int xorig, int yorig, bool keepAlpha);
  // Own frames from decoded image data: false (sprite unchanged) when it cannot be decoded as that format.
  bool LoadFromPNGData(const void* data, int length, int frames, bool precise, bool transparent, bool smooth,
                       int xorig, int yorig, bool keepAlpha);
  bool LoadFromJPEGData(const void* data, int length, int frames, bool precise, bool transparent, bool smooth,
                        int xorig, int yorig, bool keepAlpha);
  bool LoadFromGIFData(const void* data, int length, int frames, bool precise, bool transparent, bool smooth,
                       int xorig, int yorig, bool keepAlpha);
  // One own frame per frame of an animated loader, each of the size of frame 0.
  void LoadFromAnimation(IBitmapLoader* loader, bool transparent, bool smooth);
  // A one-frame sprite of the image, keeping its name and index; the box automatic.
  void CreateFromBitmap(IBitmap* image, bool precise, bool transparent, bool smooth, bool preload, int xorig,
                        int yorig, bool keepAlpha);
  // Appends the image as a frame stretched to the sprite's size (its size when it has no frames). Nothing
  // unless the sprite holds a bitmap for every frame.
  void AddFromBitmap(IBitmap* image, bool transparent, bool smooth, bool keepAlpha);
  // Appends copies of the other's bitmaps stretched to this size; both must hold bitmaps, else the error
  // display says which one needs duplicating and nothing changes.
  void AddFromSprite(const CSprite* other);
  // Each bitmap's alpha is limited by the brightness of the other's bitmap (frame i mod its frame count);
  // neither may draw from data-file entries (the error display says which).
  void SetAlphaFromSprite(const CSprite* other);
  // Bitmaps made from the frames' page rectangles (a page stored reduced gives bitmaps reduced alike). False
  // for a sprite that is not a bitmap sprite or a frame whose page cannot be read; no bitmaps are left then.
  bool GenerateBitmapData();
  // A new 32-bit bitmap object copying the frame (the caller deletes it); null outside the frame range,
  // without bitmaps or for another kind.
  IBitmap* GetBitmap32(int frame);
  // A new memory-manager rectangle (the caller frees it) of the frame's visible part: from its entry's
  // offsets and source size, else its bitmap's visible pixels; all zero outside the frame range.
  tagQJRECT* GetBoundingBoxImg(int frame);
  // Becomes a copy of a bitmap sprite (nothing for other kinds): its fields, its frames (data-file entries
  // shared, bitmaps copied with textures and local entries of its own). Name, index and packed masks stay.
  void Assign(const CSprite* other);
  // Mode 2 keeps the box; mode 1 or an opaque sprite: the whole frame; mode 0: the union of the frames' boxes
  // of visible pixels (a sprite without bitmaps keeps its box). The bounding radius follows the size.
  void ComputeBoundingBox();
  // A mode of 0 to 2 other than the current one is stored and the box computed again.
  void SetBoundingBoxMode(int mode);
  // Sets the box (inclusive) in manual mode (2) only.
  void SetBoundingBox(int left, int top, int right, int bottom);

  // One texture-table slot per frame for frames drawn from the sprite's own textures (-1: none); used when
  // the sprite has no frame entries.
  std::vector<int> m_textures;

  // When set, no draw variant culls.
  static bool ms_ignoreCull;

  // The frame number wrapped into 0 .. frame count - 1 (-1 is the last frame); -1 without frames.
  int WrapFrame(int frame) const;
  // The frame's texture handle: its page entry's address with frame entries, else its texture slot; -1 for
  // a vector sprite, a sprite without frames or one with neither.
  int64_t GetTexture(int frame) const;

  // The draws of a bitmap sprite through its frame entries (or its own textures). Angles are in degrees.
  // Frames wrap; the variants that cull skip a draw wholly outside the room area in view.
  void Draw(float subimage, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
            float alpha);
  void Draw(CInstance* inst);
  void DrawSimple(int frame, float x, float y);
  void DrawSimple(CInstance* inst);
  void DrawPos(int frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
               uint32_t colour, float alpha);
  void DrawStretched(int frame, float x, float y, float width, float height, uint32_t colour, float alpha);
  void DrawPart(int frame, float left, float top, float width, float height, float x, float y, float xscale,
                float yscale, uint32_t colour, float alpha);
  void DrawGeneral(int frame, float left, float top, float width, float height, float x, float y, float xscale,
                   float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
  void DrawTiled(int frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float left,
                 float top, float width, float height, uint32_t colour, float alpha);
  // Vector data (resource/vector_build.cpp). BuildSWFData reads a vector-data block of `length` bytes (the
  // SPRT record's block or a ".qjs" file) through a bounded reader: any count or length past the data
  // leaves the sprite without vector data, says why on the debug console and answers false (false too for
  // a null block). The box, origin, size, masks and frame count follow the block.
  bool BuildSWFData(const char* block, int64_t length, int xorigin, int yorigin);
  // A ".qjs" file of the save area, else the bundle: built with the origin, the sprite becomes kind 1. False
  // for a missing file or a block that cannot be read.
  bool LoadFromQJSFile(const char* name, int xorigin, int yorigin);
  // Frees the vector data and its textures.
  void ClearSWFData();
  bool HasSWFData() const { return m_pSWFTimeline != nullptr; }
  // The texture of a bitmap item of a block before version 8: false (no texture) for a kind it does not
  // know or data that does not decode.
  bool SetupBitmapTexture(SWF_DictionaryItem* bitmap, int kind, int width, int height, int li, int la, int lp,
                          const uint8_t* image, const uint8_t* alpha, const uint8_t* palette,
                          const uint8_t* tables, int tablesLength);
  static void SetupGradientTexture(SWF_GradientFillStyleData* gradient);
  // The colour word at position t (0..255) of the gradient's stops.
  static uint32_t SampleGradient(const SWF_GradientFillStyleData* gradient, int t);
  // Unpacks the run-length masks into m_masks (m_width x m_height bytes each).
  void SetupSWFCollisionMasks(const uint8_t* const* data, const int* lengths, int count);

  // Vector drawing (resource/vector_draw.cpp). Angles in degrees, alpha 0..1. DrawSWF leaves the render
  // states as it found them; clip layers count in the stencil buffer and are undone after the frame.
  void DrawSWF(int frame, float xorigin, float yorigin, float x, float y, float xscale, float yscale, float angle,
               uint32_t colour, float alpha);
  void DrawSWFObject(const SWF_TimelineObject* object, const qjMatrix* world, const qjMatrix* textureMatrix,
                     const SWF_ColourVectors& colours, bool antialias);
  void DrawDictionaryItem(const SWF_DictionaryItem* item, const qjMatrix& world, float fringeScale, bool antialias,
                          bool userShaderTexture, const qjMatrix* textureMatrix, const SWF_ColourVectors& colours,
                          Texture* pageTexture, float u, float v);
  void DrawSWFTiled(int frame, float x, float y, float xscale, float yscale, bool htile, bool vtile, float left,
                    float top, float width, float height, uint32_t colour, float alpha);

  // The vector-sprite shape operations: a hit test of one shape item (true when (px, py) lies in one of its
  // filled triangles placed at (x, y)), and draws of shape items (`draw_shape`: id -1 saves the stencil
  // states, -2 undoes the mask objects and restores them, a clip depth of 1 or more records a mask object)
  // and of a text (draws nothing).
  bool Collision(int item, float x, float y, float angle, float xscale, float yscale, float px, float py);
  void DrawShape(int id, int depth, int clipdepth, float x, float y, float xscale, float yscale, float angle,
                 uint32_t colour, uint32_t colour2, float alpha);
  void DrawShapeString(int item, const char* text, float x, float y, float xscale, float yscale, float angle,
                       uint32_t colour1, uint32_t colour2, float alpha);
  // Whether a drawing centred at (cx, cy) reaching `reach` lies wholly outside the room area in view.
  bool Culled(float cx, float cy, float reach) const;

  // Reads one SPRT record at image offset `at`; the record and everything it lists must lie in
  // [image, image + limit) (the chunk's end), and every frame entry must be one of `pageEntries` (the file's
  // TPAG entry offsets, sorted). False on damage: `*badAt` is the image offset of the bad field.
  bool LoadFromChunk(uint8_t* image, int64_t at, int64_t limit, const std::vector<uint32_t>& pageEntries,
                     int64_t* badAt);
  // Largest origin-to-corner distance, each rounded up.
  static int32_t BoundingRadius(int32_t width, int32_t height, int32_t xo, int32_t yo);

  // The collision masks (masks present: not empty), each of m_width x m_height bytes, row by row (non-zero:
  // solid). Frame f uses mask f mod the mask count (raised when negative). A sprite without masks is solid
  // over its whole frame.
  std::vector<std::vector<uint8_t>> m_masks;
  int MaskCount() const { return static_cast<int>(m_masks.size()); }
  bool MasksPresent() const { return !m_masks.empty(); }
  // The mask frame `frame` uses; null without masks.
  const uint8_t* FrameMask(int frame) const;

  // Unpacks the data file's packed masks into m_masks, one byte a pixel (the most significant bit of each
  // packed byte is the leftmost pixel); separate masks when there is one per frame. Nothing when masks are
  // present, there are no packed masks, or the sprite has no area; masks once present are never unpacked
  // again. The precise tests call it, so packed masks stay packed until first used.
  void UnpackWADMask();
  // Frees the masks (packed data-file masks stay, to be unpacked on the next precise test).
  void FreeMask() { m_masks.clear(); }
  // Alpha masks, one per frame, for a precise and transparent bitmap sprite with own frames (no frame entries,
  // or local ones): a pixel is solid when its alpha is not 0. Any other sprite is left without masks.
  void CreateMask();
  // The masks of sprite_collision_mask, for bitmap sprites with own frames (one with data-file frame entries
  // keeps no run-time masks). Mode 1 boxes the whole frame, 2 the rectangle clamped into the frame, 0 the
  // pixels whose alpha word (pixel & 0xFF000000) is above `tolerance` (the tolerance times 2^24), trimming
  // local entries to their visible extent; other modes keep the box. Kind 0 is precise (alpha above the
  // tolerance), 1 the box, 2 the ellipse in it, 3 the diamond in it. Without separate masks each frame's
  // mask is also merged with frame 0's.
  void ComputeMask(bool separate, int mode, int left, int top, int right, int bottom, int kind,
                   uint32_t tolerance);
  // Fills `out` (m_width x m_height bytes) for a kind from the bitmap and the current box (other kinds leave
  // it); then every byte set in `merge`, when given, is set in `out`.
  void TMaskCreate(const uint8_t* merge, uint8_t* out, CBitmap32* bitmap, int kind, uint32_t tolerance) const;

  // The precise flag that instances' bounding boxes copy into their precise bit; a change rebuilds the alpha
  // masks of a bitmap sprite.
  void SetCollisionChecking(bool precise);

  // Per-pixel tests of the placed masks, called once the bounding boxes meet: the room pixel (px, py); any
  // pixel of the rectangle's overlap with the box, of the ellipse inscribed in the rectangle, or on the
  // segment (x1 <= x2); any pixel solid in both placed masks. Without masks the first four answer true (the
  // box decided) and a sprite is solid in the last; a sprite without frames answers false.
  bool PreciseCollisionPoint(const SpritePlacement& at, int px, int py);
  bool PreciseCollisionRectangle(const SpritePlacement& at, int left, int top, int right, int bottom);
  bool PreciseCollisionEllipse(const SpritePlacement& at, int left, int top, int right, int bottom);
  bool PreciseCollisionLine(const SpritePlacement& at, int x1, int y1, int x2, int y2);
  static bool PreciseCollision(CSprite* a, const SpritePlacement& atA, CSprite* b, const SpritePlacement& atB);
};

// How many times a page entry's source rectangle is smaller than the frame it stands for (the cropped width
// over the source width, truncated): 1 for a frame stored at full size, 2 at half size; never below 1.
int PageEntryReduction(const QJTPageEntry& e);
// A new bitmap of the entry's untrimmed image read back from its page at the page's reduction: the source
// rectangle at the reduced offsets, clipped to the image, the rest clear. Null when the page cannot be read.
CBitmap32* PageEntryBitmap(const QJTPageEntry& e);

// The slots (count and array of sprite pointers) and their owned names.
struct SpriteItems {
  int32_t count = 0;
  CSprite** items = nullptr;
};
extern SpriteItems g_SpriteItems;
extern int32_t g_NumberOfSprites;
extern char** g_SpriteNames;

// Name -> slot. Names are looked up by their text; insertion matches an element by the name pointer, so a
// name re-inserted for its slot keeps one element.
using SpriteLookup = CHashMap<const char*, int, 7>;
SpriteLookup& Sprite_Lookup();
int Sprite_LookupCapacity();

// Deletes every sprite and name and empties the table and its name map (which keeps its capacity).
void Sprite_Init();
// The SPRT chunk: a count and one record offset per slot (0: an empty slot). Damage is the load error.
bool Sprite_Load(const uint8_t* body, int64_t size, const uint8_t* image);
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
// Appends a slot named "__newsprite<index>" holding a new empty sprite; answers its index.
int Sprite_AddEmpty();
// Makes the textures and local entries of every sprite with frames of its own, once graphics are set up
// (data-file frames draw from their pages and keep their entries).
void Sprite_InitTextures();
// A new slot with a sprite loaded from an image file (save area, else bundle); -1 for no path or a file
// that is missing or cannot be decoded (the table is then unchanged). The preload argument is not used.
// An "http://" or "https://" address appends a named slot with an empty sprite, starts its download
// (LoadSave::HTTP_Get; ASYNCFunc_SpriteAdd fills it) and answers the new index at once.
int Sprite_Add(const char* path, int frames, bool precise, bool transparent, bool smooth, bool preload,
               int xorig, int yorig);
// Reloads a slot from an image file; false for an index outside the table or a missing file. An "http://" or
// "https://" address starts a download into the slot (an empty slot gets an empty sprite) and answers false.
bool Sprite_Replace(int index, const char* path, int frames, bool precise, bool transparent, bool smooth,
                    bool preload, int xorig, int yorig);
// Makes the destination slot (an empty one gets a sprite) a copy of an existing sprite; false otherwise.
bool Sprite_Assign(int destination, int source);
// Empties a slot: the sprite is deleted and its name leaves the map. False for no sprite.
bool Sprite_Delete(int index);
// A new slot holding a copy of the sprite; frames the source draws from data-file pages become bitmaps of
// the copy's own, whose entries draw at the source's size. -1 for no sprite.
int Sprite_Duplicate(int index);
// A sprite download's request record: the slot it fills, the frames and origin, and the flags precise (1),
// transparent (2), smooth (4) and preload (8).
struct SpriteDownload {
  int32_t index, frames, xorig, yorig, flags;
};
struct HTTP_REQ_CONTEXT;
// The completion of a sprite download (main thread): the event map ("filename", "id", "http_status",
// "status" 0 when data arrived, else -1) goes to *map; a 200 answer with data fills the slot's sprite from
// PNG, JPEG or GIF data ("Failed to decode data in Sprite_Add %s\n" otherwise) and marks the instances
// showing it. Answers the asynchronous event 60.
int ASYNCFunc_SpriteAdd(HTTP_REQ_CONTEXT* request, void* record, int* map);
// Deletes the request's SpriteDownload record.
void ASYNCFunc_SpriteCleanup(HTTP_REQ_CONTEXT* request);
// Marks the instances of the running room (active and deactivated) that show the sprite for a new bounding
// box and a new place in the collision structure.
void MarkInstancesAsDirty(int index);

// Names the instance whose own sprite is being drawn (a skeleton sprite poses from it) for the length of one
// draw; null ends it.
void Sprite_SetDrawInstance(CInstance* instance);
// FINALIZE_Sprite_Main (resource/resource_lifecycle.h) frees every sprite and name at shutdown.

