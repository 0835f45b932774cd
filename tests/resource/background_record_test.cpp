// The backgrounds chunk read through the chunk walk from files made by the data-file writer: the record with
// and without tile-set data in both generations, empty slots and names, and damaged chunks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "datafile/backgrounds.h"
#include "resource/background.h"
#include "resource/background_functions.h"
#include "runner/load/chunk_iterator.h"
#include "runner/load_fixture.h"
#include "support/builtin_call.h"
#include "support/twin_deletion.h"

using namespace datafile;

namespace {

class BackgroundRecord : public LoaderTest {
 protected:
  void TearDown() override {
    Background_Init();
    LoaderTest::TearDown();
  }
};

// Where the BGND chunk's body starts and how long it is.
struct ChunkSpan {
  int64_t body = 0, size = 0;
};
ChunkSpan FindChunk(const std::vector<uint8_t>& file, const char (&tag)[5]) {
  ChunkIterator walk(file.data(), static_cast<int64_t>(file.size()));
  ChunkInfo c;
  while (walk.Next(&c))
    if (c.tag == ChunkTag(tag)) return {c.body, c.size};
  return {};
}

BackgroundDesc TileSet() {
  BackgroundDesc b;
  b.name = "ts_ground";
  b.transparent = true;
  b.preload = true;
  b.entry = 1;
  b.tilesetVersion = 2;
  b.tileWidth = 8;
  b.tileHeight = 6;
  b.borderX = 2;
  b.borderY = 1;
  b.columns = 3;
  b.framesPerTile = 2;
  b.tileCount = 3;
  b.frameTime = 0x123456789ALL;
  b.tileIds = {0, 0, 1, 2, 3, 4};
  return b;
}

// A header of the newer generation or not, the page entries, then the backgrounds (the last chunk); where
// the file holds offsets goes to `offsets` when given.
std::vector<uint8_t> File(const std::vector<std::optional<BackgroundDesc>>& backgrounds, bool newer,
                          std::vector<uint32_t>* offsets = nullptr) {
  Writer w;
  HeaderDesc h = Header(15);
  h.generation = newer ? 2 : 1;
  WriteHeader(w, h);
  std::vector<Handle> entries;
  WriteTexturePages(w, {{0, 0, 16, 8, 0, 0, 16, 8, 16, 8, 0}, {0, 8, 10, 6, 1, 2, 10, 6, 30, 20, 0}}, &entries);
  WriteBackgrounds(w, backgrounds, newer, &entries);
  std::vector<uint8_t> file = w.Finish();
  if (offsets != nullptr) *offsets = w.OffsetPositions();
  return file;
}

TEST_F(BackgroundRecord, NewerTileSetRecordsReadEveryField) {
  BackgroundDesc sky{.name = "bg_sky", .smooth = true, .entry = 0, .tilesetVersion = 1};
  const std::vector<uint8_t> file = File({sky, std::nullopt, TileSet()}, true);
  ASSERT_TRUE(Load(file));
  ASSERT_EQ(Background_Number(), 3);

  const CBackground* s = Background_Data(0);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->m_pName, "bg_sky");
  EXPECT_EQ(s->m_width, 16);
  EXPECT_EQ(s->m_height, 8);
  EXPECT_TRUE(s->Smooth());
  EXPECT_FALSE(s->GetTransparent() || s->GetPreload());
  // Tile-set version 1: no tile-set fields.
  EXPECT_EQ(s->m_tileWidth, 0);
  EXPECT_EQ(s->m_tileCount, 0);
  EXPECT_EQ(s->m_pTileIds, nullptr);

  // An offset of 0: an empty slot without a name.
  EXPECT_FALSE(Background_Exists(1));
  EXPECT_EQ(g_Backgrounds.names[1], nullptr);
  EXPECT_STREQ(Background_Name(1), "<undefined>");

