// The resource built-ins that belong to no single kind, called by name: asset look-ups, the prefetch and
// flush functions' answers and messages for missing, vector and skeleton sprites and bad arrays, playback
// speed, texture-group listings, texture debug messages and the cache-size functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/function_table.h"
#include "core/memory_manager.h"
#include "core/string_nursery.h"
#include "gfx/graphics_load.h"
#include "gfx/shader.h"
#include "gfx/texture.h"
#include "gfx/texture_debug.h"
#include "resource/background.h"
#include "resource/resource_functions.h"
#include "resource/sprite.h"
#include "runner/hooks/resource_families.h"
#include "runner/load/game_flags.h"
#include "runner/object/object_type.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/recording_console.h"
#include "support/shared_state.h"
#include "support/sprite_table.h"
#include "support/value_cells.h"

namespace {

// A one-row array of the values (released by the call that takes it).
RValue Row(std::vector<RValue> values) {
  // Each value is stored at index i of the row and the vector's own cell is then released. The
  // test keeps only the returned array.
  RValue array = Undefined();
  array.kind = VALUE_ARRAY;
  array.pRefArray = ARRAY_RefAlloc(&array);
  for (size_t i = 0; i < values.size(); ++i) {
    SET_RValue_Array(&array, &values[i], static_cast<int>(i));
    FREE_RValue(&values[i]);
  }
  return array;
}

// An array holding one row without entries.
RValue EmptyRow() {
  // Row({}) stores nothing, so the row block is allocated here and the outer length is set to 1.
  // The multi functions then see one row to walk that has no entries, which the sprite_flush_multi
  // case expects to answer 0 with no message.
  RValue array = Row({});
  array.pRefArray->m_Array =
      static_cast<DynamicArrayOfRValue*>(MemoryManager::Alloc(sizeof(DynamicArrayOfRValue), MX_TAG, true));
  array.pRefArray->length = 1;
  return array;
}

// Fixture that resets the shared runner state and sets g_isVorn. It registers the resource
// built-ins and the name tables, and starts with empty sprite and background tables. TearDown
// empties those tables again, frees objects, function rows and nursery strings, turns texture
// debug messages off and puts g_isVorn back.
class ResourceQueryFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    // The flag's earlier value is kept so TearDown can restore it; every test here runs with it
    // set.
    vorn_ = g_isVorn;
    g_isVorn = true;
    InitResourceFunctions();
    INITIALIZE_ResourceFamilies();  // the tables a name is searched in
    // Both tables start empty so the sprites and backgrounds a test adds get indices from 0 in add
    // order.
    Sprite_Init();
    Background_Init();
  }
  void TearDown() override {
    Sprite_Init();
    Background_Init();
    FINALIZE_Object_Main();
    // Clears the level set by texture_debug_messages, so a later test starts without texture
    // messages.
    g_TextureDebugMessages = 0;
    FINALIZE_Code_Function();
    FINALIZE_StringNursery();
    g_isVorn = vorn_;
  }
  // The real answer of a call with the given argument cells.
  static double Answer(const char* name, std::vector<RValue> args) {
    // Every call here is expected to give a real. A result of another kind fails the check, but
    // its val is still read and returned.
    RValue result = CallByName(name, args);
    EXPECT_EQ(KindOf(&result), static_cast<uint32_t>(VALUE_REAL)) << name;
    const double v = result.val;
    FREE_RValue(&result);
    return v;
  }
  // Three bitmap sprites around a vector sprite: 0 "spr_a", 1 vector, 2 "spr_b", 3 a skeleton sprite
  // without skeleton data.
  static void FourSprites() {
    // Each kind is set on the returned sprite after adding, so the indices follow the add order 0,
    // 1, 2, 3 given above.
    AddTestSprite(8, 8, 0, 2, false, "spr_a");
    AddTestSprite(8, 8, 0, 1, false, "spr_vector")->m_type = SPRITE_TYPE_VECTOR;
    AddTestSprite(8, 8, 0, 1, false, "spr_b");
    AddTestSprite(8, 8, 0, 1, false, "spr_skeleton")->m_type = SPRITE_TYPE_SKELETON;
  }

 private:
  // Value of g_isVorn before SetUp, written back in TearDown.
  bool vorn_ = false;
};

