// The sprite built-ins by name: queries of missing sprites, the precise and box settings, collision masks of
// data-file sprites, the makers' answers and refusals, the error order of assign and merge, and saving.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "code/function_table.h"
#include "core/string_nursery.h"
#include "gfx/bitmap32.h"
#include "resource/resource_lifecycle.h"
#include "resource/sprite.h"
#include "resource/sprite_functions.h"
#include "runner/async/async_request.h"
#include "runner/collision/collision.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/file_areas.h"
#include "support/instance_world.h"
#include "support/png_file.h"
#include "support/recording_console.h"
#include "support/sprite_table.h"
#include "support/value_cells.h"

namespace {

// Each test starts from a sprite table reset by Sprite_Init and a function table that holds only
// the sprite query and change rows. TearDown resets both tables again and releases the string
// nursery and queued async requests, so nothing carries over into the next test.
class SpriteFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The function table is emptied before the rows are added, so name lookups in these tests can
    // only find the sprite built-ins registered here.
    FINALIZE_Code_Function();
    Sprite_Init();
    Function_AddRows(g_SpriteQueryFunctionRows, SPRITE_QUERY_FUNCTION_COUNT);
    Function_AddRows(g_SpriteChangeFunctionRows, SPRITE_CHANGE_FUNCTION_COUNT);
  }
  void TearDown() override {
    Sprite_Init();
    FINALIZE_Code_Function();
    FINALIZE_StringNursery();
    FINALIZE_Async_Requests();  // a replace from an address queues its download
  }
  // The values are passed as real arguments and the numeric result is returned as a double. The
  // tests read -1 as a refusal or a missing sprite.
  static double Num(const char* name, std::vector<double> values) { return CallNumByName(name, values, -99); }
  // The error display's output of a call made for its effect.
  static std::string Errors(const char* name, std::vector<double> values) {
    // Only the one call sits inside the capture, so an empty string means this built-in printed
    // nothing.
    return CaptureErrorOutput([&] { CallForEffect(name, RealCells(values)); });
  }
  // The returned RValue belongs to the caller, which is why each test frees it with FREE_RValue
  // after reading it.
  static RValue Call(const char* name, std::vector<RValue> args) { return CallByName(name, args); }
  // A sprite whose one frame is its own bitmap of the given size and colour.
  static CSprite* OwnBitmapSprite(int width, int height, int bitmapSide, uint32_t colour, const char* name) {
    // AddTestSprite gives the sprite no bitmaps. Pushing a CBitmap32 afterwards gives its frame
    // pixels of its own, which save and merge need. bitmapSide may differ from the sprite's size,
    // as in the reduced-size save.
    CSprite* s = AddTestSprite(width, height, 0, 1, false, name);
    s->m_bitmaps.push_back(new CBitmap32(bitmapSide, bitmapSide, colour));
    return s;
  }
};

TEST_F(SpriteFunctions, RowsAreRegisteredWithTheirCountsAndFlags) {
  EXPECT_STREQ(g_SpriteQueryFunctionRows[0].row.name, "sprite_name");
  // Row 0 (sprite_name) and row 2 hold the same routine pointer, so both names run one
  // implementation.
  EXPECT_EQ(g_SpriteQueryFunctionRows[0].row.routine, g_SpriteQueryFunctionRows[2].row.routine);
  // Row 17 takes nine arguments and has its flag clear, whereas every change row is checked below
  // to have it set.
  EXPECT_EQ(g_SpriteQueryFunctionRows[17].row.argc, 9);
  EXPECT_FALSE(g_SpriteQueryFunctionRows[17].row.flag);
  EXPECT_STREQ(g_SpriteChangeFunctionRows[18].row.name, "sprite_save");
  for (const ConditionalRegistration& r : g_SpriteChangeFunctionRows) EXPECT_TRUE(r.row.flag) << r.row.name;
  // The registered counts are 6 for sprite_add and 9 for sprite_create_from_surface. sprite_add
  // still accepts an eight-argument list, as AddTellsItsTwoArgumentListsApart shows.
  for (const auto& [name, count] : {std::pair{"sprite_add", 6}, std::pair{"sprite_create_from_surface", 9}}) {
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(name, &index));
    EXPECT_EQ(Function_GetArguments(index), count) << name;
  }
}

