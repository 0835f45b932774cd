// Sprites built from other sources: bitmaps read back from texture pages (with reduced pages and damaged
// entries), duplicates of data-file sprites, merges, alpha from another sprite, single bitmaps, decoded
// image data by format, animated loaders, reading frames back, and the completion of a download.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/argument_getters.h"
#include "core/memory_manager.h"
#include "data/ds_map.h"
#include "data/ds_native.h"
#include "gfx/bitmap.h"
#include "gfx/bitmap32.h"
#include "gfx/bitmap_loader.h"
#include "gfx/gl/png_payload.h"
#include "gfx/texture.h"
#include "gfx/texture_handle.h"
#include "gfx/texture_table.h"
#include "resource/resource_lifecycle.h"
#include "resource/sprite.h"
#include "room/room_display.h"
#include "runner/async/async_request.h"
#include "support/ds_map_keys.h"
#include "support/error_capture.h"
#include "support/finished_request.h"
#include "support/image_fixtures.h"
#include "support/recording_console.h"
#include "support/sprite_table.h"
#include "support/value_cells.h"

namespace {

constexpr int kPage = 16;


class SpriteBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    Sprite_Init();
    // A 32-bit "RAW " page, as the data file carries pages: it has no GL texture until drawn.
    payload = fixtures::CoordinatePagePayload(kPage);
    page = GR_Texture_Create(payload.data(), static_cast<int64_t>(payload.size()), false, true);
    ASSERT_GE(page, 0);
    const auto tp = static_cast<int16_t>(page);
    // A: a 6 x 5 frame trimmed to the 4 x 2 at (1, 2), stored at full size at (2, 3).
    // B: a 10 x 8 frame trimmed to the 6 x 6 at (4, 0), stored at half size (3 x 3 at (8, 8)).
    // C: a damaged entry whose cropped size is below its source size and whose offset overhangs the frame.
    entries = {{2, 3, 4, 2, 1, 2, 4, 2, 6, 5, tp},
               {8, 8, 3, 3, 4, 0, 6, 6, 10, 8, tp},
               {0, 0, 4, 4, 2, 2, 2, 2, 4, 4, tp}};
  }
  void TearDown() override {
    FINALIZE_Sprite_Main();
    GR_Texture_End();
  }

  // A data-file sprite drawing from the given entries.
  CSprite* FileSprite(std::vector<QJTPageEntry*> frames, int width, int height,
                      const char* name = "spr_file") {
    CSprite* s = AddTestSprite(width, height, 0, static_cast<int>(frames.size()), false, name);
    s->m_ppTPE = std::move(frames);
    return s;
  }

  std::vector<unsigned char> payload;
  int page = -1;
  std::vector<QJTPageEntry> entries;
};

uint32_t PixelOf(CBitmap32* b, int x, int y) { return b->GetData()->pixels[y * b->GetWidth() + x]; }

// A sprite with own frames: `frames` frames of w x h, frame i's pixels opaque with red 10 i + x.
void LoadOwn(CSprite* s, int frames, int w, int h, bool transparent = false) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < frames * w; ++x)
      pixels.push_back(0xFF000000u | static_cast<uint32_t>((x / w) * 10 + x % w));
  s->LoadFromData(pixels.data(), frames * w, h, frames, false, transparent, false, 0, 0, true);
}

TEST_F(SpriteBuild, BitmapsAreReadBackFromPagesAtTheirPlaceAndReduction) {
  CSprite* s = FileSprite({&entries[0], &entries[1], &entries[2]}, 6, 5);
  ASSERT_TRUE(s->GenerateBitmapData());
  ASSERT_EQ(s->m_bitmaps.size(), 3u);
  // Full size: the source rectangle at its offset, the rest transparent.
  CBitmap32* a = s->m_bitmaps[0];
  ASSERT_EQ(a->GetWidth(), 6);
  ASSERT_EQ(a->GetHeight(), 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool inside = x >= 1 && x < 5 && y >= 2 && y < 4;
      EXPECT_EQ(PixelOf(a, x, y), inside ? fixtures::CoordinatePixel(x + 1, y + 1) : 0u) << x << "," << y;
    }
  // Half size: a 5 x 4 bitmap with the 3 x 3 source at (2, 0).
  CBitmap32* b = s->m_bitmaps[1];
  ASSERT_EQ(b->GetWidth(), 5);
  ASSERT_EQ(b->GetHeight(), 4);
  EXPECT_EQ(PixelOf(b, 2, 0), fixtures::CoordinatePixel(8, 8));
  EXPECT_EQ(PixelOf(b, 4, 2), fixtures::CoordinatePixel(10, 10));
  EXPECT_EQ(PixelOf(b, 1, 0), 0u);
  EXPECT_EQ(PixelOf(b, 2, 3), 0u);
  // Damaged: a reduction of 0 counts as 1 and the overhanging rows and columns are clipped to the frame.
  CBitmap32* c = s->m_bitmaps[2];
  ASSERT_EQ(c->GetWidth(), 4);
  EXPECT_EQ(PixelOf(c, 2, 2), fixtures::CoordinatePixel(0, 0));
  EXPECT_EQ(PixelOf(c, 3, 3), fixtures::CoordinatePixel(1, 1));
  EXPECT_EQ(PixelOf(c, 1, 1), 0u);
  // The frames still draw from the data file's entries.
  EXPECT_EQ(s->m_ppTPE[0], &entries[0]);
  EXPECT_TRUE(s->m_textures.empty());
}

