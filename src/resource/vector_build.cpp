// Building a vector sprite from its vector-data block: the dictionary (shapes copied into owned arrays,
// bitmaps decoded into textures), gradient textures, the timeline, the run-length collision masks and the
// sprite's size, box, origin and radius. The block may come from a user-writable ".qjs" file, so it is read
// only through a reader that refuses every count and length reaching past its end.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "core/console.h"
#include "core/memory_manager.h"
#include "core/stream.h"
#include "data/load_save.h"
#include "gfx/image_gif.h"
#include "gfx/image_jpeg.h"
#include "gfx/image_png_read.h"
#include "gfx/texture_table.h"
#include "resource/sprite.h"

namespace {

// Masks larger than this many bytes in all are refused (a block of a few bytes could otherwise ask for any
// amount of memory).
constexpr int64_t kMaxMaskBytes = int64_t{1} << 26;
// Bitmaps and gradients of a block before version 8 are at most this wide or high.
constexpr int32_t kMaxBitmapSide = 16384;

// Reads little-endian words from [data, data + size); the first read past the end fails for good.
class BlockReader {
 public:
  BlockReader(const uint8_t* data, int64_t size) : data_(data), size_(size) {}

  // Ok holds until the first failed read. From then on every read fails, so a run of unchecked
  // reads can be checked once at the end.
  bool Ok() const { return failure_ == nullptr; }
  const char* Failure() const { return failure_; }
  int64_t FailedAt() const { return failedAt_; }
  int64_t Remaining() const { return size_ - pos_; }
  const uint8_t* Here() const { return data_ + pos_; }

  bool Fail(const char* what) {
    // Only the first failure's label and position are kept, so the report names where damage was
    // first met.
    if (failure_ == nullptr) failure_ = what, failedAt_ = pos_;
    return false;
  }
  bool Word(int32_t* out, const char* what) {
    if (!Ok() || Remaining() < 4) return Fail(what);
    uint32_t v = 0;
    // Bytes are assembled little-endian one at a time, independent of host byte order and
    // alignment.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    *out = static_cast<int32_t>(v);
    return true;
  }
  bool F32(float* out, const char* what) {
    int32_t bits = 0;
    if (!Word(&bits, what)) return false;
    // The word's bits are copied into the float, not converted.
    std::memcpy(out, &bits, sizeof *out);
    return true;
  }
  // Skips `bytes` bytes padded to a multiple of 4.
  bool SkipPadded(int64_t bytes, const char* what) {
    // The size is rounded up to 4, so 5 bytes skip 8. A negative size, or padding that runs past
    // the end, fails.
    const int64_t padded = (bytes + 3) / 4 * 4;
    if (!Ok() || bytes < 0 || padded > Remaining()) return Fail(what);
    pos_ += padded;
    return true;
  }
  // A count of elements that each take at least `minBytes` of what follows.
  bool Count(int32_t* out, int64_t minBytes, const char* what) {
    if (!Word(out, what)) return false;
    // The count is bounded by what is left: 40 bytes left at 8 bytes an element allows 5, so
    // callers can resize before reading. A minBytes of 0 bounds nothing.
    if (*out < 0 || (minBytes > 0 && *out > Remaining() / minBytes)) return Fail(what);
    return true;
  }
  // `count` x, y pairs of f32.
  bool Pairs(std::vector<float>* out, int32_t count, const char* what) {
    // The whole run is checked before resizing, so the per-value reads below cannot fail. The
    // counts passed in come from Count, which refuses negatives.
    if (!Ok() || int64_t{count} * 8 > Remaining()) return Fail(what);
    out->resize(static_cast<size_t>(count) * 2);
    for (float& f : *out) F32(&f, what);
    return Ok();
  }
  // `count` groups of `per` u16 values, one word each (the low 16 bits).
  bool Shorts(std::vector<uint16_t>* out, int32_t count, int per, const char* what) {
    // Each value takes a whole word and keeps its low half, so 0x00012345 gives 0x2345.
    if (!Ok() || int64_t{count} * per * 4 > Remaining()) return Fail(what);
    out->resize(static_cast<size_t>(count) * per);
    for (uint16_t& v : *out) {
      int32_t w = 0;
      Word(&w, what);
      v = static_cast<uint16_t>(w);
    }
    return Ok();
  }

