// The sprites chunk read through the chunk walk from files made by the data-file writer: both record forms,
// the frame list with its entries and packed masks, skeleton records, and damaged records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/spine_error.h"
#include "datafile/sprites.h"
#include "resource/sprite.h"
#include "resource/sprite_functions.h"
#include "runner/load/chunk_iterator.h"
#include "runner/load_fixture.h"
#include "skeleton/skeleton_instance.h"
#include "support/builtin_call.h"
#include "support/recording_console.h"

using namespace datafile;

namespace {

class SpriteRecord : public LoaderTest {
 protected:
  void TearDown() override {
    Sprite_Init();
    LoaderTest::TearDown();
  }

  // A header of the newer generation or not, the sprites, and three page entries after them.
  static std::vector<uint8_t> File(const std::vector<std::optional<SpriteDesc>>& sprites, bool newer) {
    Writer w;
    HeaderDesc h = Header(15);
    h.generation = newer ? 2 : 1;
    WriteHeader(w, h);
    std::vector<Handle> entries;
    WriteSprites(w, sprites, newer, &entries);
    WriteTexturePages(w, {{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}, {4, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0},
                          {0, 4, 2, 3, 1, 0, 2, 3, 4, 4, 0}},
                      &entries);
    return w.Finish();
  }

  // The image offset of the n-th TPAG entry of the loaded file.
  static const QJTPageEntry* PageEntry(int n) {
    ChunkIterator walk(g_pWADBaseAddress, g_nWADSize);
    ChunkInfo c;
    while (walk.Next(&c))
      if (c.tag == ChunkTag("TPAG"))
        return reinterpret_cast<const QJTPageEntry*>(
            g_pWADBaseAddress + ImageRead<uint32_t>(g_pWADBaseAddress, c.body + 4 + 4 * n));
    return nullptr;
  }
};

SpriteDesc Plain() {
  SpriteDesc s;
  s.name = "spr_ship";
  s.width = 12;
  s.height = 10;
  s.left = 1;
  s.right = 11;
  s.bottom = 9;
  s.top = 2;
  s.transparent = true;
  s.smooth = true;
  s.preload = true;
  s.bboxMode = 2;
  s.collisionKind = 1;
  s.xOrigin = 6;
  s.yOrigin = 5;
  s.frames = {0, -1, 2};
  return s;
}

TEST_F(SpriteRecord, PlainFormReadsEveryFieldAndKeepsSlots) {
  SpriteDesc second = Plain();
  second.name = "spr_rock";
  second.collisionKind = 2;
  second.frames = {1};
  second.masks = {std::vector<uint8_t>(20, 0xF0)};  // 10 rows of 2 bytes: one mask per frame
  ASSERT_TRUE(Load(File({Plain(), std::nullopt, second}, false)));

  ASSERT_EQ(Sprite_Number(), 3);
  EXPECT_FALSE(Sprite_Exists(1));
  EXPECT_STREQ(Sprite_Name(1), "<undefined>");
  EXPECT_EQ(Sprite_Find("spr_rock"), 2);

  const CSprite* s = Sprite_Data(0);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->m_pName, "spr_ship");
  EXPECT_EQ(s->m_index, 0);
  EXPECT_EQ(s->m_type, SPRITE_TYPE_BITMAP);
  EXPECT_EQ(s->m_width, 12);
  EXPECT_EQ(s->m_height, 10);
  // The record's box order is left, right, bottom, top.
  EXPECT_EQ(s->m_bboxLeft, 1);
  EXPECT_EQ(s->m_bboxRight, 11);
  EXPECT_EQ(s->m_bboxBottom, 9);
  EXPECT_EQ(s->m_bboxTop, 2);
  EXPECT_TRUE(s->m_transparent && s->m_smooth && s->m_preload);
  EXPECT_EQ(s->m_bboxMode, 2);
  EXPECT_TRUE(s->m_preciseCollision);
  EXPECT_FALSE(s->m_rotatedRectangle);
  EXPECT_EQ(s->m_xOrigin, 6);
  EXPECT_EQ(s->m_yOrigin, 5);
  EXPECT_EQ(s->m_cullRadius, 8);  // corner (12, 10) from (6, 5): sqrt(61) rounded up
  // An entry offset of 0 leaves its frame without an entry; later frames keep their positions.
  ASSERT_EQ(s->m_numb, 3);
  ASSERT_EQ(s->m_ppTPE.size(), 3u);
  EXPECT_EQ(s->m_ppTPE[0], PageEntry(0));
  EXPECT_EQ(s->m_ppTPE[1], nullptr);
  EXPECT_EQ(s->m_ppTPE[2], PageEntry(2));
  EXPECT_EQ(s->m_ppTPE[2]->XOffset, 1);
  EXPECT_EQ(s->m_pMaskBase, nullptr);
  EXPECT_EQ(s->m_numDataMasks, 0);

