// Backgrounds made at run time and the table's operations: colour, gradient and oversized images, image
// files and data by signature, copies of data-file backgrounds read back from their page, alpha from another
// background, download completions, and the built-ins with their messages and older argument lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "code/function_table.h"
#include "core/argument_getters.h"
#include "core/memory_manager.h"
#include "data/ds_map.h"
#include "data/ds_native.h"
#include "gfx/bitmap.h"
#include "gfx/bitmap32.h"
#include "gfx/bitmap_loader.h"
#include "gfx/gl_capabilities.h"
#include "gfx/texture_handle.h"
#include "gfx/texture_table.h"
#include "resource/background.h"
#include "resource/background_functions.h"
#include "resource/resource_lifecycle.h"
#include "runner/async/async_request.h"
#include "support/builtin_call.h"
#include "support/ds_map_keys.h"
#include "support/error_capture.h"
#include "support/finished_request.h"
#include "support/file_areas.h"
#include "support/image_fixtures.h"
#include "support/recording_console.h"
#include "support/value_cells.h"

namespace {

constexpr int kPage = 16;


// Pixels are stored row-major, so the index is y times width plus x; in a 100 x 50 bitmap, (99,
// 49) is entry 4999, the last one.
uint32_t PixelOf(CBitmap32* b, int x, int y) { return b->GetData()->pixels[y * b->GetWidth() + x]; }

// Each test starts with an empty background table and one registered page texture. Backgrounds are
// finalized before the texture table is ended, because backgrounds keep texture ids and page
// entries.
class BackgroundTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Emptying the table first is what lets the tests expect the first background they create at
    // index 0.
    Background_Init();
    payload = fixtures::CoordinatePagePayload(kPage);
    // The page's id goes into halfSize.tp below. A negative id stops setup before any test body
    // runs.
    page = GR_Texture_Create(payload.data(), static_cast<int64_t>(payload.size()), false, true);
    ASSERT_GE(page, 0);
    // A 10 x 8 image trimmed to the 6 x 6 at (4, 0), stored at half size (3 x 3 at (8, 8)).
    halfSize = {8, 8, 3, 3, 4, 0, 6, 6, 10, 8, static_cast<int16_t>(page)};
  }
  void TearDown() override {
    FINALIZE_Background();
    GR_Texture_End();
  }

  // A slot holding a background that draws from a data-file entry.
  int FileBackground(QJTPageEntry* entry) {
    const int index = Background_AddEmpty();
    CBackground* b = Background_Data(index);
    b->m_pTPE = entry;
    // The size is the entry's untrimmed size (OW x OH), which for halfSize is 10 x 8 rather than
    // the stored 3 x 3.
    b->m_width = entry->OW;
    b->m_height = entry->OH;
    return index;
  }

  std::vector<unsigned char> payload;
  int page = -1;
  QJTPageEntry halfSize{};
};

// Runs a built-in and keeps only the numeric part of its result. Tests that need a string result
// call the routine directly instead.
double Call(BuiltinRoutine routine, std::vector<RValue> values) {
  RValue result = MakeUndefined();
  // An empty argument list is passed as a null pointer with a count of 0.
  routine(result, nullptr, nullptr, static_cast<int>(values.size()), values.empty() ? nullptr : values.data());
  // Every argument and the result are freed here, so callers pass temporaries and must keep no
  // references into them.
  for (RValue& v : values) FREE_RValue(&v);
  const double answer = result.val;
  FREE_RValue(&result);
  return answer;
}