 private:
  const uint8_t* data_;
  int64_t size_;
  int64_t pos_ = 0;
  const char* failure_ = nullptr;
  int64_t failedAt_ = 0;
};

// Truncation toward zero held within the integer range (not-a-number gives 0).
int32_t Truncate(float v) {
  // Not-a-number is the only value unequal to itself.
  if (!(v == v)) return 0;
  // The limits clamp before the cast, since casting a float outside the int range is undefined. As
  // a float, 2147483647.0f is 2^31.
  if (v >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

bool ReadAffine(BlockReader& r, qjMatrix* out, const char* what) {
  float a = 0, c = 0, tx = 0, b = 0, d = 0, ty = 0;
  // The block holds six floats in the order a, c, tx, b, d, ty, then three skipped words, 36 bytes
  // in all. A failed float read sticks and makes SkipPadded fail.
  r.F32(&a, what), r.F32(&c, what), r.F32(&tx, what), r.F32(&b, what), r.F32(&d, what), r.F32(&ty, what);
  if (!r.SkipPadded(12, what)) return false;  // three words not read
  *out = SWF_AffineMatrix(a, c, tx, b, d, ty);
  return true;
}

bool ReadFillStyle(BlockReader& r, int version, SWF_FillStyle* fill) {
  if (!r.Word(&fill->kind, "fill style")) return false;
  // An unknown kind reads nothing past its kind word and still succeeds.
  switch (fill->kind) {
    case SWF_FILL_SOLID: {
      int32_t colour = 0;
      if (!r.Word(&colour, "solid fill")) return false;
      fill->colour = static_cast<uint32_t>(colour);
      return true;
    }
    case SWF_FILL_GRADIENT: {
      SWF_GradientFillStyleData& g = fill->gradient;
      if (!r.Word(&g.gradientKind, "gradient fill")) return false;
      // From version 8 on, a gradient names a page entry index and gets no texture of its own
      // here.
      if (version >= 8 && !r.Word(&g.tpeIndex, "gradient fill")) return false;
      int32_t stops = 0;
      // Each stop is a ratio word and a colour word, hence 8 bytes per counted stop.
      if (!ReadAffine(r, &g.matrix, "gradient matrix") || !r.Count(&stops, 8, "gradient stop count"))
        return false;
      g.stops.resize(static_cast<size_t>(stops));
      for (SWF_GradientStop& s : g.stops) {
        int32_t colour = 0;
        r.Word(&s.ratio, "gradient stop"), r.Word(&colour, "gradient stop");
        s.colour = static_cast<uint32_t>(colour);
      }
      // This one check covers both unchecked reads of every stop.
      if (!r.Ok()) return false;
      if (version < 8) CSprite::SetupGradientTexture(&g);
      return true;
    }
    case SWF_FILL_BITMAP: {
      SWF_BitmapFillStyleData& b = fill->bitmap;
      return r.Word(&b.fillKind, "bitmap fill") && r.Word(&b.bitmapId, "bitmap fill") &&
             ReadAffine(r, &b.matrix, "bitmap fill matrix");
    }
    default:
      return true;
  }
}

bool IndicesBelow(const std::vector<uint16_t>& indices, int64_t bound) {
  return std::all_of(indices.begin(), indices.end(), [bound](uint16_t i) { return i < bound; });
}

bool ReadMesh(BlockReader& r, int version, SWF_Mesh* m) {
  if (!r.Word(&m->stored, "mesh") || !r.Word(&m->fillStyle, "mesh") || !r.Word(&m->lineStyle, "mesh"))
    return false;
  int32_t counts[9] = {};
  // Blocks before version 5 hold 5 counts, version 5 holds 7, and later versions hold 9. Counts
  // that are not read stay 0, so those arrays come out empty.
  const int numCounts = version >= 6 ? 9 : version >= 5 ? 7 : 5;
  for (int i = 0; i < numCounts; ++i)
    if (!r.Count(&counts[i], 4, "mesh array count")) return false;
  if (!r.Pairs(&m->fillVerts, counts[0], "fill vertices") ||
      !r.Shorts(&m->pairs, counts[1], 2, "pair list") ||
      !r.Shorts(&m->fillTris, counts[2], 3, "fill triangles") ||
      !r.Pairs(&m->lineVerts, counts[3], "line vertices") ||
      !r.Shorts(&m->lineTris, counts[4], 3, "line triangles") ||
      !r.Shorts(&m->fillAAEdges, counts[5], 2, "fill fringe edges") ||
      !r.Pairs(&m->fillAAOffsets, counts[6], "fill fringe offsets") ||
      !r.Shorts(&m->lineAAEdges, counts[7], 2, "line fringe edges") ||
      !r.Pairs(&m->lineAAOffsets, counts[8], "line fringe offsets"))
    return false;
  // Every index must name a vertex (and an edge also its fringe offset), so drawing reads only what exists.
  const int64_t fillFringe = std::min(m->NumFillVerts(), static_cast<int>(m->fillAAOffsets.size() / 2));
  // Fringe edges index vertices and offsets alike, so each is bounded by the smaller of the two
  // lists. With 10 fill vertices and 8 offset pairs, fill edge indices must be 0 to 7.
  const int64_t lineFringe = std::min(m->NumLineVerts(), static_cast<int>(m->lineAAOffsets.size() / 2));
  if (!IndicesBelow(m->fillTris, m->NumFillVerts()) || !IndicesBelow(m->lineTris, m->NumLineVerts()) ||
      !IndicesBelow(m->fillAAEdges, fillFringe) || !IndicesBelow(m->lineAAEdges, lineFringe))
    return r.Fail("mesh index past its vertices");
  return true;
}

bool ReadShape(BlockReader& r, int version, SWF_DictionaryItem* item) {
  for (float& b : item->bounds)
    if (!r.F32(&b, "shape bounds")) return false;
  int32_t subShapes = 0;
  // A sub-shape holds at least its three count words, hence 12 bytes; each mesh holds at least 32.
  if (!r.Count(&subShapes, 12, "sub-shape count")) return false;
  item->subShapes.resize(static_cast<size_t>(subShapes));
  for (SWF_SubShape& sub : item->subShapes) {
    int32_t fills = 0, lines = 0, meshes = 0;
    if (!r.Count(&fills, 4, "fill style count") || !r.Count(&lines, 4, "line style count") ||
        !r.Count(&meshes, 32, "mesh count"))
      return false;
    sub.fillStyles.resize(static_cast<size_t>(fills));
    for (SWF_FillStyle& f : sub.fillStyles)
      if (!ReadFillStyle(r, version, &f)) return false;
    // Line styles are one colour word each and are checked in full before the vector grows.
    if (int64_t{lines} * 4 > r.Remaining()) return r.Fail("line styles");
    sub.lineColours.resize(static_cast<size_t>(lines));
    for (uint32_t& c : sub.lineColours) {
      int32_t w = 0;
      r.Word(&w, "line styles");
      c = static_cast<uint32_t>(w);
    }
    if (int64_t{meshes} * 32 > r.Remaining()) return r.Fail("meshes");
    sub.meshes.resize(static_cast<size_t>(meshes));
    for (SWF_Mesh& m : sub.meshes)
      if (!ReadMesh(r, version, &m)) return false;
  }
  return true;
}

// Colour words from a decoder's memory-manager block, which is freed.
std::vector<uint32_t> TakePixels(unsigned char* block, int width, int height) {
  // The block is freed even when the size is not positive. A positive size means the block must
  // hold width times height 32-bit pixels.
  std::vector<uint32_t> pixels;
  if (block == nullptr) return pixels;
  if (width > 0 && height > 0) {
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    std::memcpy(pixels.data(), block, pixels.size() * 4);
  }
  MemoryManager::Free(block);
  return pixels;
}

// Inflates a zlib stream; empty when it cannot be inflated.
std::vector<uint8_t> Inflate(const uint8_t* data, int length) {
  std::vector<uint8_t> out;
  if (length <= 0) return out;
  // The input is copied into a memory-manager block for the stream to read from.
  auto* copy =
      static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<size_t>(length), __FILE__, __LINE__, false));
  std::memcpy(copy, data, static_cast<size_t>(length));
  auto* in = new CStream();
  in->LoadFromMemory(copy, length);
  auto* unpacked = new CStream();
  if (ZDecompressStream(in, unpacked) == 0 && unpacked->GetMemory() != nullptr) {
    const auto* bytes = static_cast<const uint8_t*>(unpacked->GetMemory());
    // The unpacked length is the output stream's position after decompression.
    out.assign(bytes, bytes + unpacked->GetPosition());
  }
  in->Free();
  unpacked->Free();
  return out;
}

// The id and pointer are reset, so a second call frees nothing.
void FreeTextureSlot(int32_t* id, Texture** texture) {
  if (*id >= 0) GR_Texture_Free(*id);
  *id = -1;
  *texture = nullptr;
}

}  // namespace

