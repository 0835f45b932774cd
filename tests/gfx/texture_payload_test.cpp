// Recognising texture payloads within their bound, the describing (GL-free) side of texture creation, the
// PNG header read of a texture and the built-in image textures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "gfx/gl_capabilities.h"
#include "gfx/little_endian.h"
#include "gfx/rom_disk.h"
#include "gfx/texture.h"
#include "gfx/texture_payload.h"
#include "gfx/texture_pixels.h"
#include "support/image_fixtures.h"
#include "support/recording_console.h"

namespace {
// Builds a raw payload: a tag word at offset 0, then width, height and format at 4, 8 and 12, then
// pixelBytes zero bytes. The pixel length is chosen apart from the size, so tests can make short
// or oversized payloads.
std::vector<unsigned char> Raw(int w, int h, uint32_t format, size_t pixelBytes) {
  std::vector<unsigned char> p(16 + pixelBytes, 0);
  PutLE32(p.data(), 0x20574152u);
  PutLE32(p.data() + 4, static_cast<uint32_t>(w));
  PutLE32(p.data() + 8, static_cast<uint32_t>(h));
  PutLE32(p.data() + 12, format);
  return p;
}

// Builds a PVR payload. The header size at offset 0 is also where the pixels start. Height comes
// before width, at 4 and 8, with bits per pixel at 24 and a tag word at 44, followed by dataBytes
// zero bytes.
std::vector<unsigned char> Pvr(int w, int h, uint32_t bpp, size_t dataBytes, uint32_t header = 52) {
  std::vector<unsigned char> p(header + dataBytes, 0);
  PutLE32(p.data(), header);
  PutLE32(p.data() + 4, static_cast<uint32_t>(h));
  PutLE32(p.data() + 8, static_cast<uint32_t>(w));
  PutLE32(p.data() + 24, bpp);
  PutLE32(p.data() + 44, 0x21525650u);
  return p;
}

// Frees textures from the head of the global list until it is empty, so each test leaves no
// textures behind for the next.
void FreeAll() {
  while (Texture::ms_pFirst != nullptr) Graphics::FreeTexture(Texture::ms_pFirst);
}

TEST(TexturePayload, RecognisesEachKindWithinItsBound) {
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    TexturePayloadKind kind;
    int width, height;
  };
  // The PNG is 5 x 3 RGBA, so it needs 5 * 3 * 4 = 60 pixel bytes.
  const std::string png = fixtures::MakeRgbaPng(5, 3, std::vector<uint8_t>(60, 7));
  const Case cases[] = {
      {"png", {png.begin(), png.end()}, TexturePayloadKind::Png, 5, 3},
      {"raw 32-bit", Raw(3, 2, 0, 24), TexturePayloadKind::Raw, 3, 2},
      {"raw 4444", Raw(3, 2, 1, 12), TexturePayloadKind::Raw, 3, 2},
      {"raw 32-bit one byte short", Raw(3, 2, 0, 23), TexturePayloadKind::Unknown, 0, 0},
      {"raw 4444 one byte short", Raw(3, 2, 1, 11), TexturePayloadKind::Unknown, 0, 0},
      {"raw huge size", Raw(0x7FFFFFFF, 0x7FFFFFFF, 0, 64), TexturePayloadKind::Unknown, 0, 0},
      {"raw negative size", Raw(-1, 2, 0, 64), TexturePayloadKind::Unknown, 0, 0},
      {"raw header cut", {'R', 'A', 'W', ' ', 1, 0, 0, 0, 1, 0, 0, 0}, TexturePayloadKind::Unknown, 0, 0},
      // 8 x 8 at 4 bpp: 32 bytes of pixels, which is also the 2 x 2 block minimum.
      {"pvr 4bpp", Pvr(8, 8, 4, 32), TexturePayloadKind::Pvr, 8, 8},
      {"pvr short", Pvr(8, 8, 4, 31), TexturePayloadKind::Unknown, 0, 0},
      // 4 x 4 at 2 bpp promises 4 bytes but the decoder reads a 2 x 2 block grid.
      {"pvr below block grid", Pvr(4, 4, 2, 4), TexturePayloadKind::Unknown, 0, 0},
      {"pvr header past end", Pvr(8, 8, 4, 32, 200), TexturePayloadKind::Pvr, 8, 8},
      {"pvr not power of two", Pvr(6, 8, 4, 64), TexturePayloadKind::Unknown, 0, 0},
      {"other", {1, 2, 3, 4, 5, 6, 7, 8}, TexturePayloadKind::Unknown, 0, 0},
      {"three bytes", {0x89, 'P', 'N'}, TexturePayloadKind::Unknown, 0, 0},
  };
  // Raw format 0 needs 4 bytes per pixel (3 * 2 * 4 = 24) and format 1 needs 2 (12). One byte
  // fewer, a width times height that cannot fit, a negative size or a cut header all give Unknown
  // with a size of 0 x 0. A PVR size that is not a power of two is also refused.
  for (const Case& c : cases) {
    const TexturePayload p = ReadTexturePayload(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    EXPECT_EQ(p.kind, c.kind) << c.name;
    EXPECT_EQ(p.width, c.width) << c.name;
    EXPECT_EQ(p.height, c.height) << c.name;
  }
  // A header claiming more than the bound the caller passes is refused even when memory follows.
  const std::vector<unsigned char> raw = Raw(3, 2, 0, 24);
  // The header promises 16 + 24 = 40 bytes, so a bound of 39 is refused even though the vector
  // really holds 40.
  EXPECT_EQ(ReadTexturePayload(raw.data(), 39).kind, TexturePayloadKind::Unknown);
  // The PVR header size is where its pixels start.
  const std::vector<unsigned char> pvr = Pvr(8, 8, 2, 64, 60);
  // Here the pixels start at the header size of 60, and the bits per pixel come through as 2.
  EXPECT_EQ(ReadTexturePayload(pvr.data(), static_cast<uint32_t>(pvr.size())).dataOffset, 60u);
  EXPECT_EQ(ReadTexturePayload(pvr.data(), static_cast<uint32_t>(pvr.size())).pvrBitsPerPixel, 2);
}

TEST(TextureDescribe, CreateTextureFromFileReadsOnlyTheHeader) {
  const std::string png = fixtures::MakeRgbaPng(5, 3, std::vector<uint8_t>(60, 7));
  const std::vector<unsigned char> raw4444 = Raw(3, 2, 1, 12);
  const unsigned char unknown[8] = {1, 2, 3, 4};
  ImageInfo info{};

  // Only the header is read. Width and height come from the PNG, no GL object is made, and source
  // points at the caller's own bytes. The caller must therefore keep those bytes alive as long as
  // the texture.
  Texture* fromPng = Graphics::CreateTextureFromFile(png.data(), static_cast<uint32_t>(png.size()), &info,
                                                     eTextureFormat_RGBA8, false);
  EXPECT_EQ(fromPng->width, 5);
  EXPECT_EQ(fromPng->height, 3);
  // The PNG created with false carries kTextureFlagNotScalable; the 4444 payload created with true
  // below carries no flags.
  EXPECT_EQ(fromPng->flags, static_cast<uint32_t>(kTextureFlagNotScalable));
  EXPECT_EQ(fromPng->glName, kNoGLObject);
  EXPECT_EQ(fromPng->source, reinterpret_cast<const unsigned char*>(png.data()));
  EXPECT_EQ(info.bitsPerPixel, 32);

  Texture* from4444 = Graphics::CreateTextureFromFile(raw4444.data(), static_cast<uint32_t>(raw4444.size()), &info,
                                                      eTextureFormat_RGBA8, true);
  // The requested RGBA8 gives way to the payload's own 4444 format, and info reports it along with
  // 16 bits per pixel.
  EXPECT_EQ(from4444->format, eTextureFormat_RGBA4444);
  EXPECT_EQ(from4444->flags, 0u);
  EXPECT_EQ(info.bitsPerPixel, 16);
  EXPECT_EQ(info.format, eTextureFormat_RGBA4444);

  // An unrecognised payload gives a texture of width 0 that keeps the requested format.
  Texture* other = Graphics::CreateTextureFromFile(unknown, sizeof(unknown), &info, eTextureFormat_Surface1, true);
  EXPECT_EQ(other->width, 0);
  EXPECT_EQ(other->format, eTextureFormat_Surface1);
  // Each new texture is linked at the head of the list, ahead of the earlier ones.
  EXPECT_EQ(Texture::ms_pFirst, other);  // newest first
  EXPECT_EQ(other->next, from4444);
  FreeAll();
}

TEST(TextureDescribe, SizesRoundToPowersOfTwoUnlessNpot) {
  // The global NPOT switch is saved here and restored below, so later tests see the value they
  // started with.
  const bool npot = g_SupportNPOT;
  g_SupportNPOT = false;
  // With NPOT off, each side rounds up to a power of two (100 becomes 128, 60 becomes 64), and CPU
  // pixels are allocated.
  Texture* t = Graphics::CreateTexture(100, 60, 1, eTextureFlags_None, eTextureFormat_RGBA8);
  EXPECT_EQ(t->width, 128);
  EXPECT_EQ(t->height, 64);
  ASSERT_NE(t->pixels, nullptr);
  // Sides are capped at 2048, so 3000 becomes 2048.
  Texture* limit = Graphics::CreateTexture(3000, 100, 1, eTextureFlags_None, eTextureFormat_RGBA8);
  EXPECT_EQ(limit->width, 2048);
  EXPECT_EQ(limit->height, 128);
  // A zero side stays 0 and no pixel buffer is allocated.
  Texture* empty = Graphics::CreateTexture(0, 10, 1, eTextureFlags_None, eTextureFormat_RGBA8);
  EXPECT_EQ(empty->width, 0);
  EXPECT_EQ(empty->pixels, nullptr);
  g_SupportNPOT = true;
  Texture* asGiven = Graphics::CreateTexture(100, 60, 1, eTextureFlags_None, eTextureFormat_RGBA8);
  EXPECT_EQ(asGiven->width, 100);
  g_SupportNPOT = npot;
  FreeAll();

  struct Case {
    int size, pow2;
  };
  // The rounding starts at 1 (0 gives 1), rounds up (3 gives 4, 1025 gives 2048) and is capped at
  // 2048 even for 1 << 30.
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{1025, 2048}, Case{2048, 2048},
                        Case{2049, 2048}, Case{1 << 30, 2048}})
    EXPECT_EQ(GetPOW2Size(c.size), c.pow2) << c.size;
}