TEST_F(SpriteBuild, UnreadablePagesAndOtherKindsGiveNoBitmaps) {
  QJTPageEntry lost{0, 0, 2, 2, 0, 0, 2, 2, 2, 2, 77};  // no texture in slot 77
  CSprite* s = FileSprite({&entries[0], &lost}, 6, 5);
  EXPECT_FALSE(s->GenerateBitmapData());
  EXPECT_TRUE(s->m_bitmaps.empty());  // not one bitmap for the first frame alone
  CSprite* missing = FileSprite({&entries[0]}, 6, 5, "spr_missing");
  missing->m_numb = 2;  // more frames than entries
  EXPECT_FALSE(missing->GenerateBitmapData());
  CSprite* vector = FileSprite({&entries[0]}, 6, 5, "spr_vector");
  vector->m_type = SPRITE_TYPE_VECTOR;
  EXPECT_FALSE(vector->GenerateBitmapData());
}

TEST_F(SpriteBuild, TheAutomaticBoxOfADataFileSpriteComesFromItsPage) {
  CSprite* s = FileSprite({&entries[0]}, 6, 5);
  s->m_transparent = true;
  s->m_bboxMode = 1;
  s->SetBoundingBoxMode(0);
  ASSERT_EQ(s->m_bitmaps.size(), 1u);
  EXPECT_EQ(s->m_bboxLeft, 1);
  EXPECT_EQ(s->m_bboxTop, 2);
  EXPECT_EQ(s->m_bboxRight, 4);
  EXPECT_EQ(s->m_bboxBottom, 3);
}

TEST_F(SpriteBuild, DuplicatesOfDataFileSpritesOwnBitmapsDrawnAtTheSourceSize) {
  CSprite* source = FileSprite({&entries[1]}, 10, 8);
  const int copyIndex = Sprite_Duplicate(0);
  ASSERT_EQ(copyIndex, 1);
  const CSprite* copy = Sprite_Data(1);
  EXPECT_EQ(copy->m_index, 1);
  EXPECT_STREQ(copy->m_pName, "__newsprite1");
  EXPECT_EQ(Sprite_Find("__newsprite1"), 1);
  ASSERT_EQ(copy->m_bitmaps.size(), 1u);
  ASSERT_EQ(copy->m_ppTPE.size(), 1u);
  EXPECT_TRUE(copy->m_localTPE);
  const QJTPageEntry* e = copy->m_ppTPE[0];
  EXPECT_TRUE(TPE_IsRegistered(e));
  EXPECT_EQ(e->w, 5);  // the whole reduced bitmap
  EXPECT_EQ(e->h, 4);
  EXPECT_EQ(e->CropWidth, 10);
  EXPECT_EQ(e->CropHeight, 8);
  EXPECT_EQ(e->OW, 10);
  EXPECT_EQ(e->OH, 8);
  EXPECT_EQ(e->tp, copy->m_textures[0]);
  // The source keeps drawing from the file's entry and holds no bitmaps.
  EXPECT_EQ(source->m_ppTPE[0], &entries[1]);
  EXPECT_TRUE(source->m_bitmaps.empty());

  // An own-frames sprite is copied as it is; an empty slot or an index outside gives -1.
  CSprite* own = AddTestSprite(1, 1, 0, 0, false, "spr_own");
  LoadOwn(own, 2, 3, 2);
  const int ownCopy = Sprite_Duplicate(2);
  ASSERT_EQ(ownCopy, 3);
  EXPECT_EQ(Sprite_Data(3)->m_numb, 2);
  EXPECT_EQ(Sprite_Data(3)->m_ppTPE[1]->CropWidth, 3);
  ASSERT_TRUE(Sprite_Delete(3));
  EXPECT_EQ(Sprite_Duplicate(3), -1);
  EXPECT_EQ(Sprite_Duplicate(9), -1);
  EXPECT_EQ(Sprite_Number(), 4);
}