  const CSprite* r = Sprite_Data(2);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->m_index, 2);
  EXPECT_FALSE(r->m_preciseCollision);
  EXPECT_TRUE(r->m_rotatedRectangle);
  EXPECT_EQ(r->m_ppTPE[0], PageEntry(1));
  EXPECT_EQ(r->m_numDataMasks, 1);
  EXPECT_TRUE(r->m_sepMasks);
  ASSERT_NE(r->m_pMaskBase, nullptr);
  EXPECT_EQ(r->m_pMaskBase[0], 0xF0);
  EXPECT_EQ(r->m_pMaskBase[19], 0xF0);
}

TEST_F(SpriteRecord, ExtendedNewerFormReadsSpeedAndTheCountWord) {
  SpriteDesc s = Plain();
  s.extended = true;
  s.playbackSpeed = 12.5f;
  s.playbackSpeedType = 1;
  s.frames = {2, 0};
  s.masks = {std::vector<uint8_t>(20, 1)};  // one mask for two frames: shared
  SpriteDesc countWord = Plain();
  countWord.name = "spr_counted";
  countWord.countWord = true;
  ASSERT_TRUE(Load(File({s, countWord}, true)));

  const CSprite* e = Sprite_Data(0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_type, SPRITE_TYPE_BITMAP);
  EXPECT_FLOAT_EQ(e->m_playbackSpeed, 12.5f);
  EXPECT_EQ(e->m_playbackSpeedType, 1);
  ASSERT_EQ(e->m_numb, 2);
  EXPECT_EQ(e->m_ppTPE[0], PageEntry(2));
  EXPECT_EQ(e->m_ppTPE[1], PageEntry(0));
  EXPECT_EQ(e->m_numDataMasks, 1);
  EXPECT_FALSE(e->m_sepMasks);
  EXPECT_EQ(e->m_cullRadius, 8);

  const CSprite* c = Sprite_Data(1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->m_numb, 3);
  EXPECT_FLOAT_EQ(c->m_playbackSpeed, 30.0f);  // the plain form carries no speed
  EXPECT_EQ(c->m_ppTPE[2], PageEntry(2));
}

TEST_F(SpriteRecord, PackedMasksAreUnpackedOneBytePerPixel) {
  SpriteDesc s = Plain();
  s.width = 10;
  s.height = 3;
  s.frames = {0, 1, 2, 0};
  // Two bytes a row, the most significant bit leftmost; the low six bits of each second byte are padding.
  s.masks = {{0x80, 0x7F, 0x00, 0x80, 0xFF, 0xC0}};
  ASSERT_TRUE(Load(File({s}, true)));
  CSprite* sprite = Sprite_Data(0);
  ASSERT_NE(sprite, nullptr);
  EXPECT_FALSE(sprite->MasksPresent());  // packed until the first precise test
  sprite->UnpackWADMask();
  ASSERT_EQ(sprite->m_masks.size(), 1u);  // four frames share the one mask
  EXPECT_FALSE(sprite->m_sepMasks);
  const std::vector<uint8_t> expected = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1,  //
                                         0, 0, 0, 0, 0, 0, 0, 0, 1, 0,  //
                                         1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(sprite->m_masks[0], expected);
  // Frame 3 samples the shared mask: unplaced, unscaled, the origin (6, 5) puts mask pixel (0, 0) at (-6, -5).
  const SpritePlacement at{3, 6.0f, 5.0f, 1.0f, 1.0f, 0.0f, 0, 0, 9, 2};
  EXPECT_TRUE(sprite->PreciseCollisionPoint(at, 0, 0));
  EXPECT_FALSE(sprite->PreciseCollisionPoint(at, 1, 0));
  EXPECT_TRUE(sprite->PreciseCollisionPoint(at, 8, 1));
  // Unpacked once: present masks are never replaced.
  CSprite* writable = Sprite_Data(0);
  writable->m_masks[0][1] = 1;
  writable->UnpackWADMask();
  EXPECT_EQ(writable->m_masks[0][1], 1);
}