TEST(TextureDescribe, GetTextureInfoReadsThePngHeader) {
  const std::string png = fixtures::MakeRgbaPng(7, 2, std::vector<uint8_t>(56, 1));
  const std::vector<unsigned char> raw = Raw(3, 2, 1, 12);
  Texture* t = Graphics::CreateTextureFromFile(png.data(), static_cast<uint32_t>(png.size()), nullptr,
                                               eTextureFormat_RGBA8, true);
  // The record is blanked first, so the values read below can only have come from the PNG header.
  t->width = t->height = 0;
  t->format = eTextureFormat_RGBA4444;
  getTextureInfo(t);
  EXPECT_EQ(t->width, 7);
  EXPECT_EQ(t->height, 2);
  EXPECT_EQ(t->format, eTextureFormat_RGBA8);

  Texture* notPng = Graphics::CreateTextureFromFile(raw.data(), static_cast<uint32_t>(raw.size()), nullptr,
                                                    eTextureFormat_RGBA8, true);
  ConsoleRecording console;
  getTextureInfo(notPng);
  // For a non-PNG source two lines are logged and the record is left as it was: still 4444, still
  // 3 wide.
  EXPECT_EQ(console.debug.All(), "Not a PNG\ngetTextureInfo :: a PNG error occured\n");
  EXPECT_EQ(notPng->format, eTextureFormat_RGBA4444);
  EXPECT_EQ(notPng->width, 3);

  // A PNG cut after its header fails inside libpng: record unchanged.
  Texture* cut = Graphics::CreateTextureFromFile(png.data(), 20, nullptr, eTextureFormat_RGBA8, true);
  console.debug.messages.clear();
  getTextureInfo(cut);
  EXPECT_EQ(console.debug.All(), "getTextureInfo :: a PNG error occured\n");
  FreeAll();
}

