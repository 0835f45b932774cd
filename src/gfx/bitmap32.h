#pragma once
// CBitmap32: the CPU-side 32-bit image that sprites and backgrounds keep for each frame. Pixels are colour
// words (red in bits 0-7, alpha in bits 24-31), rows from the top, no padding; a pixel is transparent exactly
// when its word is at most 0xFFFFFF. Every operation except the destructor does nothing on an invalid bitmap.
#include <cstddef>
#include <cstdint>

class CStream;
class IBitmap;

struct CBitmap32PixelBlock {
  int size;          // width x height x 4
  uint32_t* pixels;  // memory-manager block, owned by the bitmap
};

class CBitmap32 {
 public:
  // A record written by SaveToStream (version 540: a 32-bit valid flag, then for a valid bitmap width,
  // height and the pixels as a compressed sub-stream) or version 800 (width, height, then a sub-stream of
  // at least width x height x 4 bytes). Other versions, negative sizes, sizes whose byte count overflows
  // and pixel data shorter than the size give an invalid bitmap.
  explicit CBitmap32(CStream* stream);
  // A copy; an invalid source gives an invalid bitmap.
  explicit CBitmap32(CBitmap32* source);
  // A copy of the w x h rectangle at (x, y), valid only when it lies inside a valid source.
  CBitmap32(CBitmap32* source, int x, int y, int w, int h);
  // max(w, 1) x max(h, 1) pixels of the colour (low 24 bits), opaque.
  CBitmap32(int w, int h, uint32_t colour);
  // A gradient from colour1 to colour2 of kind 0 (left to right), 1 (top to bottom), 2 (rectangle: border
  // to centre), 3 (concentric ellipses: outside to inside), 4 (edges to the middle column) or 5 (edges to
  // the middle row); other kinds are opaque black. Channels are lrint(t * c2 + (1 - t) * c1) in double
  // precision.
  CBitmap32(int w, int h, uint32_t colour1, uint32_t colour2, int kind);
  // From a 24- or 32-bit bitmap object, opaque: the object's bytes 0-2 of each pixel become bits 0-23.
  // Then, when removeBack, RemoveBackground, and when smooth as well, SmoothEdges. Other formats and null
  // give an invalid bitmap.
  CBitmap32(IBitmap* bitmap, bool removeBack, bool smooth);
  CBitmap32(int, IBitmap* bitmap, bool removeBack, bool smooth);
  // From a 32-bit bitmap object, keeping its alpha; then the same optional background removal and smoothing.
  CBitmap32(IBitmap* bitmap, bool removeBack, bool smooth, int);
  // The alpha-keeping form when keepAlpha, else the opaque one.
  CBitmap32(IBitmap* bitmap, bool removeBack, bool smooth, bool keepAlpha);
  virtual ~CBitmap32();
  CBitmap32(const CBitmap32&) = delete;
  CBitmap32& operator=(const CBitmap32&) = delete;

  static void* operator new(size_t size);
  static void operator delete(void* p);

  bool IsValid() const { return m_Valid; }
  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }
  CBitmap32PixelBlock* GetData() { return &m_Block; }

  // The colour of the bottom-left pixel becomes fully transparent everywhere (colour kept), then
  // ImproveBoundary.
  void RemoveBackground();
  // Every transparent pixel, in row order, takes the colour (alpha stays 0) of its first visible neighbour
  // in the order left, right, above, below, so filtering at the edge does not pull in the background.
  void ImproveBoundary();
  // For every transparent pixel in row order, each pixel of its 3 x 3 neighbourhood with alpha of at least
  // 32 loses 32; a pixel brought to alpha 0 counts as transparent when the scan reaches it.
  void SmoothEdges();
  void SetAlpha(int alpha);
  // Over the overlap, each alpha becomes min(alpha, (r + g + b) / 3 of the other bitmap's pixel).
  void SetAlphaFromBitmap(CBitmap32* other);
  // Nearest-neighbour resize: pixel (x, y) copies source pixel (width * x / w, height * y / h). Nothing for
  // the current size, a size of 0 or less, or a block the memory manager refuses.
  void Stretch(int w, int h);
  // A new memory-manager block of four ints (left, top, right, bottom) owned by the caller: the box of the
  // visible pixels; (width - 1, height - 1, 0, 0) without visible pixels, all zero when invalid or empty.
  int* BoundingBox();
  // New bitmap objects (owned by the caller), or null when invalid: 24-bit with the three low bytes of each
  // word in memory order, or 32-bit with the words unchanged.
  IBitmap* CreateBitmap24();
  IBitmap* CreateBitmap32();
  // Writes the version-540 record.
  void SaveToStream(CStream* stream);
  // Writes the pixels as an 8-bit RGBA PNG straight to the path (not through the save area); false with
  // "[write_png_file] File %s could not be opened for writing" on the debug console when it cannot be opened.
  bool SaveToFile(const char* path);
  // Replaces this bitmap's contents by a copy of the other's.
  void Assign(CBitmap32* other);
  // Releases the pixels; the bitmap becomes invalid.
  void __Free();

 private:
  CBitmap32() = default;
  // Allocates w x h pixels (zeroed) and makes the bitmap valid; false for sizes that cannot be held or a
  // block the memory manager refuses (the bitmap is then not valid).
  bool Allocate(int w, int h);
  void CopyFrom(const CBitmap32* source, int x, int y, int w, int h);
  void FromOpaqueObject(IBitmap* bitmap);
  void FromAlphaObject(IBitmap* bitmap);
  void Finish(bool removeBack, bool smooth);
  void ReadStream(CStream* stream);
  uint32_t* Row(int y) { return m_Block.pixels + static_cast<size_t>(y) * static_cast<size_t>(m_Width); }

  bool m_Valid = false;
  int m_Width = 0;
  int m_Height = 0;
  CBitmap32PixelBlock m_Block{0, nullptr};
};

namespace Graphics_Bitmap32 {
// The double-precision twin of GR_Color_Merge: per channel lrint(c2 * amount + c1 * (1 - amount)), low 8
// bits, no alpha.
uint32_t Color_Merge(uint32_t colour1, uint32_t colour2, double amount);
}  // namespace Graphics_Bitmap32