uint32_t CSprite::SampleGradient(const SWF_GradientFillStyleData* gradient, int t) {
  const std::vector<SWF_GradientStop>& stops = gradient->stops;
  if (stops.empty()) return 0;
  // Below the first stop's ratio the first colour is used, and past the last stop the last colour.
  // Otherwise the first stop at or above t is blended with the one before it, byte by byte, with
  // weight f out of 256. For stops at 0 (colour 0) and 100 (0xC8) with t 50: f = 50 × 256 / 100 =
  // 128, and the low byte is 200 × 128 / 256 = 100, giving 0x64.
  t = std::clamp(t, 0, 255);
  if (t < stops[0].ratio) return stops[0].colour;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (stops[i].ratio < t) continue;
    const SWF_GradientStop& p = stops[i - 1];
    const SWF_GradientStop& s = stops[i];
    const int64_t span = int64_t{s.ratio} - p.ratio;
    // Two stops at the same ratio give f 0, which is the earlier colour.
    const int64_t f = span == 0 ? 0 : ((int64_t{t} - p.ratio) * 256) / span;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const int64_t ci = (s.colour >> shift) & 0xFF, cp = (p.colour >> shift) & 0xFF;
      const int64_t byte = (ci * f) / 256 + (cp * (256 - f)) / 256;
      out |= static_cast<uint32_t>(byte & 0xFF) << shift;
    }
    return out;
  }
  return stops.back().colour;
}