TEST_F(SpriteFunctions, QueriesAnswerTheFieldsAndMinusOneForADeletedSprite) {
  // These arguments read back below as width 12, height 7, x origin 3, 4 frames and precise. The
  // box's right edge is 11, the last column of a 12-wide frame.
  CSprite* s = AddTestSprite(12, 7, 3, 4, true, "spr_ship");
  s->m_transparent = true;
  EXPECT_EQ(Num("sprite_get_width", {0}), 12);
  EXPECT_EQ(Num("sprite_get_height", {0}), 7);
  EXPECT_EQ(Num("sprite_get_number", {0}), 4);
  EXPECT_EQ(Num("sprite_get_xoffset", {0}), 3);
  EXPECT_EQ(Num("sprite_get_precise", {0}), 1);
  EXPECT_EQ(Num("sprite_get_transparent", {0}), 1);
  EXPECT_EQ(Num("sprite_get_bbox_right", {0}), 11);
  // The name comes back as a string RValue, so it must be freed before it is reused at the second
  // call.
  RValue name = Call("sprite_get_name", RealCells({0}));
  EXPECT_STREQ(QJGetString(&name, 0), "spr_ship");
  FREE_RValue(&name);

  // The first delete answers 1 and a second delete of the same index answers -1. After that, every
  // query of index 0 answers -1 and its name reads "<undefined>".
  EXPECT_EQ(Num("sprite_delete", {0}), 1);
  EXPECT_EQ(Num("sprite_delete", {0}), -1);
  EXPECT_EQ(Num("sprite_exists", {0}), 0);
  EXPECT_EQ(Num("sprite_get_width", {0}), -1);
  EXPECT_EQ(Num("sprite_get_bbox_mode", {0}), -1);
  name = Call("sprite_name", RealCells({0}));
  EXPECT_STREQ(QJGetString(&name, 0), "<undefined>");
  FREE_RValue(&name);
}

TEST_F(SpriteFunctions, PreciseOnAVectorSpriteWithoutMasksIsRefusedButClearingIsSilent) {
  CSprite* s = AddTestSprite(8, 8, 0, 1, true, "spr_vector");
  s->m_type = SPRITE_TYPE_VECTOR;
  // Without masks, a vector sprite refuses precise 1 with a logged report. Turning precise off is
  // not checked against masks, so it stays silent.
  EXPECT_TRUE(IsLoggedReport(Errors("sprite_set_precise", {0, 1}),
                             "sprite_set_precise: can't set precise collision on vector sprite with no collision "
                             "masks generated"));
  EXPECT_EQ(Errors("sprite_set_precise", {0, 0}), "");
  EXPECT_FALSE(s->m_preciseCollision);
  // With masks the vector sprite may test precisely; a bitmap sprite always may.
  s->m_masks.assign(1, std::vector<uint8_t>(64, 1));
  EXPECT_EQ(Errors("sprite_set_precise", {0, 1}), "");
  EXPECT_TRUE(s->m_preciseCollision);
}

TEST_F(SpriteFunctions, BoxSettingsMarkTheInstancesEvenWhenTheModeIgnoresThem) {
  InstanceWorld world;
  CInstance* inst = world.Make(100001, world.Object(0, "obj"));
  CSprite* s = AddTestSprite(8, 8, 0, 1);
  // Box mode 0 keeps the box to the frame, so the values passed to sprite_set_bbox do not land:
  // left stays 0 and right stays 7 for the 8-wide sprite.
  s->m_bboxMode = 0;
  inst->i_spriteindex = 0;
  // The flag is cleared before each call, so finding it set afterwards proves that this call
  // marked the instance.
  inst->m_InstFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
  CallForEffect("sprite_set_bbox", RealCells({0, 2, 2, 5, 5}));
  EXPECT_EQ(s->m_bboxLeft, 0);
  EXPECT_EQ(s->m_bboxRight, 7);
  EXPECT_TRUE(inst->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY);

  inst->m_InstFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
  CallForEffect("sprite_set_offset", RealCells({0, 4, 5}));
  EXPECT_EQ(s->m_xOrigin, 4);
  EXPECT_EQ(s->m_yOrigin, 5);
  EXPECT_TRUE(inst->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY);
  // The marked instance is cleared from the collision dirty list here, while the world that owns
  // it still exists, so no entry outlives the test.
  CollisionDirtyList().Clear();
}

