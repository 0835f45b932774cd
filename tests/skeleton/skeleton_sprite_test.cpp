// Skeleton sprites without GL: unscrambling, the data-file payloads (whole and cut), the file pair, the
// atlas page textures as the recording provider hands them out, release, and the lists.
#include "skeleton/skeleton_sprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "datafile/sprites.h"
#include "skeleton/skeleton_clipping.h"
#include "skeleton/skeleton_json.h"
#include "skeleton/skeleton_scramble.h"
#include "skeleton_payload.h"
#include "skeleton_test_support.h"
#include "support/ds_map_keys.h"
#include "support/file_areas.h"
#include "support/recording_console.h"

namespace {

using datafile::SkeletonPayload;

SkeletonPayload HeroPayload(int version, int images) {
  SkeletonPayload p;
  p.version = version;
  p.json = FixtureText("hero.json");
  p.atlas = FixtureText("hero.atlas");
  for (int i = 0; i < images; ++i)
    p.images.push_back({static_cast<uint32_t>(64 + i), static_cast<uint32_t>(32 + i),
                        std::vector<uint8_t>(static_cast<size_t>(5 + i), static_cast<uint8_t>('a' + i))});
  return p;
}

// The atlas page lines of n pages, each with one region.
std::string PagesAtlas(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    const std::string id = std::to_string(i);
    text += "\np" + id + ".png\nsize: 8,8\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nr" + id +
            "\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n";
  }
  return text;
}

const char* kNoAttachmentsJson = R"({"bones":[{"name":"root"},{"name":"arm","parent":"root"}],
  "slots":[{"name":"empty","bone":"arm"},{"name":"full","bone":"root","attachment":"r0"}],
  "skins":{"default":{"full":{"r0":{"width":8,"height":8}}}},
  "animations":{"b":{},"a":{}}})";

class SkeletonSprite : public SkeletonTest {
 protected:
  void SetUp() override {
    SkeletonTest::SetUp();
    RecordingTextureProvider::Install(256, 256);
  }
  void TearDown() override {
    SkeletonSprite_FreePendingTextures();
    SkeletonTest::TearDown();
  }
};

TEST_F(SkeletonSprite, UnscramblingStartsFromTheSeedForEachRange) {
  unsigned char one[2] = {200, 17};
  CSkeletonSprite::SimpleDecode(one, 1);
  EXPECT_EQ(one[0], static_cast<unsigned char>(200 - kSkeletonScrambleSeed));
  EXPECT_EQ(one[1], 17);
  for (const int length : {0, -3}) {
    unsigned char untouched[2] = {200, 17};
    CSkeletonSprite::SimpleDecode(untouched, length);
    EXPECT_EQ(untouched[0], 200);
    EXPECT_EQ(untouched[1], 17);
  }
  // The key walks on: a run of equal bytes scrambles to different bytes and back.
  std::vector<unsigned char> text(40, 'x');
  SkeletonScramble(text.data(), 40);
  EXPECT_NE(text[1], text[0]);
  CSkeletonSprite::SimpleDecode(text.data(), 40);
  EXPECT_EQ(text, std::vector<unsigned char>(40, 'x'));
}

// Each version of a written payload: the texts unscramble in place back to what was written, the reader
// builds the skeleton, and the page takes the (first) image's size.
TEST_F(SkeletonSprite, WrittenPayloadsReadBack) {
  for (const int version : {0, 1, 2}) {
    SCOPED_TRACE(version);
    RecordingTextureProvider::calls.clear();
    const SkeletonPayload written = HeroPayload(version, 1);
    std::vector<uint8_t> body = datafile::SkeletonRecordBody(written);
    const size_t at = version == 2 ? 16 : 24;
    EXPECT_NE(std::string(body.begin() + static_cast<long>(at), body.begin() + static_cast<long>(at + 5)),
              written.json.substr(0, 5));
    std::unique_ptr<CSkeletonSprite> sprite = SkeletonFromBody(body);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->HasData()) << (sprite->m_pSkeletonJson->error ? sprite->m_pSkeletonJson->error : "");
    const auto* texts = reinterpret_cast<const char*>(body.data() + at);
    EXPECT_EQ(std::string(texts, written.json.size()), written.json);
    EXPECT_EQ(std::string(texts + written.json.size(), written.atlas.size()), written.atlas);
    ASSERT_EQ(RecordingTextureProvider::calls.size(), 1u);
    EXPECT_EQ(RecordingTextureProvider::calls[0].path, "hero.png");
    // Nothing stays pending once the atlas is read.
    EXPECT_EQ(g_NumSpineTextures, 0);
  }
}

