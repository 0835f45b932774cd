// The texture chunk and the texture-page entries it rewrites.
#include <gtest/gtest.h>

#include "gfx/texture.h"
#include "load_fixture.h"

using namespace datafile;

namespace {

// Loads files through the loader fixture and reads the loaded image back: page entries through the
// page chunk's offset table, and the texture chunk's body end through a chunk walk.
class TextureLoadTest : public LoaderTest {
 protected:
  // A layer-model file with texture pages (page indices as given) and two textures.
  std::vector<uint8_t> File(const std::vector<int16_t>& pageIndices, bool layerModel = true) {
    Writer w;
    HeaderDesc h = Header();
    // Generation 2 is the layer model, the only one whose texture entries carry a mip-level count;
    // the same flag picks the texture layout below.
    h.generation = layerModel ? 2 : 1;
    WriteHeader(w, h);
    std::vector<PageEntry> pages;
    // Only the last field, the texture index, varies; the loader rewrites it in place to a texture
    // slot.
    for (int16_t index : pageIndices) pages.push_back({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, index});
    WriteTexturePages(w, pages);
    // Each texture is flags, mip-level count and image bytes: the first has flags 0 (not scalable)
    // and 7 levels, the second flags 1 (scalable) and none.
    WriteTextures(w, {{0, 7, {0x89, 'P', 'N', 'G'}}, {1, 0, {1, 2, 3}}}, layerModel);
    return w.Finish();
  }
  static int16_t PageIndex(int entry) {
    // The table starts 4 bytes into the body, after its count, with one 4-byte offset per entry;
    // the entry's index is then read from the whole image.
    const uint32_t at = ImageRead<uint32_t>(g_pTexturePageChunk, 4 + 4 * entry);
    return ImageRead<int16_t>(g_pWADBaseAddress, at + TPAG_TEXTURE_INDEX);
  }
  // The texture chunk's body end, from the image's start.
  static int64_t TextureBodyEnd() {
    ChunkIterator walk(g_pWADBaseAddress, g_nWADSize);
    ChunkInfo c;
    while (walk.Next(&c))
      if (c.tag == ChunkTag("TXTR")) return c.body + c.size;
    return -1;
  }
};

TEST_F(TextureLoadTest, CreatesOneSlotPerPageWithItsBytesAndMipCount) {
  // A slot made before the load pushes the file's slots one further, so the first texture lands at
  // before + 1.
  const int before = GR_Texture_Create(nullptr, 0, false, false);  // slots of the file come after it
  ASSERT_TRUE(Load(File({1, 0})));
  ASSERT_EQ(g_NumQJTextures, 2);
  EXPECT_EQ(g_QJTextures[0], before + 1);
  const Texture* first = GR_Texture_Get_Surface(g_QJTextures[0]);
  const Texture* second = GR_Texture_Get_Surface(g_QJTextures[1]);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->tableSlot, g_QJTextures[0]);
  // A newer page's mip-level count marks it for mipmaps.
  EXPECT_EQ(first->flags & kTextureFlagWantsMips, kTextureFlagWantsMips);
  EXPECT_EQ(first->mipLevels, 7);
  EXPECT_EQ(second->flags & kTextureFlagWantsMips, 0u);
  EXPECT_EQ(first->flags & kTextureFlagNotScalable, kTextureFlagNotScalable);
  EXPECT_EQ(second->flags & kTextureFlagNotScalable, 0u);  // flags bit 0: scalable
  // Each image's bytes run from its start to the end of the chunk's body.
  EXPECT_EQ(first->source[0], 0x89);
  // Both ends equal the body end, so an image's size is the distance from its start to the end of
  // the chunk's body.
  EXPECT_EQ(first->source - g_pWADBaseAddress + first->sourceSize, TextureBodyEnd());
  EXPECT_EQ(second->source - g_pWADBaseAddress + second->sourceSize, TextureBodyEnd());
}