TEST_F(SpriteBuild, MergingAppendsStretchedCopiesOnlyBetweenSpritesWithBitmaps) {
  CSprite* dest = AddTestSprite(1, 1, 0, 0, false, "spr_dest");
  LoadOwn(dest, 2, 4, 2);
  CSprite* other = AddTestSprite(1, 1, 0, 0, false, "spr_other");
  LoadOwn(other, 1, 8, 4);
  dest->AddFromSprite(other);
  ASSERT_EQ(dest->m_numb, 3);
  ASSERT_EQ(dest->m_bitmaps.size(), 3u);
  EXPECT_EQ(dest->m_bitmaps[2]->GetWidth(), 4);
  EXPECT_EQ(dest->m_bitmaps[2]->GetHeight(), 2);
  EXPECT_EQ(PixelOf(dest->m_bitmaps[2], 3, 1) & 0xFF, 6u);  // source column 8 x 3 / 4
  ASSERT_EQ(dest->m_ppTPE.size(), 3u);
  ASSERT_EQ(dest->m_textures.size(), 3u);
  for (const QJTPageEntry* e : dest->m_ppTPE) EXPECT_TRUE(TPE_IsRegistered(e));
  EXPECT_EQ(other->m_numb, 1);

  // Merging a sprite into itself doubles its frames.
  other->AddFromSprite(other);
  EXPECT_EQ(other->m_numb, 2);

  CSprite* file = FileSprite({&entries[0]}, 6, 5);
  const struct {
    CSprite* destination;
    const CSprite* source;
    const char* message;
  } refusals[] = {
      {file, dest, "sprite_merge() requires the destination sprite to have been duplicated"},
      {dest, file, "sprite_merge() requires the source sprite to have been duplicated"},
  };
  for (const auto& r : refusals) {
    const int frames = r.destination->m_numb;
    EXPECT_TRUE(
        IsLoggedReport(CaptureErrorOutput([&] { r.destination->AddFromSprite(r.source); }), r.message))
        << r.message;
    EXPECT_EQ(r.destination->m_numb, frames);
  }
  EXPECT_TRUE(file->m_bitmaps.empty());
}

TEST_F(SpriteBuild, AlphaComesFromTheOtherSpritesBrightnessFrameByFrame) {
  CSprite* dest = AddTestSprite(1, 1, 0, 0, false, "spr_dest");
  LoadOwn(dest, 3, 2, 1);
  // The mask sprite: two frames, the first dark grey (brightness 30), the second white.
  std::vector<uint32_t> mask = {0xFF1E1E1Eu, 0xFF1E1E1Eu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  CSprite* alpha = AddTestSprite(1, 1, 0, 0, false, "spr_alpha");
  alpha->LoadFromData(mask.data(), 4, 1, 2, false, false, false, 0, 0, true);
  dest->SetAlphaFromSprite(alpha);
  EXPECT_EQ(PixelOf(dest->m_bitmaps[0], 0, 0) >> 24, 30u);
  EXPECT_EQ(PixelOf(dest->m_bitmaps[1], 1, 0) >> 24, 255u);
  EXPECT_EQ(PixelOf(dest->m_bitmaps[2], 0, 0) >> 24, 30u);  // frame 2 takes mask frame 0
  // The frames' textures are made again from the changed bitmaps.
  const Texture* texture = GR_Texture_Get_Surface(dest->m_ppTPE[2]->tp);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->pixels[3], 30);

  CSprite* file = FileSprite({&entries[0]}, 6, 5);
  file->GenerateBitmapData();  // bitmaps alone do not make the frames its own
  EXPECT_TRUE(IsLoggedReport(
      CaptureErrorOutput([&] { file->SetAlphaFromSprite(alpha); }),
      "sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated"));
  EXPECT_TRUE(
      IsLoggedReport(CaptureErrorOutput([&] { dest->SetAlphaFromSprite(file); }),
                     "sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated"));
  EXPECT_EQ(PixelOf(file->m_bitmaps[0], 1, 2) >> 24, 255u);
}