TEST_F(SkeletonSprite, PendingImagesAreTheRecordsInOrder) {
  // A provider that keeps what it is handed, as the engine's would.
  static std::vector<std::string> images;
  static std::vector<std::pair<int, int>> sizes;
  images.clear();
  sizes.clear();
  static const spPageTextureProvider kKeep = {
      [](spAtlasPage* page, const char*) {
        const int32_t i = g_CurrSpineTexture;
        images.emplace_back(reinterpret_cast<const char*>(g_pSpineTextureData[i]), g_SpineTextureSize[i]);
        sizes.emplace_back(g_SpineTextureWidth[i], g_SpineTextureHeight[i]);
        page->width = g_SpineTextureWidth[i];
        page->height = g_SpineTextureHeight[i];
        if (g_CurrSpineTexture < g_NumSpineTextures - 1) ++g_CurrSpineTexture;
      },
      [](spAtlasPage*) {}};
  spSetPageTextureProvider(&kKeep);
  SkeletonPayload p = HeroPayload(2, 2);
  p.atlas = PagesAtlas(3);
  p.json = R"({"bones":[{"name":"root"}]})";
  std::vector<uint8_t> body = datafile::SkeletonRecordBody(p);
  std::unique_ptr<CSkeletonSprite> sprite = SkeletonFromBody(body);
  ASSERT_TRUE(sprite->HasData());
  EXPECT_EQ(images, (std::vector<std::string>{"aaaaa", "bbbbbb", "bbbbbb"}));
  EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{64, 32}, {65, 33}, {65, 33}}));
  EXPECT_EQ(sprite->GetNumAtlasTextures(), 3);
}

// The bytes present bound every text and image: a payload cut anywhere leaves the sprite without data
// and makes no texture.
TEST_F(SkeletonSprite, CutPayloadsHaveNoData) {
  for (const int version : {1, 2}) {
    const SkeletonPayload p = HeroPayload(version, version == 2 ? 2 : 1);
    const std::vector<uint8_t> whole = datafile::SkeletonRecordBody(p);
    const size_t textsEnd = (version == 2 ? 16 : 24) + p.json.size() + p.atlas.size();
    for (const size_t cut : {size_t{1}, whole.size() - textsEnd + 1, size_t{3}, size_t{12}}) {
      SCOPED_TRACE(std::to_string(version) + " cut " + std::to_string(cut));
      RecordingTextureProvider::calls.clear();
      std::vector<uint8_t> body(whole.begin(), whole.end() - static_cast<long>(cut));
      std::unique_ptr<CSkeletonSprite> sprite = SkeletonFromBody(body);
      ASSERT_NE(sprite, nullptr);
      EXPECT_FALSE(sprite->HasData());
      EXPECT_TRUE(RecordingTextureProvider::calls.empty());
    }
  }
  // A record count that promises more records than there are bytes for.
  SkeletonPayload p = HeroPayload(2, 1);
  std::vector<uint8_t> body = datafile::SkeletonRecordBody(p);
  body[12] = 200;
  EXPECT_FALSE(SkeletonFromBody(body)->HasData());
}

// The reader gets exactly the JSON range: an unclosed text fails there and never reads the atlas or the
// image bytes behind it (the sanitizer sees any read past the exact-size payload).
TEST_F(SkeletonSprite, UnclosedJsonFailsWithinItsRange) {
  SkeletonPayload p = HeroPayload(2, 1);
  p.json = R"({"bones":[{"name":"root"}])";
  p.images[0].bytes = {'}'};
  std::vector<uint8_t> body = datafile::SkeletonRecordBody(p);
  std::unique_ptr<CSkeletonSprite> sprite = SkeletonFromBody(body);
  EXPECT_FALSE(sprite->HasData());
  EXPECT_EQ(sprite->m_pSkeletonData, nullptr);
  ASSERT_NE(sprite->m_pSkeletonJson, nullptr);
  EXPECT_NE(sprite->m_pSkeletonJson->error, nullptr);
}

TEST_F(SkeletonSprite, MalformedAtlasLeavesNoAtlasAndNoData) {
  SkeletonPayload p = HeroPayload(2, 1);
  p.atlas = "\npage.png\nnot a header line\n";
  std::vector<uint8_t> body = datafile::SkeletonRecordBody(p);
  std::unique_ptr<CSkeletonSprite> sprite = SkeletonFromBody(body);
  EXPECT_EQ(sprite->m_pAtlas, nullptr);
  EXPECT_FALSE(sprite->HasData());
  EXPECT_EQ(sprite->GetNumAtlasTextures(), 0);
  EXPECT_EQ(sprite->GetAtlasTextureID(0), -1);
}