TEST_F(TextureLoadTest, LegacyEntriesHaveNoMipCount) {
  ASSERT_TRUE(Load(File({0}, false)));
  ASSERT_EQ(g_NumQJTextures, 2);
  const Texture* t = GR_Texture_Get_Surface(g_QJTextures[0]);
  EXPECT_EQ(t->source[0], 0x89);
  EXPECT_EQ(t->flags & kTextureFlagWantsMips, 0u);
  EXPECT_EQ(t->mipLevels, 0);
}

TEST_F(TextureLoadTest, PageEntriesTakeTheTextureSlotsAndBadIndicesStay) {
  GR_Texture_Create(nullptr, 0, false, false);
  GR_Texture_Create(nullptr, 0, false, false);
  // Slots 0 and 1 are taken, so the two textures get slots 2 and 3: index 1 becomes 3, index 0
  // becomes 2, while 5 and -1 match no texture, stay as written and each print one debug line.
  ASSERT_TRUE(Load(File({1, 5, -1, 0})));
  EXPECT_EQ(PageIndex(0), static_cast<int16_t>(g_QJTextures[1] & 0xFFFF));
  EXPECT_EQ(PageIndex(0), 3);
  EXPECT_EQ(PageIndex(1), 5);
  EXPECT_EQ(PageIndex(2), -1);
  EXPECT_EQ(PageIndex(3), 2);
  EXPECT_EQ(consoles.debug.All(), std::string(kGamepadStartText) + "what!!!!\nwhat!!!!\n");
}

TEST_F(TextureLoadTest, AnImageOutsideTheChunkRunsToTheEndOfTheFile) {
  Writer w;
  WriteHeader(w, Header());
  const Handle textures = w.Chunk("TXTR");
  const Handle entry = w.Piece(textures);
  // The image offset points into a later chunk, outside the texture chunk's body.
  const Handle elsewhere = WriteRaw(w, "DAFL", {9, 9, 9, 9});
  w.At(textures).U32(1).Offset(entry);
  // The two words before the offset are the flags and the mip-level count.
  w.At(entry).U32(0).U32(0).Offset(elsewhere);
  ASSERT_TRUE(Load(w.Finish()));
  const Texture* t = GR_Texture_Get_Surface(g_QJTextures[0]);
  EXPECT_EQ(t->source - g_pWADBaseAddress + t->sourceSize, g_nWADSize);
}

TEST_F(TextureLoadTest, ZeroOrOutsideOffsetsAreLoadErrors) {
  const std::vector<uint8_t> good = File({0});
  ASSERT_TRUE(Load(good));
  const int64_t body = g_pTexturePageChunk - g_pWADBaseAddress;
  ChunkIterator walk(g_pWADBaseAddress, g_nWADSize);
  ChunkInfo c;
  int64_t txtr = 0;
  while (walk.Next(&c))
    if (c.tag == ChunkTag("TXTR")) txtr = c.body;
  // The offset of the first texture entry, read from the table after the count.
  const uint32_t entry = ImageRead<uint32_t>(g_pWADBaseAddress, txtr + 4);
  // Table entries of 0, entries and images past the end: each alone is a load error.
  const std::vector<std::pair<int64_t, uint32_t>> damage = {
      {body + 4, 0}, {body + 4, static_cast<uint32_t>(good.size() - 10)},  // page entry
      {txtr + 4, 0}, {txtr + 4, static_cast<uint32_t>(good.size() - 4)},  // texture entry
      {entry + 8, 0}, {entry + 8, static_cast<uint32_t>(good.size())},      // its image
  };
  for (const auto& [at, value] : damage) {
    SCOPED_TRACE(at);
    std::vector<uint8_t> bad = good;
    // Writes the 32-bit value little-endian, byte by byte.
    for (int i = 0; i < 4; ++i) bad[at + i] = static_cast<uint8_t>(value >> (8 * i));
    // Each damaged copy loads into a fresh world, so one failure cannot carry into the next case.
    ResetLoaderWorld();
    EXPECT_FALSE(Load(bad));
    EXPECT_TRUE(g_bLoadFailed);
  }
}

}  // namespace
