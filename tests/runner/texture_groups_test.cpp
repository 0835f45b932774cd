// Texture groups and embedded images as the loader reads them from writer-made files: look-ups, the remap of
// page positions to slots whichever of the page and group chunks comes first, unknown versions and damage.
#include <gtest/gtest.h>

#include <cstring>

#include "datafile/atlas.h"
#include "datafile/sprites.h"
#include "gfx/graphics_load.h"
#include "gfx/texture_handle.h"
#include "load_fixture.h"
#include "resource/sprite.h"
#include "resource/sprite_skeleton_textures.h"
#include "skeleton/engine_hooks.h"
#include "skeleton/skeleton_sprite.h"
#include "support/atlas_picture.h"
#include "support/image_fixtures.h"

using namespace datafile;

namespace {

struct FileParts {
  uint32_t embiVersion = 1;
  uint32_t tginVersion = 1;
  bool groupsFirst = false;
};

// Three images on two 16-pixel pages, three embedded images and two groups.
std::vector<uint8_t> AtlasFile(const FileParts& parts = {}) {
  Writer w;
  WriteHeader(w, Header());
  const std::vector<TextureGroupDesc> groups = {{"Default", {1, 0, 9}, {0, 2}, {}, {1}, {}},
                                                {"default", {1}}};
  if (parts.groupsFirst) WriteTextureGroups(w, groups, parts.tginVersion);
  const Atlas atlas = PackAtlas({AtlasPicture(12, 12, 2, 3, 8, 8, 1), AtlasPicture(14, 14, 0, 0, 14, 14, 2),
                                 AtlasPicture(6, 6, 1, 1, 2, 2, 3)},
                                {16, 1});
  const AtlasChunks chunks = WriteAtlas(w, atlas, true);
  if (!parts.groupsFirst) WriteTextureGroups(w, groups, parts.tginVersion);
  WriteEmbeddedImages(w, {{"spark_ring", chunks.entries[0]}, {"ring", chunks.entries[1]}, {"star", kNone}},
                      parts.embiVersion);
  return w.Finish();
}

class TextureGroupsTest : public LoaderTest {
 protected:
  // The body of a chunk of the loaded image, from the image's start.
  static int64_t Body(const std::vector<uint8_t>& file, const char (&tag)[5]) {
    ChunkIterator walk(file.data(), static_cast<int64_t>(file.size()));
    ChunkInfo c;
    while (walk.Next(&c))
      if (c.tag == ChunkTag(tag)) return c.body;
    return -1;
  }
  static uint32_t U32(const std::vector<uint8_t>& file, int64_t at) {
    uint32_t v;
    std::memcpy(&v, &file[static_cast<size_t>(at)], 4);
    return v;
  }
  static void Put(std::vector<uint8_t>& file, int64_t at, uint32_t v) {
    std::memcpy(&file[static_cast<size_t>(at)], &v, 4);
  }
};

TEST_F(TextureGroupsTest, EmbeddedImagesAreFoundByExactNameOrFirstContainingName) {
  ASSERT_TRUE(Load(AtlasFile()));
  ASSERT_EQ(g_NumEmbeddedImages, 3);
  EXPECT_EQ(EmbeddedImage_Find("ring", false), &g_EmbeddedImages[1]);
  EXPECT_EQ(EmbeddedImage_Find("ring", true), &g_EmbeddedImages[0]);  // first in chunk order
  EXPECT_EQ(EmbeddedImage_Find("Ring", true), nullptr);
  EXPECT_EQ(EmbeddedImage_Find("rin", false), nullptr);
  EXPECT_EQ(EmbeddedImage_Find(nullptr, true), nullptr);
  EXPECT_EQ(EmbeddedImage_Find("star", false)->entry, nullptr);
  // The image names its page entry in place, which is a live texture handle pointing at a page slot.
  QJTPageEntry* ring = g_EmbeddedImages[1].entry;
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->OW, 14);
  EXPECT_EQ(ResolveTextureHandle(TextureHandleOf(ring)).entry, ring);
  EXPECT_TRUE(GR_Texture_Exists(ring->tp));
}

TEST_F(TextureGroupsTest, GroupPagesBecomeSlotsWhicheverChunkComesFirst) {
  for (bool groupsFirst : {false, true}) {
    SCOPED_TRACE(groupsFirst);
    ResetLoaderWorld();
    FileParts parts;
    parts.groupsFirst = groupsFirst;
    ASSERT_TRUE(Load(AtlasFile(parts)));
    ASSERT_EQ(g_NumQJTextures, 2);
    ASSERT_EQ(g_NumTextureGroupInfo, 2);
    TextureGroupInfo* group = TextureGroupInfo_Find("Default");
    ASSERT_EQ(group, &g_TextureGroupInfo[0]);
    EXPECT_EQ(TextureGroupInfo_Find("default"), &g_TextureGroupInfo[1]);  // case-sensitive
    EXPECT_EQ(TextureGroupInfo_Find("DEFAULT"), nullptr);
    EXPECT_EQ(TextureGroupInfo_Find(nullptr), nullptr);
    ASSERT_EQ(group->textureCount, 3);
    EXPECT_EQ(group->textures[0], g_QJTextures[1]);
    EXPECT_EQ(group->textures[1], g_QJTextures[0]);
    EXPECT_EQ(group->textures[2], 9);  // no such page: left as it is
    ASSERT_EQ(group->spriteCount, 2);
    EXPECT_EQ(TextureGroupInfo_ListEntry(group->sprites, 1), 2);
    EXPECT_EQ(group->fontCount, 1);
    EXPECT_EQ(group->skeletonSpriteCount, 0);
    EXPECT_STREQ(group->name, "Default");
    EXPECT_EQ(TextureGroupInfo_FindTex(g_QJTextures[1]), group);  // the first group holding it
    EXPECT_EQ(TextureGroupInfo_FindTex(-1), nullptr);
    // A second remap leaves slots as they are.
    TextureGroupInfo_RemapIndices();
    EXPECT_EQ(group->textures[0], g_QJTextures[1]);
  }
}