TEST_F(SkeletonSprite, AtlasTextureIdsWrapToTheFirstPage) {
  SkeletonPayload p = HeroPayload(2, 1);
  p.atlas = PagesAtlas(2);
  p.json = kNoAttachmentsJson;
  std::vector<uint8_t> body = datafile::SkeletonRecordBody(p);
  std::unique_ptr<CSkeletonSprite> sprite = SkeletonFromBody(body);
  ASSERT_TRUE(sprite->HasData());
  EXPECT_EQ(sprite->GetNumAtlasTextures(), 2);
  EXPECT_EQ(sprite->GetAtlasTextureID(0), 1);
  EXPECT_EQ(sprite->GetAtlasTextureID(1), 2);
  EXPECT_EQ(sprite->GetAtlasTextureID(5), 1);
  EXPECT_EQ(sprite->GetAtlasTextureID(-1), 1);
  // An atlas text without pages.
  p.atlas = "";
  body = datafile::SkeletonRecordBody(p);
  sprite = SkeletonFromBody(body);
  EXPECT_EQ(sprite->GetAtlasTextureID(0), -1);
  EXPECT_EQ(CSkeletonSprite().GetAtlasTextureID(0), -1);
}

// Release disposes the pages with the freeing flag set (and only then); the flag is clear afterwards.
TEST_F(SkeletonSprite, ReleaseDisposesPagesWhileFreeing) {
  static std::vector<bool> flags;
  flags.clear();
  static const spPageTextureProvider kFlags = {
      [](spAtlasPage* page, const char*) { page->rendererObject = 7; },
      [](spAtlasPage*) { flags.push_back(g_bFreeingSpineSprite); }};
  spSetPageTextureProvider(&kFlags);
  SkeletonPayload p = HeroPayload(2, 1);
  p.atlas = PagesAtlas(2);
  p.json = kNoAttachmentsJson;
  std::vector<uint8_t> body = datafile::SkeletonRecordBody(p);
  auto sprite = SkeletonFromBody(body);
  ASSERT_TRUE(sprite->HasData());
  sprite->m_pClipper = spSkeletonClipping_create();
  EXPECT_TRUE(flags.empty());
  sprite.reset();
  EXPECT_EQ(flags, (std::vector<bool>{true, true}));
  EXPECT_FALSE(g_bFreeingSpineSprite);
  // An atlas abandoned while it is read disposes its pages without the flag.
  p.atlas = PagesAtlas(1) + "\nbroken.png\nnot a header line\n";
  body = datafile::SkeletonRecordBody(p);
  flags.clear();
  sprite = SkeletonFromBody(body);
  EXPECT_EQ(sprite->m_pAtlas, nullptr);
  EXPECT_EQ(flags, (std::vector<bool>{false}));
}

class SkeletonFilePair : public SkeletonSprite {
 protected:
  FileAreas areas;
  ConsoleRecording consoles;
};

// "dir/a.b.json" names "dir/a.b.atlas" and "dir/a.b.json"; each comes from the save area when it is there
// (the bundle's JSON here is broken), else from the bundle; pages read their files from the directory.
TEST_F(SkeletonFilePair, PathNamesBothFilesEachFromTheSaveAreaFirst) {
  areas.WriteBundle("dir/a.b.atlas", FixtureText("hero.atlas"));
  areas.WriteBundle("dir/a.b.json", "{ broken");
  areas.WriteSave("dir/a.b.json", FixtureText("hero.json"));
  CSkeletonSprite sprite("dir/a.b.json");
  EXPECT_TRUE(sprite.HasData());
  ASSERT_EQ(RecordingTextureProvider::calls.size(), 1u);
  EXPECT_EQ(RecordingTextureProvider::calls[0].path, "dir/hero.png");
  EXPECT_EQ(consoles.debug.All(),
            "First region name: body, x: 0, y: 0\nFirst page name: hero.png, size: 256, 256\n"
            "Default skin name: default\n");
}