TEST(TextureDescribe, RomDiskTexturesBorrowTheirEntries) {
  RomDisk::Init(g_RomDisk);
  // ROM textures point source at the entry itself instead of copying it. The debug font is the 256
  // x 128 sheet and the cursor is 64 wide.
  Texture* font = RomDisk::LoadTexture(kRomDiskDebugFont);
  EXPECT_EQ(font->width, 256);
  EXPECT_EQ(font->height, 128);
  EXPECT_EQ(font->source, RomDisk::Load(kRomDiskDebugFont));
  EXPECT_EQ(font->format, eTextureFormat_RGBA8);
  Texture* cursor = RomDisk::LoadTexture(kRomDiskCursor);
  EXPECT_EQ(cursor->width, 64);
  // An id past the disk still gives a texture, just an empty one with no source, so FreeAll must
  // free it too.
  Texture* past = RomDisk::LoadTexture(1000);
  EXPECT_EQ(past->source, nullptr);
  EXPECT_EQ(past->sourceSize, 0u);
  EXPECT_EQ(past->width, 0);
  FreeAll();
}

TEST(TexturePixels, ScaleTextureSamplesNearestWithFixedPointSteps) {
  const uint32_t src[6] = {1, 2, 3, 4, 5, 6};  // 3 x 2
  uint32_t dest[6 * 4] = {};                   // 6 x 4
  ConsoleRecording console;  // the progress line
  // The arguments are the destination size and pixels, then the source size and pixels. Going from
  // 3 x 2 to 6 x 4 repeats each source pixel twice across and twice down.
  ScaleTexture(6, 4, dest, 3, 2, src);
  const uint32_t expected[24] = {1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 4, 4, 5, 5, 6, 6};
  for (int i = 0; i < 24; ++i) EXPECT_EQ(dest[i], expected[i]) << i;
  uint32_t down[2] = {};
  // With steps of 1.5 across, x positions 0 and 1.5 truncate to source columns 0 and 1, giving
  // values 1 and 2 from row 0.
  ScaleTexture(2, 1, down, 3, 2, src);  // steps of 1.5
  EXPECT_EQ(down[0], 1u);
  EXPECT_EQ(down[1], 2u);
}

