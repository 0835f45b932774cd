// Sprites with frames of their own: strips cut from pixels, their textures and registered local entries,
// the automatic box, clearing, and loading image files into the table.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/bitmap32.h"
#include "gfx/texture_handle.h"
#include "gfx/texture_table.h"
#include "resource/resource_lifecycle.h"
#include "resource/sprite.h"
#include "skeleton/skeleton_instance.h"
#include "support/file_areas.h"
#include "support/png_file.h"
#include "support/recording_console.h"
#include "support/sprite_table.h"

namespace {

// Clearing a sprite frees its textures (the strip test checks this), so TearDown finalises the
// sprite table while the texture table still exists, and only then ends textures.
class SpriteFrames : public ::testing::Test {
 protected:
  void SetUp() override { Sprite_Init(); }
  void TearDown() override {
    FINALIZE_Sprite_Main();
    GR_Texture_End();
  }
};

// Colour words of a w x h image: column x has red x, and alpha only inside the given rectangle.
std::vector<uint32_t> Strip(int w, int h, int left = 0, int top = 0, int right = 1 << 30, int bottom = 1 << 30) {
  // The default right and bottom of 1 << 30 make every pixel opaque. The bounds are inclusive, so
  // Strip(30, 4, 10, 1, 14, 2) gives opaque columns 10..14 on rows 1..2.
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool solid = x >= left && x <= right && y >= top && y <= bottom;
      // The red byte is x & 0xFF, so for images narrower than 256 a frame's first pixel shows the
      // column it was cut from.
      pixels[static_cast<size_t>(y) * w + x] = (solid ? 0xFF000000u : 0u) | static_cast<uint32_t>(x & 0xFF);
    }
  return pixels;
}

TEST_F(SpriteFrames, AStripIsCutIntoEqualFramesWithTexturesAndRegisteredEntries) {
  CSprite s;
  const std::vector<uint32_t> pixels = Strip(102, 4);
  // 102 columns over 5 frames gives 102 / 5 = 20 per frame with 2 left over; the origin is (3, 2).
  s.LoadFromData(pixels.data(), 102, 4, 5, false, false, false, 3, 2, true);
  ASSERT_EQ(s.m_numb, 5);
  EXPECT_EQ(s.m_width, 20);  // the two columns that do not divide evenly are dropped
  EXPECT_EQ(s.m_height, 4);
  EXPECT_EQ(s.m_xOrigin, 3);
  EXPECT_EQ(s.m_yOrigin, 2);
  EXPECT_FALSE(s.m_preciseCollision);
  ASSERT_EQ(s.m_bitmaps.size(), 5u);
  ASSERT_EQ(s.m_textures.size(), 5u);
  ASSERT_EQ(s.m_ppTPE.size(), 5u);
  EXPECT_TRUE(s.m_localTPE);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.m_bitmaps[i]->GetWidth(), 20);
    // Frame i starts at column 20 i of the image.
    EXPECT_EQ(s.m_bitmaps[i]->GetData()->pixels[0] & 0xFF, static_cast<uint32_t>(20 * i));
    EXPECT_GE(s.m_textures[i], 0);
    const QJTPageEntry* e = s.m_ppTPE[i];
    EXPECT_TRUE(TPE_IsRegistered(e));
    EXPECT_EQ(e->tp, s.m_textures[i]);
    EXPECT_EQ(e->CropWidth, 20);
    EXPECT_EQ(e->OW, 20);
    EXPECT_EQ(e->OH, 4);
    // GetTexture answers the handle of the frame's registered entry, not the raw texture slot.
    EXPECT_EQ(s.GetTexture(i), TextureHandleOf(e));
  }
  // The cull radius is derived from the frame size and origin, so it must match BoundingRadius for
  // 20 x 4 with origin (3, 2).
  EXPECT_EQ(s.m_cullRadius, CSprite::BoundingRadius(20, 4, 3, 2));

  // Clearing gives the entries back to the resolver and frees the textures.
  const std::vector<QJTPageEntry*> entries = s.m_ppTPE;
  const int texture = s.m_textures[0];
  s.Clear();
  EXPECT_EQ(s.m_numb, 0);
  EXPECT_TRUE(s.m_ppTPE.empty());
  for (const QJTPageEntry* e : entries) EXPECT_FALSE(TPE_IsRegistered(e));
  EXPECT_FALSE(GR_Texture_Exists(texture));
}

