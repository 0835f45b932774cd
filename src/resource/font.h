#pragma once
// Fonts: `CFontTW` turns a line of UTF-16 characters into textured quads (or sprite frames). One class serves
// fonts read from the FONT chunk (glyph images on a texture page), fonts read from the stream form (own
// alpha image and texture), run-time fonts read from a font file through FreeType (glyphs rasterised on
// first use into the cells of the font's glyph cache), sprite fonts (glyphs are frames of a sprite) and the
// two built-in default fonts.
// Glyphs are kept sorted by character and found by binary search; a missing character falls back to the
// U+25AF glyph. The font table (resource/font_table.cpp) holds the data file's fonts and those added at run
// time. Main thread only.
#include <cstdint>
#include <memory>

#include "gfx/texture_page.h"

class CStream;
struct TFont;
struct Texture;
struct FT_FaceRec_;

// One glyph record (16 bytes, the FONT chunk's layout), optionally followed by `kerningCount` pairs.
struct QJGlyph2 {
  uint16_t ch;
  int16_t x;  // of the glyph image, relative to the image origin
  int16_t y;
  int16_t w;  // sprite fonts: the frame index
  int16_t h;
  int16_t shift;   // advance to the next character
  int16_t offset;  // pen position to the image's left edge
  int16_t kerningCount;
};
static_assert(sizeof(QJGlyph2) == 16);

struct QJKerningPair {
  uint16_t other;
  int16_t amount;
};

// A glyph of a compiled-in font description with its kerning pairs.
struct QJEmbeddedGlyph {
  QJGlyph2 glyph;
  const QJKerningPair* kerning;
};

// A compiled-in font: metrics, glyph rectangles and the PNG glyph sheet.
struct QJEmbeddedFont {
  const char* resourceName;
  const char* fontName;
  int32_t size;
  bool bold;
  bool italic;
  uint32_t firstCharsetAntialias;  // bits 0-15 first, 16-23 charset, 24-31 antialias + 1
  int32_t last;
  float xscale;
  float yscale;
  int32_t glyphCount;
  const QJEmbeddedGlyph* glyphs;
  int32_t kerningCount;
  int32_t pngLength;
  const unsigned char* png;
};
// The newer default font (generated at build time from a bold monospaced face).
extern const QJEmbeddedFont Font_builtin;

// The bounded view of a FONT record: the data-file image and its length.
struct FontRecordSource {
  const uint8_t* image;
  int64_t imageSize;
  int64_t record;  // image offset of the record
};

// One cell of a glyph cache, linked from the head (taken most recently) to the tail (taken next).
struct QJFTSlot {
  QJFTSlot* next;  // towards the tail
  QJFTSlot* prev;  // towards the head
  QJGlyph2* glyph;  // held, or null
  int32_t x, y;     // the cell's position on the cache texture
  int32_t frame;    // the frame the held glyph was last used in
};

// The glyph cache of a run-time font: one texture of fixed-size cells, taken over oldest-filled first.
class QJFTGlyphCache {
 public:
  // Keeps the face, makes the width x height texture (white, alpha 0) and lays out
  // min(maxGlyphs, capacity) cells (at least one). The third argument has no effect.
  void Init(int width, int height, int unused, FT_FaceRec_* face, int maxGlyphs);
  // Gives the glyph the tail cell (moved to the head), flushing the batch first when the cell's glyph was
  // used in `frame`; rasterises the glyph there and uploads the cell. The previous glyph becomes uncached.
  QJFTSlot* GetLRUSlot(QJGlyph2* glyph, int frame, bool antialias);
  // Frees the slots and the texture; the face stays with the font, which closes it.
  void Release();

  QJFTSlot* m_head = nullptr;
  QJFTSlot* m_tail = nullptr;
  Texture* m_texture = nullptr;
  int32_t m_textureId = -1;
  int32_t m_slotCount = 0;
  FT_FaceRec_* m_face = nullptr;
  int32_t m_cellWidth = 0, m_cellHeight = 0;
  int32_t m_textureWidth = 0, m_textureHeight = 0;
  int32_t m_gapX = 2, m_gapY = 2;

 private:
  QJFTSlot* m_slots = nullptr;  // the block of all slots
};