TEST_F(BackgroundTableTest, ColourImagesAreOpaqueWithALocalEntryOverAResidentTexture) {
  // Three arguments: width, height and colour. Colour 0x0000FF becomes pixel 0xFF0000FF, with the
  // top byte set to an opaque alpha.
  const int index = static_cast<int>(Call(F_BackgroundCreateColor, {Real(100), Real(50), Real(0x0000FF)}));
  EXPECT_EQ(index, 0);
  CBackground* b = Background_Data(index);
  ASSERT_NE(b, nullptr);
  // The generated name ends with the slot index, so slot 0 is __newbackground0.
  EXPECT_STREQ(Background_Name(index), "__newbackground0");
  EXPECT_EQ(b->GetWidth(), 100);
  EXPECT_EQ(b->GetHeight(), 50);
  EXPECT_TRUE(b->GetPreload());
  EXPECT_FALSE(b->GetTransparent());
  ASSERT_NE(b->m_pBitmap, nullptr);
  EXPECT_EQ(PixelOf(b->m_pBitmap, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelOf(b->m_pBitmap, 99, 49), 0xFF0000FFu);
  ASSERT_GE(b->m_texture, 0);
  ASSERT_NE(b->m_pTPE, nullptr);
  EXPECT_TRUE(b->m_localTPE);
  const QJTPageEntry& e = *b->m_pTPE;
  // The local entry covers the whole 100 x 50 image, with no trim and no offset, and its page is
  // the background's own texture.
  EXPECT_EQ((std::vector<int>{e.x, e.y, e.w, e.h, e.XOffset, e.YOffset, e.CropWidth, e.CropHeight, e.OW, e.OH, e.tp}),
            (std::vector<int>{0, 0, 100, 50, 0, 0, 100, 50, 100, 50, b->m_texture}));
  // The local entry is a live texture handle, and the background's handle.
  EXPECT_TRUE(TPE_IsRegistered(b->m_pTPE));
  EXPECT_EQ(b->GetTexture(), TextureHandleOf(b->m_pTPE));
  // The older list's fourth argument is the preload flag.
  const int quiet = static_cast<int>(Call(F_BackgroundCreateColor, {Real(4), Real(4), Real(0), Real(0)}));
  // Called with four arguments and a preload of 0, so this background is not preloaded.
  EXPECT_FALSE(Background_Data(quiet)->GetPreload());
  // Deleting unregisters the entry.
  const QJTPageEntry* entry = b->m_pTPE;
  EXPECT_TRUE(Background_Delete(index));
  EXPECT_FALSE(TPE_IsRegistered(entry));
}

TEST_F(BackgroundTableTest, GradientsAnswerTheirNewIndexAndGrowTheTableByOne) {
  // Filling slot 0 first means the gradient lands at index 1. This shows the answer is the table
  // size before the call, not a fixed 0.
  Background_AddEmpty();
  const int before = Background_Number();
  const int index = static_cast<int>(
      Call(F_BackgroundCreateGradient, {Real(8), Real(2), Real(0x000000), Real(0xFFFFFF), Real(0)}));
  EXPECT_EQ(index, before);
  EXPECT_EQ(Background_Number(), before + 1);
  CBackground* b = Background_Data(index);
  ASSERT_NE(b->m_pBitmap, nullptr);
  EXPECT_EQ(b->GetWidth(), 8);
  // Kind 0 runs left to right from black towards white, the same in every row.
  EXPECT_EQ(PixelOf(b->m_pBitmap, 0, 0), 0xFF000000u);
  // Only the low byte is checked, and only for being above 0xC0, so the last of 8 columns may stop
  // short of full white.
  EXPECT_GT(PixelOf(b->m_pBitmap, 7, 0) & 0xFF, 0xC0u);
  EXPECT_EQ(PixelOf(b->m_pBitmap, 7, 1), PixelOf(b->m_pBitmap, 7, 0));
  EXPECT_TRUE(b->GetPreload());
  const int old = static_cast<int>(
      Call(F_BackgroundCreateGradient, {Real(8), Real(2), Real(0), Real(0xFF), Real(1), Real(0)}));
  EXPECT_FALSE(Background_Data(old)->GetPreload());
}

// The 5000 x 2 image is wider than the lowered limit of 4096. The result is clamped to 4096 x 2
// and filled with opaque red, 0xFF0000FF.
TEST_F(BackgroundTableTest, ImagesLargerThanTheLargestTextureBecomeRed) {
  const int saved = MAX_TEXTURE_SIZE;
  MAX_TEXTURE_SIZE = 4096;
  std::vector<uint32_t> pixels(5000 * 2, 0xFF00FF00u);
  IBitmapLoader* loader = IBitmapLoader::Create(pixels.data(), 5000, 2);
  IBitmap* image = loader->Create(0);
  CBackground b;
  {
    // The recording captures the debug console only while it is in scope, so the message is
    // checked inside the block.
    ConsoleRecording consoles;
    b.CreateFromBitmap(image, false, false, true, true);
    ASSERT_FALSE(consoles.debug.messages.empty());
    EXPECT_EQ(consoles.debug.messages[0],
              "Error creating background: image width or height exceeds maximum texture size of 4096\n");
  }
  delete image;
  delete loader;
  MAX_TEXTURE_SIZE = saved;
  EXPECT_EQ(b.GetWidth(), 4096);
  EXPECT_EQ(b.GetHeight(), 2);
  ASSERT_NE(b.m_pBitmap, nullptr);
  EXPECT_EQ(b.m_pBitmap->GetWidth(), 4096);
  EXPECT_EQ(PixelOf(b.m_pBitmap, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelOf(b.m_pBitmap, 4095, 1), 0xFF0000FFu);
  EXPECT_EQ(b.m_pTPE->OW, 4096);
}

TEST_F(BackgroundTableTest, DuplicatesOfPageImagesGetBitmapsAtPageResolutionDrawnAtTheSourceSize) {
  // The file background takes slot 0, so its duplicate is expected at slot 1.
  const int source = FileBackground(&halfSize);
  const int copy = static_cast<int>(Call(F_BackgroundDuplicate, {Real(source)}));
  ASSERT_EQ(copy, 1);
  CBackground* b = Background_Data(copy);
  ASSERT_NE(b->m_pBitmap, nullptr);
  // k = 6 / 3 = 2: a 5 x 4 bitmap with the 3 x 3 source rows at (2, 0), the rest clear.
  ASSERT_EQ(b->m_pBitmap->GetWidth(), 5);
  ASSERT_EQ(b->m_pBitmap->GetHeight(), 4);
  // Bitmap (2, 0) holds page pixel (8, 8), the entry's origin; bitmap (4, 2) holds page pixel (10,
  // 10), its last pixel.
  EXPECT_EQ(PixelOf(b->m_pBitmap, 2, 0), fixtures::CoordinatePixel(8, 8));
  EXPECT_EQ(PixelOf(b->m_pBitmap, 4, 2), fixtures::CoordinatePixel(10, 10));
  // Point (1, 0) lies left of the offset and (2, 3) lies below the three copied rows, so both stay
  // clear.
  EXPECT_EQ(PixelOf(b->m_pBitmap, 1, 0), 0u);
  EXPECT_EQ(PixelOf(b->m_pBitmap, 2, 3), 0u);
  // Its own entry: source the bitmap, cropped and untrimmed size scaled back by k.
  ASSERT_NE(b->m_pTPE, &halfSize);
  EXPECT_TRUE(b->m_localTPE);
  EXPECT_EQ(b->m_pTPE->w, 5);
  EXPECT_EQ(b->m_pTPE->CropWidth, 10);
  EXPECT_EQ(b->m_pTPE->CropHeight, 8);
  EXPECT_EQ(b->m_pTPE->OW, 10);
  EXPECT_EQ(b->m_pTPE->OH, 8);
  EXPECT_EQ(b->m_pTPE->tp, b->m_texture);
  EXPECT_EQ(b->GetWidth(), 10);
  // The source still draws from the file's entry.
  EXPECT_EQ(Background_Data(source)->m_pTPE, &halfSize);
  EXPECT_EQ(Background_Data(source)->m_pBitmap, nullptr);
}

// Here CropWidth 2 over w 4 gives a reduction of 0, so the page is read at full size into an OW x
// OH (4 x 4) bitmap.
TEST_F(BackgroundTableTest, ACropSmallerThanTheSourceReadsAtFullSizeClippedToTheBitmap) {
  // A damaged entry: cropped 2 x 2 from a 4 x 4 source (a reduction of 0), offset overhanging the image.
  QJTPageEntry damaged{0, 0, 4, 4, 2, 2, 2, 2, 4, 4, static_cast<int16_t>(page)};
  CBackground b;
  b.m_pTPE = &damaged;
  ASSERT_TRUE(b.GenerateBitmapData());
  ASSERT_EQ(b.m_pBitmap->GetWidth(), 4);
  // With offset (2, 2), page pixel (0, 0) lands at (2, 2) and (1, 1) at (3, 3). The rest of the 4
  // x 4 source falls outside the bitmap.
  EXPECT_EQ(PixelOf(b.m_pBitmap, 2, 2), fixtures::CoordinatePixel(0, 0));
  EXPECT_EQ(PixelOf(b.m_pBitmap, 3, 3), fixtures::CoordinatePixel(1, 1));
  EXPECT_EQ(PixelOf(b.m_pBitmap, 1, 1), 0u);
  // An unreadable page, or a background that has a bitmap or no entry: false.
  QJTPageEntry lost{0, 0, 2, 2, 0, 0, 2, 2, 2, 2, 77};
  CBackground unreadable;
  unreadable.m_pTPE = &lost;
  EXPECT_FALSE(unreadable.GenerateBitmapData());
  EXPECT_EQ(unreadable.m_pBitmap, nullptr);
  // The call fails because b already holds the bitmap made by the first call.
  EXPECT_FALSE(b.GenerateBitmapData());
  EXPECT_FALSE(CBackground().GenerateBitmapData());
  unreadable.m_pTPE = nullptr;
}

TEST_F(BackgroundTableTest, AlphaComesFromAnotherBackgroundsBitmapOnly) {
  const int grey = static_cast<int>(Call(F_BackgroundCreateColor, {Real(2), Real(2), Real(0x404040)}));
  const int red = static_cast<int>(Call(F_BackgroundCreateColor, {Real(2), Real(2), Real(0x0000FF)}));
  const int file = FileBackground(&halfSize);
  {
    ConsoleRecording consoles;
    // The file background has no bitmap to take alpha from. The call only prints a message.
    Call(F_BackgroundSetAlphaFromBackground, {Real(red), Real(file)});
    EXPECT_EQ(consoles.debug.All(), "Both bitmaps need to be duplicated first\n");
  }
  const QJTPageEntry* before = Background_Data(red)->m_pTPE;
  Call(F_BackgroundSetAlphaFromBackground, {Real(red), Real(grey)});
  CBackground* b = Background_Data(red);
  // Grey 0x404040 supplies an alpha of 0x40, and red keeps its own colour bytes, giving
  // 0x400000FF.
  EXPECT_EQ(PixelOf(b->m_pBitmap, 1, 1), 0x400000FFu);
  // The texture and the local entry are made again.
  EXPECT_FALSE(TPE_IsRegistered(before) && before == b->m_pTPE && b->m_pTPE->tp != b->m_texture);
  // After the change, the entry points at the newly made texture.
  EXPECT_EQ(b->m_pTPE->tp, b->m_texture);
}

TEST_F(BackgroundTableTest, AssignCopiesFlagsSharesFileEntriesAndCopiesBitmaps) {
  const int file = FileBackground(&halfSize);
  Background_Data(file)->m_transparent = true;
  const int colour = static_cast<int>(Call(F_BackgroundCreateColor, {Real(3), Real(2), Real(0x00FF00)}));
  const int target = Background_AddEmpty();

  // Assigning from a file background shares its entry pointer rather than copying it. The target
  // gets the transparent flag and the width 10 taken from OW, but no texture.
  Call(F_BackgroundAssign, {Real(target), Real(file)});
  CBackground* t = Background_Data(target);
  EXPECT_EQ(t->m_pTPE, &halfSize);
  EXPECT_FALSE(t->m_localTPE);
  EXPECT_TRUE(t->GetTransparent());
  EXPECT_EQ(t->GetWidth(), 10);
  EXPECT_EQ(t->m_texture, -1);

  // Assigning from a colour background copies its bitmap into a separate allocation and builds a
  // separate local entry.
  Call(F_BackgroundAssign, {Real(target), Real(colour)});
  EXPECT_NE(t->m_pBitmap, Background_Data(colour)->m_pBitmap);
  EXPECT_EQ(PixelOf(t->m_pBitmap, 2, 1), 0xFF00FF00u);
  EXPECT_TRUE(t->m_localTPE);
  EXPECT_NE(t->m_pTPE, Background_Data(colour)->m_pTPE);

  // An empty destination slot gets a background; a missing source is the error.
  ASSERT_TRUE(Background_Delete(target));
  EXPECT_TRUE(Background_Assign(target, colour));
  EXPECT_TRUE(Background_Exists(target));
  // The target was slot 2 (the file background is 0 and the colour one is 1), so the name it is
  // given ends in 2.
  EXPECT_STREQ(Background_Name(target), "__newbackground2");
  // Slot 42 was never filled, so it is the missing source that triggers the error report.
  const std::string out = CaptureErrorOutput([&] { Call(F_BackgroundAssign, {Real(target), Real(42)}); });
  EXPECT_TRUE(IsLoggedReport(out, "Error assigning a background.")) << out;
}

TEST_F(BackgroundTableTest, ImageFilesLoadByTheirSignature) {
  FileAreas areas;
  std::vector<uint8_t> rgba;
  // Six by four RGBA pixels, all opaque except the first one.
  for (int i = 0; i < 6 * 4; ++i) rgba.insert(rgba.end(), {10, 20, 30, static_cast<uint8_t>(i == 0 ? 0 : 255)});
  areas.WriteBundle("sky.png", fixtures::MakeRgbaPng(6, 4, rgba));
  areas.WriteSave("sky.png", fixtures::MakeRgbaPng(3, 2, std::vector<uint8_t>(24, 255)));
  areas.WriteBundle("grey.jpg", fixtures::MakeJpeg(2, 2, 1, {0, 0, 0, 0}));
  // The bytes start with the PNG signature, so decoding is tried as PNG and then fails.
  areas.WriteBundle("broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "damaged");
  // No image signature at all, so nothing can decode this file.
  areas.WriteBundle("notes.txt", "not an image");

  // The save area comes first; with transparent false the image keeps its own alpha.
  const int sky = Background_Add("sky.png", false, false, true);
  ASSERT_EQ(sky, 0);
  // Width 3 is the save area's sky.png. The bundle's copy of the same name is 6 wide.
  EXPECT_EQ(Background_Data(sky)->GetWidth(), 3);
  ASSERT_TRUE(Background_Replace(sky, "grey.jpg", false, false, false));
  EXPECT_EQ(Background_Data(sky)->GetWidth(), 2);
  // The JPEG has no alpha channel, so its pixels come out opaque.
  EXPECT_EQ(PixelOf(Background_Data(sky)->m_pBitmap, 0, 0) >> 24, 0xFFu);

  // A file that does not decode: the new index, the message and an empty background.
  for (const char* name : {"broken.png", "notes.txt"}) {
    SCOPED_TRACE(name);
    ConsoleRecording consoles;
    // Even when decoding fails, a slot is added and its index returned; the background in it is
    // left empty.
    const int index = Background_Add(name, true, false, true);
    ASSERT_GE(index, 0);
    ASSERT_FALSE(consoles.debug.messages.empty());
    EXPECT_EQ(consoles.debug.messages.back(), std::string("Failed to decode background data in ") + name + "\n");
    const CBackground* b = Background_Data(index);
    EXPECT_EQ(b->m_pBitmap, nullptr);
    EXPECT_EQ(b->m_pTPE, nullptr);
    EXPECT_EQ(b->m_texture, -1);
    EXPECT_EQ(b->GetWidth(), 0);
  }
  // Replacing with undecodable data empties the background too.
  ASSERT_TRUE(Background_Replace(sky, "broken.png", false, false, false));
  EXPECT_EQ(Background_Data(sky)->m_pBitmap, nullptr);
  CBackground direct;
  // Four bytes of signature alone do not decode.
  EXPECT_FALSE(direct.LoadFromPNGData("\x89PNG", 4, false, false, false, true));

  // Missing files and no path: -1 or false, the table unchanged.
  const int count = Background_Number();
  EXPECT_EQ(Background_Add("missing.png", false, false, true), -1);
  EXPECT_EQ(Background_Add(nullptr, false, false, true), -1);
  EXPECT_FALSE(Background_Replace(sky, "missing.png", false, false, true));
  // An index one past the last slot names no background, so the replace fails.
  EXPECT_FALSE(Background_Replace(count, "sky.png", false, false, true));
  EXPECT_EQ(Background_Number(), count);

  // The built-ins: preload true with the current lists, the older lists' fifth argument.
  const int added = static_cast<int>(Call(F_BackgroundAdd, {Str("sky.png"), Real(0), Real(0)}));
  EXPECT_TRUE(Background_Data(added)->GetPreload());
  // The five-argument older list: index, file, transparent 1, smooth 1 and preload 0. The call
  // answers 1 on success.
  EXPECT_EQ(Call(F_BackgroundReplace, {Real(added), Str("grey.jpg"), Real(1), Real(1), Real(0)}), 1.0);
  EXPECT_FALSE(Background_Data(added)->GetPreload());
  EXPECT_TRUE(Background_Data(added)->GetTransparent());
  // The four-argument older list with a missing file answers -1, the same as the current list.
  EXPECT_EQ(Call(F_BackgroundAdd, {Str("missing.png"), Real(0), Real(0), Real(1)}), -1.0);
}

TEST_F(BackgroundTableTest, AnAddressStartsADownloadIntoANewSlotAtOnce) {
  // No HTTP client is registered: the requests are made and queued, never sent.
  EXPECT_EQ(Background_Add("https://host/sky.png", true, false, true), 0);
  EXPECT_EQ(Background_Number(), 1);
  EXPECT_STREQ(Background_Name(0), "__newbackground0");
  ASSERT_NE(g_pHttpHead, nullptr);
  EXPECT_STREQ(g_pHttpHead->m_pURL, "https://host/sky.png");
  EXPECT_EQ(g_pHttpHead->m_pProcess, &ASYNCFunc_BackgroundAdd);
  const auto* record = static_cast<const BackgroundDownload*>(g_pHttpHead->m_pUserData);
  EXPECT_EQ(record->index, 0);
  // Background_Add's arguments run name, transparent, smooth, preload. True, false, true therefore
  // gives flags 1 | 4.
  EXPECT_EQ(record->flags, 1 | 4);

  // A replace of an emptied slot gives it a background, answers false and downloads into it.
  ASSERT_TRUE(Background_Delete(0));
  // Transparent false, smooth true and preload false give flags 2 in the record checked below.
  EXPECT_FALSE(Background_Replace(0, "http://host/sky.png", false, true, false));
  EXPECT_TRUE(Background_Exists(0));
  EXPECT_EQ(static_cast<const BackgroundDownload*>(g_pHttpHead->m_pUserData)->flags, 2);
  // A mixed-case scheme is not taken as an address. It is looked up as a file, which is missing,
  // so the call answers -1.
  EXPECT_EQ(Background_Add("Http://host/sky.png", false, false, true), -1);
  // Frees the two requests queued by this test, since no client ever ran them.
  FINALIZE_Async_Requests();
}

// Feeds one finished request for the download address through the add and cleanup routines. It
// returns the event code and passes out the map built for the event.
int CompleteDownload(int slot, int httpStatus, const std::string& data, int* map, int flags) {
  return CompleteFinishedRequest("https://host/sky.png", ASYNCFunc_BackgroundAdd, ASYNCFunc_BackgroundCleanup,
                                 new BackgroundDownload{slot, flags}, httpStatus, data, map);
}

TEST_F(BackgroundTableTest, DownloadCompletionsFillTheSlotAndRaiseTheEvent) {
  const int slot = Background_AddEmpty();
  const std::string png = fixtures::MakeRgbaPng(4, 2, std::vector<uint8_t>(32, 255));
  int map = -1;
  // Flags: transparent 1, smooth 2, preload 4.
  EXPECT_EQ(CompleteDownload(slot, 200, png, &map, 2 | 4), 60);
  EXPECT_EQ(MapValueText(map, "filename"), "https://host/sky.png");
  EXPECT_EQ(MapValueText(map, "id"), std::to_string(slot));
  EXPECT_EQ(MapValueText(map, "http_status"), "200");
  EXPECT_EQ(MapValueText(map, "status"), "0");
  DestroyDsMap(map);
  const CBackground* b = Background_Data(slot);
  EXPECT_EQ(b->GetWidth(), 4);
  EXPECT_FALSE(b->GetTransparent());
  EXPECT_TRUE(b->Smooth() && b->GetPreload());
  ASSERT_NE(b->m_pBitmap, nullptr);

  {
    ConsoleRecording consoles;
    EXPECT_EQ(CompleteDownload(slot, 200, "not an image", &map, 1), 60);
    // Undecodable data still raises the event; the message printed is the one checked here.
    EXPECT_EQ(consoles.debug.All(), "Failed to decode data in Sprite_Add https://host/sky.png\n");
    DestroyDsMap(map);
  }
  // Empty data reports a status of -1 in the event map.
  EXPECT_EQ(CompleteDownload(slot, 200, "", &map, 0), 60);
  EXPECT_EQ(MapValueText(map, "status"), "-1");
  DestroyDsMap(map);
  // The HTTP status is passed through unchanged, and the event is still raised.
  EXPECT_EQ(CompleteDownload(slot, 404, png, &map, 0), 60);
  EXPECT_EQ(MapValueText(map, "http_status"), "404");
  DestroyDsMap(map);
  // Every completion here consumed its request, leaving the queue empty.
  EXPECT_EQ(g_pHttpHead, nullptr);
}

// The table is empty, so index 3 names no background for any of these routines.
TEST_F(BackgroundTableTest, BuiltinsOfMissingBackgroundsReportAndAnswer) {
  struct Case {
    BuiltinRoutine routine;
    std::vector<double> args;
    const char* error;
    double answer;
  } cases[] = {
      {F_BackgroundDelete, {3}, "Trying to delete non-existing background.", 0},
      {F_BackgroundDuplicate, {3}, "Trying to duplicate non-existing background.", -1},
      {F_BackgroundReplace, {3, 0, 0, 0}, "Trying to replace non-existing background.", 0},
      {F_BackgroundSave, {3, 0}, "Trying to save non-existing background bitmap.", 0},
  };
  for (const Case& c : cases) {
    std::vector<RValue> values;
    for (double v : c.args) values.push_back(Real(v));
    // The replace and save routines take a file name as their second argument, so a string
    // replaces the placeholder real.
    if (c.routine == F_BackgroundReplace || c.routine == F_BackgroundSave) values[1] = Str("sky.png");
    double answer = 0;
    const std::string out = CaptureErrorOutput([&] { answer = Call(c.routine, values); });
    EXPECT_TRUE(IsLoggedReport(out, c.error)) << c.error << "\n" << out;
    // The answer of save is not checked here, only its report.
    if (c.routine != F_BackgroundSave) {
      EXPECT_EQ(answer, c.answer) << c.error;
    }
  }
  // Queries: 1 or 0 for existence, -1 for the rest, "<undefined>" for the name.
  EXPECT_EQ(Call(F_BackgroundExists, {Real(0)}), 0.0);
  for (BuiltinRoutine q : {F_BackgroundGetWidth, F_BackgroundGetHeight, F_BackgroundGetTransparent,
                           F_BackgroundGetSmooth, F_BackgroundGetPreload})
    EXPECT_EQ(Call(q, {Real(0)}), -1.0);
  // This call is made directly because the Call helper would drop the string result.
  RValue name = MakeUndefined();
  RValue arg = Real(0);
  F_BackgroundGetName(name, nullptr, nullptr, 1, &arg);
  EXPECT_STREQ(QJGetString(&name, 0), "<undefined>");
  FREE_RValue(&name);

  // The existing background answers; the unsupported pair print and answer -1.
  const int index = static_cast<int>(Call(F_BackgroundCreateColor, {Real(7), Real(5), Real(0)}));
  EXPECT_EQ(Call(F_BackgroundExists, {Real(index)}), 1.0);
  EXPECT_EQ(Call(F_BackgroundGetWidth, {Real(index)}), 7.0);
  EXPECT_EQ(Call(F_BackgroundGetHeight, {Real(index)}), 5.0);
  EXPECT_EQ(Call(F_BackgroundGetPreload, {Real(index)}), 1.0);
  ConsoleRecording consoles;
  EXPECT_EQ(Call(F_BackgroundAddBackground, {Real(0)}), -1.0);
  EXPECT_EQ(Call(F_BackgroundReplaceBackground, {Real(0), Real(0)}), -1.0);
  // The two messages have no line endings, so they run together in the recording.
  EXPECT_EQ(consoles.debug.All(), "unsupported functionunsupported function");
  EXPECT_EQ(Call(F_BackgroundDelete, {Real(index)}), 1.0);
  EXPECT_FALSE(Background_Exists(index));
}

TEST_F(BackgroundTableTest, SaveWritesTheBitmapOrSaysThereIsNone) {
  FileAreas areas;
  const int index = static_cast<int>(Call(F_BackgroundCreateColor, {Real(3), Real(2), Real(0x00FF00)}));
  // The path includes a folder, and the file lands in the save area under that path.
  Call(F_BackgroundSave, {Real(index), Str("out/green.png")});
  const std::string saved = areas.ReadSave("out/green.png");
  ASSERT_FALSE(saved.empty());
  CBackground back;
  // The saved PNG is decoded again to check its size and pixels. Colour 0x00FF00 reads back as
  // 0xFF00FF00.
  ASSERT_TRUE(back.LoadFromPNGData(saved.data(), static_cast<int>(saved.size()), false, false, false, true));
  EXPECT_EQ(back.GetWidth(), 3);
  EXPECT_EQ(PixelOf(back.m_pBitmap, 2, 1), 0xFF00FF00u);

  // A file background has no bitmap, so saving it prints a message and writes nothing.
  const int file = FileBackground(&halfSize);
  ConsoleRecording consoles;
  Call(F_BackgroundSave, {Real(file), Str("none.png")});
  EXPECT_EQ(consoles.debug.All(), "background_save() failed - no bitmap data available\n");
  EXPECT_FALSE(areas.SaveHas("none.png"));
}

TEST_F(BackgroundTableTest, TheRowsRegisterTheCurrentArgumentCountsInOrder) {
  const std::vector<std::pair<std::string, int>> expected = {
      {"background_name", 1},
      {"background_exists", 1},
      {"background_get_name", 1},
      {"background_get_width", 1},
      {"background_get_height", 1},
      {"background_get_transparent", 1},
      {"background_get_smooth", 1},
      {"background_get_preload", 1},
      {"background_set_alpha_from_background", 2},
      {"background_create_color", 3},
      {"background_create_colour", 3},
      {"background_replace", 4},
      {"background_create_from_screen", 6},
      {"background_create_from_surface", 7},
      {"background_create_gradient", 5},
      {"background_add", 3},
      {"background_add_background", 1},
      {"background_replace_background", 2},
      {"background_delete", 1},
      {"background_duplicate", 1},
      {"background_assign", 2},
      {"background_save", 2},
  };
  // The expected list must match the registered row count exactly, so a row added or removed fails
  // here first.
  ASSERT_EQ(expected.size(), static_cast<size_t>(BACKGROUND_FUNCTION_COUNT));
  for (size_t i = 0; i < expected.size(); ++i) {
    const BuiltinRegistration& row = g_BackgroundFunctionRows[i].row;
    EXPECT_EQ(row.name, expected[i].first);
    EXPECT_EQ(row.argc, expected[i].second) << row.name;
    // Flag 0 for the queries, 1 for the rest.
    EXPECT_EQ(row.flag, i >= 8) << row.name;
  }
}

}  // namespace