TEST_F(SpriteFrames, CountsBelowOneGiveOneFrameAndTheBoxFollowsTheVisiblePixels) {
  CSprite s;
  // Visible pixels: columns 10..14, rows 1..2 of a 30 x 4 image.
  const std::vector<uint32_t> pixels = Strip(30, 4, 10, 1, 14, 2);
  // A frame count of 0 is raised to one frame of the whole 30-wide image. The sixth argument makes
  // the sprite transparent, so the box follows alpha.
  s.LoadFromData(pixels.data(), 30, 4, 0, true, true, false, 0, 0, true);
  ASSERT_EQ(s.m_numb, 1);
  EXPECT_EQ(s.m_width, 30);
  EXPECT_EQ(s.m_bboxLeft, 10);
  EXPECT_EQ(s.m_bboxTop, 1);
  EXPECT_EQ(s.m_bboxRight, 14);
  EXPECT_EQ(s.m_bboxBottom, 2);
  // Two frames of 15: the union of their boxes (columns 10..17 visible: 10..14 of the first frame, 0..2 of
  // the second).
  const std::vector<uint32_t> wider = Strip(30, 4, 10, 1, 17, 2);
  // Frame 0 covers columns 0..14 and sees 10..14. Frame 1 covers 15..29 and sees 15..17, which is
  // local 0..2. The union is left 0, right 14.
  s.LoadFromData(wider.data(), 30, 4, 2, true, true, false, 0, 0, true);
  EXPECT_EQ(s.m_bboxLeft, 0);
  EXPECT_EQ(s.m_bboxRight, 14);

  // The box setter acts in manual mode only; mode 3 is ignored; full-image mode covers the frame.
  s.SetBoundingBox(1, 1, 2, 2);
  EXPECT_EQ(s.m_bboxLeft, 0);
  s.SetBoundingBoxMode(3);
  EXPECT_EQ(s.m_bboxMode, 0);
  // Mode 2 is the one where SetBoundingBox takes effect.
  s.SetBoundingBoxMode(2);
  s.SetBoundingBox(1, 1, 2, 2);
  EXPECT_EQ(s.m_bboxLeft, 1);
  EXPECT_EQ(s.m_bboxBottom, 2);
  // Mode 1 spans the whole 15 x 4 frame: 0..14 across and 0..3 down.
  s.SetBoundingBoxMode(1);
  EXPECT_EQ(s.m_bboxLeft, 0);
  EXPECT_EQ(s.m_bboxRight, 14);
  EXPECT_EQ(s.m_bboxBottom, 3);
  // Returning to mode 0 recomputes the box from alpha, giving back the top of 1.
  s.SetBoundingBoxMode(0);
  EXPECT_EQ(s.m_bboxTop, 1);
  // An opaque sprite's box is the whole frame whatever its pixels.
  s.LoadFromData(pixels.data(), 30, 4, 1, true, false, false, 0, 0, true);
  EXPECT_EQ(s.m_bboxLeft, 0);
  EXPECT_EQ(s.m_bboxRight, 29);
}

TEST_F(SpriteFrames, InitTexturesRemakesOwnFramesAndLeavesDataFileEntries) {
  QJTPageEntry fileEntry{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0};
  CSprite* file = AddTestSprite(4, 4, 0, 1, false, "spr_file");
  file->m_ppTPE = {&fileEntry};
  CSprite* own = AddTestSprite(4, 4, 0, 1, false, "spr_own");
  const std::vector<uint32_t> pixels = Strip(8, 2);
  own->LoadFromData(pixels.data(), 8, 2, 2, false, true, false, 0, 0, true);

  // Sprite_InitTextures remakes textures only for sprites with their own frames. The data-file
  // entry keeps its pointer and gets no texture.
  Sprite_InitTextures();
  ASSERT_EQ(file->m_ppTPE.size(), 1u);
  EXPECT_EQ(file->m_ppTPE[0], &fileEntry);
  EXPECT_TRUE(file->m_textures.empty());
  ASSERT_EQ(own->m_textures.size(), 2u);
  ASSERT_EQ(own->m_ppTPE.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(GR_Texture_Exists(own->m_textures[i]));
    EXPECT_EQ(own->m_ppTPE[i]->tp, own->m_textures[i]);
    EXPECT_TRUE(TPE_IsRegistered(own->m_ppTPE[i]));
  }
}