class CFontTW {
 public:
  CFontTW();
  // Sprite font: glyphs are frames of `sprite` for the characters of the UTF-8 `map`.
  CFontTW(int sprite, char const* map, bool proportional, int separation);
  // The older default font: glyph cells (x, y, width, height bytes) for first..last on texture slot `texture`.
  CFontTW(const unsigned char* table, int first, int last, int texture);
  // The newer default font from a compiled-in description.
  explicit CFontTW(const QJEmbeddedFont* description);
  // A run-time font from a font file (save area first, then bundle); first is raised to 0 and last lowered
  // to 255 (they only bound the cache size). Bold and italic are stored only. A file that cannot be read or
  // opened leaves a font without glyphs (the reason goes to the debug console).
  CFontTW(char const* file, float size, bool bold, bool italic, int first, int last);
  virtual ~CFontTW();
  CFontTW(const CFontTW&) = delete;
  CFontTW& operator=(const CFontTW&) = delete;

  // Fills the font from a FONT record (the newer form when g_wadVersion is above 16). False when the record,
  // its glyph offsets or its glyphs do not lie inside the image; `*badAt` is then the offending offset.
  bool LoadFromChunk(const FontRecordSource& source, int64_t* badAt);
  // The stream form (versions 540 with a zlib image and 800 with a plain one); false for any other version
  // or a damaged stream.
  bool LoadFromStream(CStream* stream);

  void Clear();
  void Assign(const CFontTW* other);
  // Reads the font file named by the font name and builds the glyph records and the cache; false (with a
  // console message) when the file is missing or FreeType refuses it.
  bool CreateIt();
  // The same from file bytes already read (a memory-manager block the font then owns and frees).
  bool CreateFromMemory(uint8_t* bytes, int length);

  // The glyph of ch, else the U+25AF glyph, else null. A run-time font's glyph that is not cached takes a
  // cell first; the glyph's cell is stamped with the current frame.
  const QJGlyph2* GetGlyph(int ch) const;
  int GetShift(int ch) const;

  int TextWidth(const uint16_t* line) const;
  int TextHeight(const uint16_t* line) const;

  void Draw_String(float x, float y, const uint16_t* line, uint32_t colour, float alpha);
  void Draw_String_Transformed(float x, float y, const uint16_t* line, float xscale, float yscale, float angle,
                               uint32_t colour, float alpha);
  void Draw_String_Color(float x, float y, const uint16_t* line, uint32_t c1, uint32_t c2, uint32_t c3,
                         uint32_t c4, float alpha);
  void Draw_String_Transformed_Color(float x, float y, const uint16_t* line, float xscale, float yscale,
                                     float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                     float alpha);

  void InitTexture();
  void FreeTexture();
  // The texture-page entry's address, else the texture id.
  int64_t GetTexture() const;
  // A new descriptor (owned by the caller) with the font name, size and style bits (1 bold, 2 italic).
  TFont* GetFont();

  const char* GetName() const { return m_pName; }
  float GetSize() const { return m_size; }
  bool GetBold() const { return m_bold; }
  bool GetItalic() const { return m_italic; }
  int GetFirst() const { return m_first; }
  int GetLast() const { return m_last; }
  static void Free(CFontTW* font) { delete font; }

  char* m_pName = nullptr;
  float m_size = 12.0f;
  int32_t m_ascenderOffset = 0;
  bool m_bold = false;
  bool m_italic = false;
  int32_t m_charset = 0;
  int32_t m_antialias = 0;
  int32_t m_first = 32;
  int32_t m_last = 128;
  int32_t m_spriteIndex = -1;
  int32_t m_imageWidth = 0;
  int32_t m_imageHeight = 0;
  int32_t m_lineHeight = 0;
  int32_t m_alphaSize = 0;
  uint8_t* m_pAlpha = nullptr;  // own alpha image, one byte per pixel (stream form)
  int32_t m_textureId = -1;
  QJTPageEntry* m_pTPE = nullptr;  // into the data file image, or &m_ownTPE
  int32_t m_glyphCount = 0;
  const QJGlyph2** m_glyphs = nullptr;  // owned array; null entries are empty
  float m_xscale = 1.0f;
  float m_yscale = 1.0f;
  float m_margin = 0.0f;
  // Run-time fonts only: the file bytes FreeType reads in place, the cache and one slot entry per glyph.
  uint8_t* m_pFontFile = nullptr;
  int32_t m_fontFileSize = 0;
  mutable QJFTGlyphCache m_cache;
  QJFTSlot** m_glyphSlots = nullptr;