void CSprite::SetupGradientTexture(SWF_GradientFillStyleData* g) {
  std::vector<uint32_t> texels;
  int width = 0, height = 0;
  // A linear gradient becomes a 256 by 1 strip and a radial one a 64 by 64 square; any other kind
  // leaves the texture fields untouched.
  if (g->gradientKind == SWF_GRADIENT_LINEAR) {
    width = 256, height = 1;
    texels.resize(256);
    for (int i = 0; i < 256; ++i) texels[static_cast<size_t>(i)] = SampleGradient(g, i);
  } else if (g->gradientKind == SWF_GRADIENT_RADIAL) {
    // A distance of 31 texels from the centre gives position 254, 32 and more the last colour.
    width = height = 64;
    texels.resize(64 * 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const float dx = static_cast<float>(x - 31), dy = static_cast<float>(y - 31);
        const double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
        // 8.225806 is about 255 / 31. The corner at 0, 0 lies at distance 43.8 and gives 360,
        // which SampleGradient clamps to 255.
        const int position = static_cast<int>(std::min(distance * 8.225806, 1e9));
        texels[static_cast<size_t>(y * 64 + x)] = SampleGradient(g, position);
      }
  } else {
    return;
  }
  // A failed create leaves a negative id and a null texture.
  g->textureId = GR_Texture_Create_And_Fill(width, height, texels.data(), int64_t{width} * height * 4);
  const TextureSlot* slot = g->textureId >= 0 ? GR_Texture_Get(g->textureId) : nullptr;
  g->texture = slot != nullptr ? slot->texture : nullptr;
}