TEST(TexturePixels, CpuSideDataBySource) {
  const std::vector<unsigned char> raw32 = Raw(2, 1, 0, 8);
  const std::vector<unsigned char> raw16 = Raw(2, 1, 1, 4);
  const std::string png = fixtures::MakeRgbaPng(1, 1, {9, 8, 7, 6});
  const unsigned char unknown[4] = {1, 2, 3, 4};
  bool mustFree = true;
  // The bound of 24 is a 16-byte header plus 2 * 1 * 4 pixel bytes. The data returned points into
  // the caller's bytes just past that header, so there is nothing to free.
  Texture* r32 = Graphics::CreateTextureFromFile(raw32.data(), 24, nullptr, eTextureFormat_RGBA8, true);
  EXPECT_EQ(_GetCPUSideTextureData(r32, &mustFree), raw32.data() + 16);
  EXPECT_FALSE(mustFree);
  // For the 16-bit raw payload, 20 is 16 + 2 * 1 * 2, and no CPU data is returned for it.
  Texture* r16 = Graphics::CreateTextureFromFile(raw16.data(), 20, nullptr, eTextureFormat_RGBA8, true);
  EXPECT_EQ(_GetCPUSideTextureData(r16, &mustFree), nullptr);
  Texture* p = Graphics::CreateTextureFromFile(png.data(), static_cast<uint32_t>(png.size()), nullptr,
                                               eTextureFormat_RGBA8, true);
  // A PNG is decoded into a new buffer, mustFree is set, and the caller has to release it.
  unsigned char* decoded = _GetCPUSideTextureData(p, &mustFree);
  ASSERT_NE(decoded, nullptr);
  EXPECT_TRUE(mustFree);
  EXPECT_EQ(GetLE32(decoded), fixtures::Word(9, 8, 7, 6));
  MemoryManager::Free(decoded);
  Texture* cpu = Graphics::CreateTexture(2, 2, 1, eTextureFlags_None, eTextureFormat_RGBA8);
  // A texture made by CreateTexture hands back its own pixel buffer, which the caller must not
  // free.
  EXPECT_EQ(_GetCPUSideTextureData(cpu, &mustFree), cpu->pixels);
  EXPECT_FALSE(mustFree);
  Texture* other = Graphics::CreateTextureFromFile(unknown, 4, nullptr, eTextureFormat_RGBA8, true);
  ConsoleRecording console;
  // An unrecognised payload logs a single line and gives null.
  EXPECT_EQ(_GetCPUSideTextureData(other, &mustFree), nullptr);
  EXPECT_EQ(console.debug.All(), "FAILED\n");
  FreeAll();
}
}  // namespace