TEST_F(SpriteBuild, SingleBitmapsMakeOrGrowASprite) {
  CBitmap32 red(2, 2, 0x0000FF);
  IBitmap* image = red.CreateBitmap32();
  CSprite* s = AddTestSprite(1, 1, 0, 0, false, "spr_made");
  s->CreateFromBitmap(image, true, false, false, true, 1, 1, false);
  EXPECT_STREQ(s->m_pName, "spr_made");
  EXPECT_EQ(s->m_index, 0);
  EXPECT_EQ(s->m_numb, 1);
  EXPECT_EQ(s->m_width, 2);
  EXPECT_EQ(s->m_xOrigin, 1);
  ASSERT_EQ(s->m_ppTPE.size(), 1u);
  EXPECT_EQ(s->m_bboxRight, 1);

  // A 4 x 1 image is stretched to the sprite's 2 x 2.
  CBitmap32 wide(4, 1, 0x00FF00);
  IBitmap* wideImage = wide.CreateBitmap32();
  s->AddFromBitmap(wideImage, false, false, false);
  ASSERT_EQ(s->m_numb, 2);
  EXPECT_EQ(s->m_bitmaps[1]->GetWidth(), 2);
  EXPECT_EQ(s->m_bitmaps[1]->GetHeight(), 2);
  EXPECT_EQ(PixelOf(s->m_bitmaps[1], 1, 1), 0xFF00FF00u);
  ASSERT_EQ(s->m_ppTPE.size(), 2u);
  EXPECT_TRUE(TPE_IsRegistered(s->m_ppTPE[1]));

  // An empty sprite takes the image's size; a data-file sprite without bitmaps is left alone.
  CSprite empty;
  empty.Clear();
  empty.AddFromBitmap(wideImage, false, false, true);
  EXPECT_EQ(empty.m_numb, 1);
  EXPECT_EQ(empty.m_width, 4);
  EXPECT_EQ(empty.m_height, 1);
  CSprite* file = FileSprite({&entries[0]}, 6, 5);
  file->AddFromBitmap(wideImage, false, false, false);
  EXPECT_EQ(file->m_numb, 1);
  EXPECT_EQ(file->m_ppTPE[0], &entries[0]);
  // Once the file sprite's bitmaps exist, a new frame makes every frame its own.
  ASSERT_TRUE(file->GenerateBitmapData());
  file->AddFromBitmap(wideImage, false, false, false);
  ASSERT_EQ(file->m_numb, 2);
  EXPECT_TRUE(file->m_localTPE);
  ASSERT_EQ(file->m_ppTPE.size(), 2u);
  EXPECT_EQ(file->m_ppTPE[0]->w, 6);
  delete image;
  delete wideImage;
}

// A 1 x 1 GIF of one red pixel.
const std::string kGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\x00\x00\x00\x00\x00"
    ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
    35);

TEST_F(SpriteBuild, ImageDataIsDecodedByItsFormatAndBadDataChangesNothing) {
  const std::string png = Png(6, 2, std::vector<uint8_t>(48, 200));
  const std::string jpeg = fixtures::MakeJpeg(4, 3, 1, std::vector<uint8_t>(12, 128));
  CSprite s;
  ASSERT_TRUE(s.LoadFromPNGData(png.data(), int(png.size()), 2, false, false, false, 1, 0, true));
  EXPECT_EQ(s.m_numb, 2);
  EXPECT_EQ(s.m_width, 3);
  EXPECT_EQ(s.m_xOrigin, 1);
  ASSERT_TRUE(s.LoadFromJPEGData(jpeg.data(), int(jpeg.size()), 1, false, false, false, 0, 0, false));
  EXPECT_EQ(s.m_width, 4);
  EXPECT_EQ(s.m_height, 3);
  EXPECT_NEAR(static_cast<int>(PixelOf(s.m_bitmaps[0], 1, 1) & 0xFF), 128, 2);
  ASSERT_TRUE(s.LoadFromGIFData(kGif.data(), int(kGif.size()), 1, false, false, false, 0, 0, true));
  EXPECT_EQ(s.m_width, 1);
  EXPECT_EQ(PixelOf(s.m_bitmaps[0], 0, 0), 0xFF0000FFu);

  // Data of another format, or none, answers false and the sprite keeps its frames.
  EXPECT_FALSE(s.LoadFromPNGData(jpeg.data(), int(jpeg.size()), 1, false, false, false, 0, 0, true));
  EXPECT_FALSE(s.LoadFromJPEGData(png.data(), int(png.size()), 1, false, false, false, 0, 0, true));
  EXPECT_FALSE(s.LoadFromGIFData(png.data(), int(png.size()), 1, false, false, false, 0, 0, true));
  EXPECT_FALSE(s.LoadFromPNGData(nullptr, 0, 1, false, false, false, 0, 0, true));
  EXPECT_EQ(s.m_numb, 1);
  EXPECT_EQ(PixelOf(s.m_bitmaps[0], 0, 0), 0xFF0000FFu);
}