bool CSprite::SetupBitmapTexture(SWF_DictionaryItem* bitmap, int kind, int width, int height, int li, int la,
                                 int lp, const uint8_t* image, const uint8_t* alpha, const uint8_t* palette,
                                 const uint8_t* tables, int tablesLength) {
  std::vector<uint32_t> pixels;
  int w = width, h = height;
  // Kind 0 is JPEG using the shared tables, 1 is JPEG, and 2 is JPEG with zlib-packed alpha. Kind
  // 3 is PNG and 4 is GIF. Kinds 5 and 8 are palette indices, and 6, 7 and 9 are raw 32-bit
  // pixels; other kinds give no texture.
  switch (kind) {
    case 0: {
      // The tables come first and the image after them, as one stream for the decoder.
      std::vector<uint8_t> joined(tables, tables + tablesLength);
      joined.insert(joined.end(), image, image + li);
      pixels = TakePixels(ReadJPEGFile(joined.data(), static_cast<int>(joined.size()), &w, &h, false), w, h);
      break;
    }
    case 1:
    case 2:
      pixels = TakePixels(ReadJPEGFile(image, li, &w, &h, false), w, h);
      if (kind == 2 && !pixels.empty()) {
        const std::vector<uint8_t> alphas = Inflate(alpha, la);
        const size_t n = std::min(alphas.size(), pixels.size());
        // Alpha bytes replace each pixel's top byte; pixels past the inflated alpha keep their
        // decoded alpha.
        for (size_t i = 0; i < n; ++i) pixels[i] = (pixels[i] & 0x00FFFFFFu) | (uint32_t{alphas[i]} << 24);
      }
      break;
    case 3:
      pixels = TakePixels(ReadPNGFile(image, li, &w, &h, false), w, h);
      break;
    case 4:
      pixels = TakePixels(ReadGIFFile(image, li, &w, &h, false), w, h);
      break;
    case 5:
    case 8: {
      // Rows of indices are padded to 4 bytes, so width 5 takes 8 bytes a row, and all rows must
      // lie within li.
      const int64_t row = (int64_t{w} + 3) / 4 * 4;
      if (w <= 0 || h <= 0 || w > kMaxBitmapSide || h > kMaxBitmapSide || row * h > li) break;
      // Palette entries take 4 bytes each, and an index past them gives 0. For example, lp 40
      // gives 10 colours, so indices 10 and above give 0.
      const int64_t colours = lp / 4;
      pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const uint8_t index = image[y * row + x];
          uint32_t c = 0;
          if (index < colours) std::memcpy(&c, palette + size_t{index} * 4, 4);
          pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = c;
        }
      break;
    }
    case 6:
    case 7:
    case 9:
      // Raw pixels take 4 bytes each, with no row padding.
      if (w <= 0 || h <= 0 || w > kMaxBitmapSide || h > kMaxBitmapSide || int64_t{w} * h * 4 > li) break;
      pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
      std::memcpy(pixels.data(), image, pixels.size() * 4);
      break;
    default:
      break;
  }
  // When nothing was decoded, the item's texture fields and size stay as they were.
  if (pixels.empty() || w <= 0 || h <= 0) return false;
  bitmap->textureId = GR_Texture_Create_And_Fill(w, h, pixels.data(), int64_t{w} * h * 4);
  const TextureSlot* slot = bitmap->textureId >= 0 ? GR_Texture_Get(bitmap->textureId) : nullptr;
  bitmap->texture = slot != nullptr ? slot->texture : nullptr;
  bitmap->width = w;
  bitmap->height = h;
  return bitmap->texture != nullptr;
}

void CSprite::SetupSWFCollisionMasks(const uint8_t* const* data, const int* lengths, int count) {
  m_masks.clear();
  // Each mask has one byte per pixel of the sprite size, with negative sides counted as 0.
  const size_t size = static_cast<size_t>(std::max(m_width, 0)) * static_cast<size_t>(std::max(m_height, 0));
  for (int i = 0; i < count; ++i) {
    std::vector<uint8_t> mask(size, 0);
    size_t at = 0;
    // Each byte is one run: the high bit is the value and the low 7 bits plus 1 the length, so
    // 0x85 is 6 solid pixels and 0x03 is 4 empty ones. Runs past the end are cut, and data that
    // ends early leaves the rest empty.
    for (int b = 0; b < lengths[i] && at < size; ++b) {
      const uint8_t c = data[i][b];
      const size_t run = std::min<size_t>((c & 127u) + 1u, size - at);
      std::memset(mask.data() + at, c >> 7, run);
      at += run;
    }
    m_masks.push_back(std::move(mask));
  }
}