  const CBackground* t = Background_Data(2);
  ASSERT_NE(t, nullptr);
  // The size is the entry's untrimmed size; the entry is the file's own.
  EXPECT_EQ(t->m_width, 30);
  EXPECT_EQ(t->m_height, 20);
  ASSERT_NE(t->m_pTPE, nullptr);
  EXPECT_FALSE(t->m_localTPE);
  EXPECT_EQ(t->m_pTPE->XOffset, 1);
  EXPECT_TRUE(t->GetTransparent() && t->GetPreload());
  EXPECT_EQ(t->m_tileWidth, 8);
  EXPECT_EQ(t->m_tileHeight, 6);
  EXPECT_EQ(t->m_borderX, 2);
  EXPECT_EQ(t->m_borderY, 1);
  EXPECT_EQ(t->m_tileColumns, 3);
  EXPECT_EQ(t->m_framesPerTile, 2);
  EXPECT_EQ(t->m_tileCount, 3);
  EXPECT_EQ(t->m_frameTime, 0x123456789ALL);
  // The ids at 64 into the record, inside the file image.
  const int64_t record = ImageRead<uint32_t>(g_pWADBaseAddress, FindChunk(file, "BGND").body + 12);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(t->m_pTileIds), g_pWADBaseAddress + record + 64);
  EXPECT_TRUE(std::equal(t->m_pTileIds, t->m_pTileIds + 6, std::vector<int32_t>{0, 0, 1, 2, 3, 4}.begin()));
  // The name is the table's own copy.
  EXPECT_EQ(t->m_pName, g_Backgrounds.names[2]);
  EXPECT_STREQ(Background_Name(2), "ts_ground");
}

TEST_F(BackgroundRecord, OlderFilesAndRecordsWithoutEntriesHaveNoTileSetNorSize) {
  BackgroundDesc bare{.name = "bg_bare"};
  ASSERT_TRUE(Load(File({TileSet(), bare}, false)));
  const CBackground* t = Background_Data(0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->m_width, 30);
  for (const int64_t field : {int64_t{t->m_tileWidth}, int64_t{t->m_tileHeight}, int64_t{t->m_borderX},
                              int64_t{t->m_borderY}, int64_t{t->m_tileColumns}, int64_t{t->m_framesPerTile},
                              int64_t{t->m_tileCount}, t->m_frameTime})
    EXPECT_EQ(field, 0);
  EXPECT_EQ(t->m_pTileIds, nullptr);
  const CBackground* b = Background_Data(1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->m_pTPE, nullptr);
  EXPECT_EQ(b->m_width, 0);
  EXPECT_EQ(b->m_height, 0);
}

TEST_F(BackgroundRecord, FindIsExactSkipsEmptySlotsAndGivesTheLowerOfTwo) {
  BackgroundDesc a{.name = "bg_Sky"}, b{.name = "bg_sky"}, c{.name = "bg_sky"};
  ASSERT_TRUE(Load(File({a, std::nullopt, b, c}, true)));
  EXPECT_EQ(Background_Find("bg_Sky"), 0);
  EXPECT_EQ(Background_Find("bg_sky"), 2);
  EXPECT_EQ(Background_Find("BG_SKY"), -1);
  EXPECT_EQ(Background_Find("<undefined>"), -1);
  EXPECT_EQ(Background_Find(nullptr), -1);
  ASSERT_TRUE(Background_Delete(2));
  EXPECT_EQ(Background_Find("bg_sky"), 3);
}

// A two-record file whose BGND chunk is the last: every cut of the chunk (sizes made to agree) is a load
// error, as is every offset pushed past the file and a tile-id table reaching past it.
class BackgroundDamage : public BackgroundRecord {
 protected:
  void SetUp() override {
    BackgroundRecord::SetUp();
    BackgroundDesc sky{.name = "bg_sky", .entry = 0, .tilesetVersion = 1};
    good = File({sky, TileSet()}, true, &offsets);
    span = FindChunk(good, "BGND");
    ASSERT_GT(span.body, 0);
    ASSERT_EQ(static_cast<size_t>(span.body + span.size), good.size());
  }
  static void Put(std::vector<uint8_t>& f, int64_t at, uint32_t v) {
    std::memcpy(&f[static_cast<size_t>(at)], &v, 4);
  }
  // The file cut to `length` bytes of the chunk's body, the container and chunk sizes made to agree.
  std::vector<uint8_t> Cut(int64_t length) const {
    std::vector<uint8_t> cut(good.begin(), good.begin() + span.body + length);
    Put(cut, 4, static_cast<uint32_t>(cut.size() - 8));
    Put(cut, span.body - 4, static_cast<uint32_t>(length));
    return cut;
  }
  std::vector<uint8_t> good;
  std::vector<uint32_t> offsets;
  ChunkSpan span;
};