TEST_F(ResourceQueryFunctions, AssetLookUpsSearchInTheirOwnOrders) {
  AddTestSprite(4, 4, 0, 1, false, "spr_first");
  AddTestSprite(4, 4, 0, 1, false, "shared");
  Object_Insert(new CObjectTW(0, "shared"));
  Background_AddEmpty();
  Shader shader{};
  shader.name = "sh_glow";
  Shader* shaders[1] = {&shader};
  // The shader table is pointed at a one-entry array on the stack and restored at the end of the
  // test, because that array lives only as long as the test.
  Shader** savedShaders = g_ShaderArray;
  const int32_t savedTotal = g_ShaderTotal;
  g_ShaderArray = shaders;
  g_ShaderTotal = 1;
  // Background_AddEmpty makes slot 0; if that slot has no name, the background check is skipped.
  const std::string background = Background_Name(0) != nullptr ? Background_Name(0) : "";
  // Objects come first for the type, sprites first for the index.
  EXPECT_EQ(Answer("asset_get_type", {Str("shared")}), 0);
  EXPECT_EQ(Answer("asset_get_index", {Str("shared")}), 1);
  EXPECT_EQ(Answer("asset_get_type", {Str("spr_first")}), 1);
  // sh_glow is found only among the shaders: type 10, and index 0, its slot in the one-entry
  // array.
  EXPECT_EQ(Answer("asset_get_type", {Str("sh_glow")}), 10);
  EXPECT_EQ(Answer("asset_get_index", {Str("sh_glow")}), 0);
  if (!background.empty()) { EXPECT_EQ(Answer("asset_get_type", {Str(background.c_str())}), 4); }
  // A name in no table gives -1 from both look-ups.
  EXPECT_EQ(Answer("asset_get_type", {Str("nothing_by_this_name")}), -1);
  EXPECT_EQ(Answer("asset_get_index", {Str("nothing_by_this_name")}), -1);
  g_ShaderArray = savedShaders;
  g_ShaderTotal = savedTotal;
}

TEST_F(ResourceQueryFunctions, SingleSpriteFunctionsAnswerByKind) {
  FourSprites();
  ConsoleRecording console;
  struct Case {
    const char* name;
    double sprite;
    double answer;
    const char* message;
  };
  // Each case checks the answer and the exact debug text. A missing id answers 0 with a not-found
  // line, and vector and skeleton sprites answer -1 with their own line. A bitmap sprite answers 0
  // silently. No backgrounds exist, so id 4 is missing for both background calls.
  const Case cases[] = {
      {"sprite_prefetch", 9, 0, "sprite_prefetch: Sprite id 9 not found\n"},
      {"sprite_prefetch", 1, -1, "sprite_prefetch: not supported for vector sprites (sprite id 1)\n"},
      {"sprite_prefetch", 3, -1, "sprite_prefetch: spine sprite does not have skeleton (sprite id 3)\n"},
      {"sprite_prefetch", 0, 0, ""},
      {"sprite_flush", -1, 0, "sprite_flush: Sprite id -1 not found\n"},
      {"sprite_flush", 1, -1, "sprite_flush: not supported for vector sprites (sprite id 1)\n"},
      {"sprite_flush", 3, -1, "sprite_flush: spine sprite does not have skeleton (sprite id 3)\n"},
      {"sprite_flush", 2, 0, ""},
      {"background_prefetch", 4, 0, "background_prefetch: Background id 4 not found\n"},
      {"background_flush", 4, 0, "background_flush: Background id 4 not found\n"},
  };
  for (const Case& c : cases) {
    // Cleared before each case so the check sees only that call's output.
    console.debug.messages.clear();
    EXPECT_EQ(Answer(c.name, {Real(c.sprite)}), c.answer) << c.name << " " << c.sprite;
    EXPECT_EQ(console.debug.All(), c.message) << c.name << " " << c.sprite;
  }
}