// An animated loader of the given frame images.
class AnimatedLoader : public IBitmapLoader {
 public:
  explicit AnimatedLoader(std::vector<CBitmap32*> frames) : frames_(std::move(frames)) {}
  bool Animated() override { return true; }
  int GetFrameCount() override { return static_cast<int>(frames_.size()) + extra_; }
  IBitmap* Create(int frame) override {
    return frame < static_cast<int>(frames_.size()) ? frames_[frame]->CreateBitmap32() : nullptr;
  }
  int extra_ = 0;

 private:
  std::vector<CBitmap32*> frames_;
};

TEST_F(SpriteBuild, AnimatedLoadersGiveOneFrameEachAtTheSizeOfTheFirst) {
  CBitmap32 first(3, 2, 0x112233);
  CBitmap32 second(6, 4, 0x445566);
  AnimatedLoader loader({&first, &second});
  loader.extra_ = 1;  // claims a frame it cannot make
  CSprite s;
  s.LoadFromAnimation(&loader, false, false);
  ASSERT_EQ(s.m_numb, 2);
  EXPECT_EQ(s.m_width, 3);
  EXPECT_EQ(s.m_height, 2);
  ASSERT_EQ(s.m_bitmaps.size(), 2u);
  EXPECT_EQ(s.m_bitmaps[1]->GetWidth(), 3);
  EXPECT_EQ(PixelOf(s.m_bitmaps[1], 2, 1), 0xFF445566u);
}

TEST_F(SpriteBuild, FramesAreReadBackAsBitmapsAndVisibleBoxes) {
  CSprite* own = AddTestSprite(1, 1, 0, 0, false, "spr_own");
  std::vector<uint32_t> pixels(8 * 4, 0);
  pixels[1 * 8 + 2] = pixels[2 * 8 + 3] = 0xFF0000FFu;  // visible (2, 1) and (3, 2) in frame 0
  own->LoadFromData(pixels.data(), 8, 4, 2, false, true, false, 0, 0, true);
  IBitmap* bitmap = own->GetBitmap32(0);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetWidth(), 4);
  EXPECT_EQ(bitmap->GetPixelFormat(), 7);
  delete bitmap;
  EXPECT_EQ(own->GetBitmap32(2), nullptr);
  EXPECT_EQ(own->GetBitmap32(-1), nullptr);
  CSprite* file = FileSprite({&entries[0]}, 6, 5);
  EXPECT_EQ(file->GetBitmap32(0), nullptr);

  struct Case {
    CSprite* sprite;
    int frame;
    tagQJRECT box;
  } cases[] = {{file, 0, {1, 2, 5, 4}},  // offsets and source size of the entry
               {own, 0, {0, 0, 4, 4}},   // own frames have local entries covering the whole bitmap
               {file, 1, {0, 0, 0, 0}},  // outside the frame range
               {own, -1, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    tagQJRECT* box = c.sprite->GetBoundingBoxImg(c.frame);
    EXPECT_EQ(box->left, c.box.left);
    EXPECT_EQ(box->top, c.box.top);
    EXPECT_EQ(box->right, c.box.right);
    EXPECT_EQ(box->bottom, c.box.bottom);
    MemoryManager::Free(box);
  }
  // Without entries the bitmap's visible pixels count.
  own->DropFrameEntries();
  tagQJRECT* box = own->GetBoundingBoxImg(0);
  EXPECT_EQ(box->left, 2);
  EXPECT_EQ(box->top, 1);
  EXPECT_EQ(box->right, 3);
  EXPECT_EQ(box->bottom, 2);
  MemoryManager::Free(box);
}

// Runs the completion of a finished download of `data` into the slot with the status code.
int CompleteDownload(int slot, int httpStatus, const std::string& data, int* map, int flags = 2) {
  return CompleteFinishedRequest("https://host/ship.png", ASYNCFunc_SpriteAdd, ASYNCFunc_SpriteCleanup,
                                 new SpriteDownload{slot, 2, 1, 1, flags}, httpStatus, data, map);
}