TEST_F(BackgroundDamage, EveryCutIsALoadError) {
  ASSERT_TRUE(Load(good));
  // (A chunk of size 0 is no chunk.)
  for (int64_t length = 1; length < span.size; ++length) {
    SCOPED_TRACE(length);
    ResetLoaderWorld();
    EXPECT_FALSE(Load(Cut(length)));
    EXPECT_TRUE(g_bLoadFailed);
  }
}

TEST_F(BackgroundDamage, EveryOffsetOfTheChunkPushedPastTheFileIsALoadError) {
  const int64_t first = ImageRead<uint32_t>(good.data(), span.body + 4);
  const int64_t second = ImageRead<uint32_t>(good.data(), span.body + 8);
  std::vector<int64_t> places = {first + 16, second + 16};  // the page entries, filled in after placement
  for (const uint32_t at : offsets)
    if (at >= span.body) places.push_back(at);
  ASSERT_GE(places.size(), 6u);  // two slots, two names, two entries
  for (const int64_t at : places)
    for (const uint32_t value : {static_cast<uint32_t>(good.size()), 0xFFFFFFF0u}) {
      SCOPED_TRACE(testing::Message() << "offset at " << at << " = " << value);
      ResetLoaderWorld();
      std::vector<uint8_t> bad = good;
      Put(bad, at, value);
      EXPECT_FALSE(Load(bad));
      EXPECT_TRUE(g_bLoadFailed);
    }
}

TEST_F(BackgroundDamage, OddEntriesAndLongTileTablesAreLoadErrors) {
  const int64_t first = ImageRead<uint32_t>(good.data(), span.body + 4);
  const int64_t second = ImageRead<uint32_t>(good.data(), span.body + 8);
  const auto end = static_cast<uint32_t>(good.size());
  struct Case {
    const char* what;
    int64_t at;
    uint32_t value;
  } cases[] = {
      {"page entry at the end", second + 16, end - 20},
      {"odd page entry", first + 16, static_cast<uint32_t>(ImageRead<uint32_t>(good.data(), first + 16) + 1)},
      {"tile count", second + 48, 4},
      {"frames per tile", second + 44, 0x40000000},
      {"negative tile count", second + 48, 0xFFFFFFFF},
      {"slot count", span.body, 3},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetLoaderWorld();
    std::vector<uint8_t> bad = good;
    Put(bad, c.at, c.value);
    EXPECT_FALSE(Load(bad));
    EXPECT_TRUE(g_bLoadFailed);
  }
}

TEST_F(BackgroundDamage, TheLoadErrorNamesTheChunkAndTheBadField) {
  const int64_t second = ImageRead<uint32_t>(good.data(), span.body + 8);
  std::vector<uint8_t> bad = good;
  Put(bad, second + 48, 4);  // one id more than the chunk holds
  EXPECT_DEATH(
      {
        ReportToStderr();
        ResetLoaderWorld();
        Load(bad, false);
      },
      "Error on load\nBGND at offset " + std::to_string(second + 44) + "\n");
  bad = good;
  Put(bad, span.body + 4, static_cast<uint32_t>(good.size()));
  EXPECT_DEATH(
      {
        ReportToStderr();
        ResetLoaderWorld();
        Load(bad, false);
      },
      "Error on load\nBGND at offset " + std::to_string(span.body + 4) + "\n");
}

TEST_F(BackgroundRecord, BackgroundsOfOneNameAreDeletedInAnyOrder) {
  BackgroundDesc twin{.name = "bg_twin"}, other{.name = "bg_other"};
  const std::vector<uint8_t> file = File({twin, twin, other, twin}, true);
  ExpectTwinsDeletedInAnyOrder(
      BuiltinTwinTable(
          [&] {
            ResetLoaderWorld();
            ASSERT_TRUE(Load(file));
          },
          "background_delete", g_BackgroundFunctionRows, BACKGROUND_FUNCTION_COUNT, Background_Find),
      "bg_twin", {0, 1, 3}, "bg_other", 2);
}

}  // namespace