TEST_F(SpriteRecord, BoundingRadiusRoundsEachCornerUp) {
  struct Case {
    int w, h, xo, yo, radius;
  } cases[] = {{1, 1, 0, 0, 2},          {32, 32, 16, 16, 23}, {10, 0, 0, 0, 10}, {4, 3, -4, 0, 9}, {0, 0, 0, 0, 0},
               // sizes and origins from a file past the integer range: the radius is held at its end
               {INT32_MAX, INT32_MAX, INT32_MIN, 0, INT32_MAX}, {2000000000, 2000000000, 0, 0, INT32_MAX}};
  for (const Case& c : cases) EXPECT_EQ(CSprite::BoundingRadius(c.w, c.h, c.xo, c.yo), c.radius) << c.w << "x" << c.h;
}

TEST_F(SpriteRecord, SkeletonRecordWithoutDataReportsTheSpineError) {
  for (const int version : {1, 2, 3}) {
    SCOPED_TRACE(version);
    SpriteDesc s = Plain();
    s.name = "spr_hero";
    s.extended = true;
    s.kind = SPRITE_TYPE_SKELETON;
    s.body = {version, 0, 0, 0, 0, 0};
    std::snprintf(g_pLastSpineError, SPINE_ERROR_SIZE, "no atlas");
    ConsoleRecording consoles;
    ASSERT_TRUE(Load(File({s}, true)));
    const CSprite* k = Sprite_Data(0);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->m_type, SPRITE_TYPE_SKELETON);
    EXPECT_EQ(k->m_numb, 2147483647);
    ASSERT_NE(k->m_pSkeletonSprite, nullptr);
    EXPECT_FALSE(k->m_pSkeletonSprite->HasData());
    const std::string bar(77, '!');
    const std::string message = "Spine Error Detected: spr_hero - no atlas\n";
    EXPECT_EQ(consoles.release.All(), bar + "\n" + bar + "\n" + message + bar + "\n" + bar + "\n");
    EXPECT_STREQ(g_pLastSpineError, message.c_str());
    Sprite_Init();
  }
}

// Written payloads of each version build the skeleton; lengths that run past the chunk leave the sprite
// without data and report it, like any other skeleton without data.
TEST_F(SpriteRecord, SkeletonPayloadsAreReadWithinTheChunk) {
  for (const int version : {1, 2}) {
    SCOPED_TRACE(version);
    SpriteDesc s = Plain();
    s.extended = true;
    s.kind = SPRITE_TYPE_SKELETON;
    s.skeleton =
        SkeletonPayload{version,
                        R"({"bones":[{"name":"root"}]})",
                        "\npage.png\nsize: 4,4\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n",
                        {{4, 4, {1, 2, 3}}}};
    SpriteDesc cut = s;
    cut.name = "spr_cut";
    cut.skeleton.reset();
    cut.body = {version, 1 << 20, 4, 3, 4, 4};
    ConsoleRecording consoles;
    ASSERT_TRUE(Load(File({s, cut}, true)));
    EXPECT_TRUE(Sprite_Data(0)->m_pSkeletonSprite->HasData());
    EXPECT_EQ(Sprite_Data(0)->m_pSkeletonSprite->GetNumAtlasTextures(), 1);
    EXPECT_FALSE(Sprite_Data(1)->m_pSkeletonSprite->HasData());
    EXPECT_NE(consoles.release.All().find("Spine Error Detected: spr_cut - "), std::string::npos);
    EXPECT_EQ(consoles.release.All().find("spr_ship"), std::string::npos);
    Sprite_Init();
  }
}