void CSprite::ClearSWFData() {
  // Textures are freed through each item before the dictionary is cleared, and a second call finds
  // nothing to free.
  for (SWF_DictionaryItem& item : m_swfDictionary) {
    if (item.type == SWF_ITEM_BITMAP) FreeTextureSlot(&item.textureId, &item.texture);
    for (SWF_SubShape& sub : item.subShapes)
      for (SWF_FillStyle& f : sub.fillStyles)
        if (f.kind == SWF_FILL_GRADIENT) FreeTextureSlot(&f.gradient.textureId, &f.gradient.texture);
  }
  m_swfDictionary.clear();
  delete m_pSWFTimeline;
  m_pSWFTimeline = nullptr;
}

bool CSprite::BuildSWFData(const char* block, int64_t length, int xorigin, int yorigin) {
  // Any earlier vector data is released first, so a damaged block leaves the sprite with none.
  ClearSWFData();
  if (block == nullptr || length < 0) return false;
  BlockReader r(reinterpret_cast<const uint8_t*>(block), length);

  // Header and the shared JPEG tables.
  int32_t first = 0, version = 4;
  if (!r.Word(&first, "header")) goto damaged;
  // A negative first word marks a versioned header: 0x80000010 gives 16 bytes of tables, followed
  // by a version word. Otherwise the version is 4.
  if (first < 0) {
    first &= 0x7FFFFFFF;
    if (!r.Word(&version, "header")) goto damaged;
  }
  {
    const uint8_t* tables = r.Here();
    const int32_t tablesLength = first;
    if (!r.SkipPadded(tablesLength, "JPEG tables")) goto damaged;

    // The dictionary.
    int32_t items = 0;
    // Each item holds at least its type and id words.
    if (!r.Count(&items, 8, "item count")) goto damaged;
    m_swfDictionary.resize(static_cast<size_t>(items));
    for (int32_t i = 0; i < items; ++i) {
      SWF_DictionaryItem& item = m_swfDictionary[static_cast<size_t>(i)];
      if (!r.Word(&item.type, "item") || !r.Word(&item.id, "item")) goto damaged;
      if (item.type == SWF_ITEM_BITMAP) {
        int32_t kind = 0;
        if (!r.Word(&kind, "bitmap") || !r.Word(&item.width, "bitmap") || !r.Word(&item.height, "bitmap"))
          goto damaged;
        // From version 8 on, a bitmap names a page entry index and carries no pixels.
        if (version >= 8) {
          if (!r.Word(&item.tpeIndex, "bitmap")) goto damaged;
          continue;
        }
        int32_t li = 0, la = 0, lp = 0;
        if (!r.Word(&li, "bitmap lengths") || !r.Word(&la, "bitmap lengths") ||
            !r.Word(&lp, "bitmap lengths"))
          goto damaged;
        // The lengths are summed in 64 bits, so three large values cannot wrap past the check.
        if (li < 0 || la < 0 || lp < 0 || int64_t{li} + la + lp > r.Remaining()) {
          r.Fail("bitmap data");
          goto damaged;
        }
        const uint8_t* image = r.Here();
        // Its result is not tested here: padding past the end fails, and the sticky failure stops
        // the next read.
        r.SkipPadded(int64_t{li} + la + lp, "bitmap data");
        // A bitmap that cannot be decoded stays in the dictionary without a texture.
        SetupBitmapTexture(&item, kind, item.width, item.height, li, la, lp, image, image + li,
                           image + li + la, tables, tablesLength);
      } else if (item.type == SWF_ITEM_SHAPE) {
        if (!ReadShape(r, version, &item)) goto damaged;
        // A bitmap fill names the first item before this one with its bitmap id.
        for (SWF_SubShape& sub : item.subShapes)
          for (SWF_FillStyle& f : sub.fillStyles) {
            if (f.kind != SWF_FILL_BITMAP) continue;
            // A fill with no earlier match keeps its bitmapIndex as it was.
            for (int32_t j = 0; j < i; ++j)
              if (m_swfDictionary[static_cast<size_t>(j)].id == f.bitmap.bitmapId) {
                f.bitmap.bitmapIndex = j;
                break;
              }
          }
      }
    }

    // The timeline header and the frames.
    auto* timeline = new SWF_Timeline();
    // The timeline is attached before any of its reads, so the damaged path deletes it with the
    // rest.
    m_pSWFTimeline = timeline;
    int32_t frames = 0, maskCount = 0, maskWidth = 0, maskHeight = 0;
    // A frame holds at least its object count and four bounds, hence 20 bytes.
    if (!r.Word(&timeline->kept, "timeline") || !r.Count(&frames, 20, "frame count") ||
        !r.F32(&timeline->minX, "timeline") || !r.F32(&timeline->maxX, "timeline") ||
        !r.F32(&timeline->minY, "timeline") || !r.F32(&timeline->maxY, "timeline") ||
        !r.Count(&maskCount, 4, "mask count") || !r.Word(&maskWidth, "mask size") ||
        !r.Word(&maskHeight, "mask size"))
      goto damaged;
    // Width times height times count is held to kMaxMaskBytes by dividing rather than multiplying,
    // so the product cannot overflow; 4 masks may each take 16 MiB.
    if (maskCount > 0 &&
        (maskWidth < 0 || maskHeight < 0 || int64_t{maskWidth} * maskHeight > kMaxMaskBytes / maskCount)) {
      r.Fail("mask size");
      goto damaged;
    }
    timeline->numFrames = frames;
    // Timeline, frame and object bounds are all scaled by g_SWF_twipscale.
    timeline->minX *= g_SWF_twipscale, timeline->maxX *= g_SWF_twipscale;
    timeline->minY *= g_SWF_twipscale, timeline->maxY *= g_SWF_twipscale;
    timeline->frames.resize(static_cast<size_t>(frames));
    for (SWF_TimelineFrame& frame : timeline->frames) {
      int32_t objects = 0;
      if (!r.Count(&objects, 100, "object count") || !r.F32(&frame.minX, "frame") ||
          !r.F32(&frame.maxX, "frame") || !r.F32(&frame.minY, "frame") || !r.F32(&frame.maxY, "frame"))
        goto damaged;
      frame.minX *= g_SWF_twipscale, frame.maxX *= g_SWF_twipscale;
      frame.minY *= g_SWF_twipscale, frame.maxY *= g_SWF_twipscale;
      // The whole object list is checked at 100 bytes an object before the vector grows.
      if (int64_t{objects} * 100 > r.Remaining()) {
        r.Fail("objects");
        goto damaged;
      }
      frame.objects.resize(static_cast<size_t>(objects));
      for (SWF_TimelineObject& o : frame.objects) {
        // The object reads are not tested one by one: a failure sticks, and ReadAffine's skip
        // reports it.
        r.Word(&o.hasItem, "object"), r.Word(&o.itemIndex, "object"), r.Word(&o.depth, "object");
        r.Word(&o.clipDepth, "object");
        for (int32_t& v : o.colourMul) r.Word(&v, "object");
        for (int32_t& v : o.colourAdd) r.Word(&v, "object");
        r.F32(&o.minX, "object"), r.F32(&o.maxX, "object"), r.F32(&o.minY, "object"),
            r.F32(&o.maxY, "object");
        o.minX *= g_SWF_twipscale, o.maxX *= g_SWF_twipscale, o.minY *= g_SWF_twipscale,
            o.maxY *= g_SWF_twipscale;
        // The fringes' outer vertices take the colour add's red, green and blue with no alpha, so they fade
        // to transparent.
        o.fringeAdd[0] = o.colourAdd[0], o.fringeAdd[1] = o.colourAdd[1], o.fringeAdd[2] = o.colourAdd[2];
        o.fringeAdd[3] = 0;
        if (!ReadAffine(r, &o.transform, "object")) goto damaged;
      }
    }

    // The run-length masks.
    std::vector<const uint8_t*> maskData(static_cast<size_t>(maskCount));
    std::vector<int> maskLengths(static_cast<size_t>(maskCount));
    for (int32_t i = 0; i < maskCount; ++i) {
      int32_t n = 0;
      if (!r.Word(&n, "mask length")) goto damaged;
      // Mask data points into the block and is decoded further down in this same call, while the
      // block is still held.
      maskData[static_cast<size_t>(i)] = r.Here();
      maskLengths[static_cast<size_t>(i)] = n;
      if (!r.SkipPadded(n, "mask data")) goto damaged;
    }

    // Size, masks, box, origin, frames and radius.
    if (maskCount > 0) {
      // When masks exist, their size is the sprite size; otherwise the size comes from the
      // timeline's maximum bounds, truncated.
      m_width = maskWidth, m_height = maskHeight;
    } else {
      m_width = Truncate(timeline->maxX), m_height = Truncate(timeline->maxY);
    }
    // A sprite from the data file keeps its recorded precise flag; any other sprite becomes
    // precise exactly when masks exist.
    if (!m_vectorFromDataFile) m_preciseCollision = maskCount > 0;
    if (m_preciseCollision) SetupSWFCollisionMasks(maskData.data(), maskLengths.data(), maskCount);
    // Data-file sprites keep their recorded box and origin unless they are precise. Other sprites
    // take them here and also get box mode 0 and preload.
    if (!m_vectorFromDataFile || m_preciseCollision) {
      if (!m_vectorFromDataFile) m_bboxMode = 0, m_preload = true;
      m_bboxLeft = Truncate(timeline->minX), m_bboxTop = Truncate(timeline->minY);
      m_bboxRight = Truncate(timeline->maxX), m_bboxBottom = Truncate(timeline->maxY);
      m_xOrigin = xorigin, m_yOrigin = yorigin;
    }
    m_numb = frames;
    m_transparent = true;
    // The radius is the distance from the origin to the farthest box corner, truncated. A box from
    // 0 to 30 by 0 to 40 with origin 0, 0 gives 50.
    float radius = 0.0f;
    for (const int32_t cx : {m_bboxLeft, m_bboxRight})
      for (const int32_t cy : {m_bboxTop, m_bboxBottom}) {
        const float dx = static_cast<float>(int64_t{cx} - m_xOrigin),
                    dy = static_cast<float>(int64_t{cy} - m_yOrigin);
        radius = std::max(radius, std::sqrt(dx * dx + dy * dy));
      }
    m_cullRadius = Truncate(radius);
    return true;
  }

damaged:
  // The other sprite fields are untouched here, because they are set only after the last read.
  dbg_csol->Output("Vector sprite data damaged at byte %lld (%s): the sprite has no vector data\n",
                   static_cast<long long>(r.FailedAt()), r.Failure() != nullptr ? r.Failure() : "?");
  ClearSWFData();
  return false;
}