TEST_F(SpriteFunctions, CollisionMaskOnADataFileSpriteUsesTheFileMasksAgain) {
  // One 8 x 2 frame from the file: the packed mask has the left half of row 0 solid.
  static const uint8_t packed[2] = {0xF0, 0x00};
  CSprite* s = AddTestSprite(8, 2, 0, 1);
  QJTPageEntry entry{0, 0, 8, 2, 0, 0, 8, 2, 8, 2, 0};
  // A texture page entry makes this a data-file sprite. The built-in then drops the run-time masks
  // instead of computing new ones, leaving m_masks empty.
  s->m_ppTPE = {&entry};
  s->m_pMaskBase = packed;
  s->m_numDataMasks = 1;
  s->m_masks.assign(1, std::vector<uint8_t>(16, 1));  // run-time masks: all solid
  CallForEffect("sprite_collision_mask", RealCells({0, 0, 1, 0, 0, 7, 1, 0, 0}));
  EXPECT_TRUE(s->m_preciseCollision);
  EXPECT_TRUE(s->m_masks.empty());
  // UnpackWADMask rebuilds from the packed bits. Only the first four columns of row 0 come back
  // solid, replacing the all-solid run-time mask.
  s->UnpackWADMask();
  ASSERT_EQ(s->m_masks.size(), 1u);
  EXPECT_EQ(s->m_masks[0], (std::vector<uint8_t>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The entry lives on the stack, so the pointer list is emptied before the test returns.
  s->m_ppTPE.clear();

  CSprite* vector = AddTestSprite(8, 8, 0, 1, false, "spr_vector");
  vector->m_type = SPRITE_TYPE_VECTOR;
  // The vector sprite is index 1; the mask request is refused for it with a logged report.
  EXPECT_TRUE(IsLoggedReport(Errors("sprite_collision_mask", {1, 0, 1, 0, 0, 7, 7, 0, 0}),
                             "sprite_collision_mask: not supported for vector sprites"));
}

TEST_F(SpriteFunctions, CollisionMaskComputesTheShapeOfASpriteWithItsOwnFrames) {
  // A 9 x 5 opaque frame of its own, not precise: the built-in makes it precise with a diamond in the box
  // (2, 0)..(6, 4), separate masks, tolerance 0.
  CSprite* s = AddTestSprite(9, 5, 0, 1, false, "spr_own");
  std::vector<uint32_t> pixels(9 * 5, 0xFF336699u);
  // Loading the pixels directly gives the sprite frames of its own. Because it is not precise, it
  // starts with no masks.
  s->LoadFromData(pixels.data(), 9, 5, 1, false, false, false, 0, 0, true);
  ASSERT_FALSE(s->MasksPresent());
  CallForEffect("sprite_collision_mask", RealCells({0, 1, 2, 2, 0, 6, 4, 3, 0}));
  EXPECT_TRUE(s->m_preciseCollision);
  ASSERT_EQ(s->MaskCount(), 1);
  // Centre (4, 2), radii 2.5: the diamond's rows hold 1, 3, 5, 3 and 1 pixels.
  std::vector<int> rowCounts;
  for (int y = 0; y < 5; ++y) {
    int n = 0;
    for (int x = 0; x < 9; ++x) n += s->m_masks[0][static_cast<size_t>(y) * 9 + x];
    rowCounts.push_back(n);
  }
  EXPECT_EQ(rowCounts, (std::vector<int>{1, 3, 5, 3, 1}));
  // The centre (4, 2) is solid, while (2, 0), the top-left corner of the box, lies outside the
  // diamond.
  EXPECT_EQ(s->m_masks[0][2 * 9 + 4], 1);
  EXPECT_EQ(s->m_masks[0][0 * 9 + 2], 0);
}

TEST_F(SpriteFunctions, MakersAnswerNewIndicesOrTheirFailure) {
  AddTestSprite(8, 8, 0, 1);
  // No screen to grab: the new sprite is still there, empty.
  EXPECT_EQ(Num("sprite_create_from_screen", {0, 0, 10, 10, 0, 0, 0, 0}), 1);
  EXPECT_EQ(Num("sprite_get_number", {1}), 0);
  EXPECT_EQ(Num("sprite_create_from_screen", {0, 0, 10, 10, 1, 1, 0, 0, 0, 0}), 2);
  std::vector<RValue> args = {MakeReal(0), MakeString("https://example.invalid/a.png"), MakeReal(1),
                              MakeReal(0),  MakeReal(0), MakeReal(0), MakeReal(0)};
  // A replace from an address answers 0, not the 1 that a replace from a local file answers in
  // AddTellsItsTwoArgumentListsApart. Its download stays queued until TearDown.
  RValue replaced = CallByName("sprite_replace", args);
  EXPECT_EQ(replaced.val, 0);
  FREE_RValue(&replaced);
  std::vector<RValue> missing = {MakeReal(9), MakeString("a.png"), MakeReal(1), MakeReal(0),
                                 MakeReal(0), MakeReal(0),         MakeReal(0)};
  // Index 9 was never added, so the replace answers -1 before it tries the file.
  replaced = CallByName("sprite_replace", missing);
  EXPECT_EQ(replaced.val, -1);
  FREE_RValue(&replaced);
  std::vector<RValue> noFile = {MakeString("no_such_sprite_file.png"), MakeReal(1), MakeReal(0),
                                MakeReal(0), MakeReal(0), MakeReal(0)};
  // This six-argument list names a file that is not there, and sprite_add answers -1.
  RValue added = CallByName("sprite_add", noFile);
  EXPECT_EQ(added.val, -1);
  FREE_RValue(&added);

  // The recording collects debug console output. Both unsupported makers answer -1 and print the
  // same line.
  ConsoleRecording consoles;
  EXPECT_EQ(Num("sprite_add_sprite", {0}), -1);
  EXPECT_EQ(Num("sprite_replace_sprite", {0, 1}), -1);
  EXPECT_EQ(consoles.debug.messages, (std::vector<std::string>{"unsupported function", "unsupported function"}));
}

TEST_F(SpriteFunctions, AddingAGrabNeedsASpriteWithBitmapsOfItsOwn) {
  // Index 0 is a data-file sprite, index 1 a vector sprite, and index 2 the only one with bitmaps
  // of its own.
  CSprite* fromFile = AddTestSprite(8, 8, 0, 1, false, "spr_file");
  QJTPageEntry entry{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0};
  fromFile->m_ppTPE = {&entry};
  CSprite* vector = AddTestSprite(8, 8, 0, 1, false, "spr_vector");
  vector->m_type = SPRITE_TYPE_VECTOR;
  OwnBitmapSprite(8, 8, 8, 0xFF0000FFu, "spr_own");
  struct Case {
    const char* name;
    std::vector<double> args;
    // A null message means the case must print nothing at all.
    const char* message;  // null: silent
  } cases[] = {
      {"sprite_add_from_screen", {0, 0, 0, 4, 4, 0, 0},
       "sprite_add_from_screen() requires the destination sprite to have been duplicated"},
      {"sprite_add_from_surface", {0, 0, 0, 0, 4, 4, 0, 0},
       "sprite_add_from_surface() requires the destination sprite to have been duplicated"},
      {"sprite_add_from_screen", {1, 0, 0, 4, 4}, "sprite_add_from_screen: not supported with vector sprites"},
      {"sprite_add_from_surface", {1, 0, 0, 0, 4, 4}, "sprite_add_from_surface: not supported with vector sprites"},
      // The older lists on a sprite that may take frames: nothing to grab, nothing added, nothing read past
      // the arguments given.
      {"sprite_add_from_screen", {2, 0, 0, 4, 4}, nullptr},
      {"sprite_add_from_surface", {2, 0, 0, 0, 4, 4}, nullptr},
      {"sprite_add_from_screen", {7, 0, 0, 4, 4, 0, 0}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = Errors(c.name, c.args);
    if (c.message != nullptr)
      EXPECT_TRUE(IsLoggedReport(out, c.message)) << out;
    else
      EXPECT_EQ(out, "");
  }
  // Sprite 2 still has one frame after every case, so the silent calls added nothing.
  EXPECT_EQ(Num("sprite_get_number", {2}), 1);
  fromFile->m_ppTPE.clear();
}

TEST_F(SpriteFunctions, AssignAndMergeReportTheirRefusalsInOrder) {
  const int32_t B = SPRITE_TYPE_BITMAP, V = SPRITE_TYPE_VECTOR, S = SPRITE_TYPE_SKELETON;
  struct Case {
    int32_t to, from;
    bool missing;
    const char* tail;
  } cases[] = {
      {V, V, true, "Cannot % to or from non-existing sprite"},
      {V, V, false, "%: not supported for vector sprites - destination sprite is a vector sprite"},
      {S, V, false, "%: not supported for vector sprites - source sprite is a vector sprite"},
      {S, S, false, "%: not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
      {B, S, false, "%: not supported for skeleton based sprites - source sprite is a skeleton sprite"},
  };
  for (const char* verb : {"assign", "merge"}) {
    for (const Case& c : cases) {
      // The table is rebuilt for each case, so the destination is always index 0 and the source
      // index 1. Index 5 is a sprite that does not exist.
      Sprite_Init();
      AddTestSprite(8, 8, 0, 1, false, "spr_to")->m_type = c.to;
      AddTestSprite(8, 8, 0, 1, false, "spr_from")->m_type = c.from;
      // A tail that starts with % gets the sprite_ prefix. The vector case reads "sprite_assign:
      // not supported…", while the missing case reads "Cannot assign to or from non-existing
      // sprite".
      std::string want = std::string(std::strchr(c.tail, '%') == c.tail ? "sprite_" : "") + c.tail;
      want.replace(want.find('%'), 1, verb);
      const std::string name = std::string("sprite_") + verb;
      SCOPED_TRACE(want);
      // The case order shows the order of the checks: existence, destination vector, source
      // vector, destination skeleton, then source skeleton. For example, skeleton-from-vector
      // reports the vector source and not the skeleton destination.
      EXPECT_TRUE(IsLoggedReport(Errors(name.c_str(), {0, c.missing ? 5.0 : 1.0}), want));
    }
  }
  // Merging two sprites holding bitmaps appends the source's frames.
  Sprite_Init();
  OwnBitmapSprite(4, 4, 4, 0xFF0000FFu, "spr_a");
  OwnBitmapSprite(4, 4, 4, 0xFF00FF00u, "spr_b");
  // The merge counts as a success when the output holds no ERROR and the destination has 2 frames,
  // its own followed by the source's.
  EXPECT_EQ(Errors("sprite_merge", {0, 1}).find("ERROR"), std::string::npos);
  EXPECT_EQ(Sprite_Data(0)->m_numb, 2);
}

TEST_F(SpriteFunctions, SaveWritesTheBitmapAtItsOwnSizeAndStripsNeedEveryBitmap) {
  // FileAreas provides the save and bundle directories that the built-ins write to and read from.
  // areas.save() is the prefix where the written files are looked for.
  FileAreas areas;
  // A bitmap made from a page stored at half size: 4 x 4 for an 8 x 8 sprite.
  OwnBitmapSprite(8, 8, 4, 0xFF0000FFu, "spr_reduced");
  // The PNG comes out at 4 x 4, the size of the bitmap, not the 8 x 8 of the sprite. The colour
  // 0xFF0000FF reads back as RGBA 255, 0, 0, 255.
  CallForEffect("sprite_save", {MakeReal(0), MakeReal(0), MakeString("frame.png")});
  RgbaImage image;
  ASSERT_TRUE(ReadPngFile(areas.save() + "frame.png", image));
  EXPECT_EQ(image.width, 4);
  EXPECT_EQ(image.height, 4);
  EXPECT_EQ(image.Pixel(3, 3), (std::array<uint8_t, 4>{255, 0, 0, 255}));

  // A strip of two own frames side by side.
  OwnBitmapSprite(2, 2, 2, 0xFF00FF00u, "spr_two")->m_bitmaps.push_back(new CBitmap32(2, 2, 0xFFFF0000u));
  // The frame count is set by hand to match the two bitmaps. The strip puts frame 0 in columns
  // 0..1 and frame 1 in columns 2..3.
  Sprite_Data(1)->m_numb = 2;
  CallForEffect("sprite_save_strip", {MakeReal(1), MakeString("strip.png")});
  ASSERT_TRUE(ReadPngFile(areas.save() + "strip.png", image));
  EXPECT_EQ(image.width, 4);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.Pixel(1, 1), (std::array<uint8_t, 4>{0, 255, 0, 255}));
  EXPECT_EQ(image.Pixel(2, 0), (std::array<uint8_t, 4>{0, 0, 255, 255}));

  // A data-file sprite whose bitmaps were never made: messages and no file.
  AddTestSprite(8, 8, 0, 1, false, "spr_file");
  ConsoleRecording consoles;
  CallForEffect("sprite_save_strip", {MakeReal(2), MakeString("none.png")});
  CallForEffect("sprite_save", {MakeReal(2), MakeReal(0), MakeString("none.png")});
  EXPECT_EQ(consoles.debug.messages, (std::vector<std::string>{"sprite_save_strip() failed - Missing bitmap data\n",
                                                               "sprite_save() failed - no bitmap data available\n"}));
  EXPECT_FALSE(areas.SaveHas("none.png"));
}

TEST_F(SpriteFunctions, AddTellsItsTwoArgumentListsApart) {
  FileAreas areas;
  RgbaImage picture(8, 4);
  // Every byte is set to 200, so each pixel has red, green, blue and alpha all at 200.
  for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = 200;
  ASSERT_TRUE(WritePngFile(areas.bundle() + "two.png", picture));
  struct Case {
    const char* what;
    std::vector<RValue> args;
    double precise, transparent, smooth, xorigin;
  };
  std::vector<Case> cases;
  // In the six-argument list, imgnumb 2 cuts the 8-wide picture into two 4-wide frames. Removeback
  // 1 reads back as transparent, and precise comes out 0.
  cases.push_back({"fname, imgnumb, removeback, smooth, xorig, yorig",
                   {MakeString("two.png"), MakeReal(2), MakeReal(1), MakeReal(1), MakeReal(3), MakeReal(1)},
                   0, 1, 1, 3});
  // The eight-argument list gives its flags directly: precise 1, transparent 0, smooth 0, x origin
  // 2.
  cases.push_back({"fname, imgnumb, precise, transparent, smooth, preload, xorig, yorig",
                   {MakeString("two.png"), MakeReal(2), MakeReal(1), MakeReal(0), MakeReal(0), MakeReal(1),
                    MakeReal(2), MakeReal(0)},
                   1, 0, 0, 2});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    RValue added = CallByName("sprite_add", c.args);
    ASSERT_GE(added.val, 0);
    const double i = added.val;
    EXPECT_EQ(Num("sprite_get_number", {i}), 2);
    EXPECT_EQ(Num("sprite_get_width", {i}), 4);
    EXPECT_EQ(Num("sprite_get_precise", {i}), c.precise);
    EXPECT_EQ(Num("sprite_get_transparent", {i}), c.transparent);
    EXPECT_EQ(Num("sprite_get_smooth", {i}), c.smooth);
    EXPECT_EQ(Num("sprite_get_xoffset", {i}), c.xorigin);
  }
  // Replacing: the current list makes the sprite precise; the older one takes its flags as given.
  std::vector<RValue> current = {MakeReal(0), MakeString("two.png"), MakeReal(1), MakeReal(0),
                                 MakeReal(0), MakeReal(1),            MakeReal(1)};
  // A replace from a local file answers 1. With imgnumb 1 the sprite keeps a single frame, and
  // this list makes it precise.
  RValue replaced = CallByName("sprite_replace", current);
  EXPECT_EQ(replaced.val, 1);
  EXPECT_EQ(Num("sprite_get_precise", {0}), 1);
  EXPECT_EQ(Num("sprite_get_number", {0}), 1);
  std::vector<RValue> older = {MakeReal(0), MakeString("two.png"), MakeReal(4), MakeReal(0), MakeReal(1),
                               MakeReal(0), MakeReal(0),            MakeReal(0), MakeReal(0)};
  // With the nine-argument list and imgnumb 4, the picture becomes four frames. Precise 0 and
  // transparent 1 are taken as given.
  replaced = CallByName("sprite_replace", older);
  EXPECT_EQ(replaced.val, 1);
  EXPECT_EQ(Num("sprite_get_precise", {0}), 0);
  EXPECT_EQ(Num("sprite_get_transparent", {0}), 1);
  EXPECT_EQ(Num("sprite_get_number", {0}), 4);
}

}  // namespace