TEST_F(SpriteFrames, AssignCopiesOwnFramesAndSharesDataFileEntries) {
  QJTPageEntry fileEntry{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0};
  // The true here is what Sprite_Assign(1, 0) later carries into spr_own as m_preciseCollision.
  CSprite* file = AddTestSprite(4, 4, 2, 1, true, "spr_file");
  file->m_ppTPE = {&fileEntry};
  CSprite* own = AddTestSprite(4, 4, 0, 1, false, "spr_own");
  const std::vector<uint32_t> pixels = Strip(8, 2);
  own->LoadFromData(pixels.data(), 8, 2, 2, false, true, false, 1, 1, true);
  AddTestSprite(1, 1, 0, 1, false, "spr_target");
  // Deleting slot 2 leaves an emptied slot, so the next assign fills a hole rather than a live
  // sprite.
  ASSERT_TRUE(Sprite_Delete(2));

  ASSERT_TRUE(Sprite_Assign(2, 1));  // into an emptied slot
  const CSprite* copy = Sprite_Data(2);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_index, 2);
  EXPECT_EQ(copy->m_numb, 2);
  EXPECT_EQ(copy->m_width, 4);
  EXPECT_EQ(copy->m_xOrigin, 1);
  ASSERT_EQ(copy->m_bitmaps.size(), 2u);
  EXPECT_NE(copy->m_bitmaps[0], own->m_bitmaps[0]);
  // Frame 1 of the 8-wide, 2-frame strip starts at column 4, so its first red byte is 4.
  EXPECT_EQ(copy->m_bitmaps[1]->GetData()->pixels[0] & 0xFF, 4u);
  EXPECT_NE(copy->m_textures[0], own->m_textures[0]);
  EXPECT_TRUE(copy->m_localTPE);
  EXPECT_TRUE(TPE_IsRegistered(copy->m_ppTPE[1]));

  // Assigning from a data-file sprite shares its entry pointer and clears m_localTPE. The
  // destination's name is kept.
  ASSERT_TRUE(Sprite_Assign(1, 0));
  EXPECT_EQ(own->m_ppTPE, std::vector<QJTPageEntry*>{&fileEntry});
  EXPECT_FALSE(own->m_localTPE);
  EXPECT_TRUE(own->m_preciseCollision);
  EXPECT_STREQ(own->m_pName, "spr_own");

  // A sprite assigned to itself keeps its frames; a missing source or a destination outside fails.
  ASSERT_TRUE(Sprite_Assign(2, 2));
  EXPECT_EQ(Sprite_Data(2)->m_bitmaps.size(), 2u);
  // Source 7 is missing. The table holds slots 0..2, so destinations 3 and -1 are both outside it.
  EXPECT_FALSE(Sprite_Assign(0, 7));
  EXPECT_FALSE(Sprite_Assign(3, 0));
  EXPECT_FALSE(Sprite_Assign(-1, 0));
}

TEST_F(SpriteFrames, AStripWithoutAnImageLeavesNoFrames) {
  CSprite s;
  const std::vector<uint32_t> pixels = Strip(8, 8);
  s.LoadFromData(pixels.data(), 8, 8, 1, false, false, false, 0, 0, true);
  ConsoleRecording consoles;
  // A null image logs the debug line and leaves the sprite with no frames, even though it had one.
  // GetTexture then answers -1.
  s.LoadStrip(nullptr, false, false, 4, true);
  EXPECT_EQ(consoles.debug.All(), "CSprite::LoadStrip :: Unable to load sprite data\n");
  EXPECT_EQ(s.m_numb, 0);
  EXPECT_TRUE(s.m_bitmaps.empty());
  EXPECT_EQ(s.GetTexture(0), -1);
}