TEST_F(SpriteBuild, DownloadCompletionsFillTheSlotAndRaiseTheEvent) {
  const int slot = Sprite_AddEmpty();
  std::vector<uint8_t> rgba(8 * 2 * 4, 255);
  const std::string png = Png(8, 2, rgba);

  int map = -1;
  EXPECT_EQ(CompleteDownload(slot, 200, png, &map), 60);
  EXPECT_EQ(MapValueText(map, "filename"), "https://host/ship.png");
  EXPECT_EQ(MapValueText(map, "id"), std::to_string(slot));
  EXPECT_EQ(MapValueText(map, "http_status"), "200");
  EXPECT_EQ(MapValueText(map, "status"), "0");
  DestroyDsMap(map);
  const CSprite* s = Sprite_Data(slot);
  EXPECT_EQ(s->m_numb, 2);
  EXPECT_EQ(s->m_width, 4);
  EXPECT_EQ(s->m_xOrigin, 1);
  EXPECT_EQ(s->m_index, slot);
  EXPECT_STREQ(s->m_pName, "__newsprite0");

  ConsoleRecording consoles;
  EXPECT_EQ(CompleteDownload(slot, 200, "not an image", &map), 60);
  EXPECT_EQ(consoles.debug.All(), "Failed to decode data in Sprite_Add https://host/ship.png\n");
  EXPECT_EQ(MapValueText(map, "status"), "0");
  DestroyDsMap(map);
  EXPECT_EQ(Sprite_Data(slot)->m_numb, 2);

  // No data, another status or an emptied slot: the event only.
  EXPECT_EQ(CompleteDownload(slot, 200, "", &map), 60);
  EXPECT_EQ(MapValueText(map, "status"), "-1");
  DestroyDsMap(map);
  EXPECT_EQ(CompleteDownload(slot, 404, png, &map), 60);
  EXPECT_EQ(MapValueText(map, "http_status"), "404");
  DestroyDsMap(map);
  ASSERT_TRUE(Sprite_Delete(slot));
  EXPECT_EQ(CompleteDownload(slot, 200, png, &map), 60);
  DestroyDsMap(map);
  EXPECT_FALSE(Sprite_Exists(slot));
  EXPECT_EQ(g_pHttpHead, nullptr);
}

TEST_F(SpriteBuild, AnAddressStartsADownloadIntoANamedSlotAtOnce) {
  FileSprite({&entries[0]}, 6, 5);
  // No HTTP client is registered: the requests are made and queued, never sent.
  const int added = Sprite_Add("https://host/ship.png", 3, true, true, false, true, 4, 5);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(Sprite_Number(), 2);
  EXPECT_EQ(Sprite_Find("__newsprite1"), 1);
  EXPECT_TRUE(Sprite_Data(1)->m_ppTPE.empty());
  ASSERT_NE(g_pHttpHead, nullptr);
  EXPECT_STREQ(g_pHttpHead->m_pURL, "https://host/ship.png");
  EXPECT_EQ(g_pHttpHead->m_pProcess, &ASYNCFunc_SpriteAdd);
  EXPECT_EQ(g_pHttpHead->m_bufferSize, 131072);
  const auto* record = static_cast<const SpriteDownload*>(g_pHttpHead->m_pUserData);
  EXPECT_EQ(record->index, 1);
  EXPECT_EQ(record->frames, 3);
  EXPECT_EQ(record->xorig, 4);
  EXPECT_EQ(record->yorig, 5);
  EXPECT_EQ(record->flags, 1 | 2 | 8);
  const int firstId = g_pHttpHead->m_id;

  // A replace keeps the slot's frames, answers false and downloads into that slot.
  EXPECT_FALSE(Sprite_Replace(0, "http://host/ship.png", 1, false, false, false, false, 0, 0));
  EXPECT_EQ(Sprite_Data(0)->m_ppTPE[0], &entries[0]);
  EXPECT_EQ(g_pHttpHead->m_id, firstId + 1);
  EXPECT_EQ(static_cast<const SpriteDownload*>(g_pHttpHead->m_pUserData)->index, 0);

  // Only the two schemes exactly: another case is a file name, and no such file exists.
  EXPECT_EQ(Sprite_Add("HTTPS://host/ship.png", 1, false, true, false, false, 0, 0), -1);
  EXPECT_EQ(Sprite_Number(), 2);
  FINALIZE_Async_Requests();
}

}  // namespace