 private:
  void UseGlyphBlock(std::shared_ptr<uint8_t[]> block, int count, const int32_t* offsets);
  void ComputeLineHeight();
  // Glyph records a font owns (null for none); shared with fonts made by Assign.
  std::shared_ptr<uint8_t[]> m_glyphStore;
  QJTPageEntry m_ownTPE{};
  // The default fonts own their texture slots.
  int32_t m_ownedPageTexture = -1;
};

// Length of a zero-terminated UTF-16 text.
int qjwcslen(const uint16_t* text);

// Null-safe wrappers on an untyped font pointer.
void* CFont_Create();
void CFont_Free(void* font);
const char* CFont_GetName(void* font);
float CFont_GetSize(void* font);
bool CFont_GetBold(void* font);
bool CFont_GetItalic(void* font);
int CFont_GetFirst(void* font);
int CFont_GetLast(void* font);
void CFont_Clear(void* font);
void CFont_Assign(void* font, void* other);
bool CFont_LoadFromStream(void* font, CStream* stream);
void CFont_InitTexture(void* font);
void CFont_FreeTexture(void* font);
void CFont_Draw_String(void* font, float x, float y, const uint16_t* line, uint32_t colour, float alpha);
void CFont_Draw_String_Transformed(void* font, float x, float y, const uint16_t* line, float xscale,
                                   float yscale, float angle, uint32_t colour, float alpha);
void CFont_Draw_String_Color(void* font, float x, float y, const uint16_t* line, uint32_t c1, uint32_t c2,
                             uint32_t c3, uint32_t c4, float alpha);
void CFont_Draw_String_Transformed_Color(void* font, float x, float y, const uint16_t* line, float xscale,
                                         float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                         uint32_t c4, float alpha);
int CFont_TextWidth(void* font, const uint16_t* line);
int CFont_TextHeight(void* font, const uint16_t* line);

// -- the font table --------------------------------------------------------------------------------------

// The largest side of a run-time font's cache texture; 1024 at start. Any value may be stored: the size is
// kept within the texture limit, and large enough for one cell, where a font is made.
extern int32_t g_nFontTextureSize;
// Whether fonts added from now on are antialiased (1 at start).
extern uint8_t g_FontAntialias;
// The index of the first face in a font file whose style flags (1 italic, 2 bold) equal `style`; -1 when
// none does or the file does not open.
int FindFaceIndex(unsigned char* data, int size, long style);

int Font_Number();
bool Font_Exists(int index);
CFontTW* Font_Data(int index);
// The slot's name, or "<undefined>".
const char* Font_Name(int index);
// Index of the first font with this exact name, or -1.
int Font_Find(char const* name);
// The number of table slots holding a font.
int CountFonts();
// Appends a sprite font whose map is first, first + 1, ... one character per frame; answers its index.
int Font_AddSprite(int sprite, int first, bool proportional, int separation);
int Font_AddSpriteExt(int sprite, char const* map, bool proportional, int separation);
// Appends a run-time font named "__newfont<index>"; answers its index (also when the file could not be read).
int Font_Add(char const* file, float size, bool bold, bool italic, int first, int last);
bool Font_Replace(int index, char const* file, float size, bool bold, bool italic, int first, int last);
// Replace the font of an existing slot (its name stays); false for an index out of range.
bool Font_ReplaceSprite(int index, int sprite, int first, bool proportional, int separation);
bool Font_ReplaceSpriteExt(int index, int sprite, char const* map, bool proportional, int separation);
// Destroys the font and its name; false for an index out of range or an empty slot. Slots are not reused.
bool Font_Delete(int index);
int Font_FreeTextures();
// Puts the text drawing state back to its defaults (gfx/text.cpp).
void GR_Text_ResetToDefault();
