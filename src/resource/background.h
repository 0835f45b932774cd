#pragma once
// Backgrounds: single images drawn behind or in front of a room and, in files of the newer generation, the
// images of tile sets. The background table holds them by slot with their names; slots never move and an
// empty slot holds none.
#include <cstdint>

#include "gfx/texture_page.h"

class CBitmap32;
class IBitmap;
struct HTTP_REQ_CONTEXT;

class CBackground {
 public:
  CBackground() = default;
  ~CBackground();
  CBackground(const CBackground&) = delete;
  CBackground& operator=(const CBackground&) = delete;

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  bool GetTransparent() const { return m_transparent; }
  bool Smooth() const { return m_smooth; }
  bool GetPreload() const { return m_preload; }
  // The texture handle: the page entry's address when there is one, else the texture slot (-1: none).
  int64_t GetTexture() const;

  int32_t m_width = 0;
  int32_t m_height = 0;
  bool m_transparent = false;
  bool m_smooth = false;
  bool m_preload = false;
  // The own texture-table slot, made from the bitmap; -1 for none.
  int32_t m_texture = -1;
  // The own 32-bit image; none for data-file backgrounds until one is generated from the page.
  CBitmap32* m_pBitmap = nullptr;
  // The image's region on a texture page: a data-file entry (owned by the file image) or, with m_localTPE,
  // an entry made here over the own texture (owned, and a registered texture handle while it lives). Null
  // while the image is only a texture of its own (m_texture, of the image's size).
  QJTPageEntry* m_pTPE = nullptr;
  bool m_localTPE = false;
  char const* m_pName = nullptr;  // the table's name text of the slot
  // Tile-set data (all 0 for a background without it): tile size and the border around every tile in the
  // image, tile columns of the image, frames per tile, tile count, microseconds per animation frame, and
  // the id table (tile count x frames per tile image tile numbers; entry index x frames per tile + frame;
  // 0 draws nothing) inside the file image.
  int32_t m_tileWidth = 0;
  int32_t m_tileHeight = 0;
  int32_t m_borderX = 0;
  int32_t m_borderY = 0;
  int32_t m_tileColumns = 0;
  int32_t m_framesPerTile = 0;
  int32_t m_tileCount = 0;
  int64_t m_frameTime = 0;
  int32_t* m_pTileIds = nullptr;  // not owned

  // Back to the new state: the bitmap, the local entry and the texture freed, a data-file entry dropped,
  // size and tile-set fields 0. The name stays.
  void Clear();
  // Reads one BGND record at image offset `at`. The record must lie in [image, image + limit) (the chunk's
  // end) and its name, page entry and tile ids in the file; false on damage with `*badAt` the image offset
  // of the bad field.
  bool LoadFromChunk(uint8_t* image, int64_t at, int64_t limit, int64_t* badAt);
  // An image file of the save area, else of the bundle. True even when the file is missing or cannot be
  // decoded (the background is then left empty).
  bool LoadFromFile(const char* path, bool transparent, bool smooth, bool preload, bool keepAlpha);
  // Image data decoded by its signature (JPEG, GIF or PNG); false with "Failed to decode background data in
  // <path>" on the debug console for anything else or data that does not decode, the background cleared.
  bool LoadFromFileData(const char* path, const void* data, int length, bool transparent, bool smooth,
                        bool preload, bool keepAlpha);
  // Image data decoded by its signature, without a message; false (background unchanged) for anything else
  // or data that does not decode.
  bool LoadFromImageData(const void* data, int length, bool transparent, bool smooth, bool preload,
                         bool keepAlpha);
  bool LoadFromPNGData(const void* data, int length, bool transparent, bool smooth, bool preload, bool keepAlpha);
  bool LoadFromJPEGData(const void* data, int length, bool transparent, bool smooth, bool preload,
                        bool keepAlpha);
  bool LoadFromGIFData(const void* data, int length, bool transparent, bool smooth, bool preload, bool keepAlpha);
  // The image becomes the background's bitmap, texture and local entry; an image larger than the largest
  // texture becomes an opaque red image of the clamped size (with a message on the debug console).
  void CreateFromBitmap(IBitmap* image, bool transparent, bool smooth, bool preload, bool keepAlpha);
  // An opaque image of one colour, or a gradient of two (kinds as CBitmap32's).
  void CreateColor(int width, int height, uint32_t colour, bool preload);
  void CreateGradient(int width, int height, uint32_t colour1, uint32_t colour2, int kind, bool preload);
  // The bitmap's alpha limited by the other's brightness; both must hold bitmaps.
  void SetAlphaFromBackground(CBackground* other);
  // Becomes a copy of the other: size and flags, its data-file entry shared, its bitmap copied.
  void Assign(const CBackground* other);
  // A bitmap read back from the entry's page rectangle (at the page's resolution), with a texture and a
  // local entry drawing at the source's size. False without an entry, with a bitmap already, or when the
  // page cannot be read.
  bool GenerateBitmapData();
  // The own texture made again from the bitmap (-1 without one), preloaded when set.
  void InitTexture();
  // A local entry over the own texture covering the bitmap, unless the background draws from a data-file
  // entry; none without a bitmap.
  void InitLocalTPE();
  void FreeTexture();