// Damage to a loaded sprites chunk: every case is the loader's one load error.
TEST_F(SpriteRecord, DamagedRecordsAreLoadErrors) {
  SpriteDesc s = Plain();
  s.masks = {std::vector<uint8_t>(20, 0xFF)};
  const std::vector<uint8_t> good = File({s}, false);
  int64_t body = 0, size = 0;
  {
    ChunkIterator walk(good.data(), static_cast<int64_t>(good.size()));
    ChunkInfo c;
    while (walk.Next(&c))
      if (c.tag == ChunkTag("SPRT")) body = c.body, size = c.size;
  }
  ASSERT_GT(body, 0);
  const uint32_t record = ImageRead<uint32_t>(good.data(), body + 4);
  auto put = [](std::vector<uint8_t>& f, int64_t at, uint32_t v) { std::memcpy(&f[static_cast<size_t>(at)], &v, 4); };
  const int64_t list = record + 60;  // the three entry offsets, then the mask count
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"record outside the chunk", [&](auto& f) { put(f, body + 4, static_cast<uint32_t>(f.size() + 8)); }},
      {"name outside the file", [&](auto& f) { put(f, record, static_cast<uint32_t>(f.size())); }},
      {"negative width", [&](auto& f) { put(f, record + 4, 0xFFFFFFFF); }},
      {"frame count past the chunk", [&](auto& f) { put(f, record + 56, 0x40000000); }},
      {"negative frame count", [&](auto& f) { put(f, record + 56, 0xFFFFFFFE); }},
      {"entry outside the file", [&](auto& f) { put(f, list, static_cast<uint32_t>(f.size() - 4)); }},
      {"entry that is no page entry", [&](auto& f) { put(f, list, static_cast<uint32_t>(record)); }},
      {"masks past the chunk", [&](auto& f) { put(f, list + 12, 2); }},
      {"huge mask count", [&](auto& f) { put(f, list + 12, 0x7FFFFFFF); }},
      {"huge mask rows", [&](auto& f) { put(f, record + 8, 0x7FFFFFFF); }},
      {"slot count past the chunk", [&](auto& f) { put(f, body, static_cast<uint32_t>(size)); }},
  };
  ASSERT_TRUE(Load(good));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetLoaderWorld();
    std::vector<uint8_t> bad = good;
    c.damage(bad);
    EXPECT_FALSE(Load(bad));
    EXPECT_TRUE(g_bLoadFailed);
  }
}

// Sprites of one name from a data file, deleted with sprite_delete in every order: each deletion takes out
// its own sprite's entry of the name map, and the name keeps finding the first survivor (the one it found
// before, while that one lives). Under the sanitizer a map entry left with a freed name fails the lookup.
TEST_F(SpriteRecord, SpritesOfOneNameAreDeletedInAnyOrder) {
  SpriteDesc twin = Plain();
  twin.name = "spr_twin";
  SpriteDesc other = Plain();
  other.name = "spr_other";
  const std::vector<uint8_t> file = File({twin, twin, other, twin}, false);
  const std::vector<std::vector<int>> orders = {{1, 0},    {0, 1},    {0, 1, 3}, {0, 3, 1},   {1, 0, 3},
                                                {1, 3, 0}, {3, 0, 1}, {3, 1, 0}, {1, 2, 3, 0}};
  for (const std::vector<int>& order : orders) {
    std::string trace = "order";
    for (int i : order) trace += " " + std::to_string(i);
    SCOPED_TRACE(trace);
    ResetLoaderWorld();
    ASSERT_TRUE(Load(file));
    int index = -1;
    if (!Code_Function_Find("sprite_delete", &index))
      Function_AddRows(g_SpriteChangeFunctionRows, SPRITE_CHANGE_FUNCTION_COUNT);
    EXPECT_EQ(Sprite_Find("spr_twin"), 0);
    EXPECT_EQ(Sprite_Find("spr_other"), 2);
    std::vector<int> living = {0, 1, 2, 3};
    for (int deleted : order) {
      EXPECT_EQ(CallNumByName("sprite_delete", {static_cast<double>(deleted)}, -99), 1) << deleted;
      std::erase(living, deleted);
      int firstTwin = -1;
      for (int i : living)
        if (i != 2 && firstTwin < 0) firstTwin = i;
      EXPECT_EQ(Sprite_Find("spr_twin"), firstTwin) << "after deleting " << deleted;
      EXPECT_EQ(Sprite_Find("spr_other"), std::ranges::find(living, 2) != living.end() ? 2 : -1);
      EXPECT_EQ(Sprite_Lookup().Count(), static_cast<int>(living.size()));
    }
  }
}

}  // namespace
