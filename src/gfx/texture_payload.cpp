/*
 * Recognises a texture source from its first little-endian word or, failing that, from the word at
 * byte 44, then hands it to one reader per kind that checks the header against the byte count and
 * fills a TexturePayload. The RAW and PVR readers leave the kind Unknown when the header needs
 * more bytes than size holds. The PNG reader sets Png at once and fills width and height only when
 * an IHDR chunk fits. getTextureInfo copies a size into a Texture through the PNG header reader
 * alone, while _SetTextureInfo goes through ReadTexturePayload.
 */
#include "gfx/texture_payload.h"

#include <algorithm>

#include "gfx/image_png_read.h"
#include "gfx/little_endian.h"
#include "gfx/texture.h"

namespace {
constexpr uint32_t kPngWord = 0x474E5089u;
constexpr uint32_t kRawWord = 0x20574152u;
constexpr uint32_t kPvrWord = 0x21525650u;
constexpr uint32_t kPvrTagOffset = 44;
constexpr uint32_t kPvrMinimumHeader = 48;

// PNG stores its header integers most significant byte first, unlike the little-endian words the
// other formats use.
uint32_t BigEndian32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

// Zero and negatives fail; a power of two has one set bit, so v & (v - 1) clears it to 0 (8 & 7 ==
// 0, but 12 & 11 == 8).
bool IsPowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

void ReadPng(const unsigned char* data, uint32_t size, TexturePayload* out) {
  out->kind = TexturePayloadKind::Png;
  // Signature (8), chunk length (4), "IHDR" (4), width, height: big-endian.
  if (size >= 24 && data[12] == 'I' && data[13] == 'H' && data[14] == 'D' && data[15] == 'R') {
    const uint32_t w = BigEndian32(data + 16);
    const uint32_t h = BigEndian32(data + 20);
    // A size above INT32_MAX would turn negative in the int32_t fields, so it leaves width and
    // height at 0 while the kind stays Png.
    if (w <= INT32_MAX && h <= INT32_MAX) {
      out->width = static_cast<int32_t>(w);
      out->height = static_cast<int32_t>(h);
    }
  }
}

void ReadRaw(const unsigned char* data, uint32_t size, TexturePayload* out) {
  if (size < 16) return;
  const int32_t w = GetLE32Signed(data + 4);
  const int32_t h = GetLE32Signed(data + 8);
  const bool is4444 = GetLE32(data + 12) == 1;
  if (w < 0 || h < 0) return;
  // Worked in 64 bits so width times height cannot wrap: 256 x 128 needs 16 + 131072 bytes at 4
  // bytes per pixel, or 16 + 65536 at 2.
  const uint64_t need = 16 + static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * (is4444 ? 2 : 4);
  if (need > size) return;
  *out = {TexturePayloadKind::Raw, out->firstWord, w, h, is4444, 16, 0};
}

void ReadPvr(const unsigned char* data, uint32_t size, TexturePayload* out) {
  const uint32_t header = GetLE32(data);
  const int32_t h = GetLE32Signed(data + 4);
  const int32_t w = GetLE32Signed(data + 8);
  const int32_t bpp = GetLE32(data + 24) == 2 ? 2 : 4;
  // The header size is also where the pixels start, so it must cover at least the 48 bytes that
  // reach the tag and must lie within the buffer.
  if (header < kPvrMinimumHeader || header > size || !IsPowerOfTwo(w) || !IsPowerOfTwo(h)) return;
  // The decoder reads whole blocks of a grid at least 2 x 2 blocks large.
  const int32_t blockWidth = bpp == 2 ? 8 : 4;
  // A block covers 8 x 4 pixels at 2 bpp and 4 x 4 at 4 bpp, with at least 2 blocks per side. A 4
  // x 4 image at 4 bpp gives 1 x 1 blocks, raised to 2 x 2, so 4 blocks of 8 bytes is 32 bytes,
  // against the 8 bytes of its bits.
  const uint64_t blocks = static_cast<uint64_t>(std::max(2, w / blockWidth)) * std::max(2, h / 4);
  const uint64_t bits = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * bpp;
  const uint64_t need = std::max(bits / 8, blocks * 8);
  // The sum is taken in 64 bits, so a large header plus data cannot wrap past size.
  if (header + need > size) return;
  *out = {TexturePayloadKind::Pvr, out->firstWord, w, h, false, header, bpp};
}
}  // namespace

TexturePayload ReadTexturePayload(const unsigned char* data, uint32_t size) {
  TexturePayload payload{TexturePayloadKind::Unknown, 0, 0, 0, false, 0, 0};
  // With no data or fewer than 4 bytes, firstWord stays 0 and the kind stays Unknown.
  if (data == nullptr || size < 4) return payload;
  payload.firstWord = GetLE32(data);
  // PNG and RAW are told apart by the first word; PVR is tried only when neither matches and the
  // buffer reaches the tag at byte 44.
  if (payload.firstWord == kPngWord)
    ReadPng(data, size, &payload);
  else if (payload.firstWord == kRawWord)
    ReadRaw(data, size, &payload);
  else if (size >= kPvrTagOffset + 4 && GetLE32(data + kPvrTagOffset) == kPvrWord)
    ReadPvr(data, size, &payload);
  return payload;
}

void getTextureInfo(Texture* texture) {
  if (texture == nullptr) return;
  int w = 0;
  int h = 0;
  // The length is clamped to fit the header reader's int parameter.
  const int length = texture->sourceSize > INT32_MAX ? INT32_MAX : static_cast<int>(texture->sourceSize);
  // On failure the record keeps its earlier width, height and format.
  if (!ReadPNGFileHeaderReporting(texture->source, length, &w, &h, "getTextureInfo :: a PNG error occured\n"))
    return;
  texture->width = w;
  texture->height = h;
  texture->format = eTextureFormat_RGBA8;
}

void _SetTextureInfo(Texture* texture) {
  if (texture == nullptr) return;
  const TexturePayload payload = ReadTexturePayload(texture->source, texture->sourceSize);
  // An unrecognised source leaves the record untouched.
  if (payload.kind == TexturePayloadKind::Unknown) return;
  texture->width = payload.width;
  texture->height = payload.height;
  // Only RAW carries a 4444 flag, so PNG and PVR payloads are both reported as RGBA8.
  texture->format = payload.raw4444 ? eTextureFormat_RGBA4444 : eTextureFormat_RGBA8;
}