TEST_F(ResourceQueryFunctions, MultiFunctionsCheckTheArrayAndWalkItsRow) {
  FourSprites();
  ConsoleRecording console;
  struct Case {
    const char* name;
    std::vector<RValue> args;
    double answer;
    std::string messages;
  };
  // A second row is made by storing 2 at ARRAY_ROW_STRIDE, where row 1 begins; prefetch_multi
  // refuses this two-row array.
  RValue twoRows = Row({Real(0)});
  RValue second = Real(2);
  SET_RValue(&twoRows, &second, ARRAY_ROW_STRIDE);
  std::vector<Case> cases;
  // The vector sprite at entry 1 makes the answer -1 with its one message; the bitmap sprites 0
  // and 2 add nothing.
  cases.push_back({"sprite_flush_multi",
                   {Row({Real(0), Real(1), Real(2)})},
                   -1,
                   "sprite_flush_multi: not supported for vector sprites (sprite id 1)\n"});
  // The wrong-typed entry 0 and the missing id 7 are reported and the walk goes on. The skeleton
  // sprite 3 ends it with -1, so vector sprite 1 after it is never reported.
  cases.push_back({"sprite_prefetch_multi",
                   {Row({Str("spr_a"), Real(7), Real(0), Real(3), Real(1)})},
                   -1,
                   "sprite_prefetch_multi: array entry 0 has wrong type\n"
                   "sprite_prefetch_multi: Sprite id 7 not found\n"
                   "sprite_prefetch_multi: spine sprite does not have skeleton (sprite id 3)\n"});
  // A plain real instead of an array answers -1 with the parameter message.
  cases.push_back({"sprite_flush_multi",
                   {Real(0)},
                   -1,
                   "sprite_flush_multi: parameter should be array of sprite indices\n"});
  cases.push_back(
      {"sprite_prefetch_multi", {twoRows}, -1, "sprite_prefetch_multi: array parameter invalid\n"});
  cases.push_back({"sprite_flush_multi", {EmptyRow()}, 0, ""});
  cases.push_back({"sprite_prefetch_multi", {Row({Real(0), Real(2)})}, 0, ""});
  // For backgrounds every entry is walked and reported while the answer stays 0: 5 and 6 are
  // missing and "x" has the wrong type.
  cases.push_back({"background_flush_multi",
                   {Row({Real(5), Str("x"), Real(6)})},
                   0,
                   "background_flush_multi: Background id 5 not found\n"
                   "background_flush_multi: array entry 1 has wrong type\n"
                   "background_flush_multi: Background id 6 not found\n"});
  // The background function gives the same "sprite indices" text for a non-array argument.
  cases.push_back({"background_prefetch_multi",
                   {Str("bg")},
                   -1,
                   "background_prefetch_multi: parameter should be array of sprite indices\n"});
  // Cases are taken by reference so each argument vector can be moved into its one call.
  for (Case& c : cases) {
    console.debug.messages.clear();
    EXPECT_EQ(Answer(c.name, std::move(c.args)), c.answer) << c.name;
    EXPECT_EQ(console.debug.All(), c.messages) << c.name;
  }
}

TEST_F(ResourceQueryFunctions, PlaybackSpeedIsStoredPerSprite) {
  AddTestSprite(4, 4, 0, 1);
  ConsoleRecording console;
  // A sprite that was never set reads speed 30 and speed type 0.
  EXPECT_EQ(Answer("sprite_get_speed", {Real(0)}), 30);
  EXPECT_EQ(Answer("sprite_get_speed_type", {Real(0)}), 0);
  // Arguments are sprite, speed and type; afterwards both getters return the stored 12.5 and 1.
  CallForEffect("sprite_set_speed", RealCells({0, 12.5, 1}));
  EXPECT_EQ(Answer("sprite_get_speed", {Real(0)}), 12.5);
  EXPECT_EQ(Answer("sprite_get_speed_type", {Real(0)}), 1);
  EXPECT_TRUE(console.debug.messages.empty());
  // Sprite 3 does not exist. The set and both gets each print one not-found line, three in all,
  // and the gets answer -1.
  CallForEffect("sprite_set_speed", RealCells({3, 2, 0}));
  EXPECT_EQ(Answer("sprite_get_speed", {Real(3)}), -1);
  EXPECT_EQ(Answer("sprite_get_speed_type", {Real(3)}), -1);
  EXPECT_EQ(console.debug.messages,
            (std::vector<std::string>{"Sprite id 3 not found\n", "Sprite id 3 not found\n",
                                      "Sprite id 3 not found\n"}));
  // With these arguments the cache-size functions and sprite_get_tpe all answer 0.
  for (const char* name : {"sprite_set_cache_size", "font_set_cache_size", "sprite_get_tpe"})
    EXPECT_EQ(Answer(name, {Real(0), Real(64)}), 0) << name;
  EXPECT_EQ(Answer("sprite_set_cache_size_ext", {Real(0), Real(1), Real(64)}), 0);
}