TEST_F(SpriteFrames, ImageFilesComeFromTheSaveAreaThenTheBundle) {
  FileAreas areas;
  RgbaImage image(12, 6);
  // Only row 0 is opaque; the pixel content does not affect the frame sizes checked below.
  for (int x = 0; x < 12; ++x) image.At(x, 0)[3] = 255;
  ASSERT_TRUE(WritePngFile(areas.bundle() + "ship.png", image));
  areas.WriteSave("broken.png", "not an image");
  AddTestSprite(4, 4, 0, 1, false, "spr_first");

  // Three frames of a 12 x 6 image give 4 x 6 frames. The new sprite takes slot 1, after
  // spr_first, with a generated name.
  const int ship = Sprite_Add("ship.png", 3, false, true, false, false, 1, 2);
  ASSERT_EQ(ship, 1);
  EXPECT_EQ(Sprite_Find("__newsprite1"), 1);
  const CSprite* s = Sprite_Data(ship);
  EXPECT_EQ(s->m_numb, 3);
  EXPECT_EQ(s->m_width, 4);
  EXPECT_EQ(s->m_height, 6);
  EXPECT_EQ(s->m_index, 1);
  EXPECT_STREQ(s->m_pName, "__newsprite1");

  // Missing or undecodable: -1 and the table as it was.
  EXPECT_EQ(Sprite_Add("missing.png", 1, false, true, false, false, 0, 0), -1);
  // The save area is searched before the bundle, and an undecodable file there still fails.
  EXPECT_EQ(Sprite_Add("broken.png", 1, false, true, false, false, 0, 0), -1);
  EXPECT_EQ(Sprite_Add(nullptr, 1, false, true, false, false, 0, 0), -1);
  EXPECT_EQ(Sprite_Number(), 2);
  // Failed adds take no slot, so the next empty sprite lands at 2.
  EXPECT_EQ(Sprite_AddEmpty(), 2);

  // Replacing: a missing file or an index outside the table is false; an undecodable file leaves the sprite.
  EXPECT_FALSE(Sprite_Replace(ship, "missing.png", 1, false, true, false, false, 0, 0));
  EXPECT_FALSE(Sprite_Replace(7, "ship.png", 1, false, true, false, false, 0, 0));
  // A file that cannot be decoded answers false and leaves the existing three frames in place.
  EXPECT_FALSE(Sprite_Replace(ship, "broken.png", 1, false, true, false, false, 0, 0));
  EXPECT_EQ(Sprite_Data(ship)->m_numb, 3);
  // Two frames of the 12-wide image give a width of 6. The replaced sprite keeps its name and
  // table lookup.
  EXPECT_TRUE(Sprite_Replace(0, "ship.png", 2, false, true, false, false, 0, 0));
  EXPECT_EQ(Sprite_Data(0)->m_width, 6);
  EXPECT_EQ(Sprite_Find("spr_first"), 0);
  EXPECT_STREQ(Sprite_Data(0)->m_pName, "spr_first");
}

}  // namespace

// The whole file is read as binary. A file that cannot be opened yields an empty string, because
// the stream iterators start at end.
std::string FixtureText(const std::string& name) {
  std::ifstream in(std::string(MX_FIXTURES_DIR) + "/skeleton/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(SpriteFrames, JsonPathsAreTriedAsSkeletonFilePairsFirst) {
  FileAreas areas;
  areas.WriteBundle("chars/hero.json", FixtureText("hero.json"));
  areas.WriteBundle("chars/hero.atlas", FixtureText("hero.atlas"));
  // A ".json" file that is really an image, without an atlas beside it.
  RgbaImage image(4, 2);
  ASSERT_TRUE(WritePngFile(areas.bundle() + "chars/picture.json", image));
  areas.WriteBundle("chars/bad.json", "{ not json");
  areas.WriteBundle("chars/bad.atlas", FixtureText("hero.atlas"));

  ConsoleRecording consoles;
  // The upper-case ".JSON" is still tried as a skeleton, and the atlas beside it supplies the page
  // named in the debug output.
  const int hero = Sprite_Add("chars/hero.JSON", 1, false, true, false, false, 0, 0);
  ASSERT_GE(hero, 0);
  const CSprite* s = Sprite_Data(hero);
  EXPECT_EQ(s->m_type, SPRITE_TYPE_SKELETON);
  EXPECT_EQ(s->m_numb, SPRITE_SKELETON_FRAMES);
  ASSERT_NE(s->m_pSkeletonSprite, nullptr);
  EXPECT_TRUE(s->m_pSkeletonSprite->HasData());
  EXPECT_NE(consoles.debug.All().find("First page name: hero.png, size: 256, 256\n"), std::string::npos);
  EXPECT_NE(consoles.debug.All().find("Default skin name: default\n"), std::string::npos);

  // Without an atlas beside it, a ".json" path falls back to image decoding and is cut into the
  // two requested frames like any strip.
  const int picture = Sprite_Add("chars/picture.json", 2, false, true, false, false, 0, 0);
  ASSERT_GE(picture, 0);
  EXPECT_EQ(Sprite_Data(picture)->m_type, SPRITE_TYPE_BITMAP);
  EXPECT_EQ(Sprite_Data(picture)->m_numb, 2);
  EXPECT_EQ(Sprite_Data(picture)->m_pSkeletonSprite, nullptr);

  consoles.debug.messages.clear();
  // Invalid JSON with an atlas present logs an error and adds nothing. The table keeps only the
  // hero and picture sprites.
  EXPECT_EQ(Sprite_Add("chars/bad.json", 1, false, true, false, false, 0, 0), -1);
  EXPECT_NE(consoles.debug.All().find("Error: "), std::string::npos);
  EXPECT_EQ(Sprite_Number(), 2);
}