  // Draws with the origin at the image's top-left corner; angles in degrees.
  void DrawSimple(float x, float y);
  void Draw(float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
  void DrawStretched(float x, float y, float width, float height, uint32_t colour, float alpha);
  void DrawPart(float left, float top, float width, float height, float x, float y, float xscale, float yscale,
                uint32_t colour, float alpha);
  void DrawGeneral(float left, float top, float width, float height, float x, float y, float xscale, float yscale,
                   float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
  void DrawTiled(float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float left, float top,
                 float width, float height, uint32_t colour, float alpha);

 private:
  void FreeLocalTPE();
  // The bitmap becomes the image: texture, preload and local entry.
  void TakeBitmap(CBitmap32* bitmap);
};

struct BackgroundTable {
  int32_t count = 0;
  CBackground** items = nullptr;
  char** names = nullptr;  // one owned name per slot (null for an empty slot read from the file)
};
extern BackgroundTable g_Backgrounds;

// Deletes every background and name and empties the table.
void Background_Init();
// The BGND chunk: a count and one record offset per slot (0: an empty slot). Damage is the load error.
bool Background_Load(const uint8_t* body, int64_t size, const uint8_t* image);
// Textures and local entries of every background, once graphics are set up.
void Background_InitTextures();
int Background_Number();
bool Background_Exists(int index);
// The slot's background, or null.
CBackground* Background_Data(int index);
// The slot's name, or "<undefined>".
char const* Background_Name(int index);
// The first slot holding a background whose name is exactly this text, or -1.
int Background_Find(char const* name);
// A new slot ("__newbackground<index>") loaded from an image file (save area, else bundle); -1 for no path or
// a missing file. An "http://" or "https://" address appends a slot, starts its download (LoadSave::HTTP_Get;
// ASYNCFunc_BackgroundAdd fills it) and answers the new index at once.
int Background_Add(const char* path, bool transparent, bool smooth, bool preload);
// Reloads a slot from an image file; false for an index outside the table, no path or a missing file. An
// address starts a download into the slot (an empty slot gets a background) and answers false at once.
bool Background_Replace(int index, const char* path, bool transparent, bool smooth, bool preload);
// Appends a slot with an empty background; its index.
int Background_AddEmpty();
// A new slot holding a copy; a data-file background's copy gets a bitmap of its own. -1 for no background.
int Background_Duplicate(int index);
bool Background_Assign(int destination, int source);
bool Background_Delete(int index);

// A background download's request record: the slot it fills and the flags transparent (1), smooth (2) and
// preload (4).
struct BackgroundDownload {
  int32_t index, flags;
};
// The completion of a background download: the event map ("filename", "id", "http_status", "status" 0 when
// data arrived, else -1) goes to *map; a 200 answer with data fills the slot's background from JPEG, GIF or
// PNG data ("Failed to decode data in Sprite_Add %s\n" otherwise). Answers the asynchronous event 60.
int ASYNCFunc_BackgroundAdd(HTTP_REQ_CONTEXT* request, void* record, int* map);
// Deletes the request's BackgroundDownload record.
void ASYNCFunc_BackgroundCleanup(HTTP_REQ_CONTEXT* request);
// FINALIZE_Background (resource/resource_lifecycle.h) frees every background and name at shutdown.