TEST_F(ResourceQueryFunctions, TextureGroupListsAndTheirErrors) {
  int32_t textures[2] = {4, 7};
  const uint8_t fonts[8] = {3, 0, 0, 0, 1, 0, 0, 0};
  TextureGroupInfo group{};
  group.name = "ui";
  group.textureCount = 2;
  group.textures = textures;
  group.fontCount = 2;
  group.fonts = fonts;
  // The global group table is pointed at this one local group and restored at the end.
  TextureGroupInfo* saved = g_TextureGroupInfo;
  const int32_t savedCount = g_NumTextureGroupInfo;
  g_TextureGroupInfo = &group;
  g_NumTextureGroupInfo = 1;
  // Returns row 0 of an array answer as reals. An array with no rows gives an empty list, so an
  // unknown group and a group without sprites both give {}.
  auto list = [](const char* name, const char* group) {
    std::vector<RValue> args = {Str(group)};
    RValue result = CallByName(name, args);
    std::vector<double> values;
    EXPECT_EQ(KindOf(&result), static_cast<uint32_t>(VALUE_ARRAY)) << name;
    if (KindOf(&result) == VALUE_ARRAY && result.pRefArray->length > 0) {
      const DynamicArrayOfRValue& row = result.pRefArray->m_Array[0];
      for (int i = 0; i < row.length; ++i) values.push_back(row.arr[i].val);
    }
    FREE_RValue(&result);
    return values;
  };
  EXPECT_EQ(list("texturegroup_get_textures", "ui"), (std::vector<double>{4, 7}));
  EXPECT_EQ(list("texturegroup_get_fonts", "ui"), (std::vector<double>{3, 1}));
  EXPECT_EQ(list("texturegroup_get_sprites", "ui"), std::vector<double>{});
  EXPECT_EQ(list("texturegroup_get_fonts", "nothing"), std::vector<double>{});
  double answer = 0;
  // With no arguments the call logs a report and answers -1, so its error output is captured and
  // checked as a report.
  const std::string out = CaptureErrorOutput([&] {
    std::vector<RValue> none;
    RValue result = CallByName("texturegroup_get_fonts", none);
    answer = result.val;
    FREE_RValue(&result);
  });
  EXPECT_TRUE(IsLoggedReport(out, "texturegroup_get_fonts() - needs the name of the texture group")) << out;
  EXPECT_EQ(answer, -1);
  {
    ConsoleRecording console;
    // For a group name that is not found, prefetch and flush each answer -1 with a line. The flush
    // by number 99 also answers -1 but adds no line, since only two lines are expected.
    EXPECT_EQ(Answer("texture_prefetch", {Str("missing")}), -1);
    EXPECT_EQ(Answer("texture_flush", {Str("missing")}), -1);
    EXPECT_EQ(Answer("texture_flush", {Real(99)}), -1);
    EXPECT_EQ(console.debug.All(),
              "texture_prefetch(): Texture group missing not found\ntexture_flush(): Texture group missing "
              "not found\n");
    EXPECT_EQ(Answer("texture_is_ready", {Real(99)}), 0);
  }
  // Debug messages: a group member from level 1, any other texture only from level 2.
  Texture member{};
  // Slot 7 is one of the group's textures, slot 5 is not, and -1 is a texture without a slot.
  member.tableSlot = 7, member.width = 32, member.height = 16;
  Texture outsider{};
  outsider.tableSlot = 5, outsider.width = 8, outsider.height = 8;
  Texture unnumbered{};
  unnumbered.tableSlot = -1;
  ConsoleRecording console;
  // Sets level 1; the call itself answers -1.
  EXPECT_EQ(Answer("texture_debug_messages", {Real(1)}), -1);
  // At level 1 an outsider and an unnumbered texture print nothing.
  TextureDebugFlushed(&outsider);
  TextureDebugFlushed(&unnumbered);
  EXPECT_TRUE(console.release.messages.empty());
  // The member prints at level 1, with the group name in quotes.
  TextureDebugFlushed(&member);
  // At level 2 the outsider's flush and unpack both print with "Group: None", while the unnumbered
  // texture still prints nothing.
  Answer("texture_debug_messages", {Real(2)});
  TextureDebugFlushed(&outsider);
  TextureDebugReady(&outsider);
  TextureDebugFlushed(&unnumbered);
  EXPECT_EQ(
      console.release.messages,
      (std::vector<std::string>{"Texture flushed - Group: \"ui\", Texture ID: 7, Width: 32, Height 16\n",
                                "Texture flushed - Group: None, Texture ID: 5, Width: 8, Height 8\n",
                                "Texture unpacked - Group: None, Texture ID: 5, Width: 8, Height 8\n"}));
  // Restores the group table saved above.
  g_TextureGroupInfo = saved;
  g_NumTextureGroupInfo = savedCount;
}

}  // namespace