bool CSprite::LoadFromQJSFile(const char* name, int xorigin, int yorigin) {
  if (name == nullptr) return false;
  int length = 0;
  char* data = nullptr;
  // The save area is tried before the bundle; when neither has the file, the result is false and
  // the sprite is unchanged.
  if (LoadSave::SaveFileExists(name))
    data = LoadSave::ReadSaveFile(name, &length);
  else if (LoadSave::BundleFileExists(name))
    data = LoadSave::ReadBundleFile(name, &length);
  if (data == nullptr) return false;
  // Built apart first, so that a block that cannot be read leaves this sprite as it was.
  CSprite built;
  const bool ok = built.BuildSWFData(data, length, xorigin, yorigin);
  MemoryManager::Free(data);
  if (!ok) return false;
  // The slot's name and index stay with the sprite.
  const int32_t index = m_index;
  const char* spriteName = m_pName;
  Clear();
  m_index = index;
  m_pName = spriteName;
  // Swapping moves the built textures, timeline and masks into this sprite without rebuilding
  // them.
  m_swfDictionary.swap(built.m_swfDictionary);
  std::swap(m_pSWFTimeline, built.m_pSWFTimeline);
  m_masks.swap(built.m_masks);
  m_width = built.m_width, m_height = built.m_height;
  m_bboxLeft = built.m_bboxLeft, m_bboxTop = built.m_bboxTop;
  m_bboxRight = built.m_bboxRight, m_bboxBottom = built.m_bboxBottom;
  m_xOrigin = built.m_xOrigin, m_yOrigin = built.m_yOrigin;
  m_bboxMode = built.m_bboxMode, m_preload = built.m_preload, m_preciseCollision = built.m_preciseCollision;
  m_numb = built.m_numb, m_transparent = built.m_transparent, m_cullRadius = built.m_cullRadius;
  // The type is set here because it is not taken from the temporary.
  m_type = SPRITE_TYPE_VECTOR;
  return true;
}