// A group's textures are the file's pages, then the atlas page textures of its skeleton sprites that have
// data, sprite by sprite (sprites without a skeleton or without data add none).
TEST_F(TextureGroupsTest, SkeletonSpritesAddTheirAtlasPages) {
  INITIALIZE_Skeleton_Textures();
  Writer w;
  WriteHeader(w, Header());
  SkeletonPayload skeleton;
  skeleton.json = R"({"bones":[{"name":"root"}]})";
  for (const char* page : {"a.png", "b.png"})
    skeleton.atlas +=
        std::string("\n") + page + "\nsize: 4,4\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
  const std::string png = fixtures::MakeRgbaPng(2, 2, std::vector<uint8_t>(16, 0xFF));
  skeleton.images = {{2, 2, std::vector<uint8_t>(png.begin(), png.end())}};
  SpriteDesc withData;
  withData.name = "spr_hero";
  withData.extended = true;
  withData.kind = 2;
  withData.skeleton = skeleton;
  SpriteDesc withoutData = withData;
  withoutData.name = "spr_broken";
  withoutData.skeleton->json = "{";
  std::vector<Handle> entries;
  WriteSprites(w, {withData, withoutData}, true, &entries);
  const Atlas atlas = PackAtlas({AtlasPicture(12, 12, 2, 3, 8, 8, 1)}, {16, 1});
  WriteAtlas(w, atlas, true);
  WriteTextureGroups(w, {{"Default", {0}, {}, {1, 0, 7}, {}, {}}});
  ASSERT_TRUE(Load(w.Finish()));
  const CSkeletonSprite* hero = Sprite_Data(0)->m_pSkeletonSprite;
  ASSERT_TRUE(hero->HasData());
  ASSERT_EQ(hero->GetNumAtlasTextures(), 2);
  const TextureGroupInfo& group = g_TextureGroupInfo[0];
  ASSERT_EQ(group.textureCount, 3);
  EXPECT_EQ(group.textures[0], g_QJTextures[0]);
  EXPECT_EQ(group.textures[1], hero->GetAtlasTextureID(0));
  EXPECT_EQ(group.textures[2], hero->GetAtlasTextureID(1));
  EXPECT_NE(group.textures[1], group.textures[2]);
  EXPECT_TRUE(GR_Texture_Exists(group.textures[2]));
  Sprite_Init();
  spRuntime_reset();
}

TEST_F(TextureGroupsTest, UnknownVersionsFailTheReaderAndBuildNothing) {
  FileParts embi;
  embi.embiVersion = 2;
  EXPECT_FALSE(Load(AtlasFile(embi)));
  EXPECT_FALSE(g_bLoadFailed);  // not damage
  EXPECT_EQ(g_NumEmbeddedImages, 0);
  ResetLoaderWorld();
  FileParts tgin;
  tgin.tginVersion = 2;
  EXPECT_FALSE(Load(AtlasFile(tgin)));
  EXPECT_FALSE(g_bLoadFailed);
  EXPECT_EQ(g_NumTextureGroupInfo, 0);
  EXPECT_EQ(g_TextureGroupInfo, nullptr);
}

TEST_F(TextureGroupsTest, CountsAndOffsetsPastTheFileAreLoadErrors) {
  const std::vector<uint8_t> good = AtlasFile();
  const int64_t embi = Body(good, "EMBI"), tgin = Body(good, "TGIN");
  const int64_t group = U32(good, tgin + 8);
  const int64_t pages = U32(good, group + 4);
  const auto past = static_cast<uint32_t>(good.size());
  struct Damage {
    const char* what;
    int64_t at;
    uint32_t value;
  } damages[] = {
      {"embedded image count", embi + 4, 0x10000000u},
      {"embedded image name", embi + 8, past},
      {"embedded image entry", embi + 12, past - 10},
      {"group count", tgin + 4, 0x40000000u},
      {"group record", tgin + 8, past - 8},
      {"group name", group, past + 100},
      {"page list", group + 4, past - 2},
      {"tileset list", group + 20, 0xFFFFFFF0u},
      {"page list count", pages, 0x3FFFFFFFu},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    ResetLoaderWorld();
    std::vector<uint8_t> file = good;
    Put(file, d.at, d.value);
    EXPECT_FALSE(Load(file));
    EXPECT_TRUE(g_bLoadFailed);
  }
  // Unsuppressed, the damage is the loader's one fatal report, naming the group record.
  ResetLoaderWorld();
  std::vector<uint8_t> file = good;
  Put(file, pages, 0x3FFFFFFFu);
  EXPECT_EXIT(
      {
        ReportToStderr();
        Load(file, false);
      },
      ::testing::ExitedWithCode(1), "Error on load\nTGIN at offset " + std::to_string(group));
}

}  // namespace
