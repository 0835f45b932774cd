// Meteorax's content: the sprites and their masks as the runner loads them, the sounds, and the
// meteorax-content program as it is installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "content/content_build.h"
#include "content/raster.h"
#include "content/sound_synth.h"
#include "content/sprite_art.h"
#include "datafile/chunks.h"
#include "datafile/sprites.h"
#include "resource/sprite.h"
#include "runner/load_fixture.h"
#include "support/program_run.h"
#include "support/temp_directory.h"

namespace {

using meteorax::GameContent;

const GameContent& Content() {
  static const GameContent content = meteorax::BuildGameContent(MX_CONTENT_FONT);
  return content;
}

class ContentSprites : public LoaderTest {
 protected:
  void TearDown() override {
    Sprite_Init();
    LoaderTest::TearDown();
  }
  // The content's sprites and texture page in a file of the newer generation, loaded by the runner.
  void LoadSprites() {
    datafile::Writer w;
    datafile::WriteHeader(w, meteorax::GameHeader());
    std::vector<datafile::Handle> entries;
    datafile::WriteSprites(w, Content().sprites, true, &entries);
    datafile::WriteTexturePages(w, Content().pageEntries, &entries);
    datafile::WriteTextures(w, Content().textures, true);
    ASSERT_TRUE(Load(w.Finish()));
  }
};

TEST_F(ContentSprites, RocksGrowWithTheirIndexAndEverySpriteIsCentredAndPrecise) {
  LoadSprites();
  ASSERT_EQ(Sprite_Number(), 6);
  const char* names[] = {"spriteShip", "spriteRockSmall", "spriteRockMedium", "spriteRockLarge", "spriteLaser",
                         "spriteDebris"};
  for (int i = 0; i < 6; ++i) {
    CSprite* s = Sprite_Data(i);
    ASSERT_NE(s, nullptr) << i;
    EXPECT_STREQ(s->m_pName, names[i]);
    EXPECT_EQ(s->m_xOrigin, s->m_width / 2) << names[i];
    EXPECT_EQ(s->m_yOrigin, s->m_height / 2) << names[i];
    EXPECT_TRUE(s->m_preciseCollision) << names[i];
    EXPECT_EQ(s->m_numb, 1) << names[i];
    EXPECT_FALSE(s->MasksPresent()) << names[i];  // packed until first used
    s->UnpackWADMask();
    EXPECT_EQ(s->m_masks.size(), 1u) << names[i];
  }
  EXPECT_LT(Sprite_Data(1)->m_width, Sprite_Data(2)->m_width);
  EXPECT_LT(Sprite_Data(2)->m_width, Sprite_Data(3)->m_width);
  // The ship points right: its nose is on the rightmost solid column, level with the origin, and the tail on
  // the leftmost one is notched there.
  const CSprite* ship = Sprite_Data(0);
  const size_t row = static_cast<size_t>(ship->m_yOrigin) * ship->m_width;
  EXPECT_EQ(ship->m_masks[0][row + ship->m_bboxRight], 1);
  EXPECT_EQ(ship->m_masks[0][row + ship->m_bboxLeft], 0);
}

TEST_F(ContentSprites, LargeRockCollidesInsideItsOutlineOnly) {
  LoadSprites();
  CSprite* rock = Sprite_Data(meteorax::kSpriteRockLarge);
  ASSERT_NE(rock, nullptr);
  // A large rock placed at (200, 200), unturned: its box in room pixels.
  const int x = 200, y = 200;
  const SpritePlacement at{0, static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f, 0.0f,
                           x - rock->m_xOrigin + rock->m_bboxLeft, y - rock->m_yOrigin + rock->m_bboxTop,
                           x - rock->m_xOrigin + rock->m_bboxRight, y - rock->m_yOrigin + rock->m_bboxBottom};
  // The outline's corners are irregular, so some pixel of the box lies outside it and its centre inside.
  const meteorax::Polygon outline = meteorax::RockOutline(3);
  int outside = 0;
  for (int py = at.top; py <= at.bottom && outside == 0; ++py)
    for (int px = at.left; px <= at.right && outside == 0; ++px) {
      const int ix = px - (x - rock->m_xOrigin), iy = py - (y - rock->m_yOrigin);
      if (meteorax::Coverage(outline, ix, iy) == 0) {
        EXPECT_FALSE(rock->PreciseCollisionPoint(at, px, py)) << px << "," << py;
        ++outside;
      }
    }
  EXPECT_EQ(outside, 1);
  // The box's corners are outside the irregular outline; the centre is inside.
  EXPECT_FALSE(rock->PreciseCollisionPoint(at, at.left, at.top));
  EXPECT_FALSE(rock->PreciseCollisionPoint(at, at.right, at.bottom));
  EXPECT_TRUE(rock->PreciseCollisionPoint(at, x, y));
  EXPECT_TRUE(rock->PreciseCollisionPoint(at, x + 20, y - 10));
}

// The samples of a RIFF WAVE file of the content's form (44-byte header).
std::vector<int16_t> Samples(const std::vector<uint8_t>& wav) {
  std::vector<int16_t> samples((wav.size() - 44) / 2);
  std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
  return samples;
}

TEST(ContentSounds, MusicLoopsJoinWithoutAClickAndEffectsAreShort) {
  const GameContent& content = Content();
  ASSERT_EQ(content.sounds.size(), 7u);
  ASSERT_EQ(content.audio.size(), 7u);
  for (size_t i = 0; i < content.audio.size(); ++i) {
    const std::vector<uint8_t>& wav = *content.audio[i];
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(content.sounds[i]->kind, 101);
    EXPECT_EQ(content.sounds[i]->group, 0);
    EXPECT_EQ(content.sounds[i]->audioIndex, static_cast<int32_t>(i));
    const std::vector<int16_t> s = Samples(wav);
    const double seconds = static_cast<double>(s.size()) / meteorax::kSampleRate;
    const bool music = i == meteorax::kSoundPlayMusic || i == meteorax::kSoundLoseMusic ||
                       i == meteorax::kSoundTitleMusic || i == meteorax::kSoundWinMusic;
    int loudest = 0;
    for (int16_t v : s) loudest = std::max(loudest, std::abs(static_cast<int>(v)));
    EXPECT_GT(loudest, 10000) << i;  // audible
    if (music) {
      EXPECT_GT(seconds, 4.0) << i;
      // Played looping, the last sample is followed by the first: the step between them stays tiny.
      EXPECT_LE(std::abs(s.back() - s.front()), 64) << i;
    } else {
      EXPECT_LT(seconds, 1.0) << i;
      EXPECT_LE(std::abs(static_cast<int>(s.back())), 64) << i;  // fades out, no click at the end
    }
  }
}

// The words after "events" on the dump's line of an object, in any order.
std::set<std::string> DumpedEvents(const std::string& dump, const std::string& object) {
  const size_t at = dump.find("  " + object + " parent -1 events");
  if (at == std::string::npos) return {};
  std::istringstream line(dump.substr(at, dump.find('\n', at) - at));
  std::set<std::string> events;
  std::string word;
  while (line >> word)
    if (word.find('=') != std::string::npos) events.insert(word);
  return events;
}

TEST(ContentProgram, TheDumpReadsTheHeaderOptionsAndObjectsOfTheBuiltFile) {
  TempDirectory dir;
  const std::vector<uint8_t> game = meteorax::BuildGameFile(MX_CONTENT_FONT);
  dir.WriteFile("game.ios", std::string(game.begin(), game.end()));
  const ProgramRun run = RunProgram("ASAN_OPTIONS=detect_leaks=0 " + std::string(MX_DATAFILE_DUMP) + " '" +
                                    dir / "game.ios" + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  for (const char* line :
       {"Process Chunk: GEN8", "  version: 15\n", "  width: 768\n  height: 768\n  flags: 0x00000000\n",
        "  steam id: 0\n  port: 6502\n", "  room order: 0 1 2 3\n  game speed: 60\n", "  layout: newer 2\n",
        "  new audio: 1\n", "  draw colour: 0xFFFFFFFF\n", "Process Chunk: EXTN   4\n", "  count: 7\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line;
  EXPECT_EQ(std::string(game.begin() + 8, game.begin() + 12), "GEN8");
  EXPECT_EQ(game[16], 0);  // the header body's debug flag
  // A compiled-only game: no code, variables or functions.
  for (const char* chunk : {"Process Chunk: CODE", "Process Chunk: VARI", "Process Chunk: FUNC"})
    EXPECT_EQ(run.out.find(chunk), std::string::npos) << chunk;
  // Event type:number=code index: 0 create, 2 alarm, 3 step, 4 collision with object 1, 7 other, 8 draw,
  // 14 pre-create.
  using Set = std::set<std::string>;
  EXPECT_EQ(DumpedEvents(run.out, "object 0: objectShip"), (Set{"3:0=0", "4:1=1", "14:0=2"}));
  EXPECT_EQ(DumpedEvents(run.out, "object 1: objectRock"), (Set{"0:0=3", "3:0=4", "14:0=5"}));
  EXPECT_EQ(DumpedEvents(run.out, "object 2: objectLaser"), (Set{"0:0=6", "4:1=7", "7:0=8", "14:0=9"}));
  EXPECT_EQ(DumpedEvents(run.out, "object 3: objectDebris"), (Set{"0:0=10", "3:0=11", "14:0=12"}));
  EXPECT_EQ(DumpedEvents(run.out, "object 4: objectGame"),
            (Set{"0:0=13", "2:0=14", "2:1=15", "3:0=16", "7:4=17", "8:0=18", "14:0=19"}));
  // Sounds 0-6, uncompressed (kind 101), each with its own audio entry.
  for (int i = 0; i < 7; ++i) {
    const size_t at = run.out.find("  sound " + std::to_string(i) + ": ");
    ASSERT_NE(at, std::string::npos) << i;
    const std::string line = run.out.substr(at, run.out.find('\n', at) - at);
    EXPECT_NE(line.find(" kind 101 audio " + std::to_string(i)), std::string::npos) << line;
  }
}

TEST(ContentProgram, MissingFontExitsWithTheReasonAndWritesNothing) {
  TempDirectory dir;
  const ProgramRun run = RunProgram(std::string(MX_METEORAX_CONTENT) + " '" + dir.path() + "' '" + dir / "none.ttf" +
                                    "' 2>&1");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "meteorax-content: cannot load the font " + (dir / "none.ttf") + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "game.ios"));
  EXPECT_FALSE(std::filesystem::exists(dir / "options.ini"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));  // no temporary file left either
}

TEST(ContentProgram, AFolderThatCannotBeWrittenExitsWithTheReason) {
  TempDirectory dir;
  const std::string missing = dir / "absent";
  const ProgramRun run =
      RunProgram(std::string(MX_METEORAX_CONTENT) + " '" + missing + "' '" MX_CONTENT_FONT "' 2>&1");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "meteorax-content: cannot write " + missing + "/game.ios: No such file or directory\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ContentProgram, WritesTheGameFileAndOptionsIntoTheFolder) {
  TempDirectory dir;
  const ProgramRun run = RunProgram(std::string(MX_METEORAX_CONTENT) + " '" + dir.path() + "' '" MX_CONTENT_FONT "' 2>&1");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadFileBytes(dir / "options.ini"), "[Mac]\nDisplayName=Meteorax\n");
  const std::string game = ReadFileBytes(dir / "game.ios");
  const std::vector<uint8_t> built = meteorax::BuildGameFile(MX_CONTENT_FONT);
  EXPECT_EQ(game, std::string(built.begin(), built.end()));
}

}  // namespace