TEST_F(SkeletonFilePair, LoadFromFileReportsWhatIsMissing) {
  struct Case {
    const char* atlas;  // null: no file
    const char* json;
    bool read;
    const char* printed;
  } cases[] = {
      {"\npage.png\nsize: 4,4\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n",
       R"({"bones":[{"name":"root"}]})", true,
       "First region name: (none), x: 0, y: 0\nFirst page name: page.png, size: 256, 256\n"
       "Default skin name: (none)\n"},
      {"", R"({"bones":[{"name":"root"}]})", true,
       "First region name: (none), x: 0, y: 0\nFirst page name: (none), size: 0, 0\nDefault skin name: "
       "(none)\n"},
      {"\npage.png\nnot a header line\n", "{}", false,
       "First region name: (none), x: 0, y: 0\nFirst page name: (none), size: 0, 0\nError: (none)\n"},
      {"", R"({"bones":[{"name":"root","parent":"nobody"}]})", false, nullptr},
      {nullptr, "{}", false, "missing"},
      {"", nullptr, false, "missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atlas != nullptr ? c.atlas : "no atlas");
    const std::string dir = areas.bundle() + "pair/";
    std::remove((dir + "x.atlas").c_str());
    std::remove((dir + "x.json").c_str());
    if (c.atlas != nullptr) areas.WriteBundle("pair/x.atlas", c.atlas);
    if (c.json != nullptr) areas.WriteBundle("pair/x.json", c.json);
    consoles.debug.messages.clear();
    CSkeletonSprite sprite;
    EXPECT_EQ(sprite.LoadFromFile("x", "pair/"), c.read);
    if (c.printed != nullptr && std::string(c.printed) == "missing") {
      // Only the file layer's reason: nothing is read, and the text that was there is released.
      EXPECT_EQ(consoles.debug.All().find("First region"), std::string::npos);
    } else if (c.printed != nullptr) {
      EXPECT_EQ(consoles.debug.All(), c.printed);
    } else {
      ASSERT_EQ(consoles.debug.messages.size(), 3u);
      EXPECT_EQ(consoles.debug.messages[2].rfind("Error: ", 0), 0u);
      EXPECT_NE(consoles.debug.messages[2], "Error: (none)\n");
    }
  }
}

// A path without a separator after its first character names files in the working directory.
TEST_F(SkeletonFilePair, PathWithoutSeparatorHasAnEmptyDirectory) {
  areas.WriteBundle("solo.atlas", FixtureText("hero.atlas"));
  areas.WriteBundle("solo.json", FixtureText("hero.json"));
  CSkeletonSprite sprite("solo.json");
  EXPECT_TRUE(sprite.HasData());
  ASSERT_EQ(RecordingTextureProvider::calls.size(), 1u);
  EXPECT_EQ(RecordingTextureProvider::calls[0].path, "hero.png");
}

class SkeletonLists : public SkeletonSprite {
 protected:
  void SetUp() override {
    SkeletonSprite::SetUp();
    SkeletonPayload p = HeroPayload(2, 1);
    p.atlas = PagesAtlas(1);
    p.json = kNoAttachmentsJson;
    body = datafile::SkeletonRecordBody(p);
    sprite = SkeletonFromBody(body);
    ASSERT_TRUE(sprite->HasData());
  }
  void TearDown() override {
    sprite.reset();
    FreeAllDataStructures();
    SkeletonSprite::TearDown();
  }
  static std::vector<std::string> Texts(const CDS_List& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.Size(); ++i) texts.push_back(QJGetString(list.GetValue(i), 0));
    return texts;
  }
  std::vector<uint8_t> body;
  std::unique_ptr<CSkeletonSprite> sprite;
};

TEST_F(SkeletonLists, NamesInDataOrder) {
  using Names = std::vector<std::string>;
  CDS_List list;
  sprite->GetAnimationList(&list);
  EXPECT_EQ(Texts(list), (Names{"b", "a"}));
  list.Clear();
  sprite->GetSkinList(&list);
  EXPECT_EQ(Texts(list), (Names{"default"}));
  list.Clear();
  sprite->GetBoneList(&list);
  EXPECT_EQ(Texts(list), (Names{"root", "arm"}));
  list.Clear();
  sprite->GetSlotList(&list);
  EXPECT_EQ(Texts(list), (Names{"empty", "full"}));
  // Appends to what the list holds.
  sprite->GetSlotList(&list);
  EXPECT_EQ(list.Size(), 4);
}

TEST_F(SkeletonLists, SlotDataMapsPerSlot) {
  CDS_List list;
  sprite->GetSlotData(&list);
  ASSERT_EQ(list.Size(), 2);
  const int empty = static_cast<int>(list.GetValue(0)->val), full = static_cast<int>(list.GetValue(1)->val);
  EXPECT_EQ(MapValueText(empty, "name"), "empty");
  EXPECT_EQ(MapValueText(empty, "bone"), "arm");
  EXPECT_EQ(MapValueText(empty, "attachment"), "(none)");
  EXPECT_EQ(MapValueText(full, "name"), "full");
  EXPECT_EQ(MapValueText(full, "bone"), "root");
  EXPECT_EQ(MapValueText(full, "attachment"), "r0");
}

TEST_F(SkeletonLists, NothingWithoutListOrData) {
  sprite->GetAnimationList(nullptr);
  sprite->GetSkinList(nullptr);
  sprite->GetBoneList(nullptr);
  sprite->GetSlotList(nullptr);
  sprite->GetSlotData(nullptr);
  CSkeletonSprite empty;
  CDS_List list;
  empty.GetAnimationList(&list);
  empty.GetSkinList(&list);
  empty.GetBoneList(&list);
  empty.GetSlotList(&list);
  empty.GetSlotData(&list);
  EXPECT_EQ(list.Size(), 0);
}

}  // namespace
