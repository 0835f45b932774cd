// The skeleton built-ins by name and the skeleton stage of the instance collision tests, over the painter
// fixture: sprite 0 is a bitmap sprite with page frames, sprites 1 and 2 are painter skeleton sprites. Posed
// at (100, 100) y down the painter's bounding box is the pentagon (70,110) (130,110) (140,50) (100,30)
// (60,50).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "code/function_table.h"
#include "code/string_functions.h"
#include "code/type_functions.h"
#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "data/ds_native.h"
#include "draw/skeleton_function_rows.h"
#include "gfx/texture_page.h"
#include "resource/sprite.h"
#include "runner/hooks/skeleton_instance_hooks.h"
#include "runner/instance/instance.h"
#include "skeleton/animation_state.h"
#include "skeleton/bone.h"
#include "skeleton/engine_hooks.h"
#include "skeleton/painter_fixture.h"
#include "skeleton/skeleton.h"
#include "skeleton/skeleton_draw.h"
#include "skeleton/skeleton_instance.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/instance_world.h"
#include "support/recording_console.h"
#include "support/shared_state.h"
#include "support/sprite_table.h"

namespace {

// Fixture shared by both test classes. Sprites 1 and 2 each get their own painter skeleton, so an
// instance of one sprite never shares skeleton data with the other. skel shows sprite 1 and plain
// shows the bitmap sprite 0, which is how the tests compare an instance that has skeleton state
// with one that has none.
class SkeletonFunctions : public ::testing::Test {
 protected:
  // Steps run in order: clear shared state, set up the skeleton instance module, register the
  // skeleton built-in rows so that name lookup finds them, and only then add sprites and
  // instances.
  void SetUp() override {
    ResetSharedState();
    INITIALIZE_Skeleton_Instances();
    Function_AddRows(g_SkeletonFunctionRows, SKELETON_FUNCTION_COUNT);
    CSprite* bitmap = AddTestSprite(8, 8, 2, 1, false, "sprGun");
    // entry is a fixture member, so the pointer pushed into m_ppTPE stays valid for the whole test
    // rather than dangling after SetUp returns.
    entry = {0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0};
    bitmap->m_ppTPE.push_back(&entry);
    for (int i = 0; i < 2; ++i) {
      // i == 0 makes sprite 1 "sprPainter" and i == 1 makes sprite 2 "sprOther"; the attachment
      // refusal test expects that second name in its error text.
      CSprite* s = AddTestSprite(32, 32, 0, 1, true, i == 0 ? "sprPainter" : "sprOther");
      s->m_type = SPRITE_TYPE_SKELETON;
      s->m_pSkeletonSprite = NewPainterSkeleton();
    }
    object = world.Object(0, "obj");
    // The ids 100001 and 100002 are the instance numbers that draw_skeleton_instance looks up in
    // the tests below.
    skel = world.Make(100001, object);
    skel->SetSpriteIndex(1);
    skel->SetPosition(100, 100);
    plain = world.Make(100002, object);
    plain->SetSpriteIndex(0);
    // Giving skel a skeleton sprite has to create its animation state; State() and most tests
    // dereference it without checking.
    ASSERT_NE(skel->SkeletonAnimation(), nullptr);
  }
  // Instances are cleared before the sprite table is reset and before shared state is cleared, so
  // the next test starts with empty tables.
  void TearDown() override {
    world.Clear();
    Sprite_Init();
    ResetSharedState();
  }
  // Calls a built-in by name as `self` with the arguments; the caller frees the result.
  static RValue Call(const char* name, CInstance* self, std::vector<RValue> values) {
    ArgList args;
    // The result starts undefined, so a name that is not registered comes back undefined. Real and
    // Text then fail on the kind instead of reading garbage.
    RValue result = MakeUndefined();
    // An unknown name returns no routine, and the call is skipped.
    if (BuiltinRoutine routine = RegisteredRoutine(name))
      routine(result, self, nullptr, static_cast<int>(values.size()),
              values.empty() ? nullptr : values.data());
    // Arguments are freed once the call returns, so a handler's effect has to come from its result
    // or the state it changed.
    for (RValue& v : values) FREE_RValue(&v);
    return result;
  }
  // Calls and expects a real result; the value is copied out before the result is freed.
  static double Real(const char* name, CInstance* self, std::vector<RValue> values) {
    RValue r = Call(name, self, std::move(values));
    EXPECT_EQ(KindOf(&r), static_cast<uint32_t>(VALUE_REAL)) << name;
    const double v = r.val;
    FREE_RValue(&r);
    return v;
  }
  // Calls and expects a string result; the text is copied before the result is freed.
  static std::string Text(const char* name, CInstance* self, std::vector<RValue> values) {
    RValue r = Call(name, self, std::move(values));
    EXPECT_EQ(KindOf(&r), static_cast<uint32_t>(VALUE_STRING)) << name;
    std::string text =
        KindOf(&r) == VALUE_STRING && r.pRefString && r.pRefString->m_thing ? r.pRefString->m_thing : "";
    FREE_RValue(&r);
    return text;
  }
  // Element i of an array result as a real, or its text.
  static double At(RValue& array, int i) {
    RValue cell = MakeUndefined();
    GET_RValue(&cell, &array, i);
    // -999 marks a cell that is not real, so an expected 0 cannot pass on a missing or wrongly
    // typed cell.
    const double v = KindOf(&cell) == VALUE_REAL ? cell.val : -999.0;
    FREE_RValue(&cell);
    return v;
  }
  // Same as At for strings; "<not text>" keeps a missing cell from matching an expected "".
  static std::string TextAt(RValue& array, int i) {
    RValue cell = MakeUndefined();
    GET_RValue(&cell, &array, i);
    std::string t =
        KindOf(&cell) == VALUE_STRING && cell.pRefString ? cell.pRefString->m_thing : "<not text>";
    FREE_RValue(&cell);
    return t;
  }
  // Passes a copy of the value as the single argument to the array-length built-in; the caller
  // keeps and frees the original.
  static double Length1D(RValue& value) {
    RValue arg = value, result = MakeUndefined();
    F_ArrayLength1D(result, nullptr, nullptr, 1, &arg);
    return result.val;
  }
  // Used to show that a string result holds no characters.
  static double StringLength(RValue& value) {
    RValue arg = value, result = MakeUndefined();
    F_StringLength(result, nullptr, nullptr, 1, &arg);
    return result.val;
  }
  // The animation state that SetUp confirmed exists on skel.
  CSkeletonInstance* State() { return skel->m_pSkeletonAnimation; }

  InstanceWorld world;
  CObjectTW* object = nullptr;
  CInstance* skel = nullptr;
  CInstance* plain = nullptr;
  // Page entry for the bitmap sprite's single frame; see SetUp.
  QJTPageEntry entry{};
};

// Every built-in called as plain, which has no skeleton state, returns a fixed fallback: 0 for
// some names and -1 for others, as the table lists.
TEST_F(SkeletonFunctions, EveryNoStateResult) {
  struct Case {
    const char* name;
    std::vector<double> args;
    double result;
  } cases[] = {
      {"skeleton_animation_set", {0}, 0},
      {"skeleton_animation_mix", {0, 0, 1}, -1},
      {"skeleton_animation_set_ext", {0, 1}, -1},
      {"skeleton_animation_get_duration", {0}, 0},
      {"skeleton_animation_get_frames", {0}, 0},
      {"skeleton_animation_clear", {0}, 0},
      {"skeleton_animation_get_frame", {0}, -1},
      {"skeleton_animation_set_frame", {0, 3}, 0},
      {"skeleton_skin_set", {0, 0}, -1},
      {"skeleton_attachment_set", {0, 0}, -1},
      {"skeleton_attachment_create", {0, 0, 0, 0, 0, 1, 1, 0}, -1},
      {"skeleton_attachment_create_colour", {0, 0, 0, 0, 0, 1, 1, 0, 255, 1}, -1},
      {"skeleton_attachment_create_color", {0, 0, 0, 0, 0, 1, 1, 0, 255, 1}, -1},
      {"skeleton_collision_draw_set", {1}, -1},
      {"skeleton_bone_data_get", {0, 0}, -1},
      {"skeleton_bone_data_set", {0, 0}, -1},
      {"skeleton_bone_state_get", {0, 0}, -1},
      {"skeleton_bone_state_set", {0, 0}, -1},
      {"skeleton_slot_colour_set", {0, 255, 1}, -1},
      {"skeleton_slot_color_set", {0, 255, 1}, -1},
      {"skeleton_slot_colour_get", {0}, -1},
      {"skeleton_slot_color_get", {0}, -1},
      {"skeleton_slot_alpha_get", {0}, -1},
      {"skeleton_slot_data_instance", {0}, -1},
      {"skeleton_get_num_bounds", {}, 0},
  };
  // Each double becomes a real argument; Real also checks that the result is a real.
  for (const Case& c : cases) {
    std::vector<RValue> args;
    for (double a : c.args) args.push_back(MakeReal(a));
    EXPECT_EQ(Real(c.name, plain, std::move(args)), c.result) << c.name;
  }
  // None of these calls may create a skeleton state on the bitmap instance.
  EXPECT_EQ(plain->m_pSkeletonAnimation, nullptr);
  // The string getters give a string value holding no text; it reads back as "".
  for (const char* name : {"skeleton_animation_get", "skeleton_animation_get_ext", "skeleton_skin_get",
                           "skeleton_attachment_get"}) {
    RValue r = Call(name, plain, {MakeReal(0)});
    EXPECT_EQ(KindOf(&r), static_cast<uint32_t>(VALUE_STRING)) << name;
    EXPECT_EQ(StringLength(r), 0.0) << name;
    FREE_RValue(&r);
  }
  // With no skeleton, the min/max array is still four entries, all zero.
  RValue minmax = Call("skeleton_get_minmax", plain, {});
  ASSERT_EQ(Length1D(minmax), 4.0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(At(minmax, i), 0.0);
  FREE_RValue(&minmax);
  // Out of range or without a skeleton, bounds come back as [0, ""]: a zero count and an empty
  // name.
  RValue bounds = Call("skeleton_get_bounds", plain, {MakeReal(0)});
  ASSERT_EQ(Length1D(bounds), 2.0);
  EXPECT_EQ(At(bounds, 0), 0.0);
  EXPECT_EQ(TextAt(bounds, 1), "");
  FREE_RValue(&bounds);
  // An array-kind value without an array: read as empty.
  RValue found = Call("skeleton_find_slot", plain, {MakeReal(0), MakeReal(0), MakeReal(0)});
  EXPECT_EQ(KindOf(&found), static_cast<uint32_t>(VALUE_ARRAY));
  EXPECT_EQ(found.pRefArray, nullptr);
  EXPECT_EQ(Length1D(found), 0.0);
  FREE_RValue(&found);
}

// Track 0 is cleared first, so only track 1 holds "wave". Exactly one argument reads that track.
// No arguments, or two, read track 0 and give "".
TEST_F(SkeletonFunctions, AnimationGetReadsTrackZeroUnlessGivenExactlyOneArgument) {
  Real("skeleton_animation_clear", skel, {MakeReal(0)});
  EXPECT_EQ(Real("skeleton_animation_set_ext", skel, {MakeString("wave"), MakeReal(1)}), 1.0);
  EXPECT_EQ(Text("skeleton_animation_get_ext", skel, {MakeReal(1)}), "wave");
  EXPECT_EQ(Text("skeleton_animation_get", skel, {MakeReal(1)}), "wave");  // the same handler
  EXPECT_EQ(Text("skeleton_animation_get", skel, {}), "");
  EXPECT_EQ(Text("skeleton_animation_get_ext", skel, {MakeReal(1), MakeReal(1)}), "");
}

// Setting an unknown name still returns 1. It resets image_index and the track time to 0 but keeps
// the track's animation as "wave".
TEST_F(SkeletonFunctions, AnimationSetOfAnUnknownNameStillResetsTheFrame) {
  EXPECT_EQ(Real("skeleton_animation_set", skel, {MakeString("wave")}), 1.0);
  State()->m_pAnimationState->tracks[0]->trackTime = 0.5f;
  skel->i_imageindex = 7;
  EXPECT_EQ(Real("skeleton_animation_set", skel, {MakeString("nope")}), 1.0);
  EXPECT_EQ(skel->i_imageindex, 0.0f);
  EXPECT_EQ(State()->m_pAnimationState->tracks[0]->trackTime, 0.0f);
  EXPECT_EQ(Text("skeleton_animation_get", skel, {}), "wave");
}

// Setting the same slot twice from sprite 0 creates only one attachment, and m_createdCount counts
// creations, not calls.
TEST_F(SkeletonFunctions, AttachmentSetWithASpriteCreatesItOnce) {
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(Real("skeleton_attachment_set", skel, {MakeString("badge"), MakeReal(0)}), 1.0);
  EXPECT_EQ(State()->m_createdCount, 1);
  EXPECT_EQ(Text("skeleton_attachment_get", skel, {MakeString("badge"), MakeReal(0)}), "sprGun");
  // A sprite that does not exist leaves no name: the slot is cleared.
  EXPECT_EQ(Real("skeleton_attachment_set", skel, {MakeString("badge"), MakeReal(9)}), 1.0);
  // Sprite 9 does not exist, so the set clears the slot instead of failing.
  EXPECT_EQ(Text("skeleton_attachment_get", skel, {MakeString("badge"), MakeReal(0)}), "");
  // A name finds a skin's attachment.
  Real("skeleton_attachment_set", skel, {MakeString("badge"), MakeString("badge")});
  // A string second argument is looked up as an attachment name, here the skin's own "badge".
  EXPECT_EQ(Text("skeleton_attachment_get", skel, {MakeString("badge"), MakeReal(0)}), "badge");
}

// Each refusal returns -1 and creates nothing: a skeleton sprite (with a release-console error
// naming it), a missing sprite 9, and a negative subimage. Only the bitmap sprite with subimage 0
// succeeds.
TEST_F(SkeletonFunctions, AttachmentCreateRefusals) {
  ConsoleRecording consoles;
  const auto create = [&](double sprite, double subimage) {
    return Real("skeleton_attachment_create", skel,
                {MakeString("gun"), MakeReal(sprite), MakeReal(subimage), MakeReal(0), MakeReal(0),
                 MakeReal(1), MakeReal(1), MakeReal(0)});
  };
  EXPECT_EQ(create(2, 0), -1.0);  // a skeleton sprite
  EXPECT_EQ(consoles.release.All(),
            "ERROR: Sprite 'sprOther' is not valid for use as an attachment (must be a bitmap)\n");
  EXPECT_EQ(create(9, 0), -1.0);
  EXPECT_EQ(create(0, -1), -1.0);
  EXPECT_EQ(State()->m_createdCount, 0);
  // The created attachment is named "gun", so a later set by that name finds it.
  EXPECT_EQ(create(0, 0), 1.0);
  EXPECT_EQ(State()->m_createdCount, 1);
  EXPECT_EQ(Real("skeleton_attachment_set", skel, {MakeString("badge"), MakeString("gun")}), 1.0);
  EXPECT_EQ(Text("skeleton_attachment_get", skel, {MakeString("badge"), MakeReal(0)}), "gun");
}

// The painter has one bounding box. Its entry is 12 long: the vertex count 5, the slot name, then
// 5 x 2 = 10 coordinates.
TEST_F(SkeletonFunctions, BoundsByIndexEndWithTheEmptyEntry) {
  EXPECT_EQ(Real("skeleton_get_num_bounds", skel, {}), 1.0);
  RValue first = Call("skeleton_get_bounds", skel, {MakeReal(0)});
  ASSERT_EQ(Length1D(first), 12.0);
  EXPECT_EQ(At(first, 0), 5.0);
  EXPECT_EQ(TextAt(first, 1), "hitbox");
  FREE_RValue(&first);
  // Index 1 is one past the last box and gives the [0, ""] empty entry instead of an error.
  RValue past = Call("skeleton_get_bounds", skel, {MakeReal(1)});
  ASSERT_EQ(Length1D(past), 2.0);
  EXPECT_EQ(At(past, 0), 0.0);
  EXPECT_EQ(TextAt(past, 1), "");
  FREE_RValue(&past);
}

// Marking plain makes it count as destroyed, so the lookup fails as it does for the id -4. Every
// call returns -1 whether or not it draws.
TEST_F(SkeletonFunctions, DrawInstanceMessagesOnTheDebugConsole) {
  ConsoleRecording consoles;
  plain->m_InstFlags |= INSTANCE_FLAG_MARKED;  // destroyed
  EXPECT_EQ(Real("draw_skeleton_instance", skel,
                 {MakeReal(100002), MakeString("wave"), MakeString("default"), MakeReal(0)}),
            -1.0);
  EXPECT_EQ(Real("draw_skeleton_instance", skel, {MakeReal(-4)}), -1.0);
  plain->m_InstFlags &= ~INSTANCE_FLAG_MARKED;
  // plain is found again but has no skeleton state, which gives the third message.
  Real("draw_skeleton_instance", skel, {MakeReal(100002)});
  Real("draw_skeleton_instance", skel, {MakeReal(100001)});  // found with a state: drawn, no message
  // Messages go to the debug console only, with the exact text compared, and there are three
  // because the successful draw adds none.
  EXPECT_EQ(consoles.debug.All(),
            "skeleton_draw_instance: could not find specified instance 100002\n"
            "skeleton_draw_instance: could not find specified instance -4\n"
            "skeleton_draw_instance: specified instance 100002 does not have skeleton data\n");
}

// Every corner the skeleton renderer is handed, in order.
std::vector<SkeletonVertex> g_drawnCorners;

// Checks the registered argument counts, then checks that a full eleven-argument draw honours
// position and scale.
TEST_F(SkeletonFunctions, DrawFunctionsAreRegisteredWithEveryArgumentTheyRead) {
  const struct {
    const char* name;
    int argc;
  } rows[] = {{"draw_skeleton", 11}, {"draw_skeleton_time", 11}, {"draw_skeleton_instance", 11},
              {"draw_skeleton_collision", 9}};
  for (const auto& row : rows) {
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(row.name, &index)) << row.name;
    EXPECT_EQ(Function_GetArguments(index), row.argc) << row.name;
  }

  // A call with all eleven draws the instance's pose where it is asked, at the scale asked.
  g_SkeletonRenderHooks.textureExists = [](int texture) { return texture == 0; };
  // Grows g_drawnCorners by count and returns a pointer to those new last count corners for the
  // renderer to fill.
  g_SkeletonRenderHooks.reserveTriangles = [](int, int count) {
    g_drawnCorners.resize(g_drawnCorners.size() + static_cast<size_t>(count));
    return g_drawnCorners.data() + g_drawnCorners.size() - count;
  };
  const auto draw = [&](double x, double y, double scale) {
    // Cleared per draw so each box covers one call only; the copy returned outlives the next
    // clear.
    g_drawnCorners.clear();
    EXPECT_EQ(Real("draw_skeleton_instance", skel,
                   {MakeReal(100001), MakeString("wave"), MakeString("default"), MakeReal(0), MakeReal(x),
                    MakeReal(y), MakeReal(scale), MakeReal(scale), MakeReal(0), MakeReal(0xFFFFFF), MakeReal(1)}),
              -1.0);
    return g_drawnCorners;
  };
  // The box round every drawn corner: min x, min y, max x, max y.
  const auto box = [](const std::vector<SkeletonVertex>& corners) {
    // The sentinels make an empty draw give an inverted box; its width is -2e9, which fails the
    // check at 313.
    std::vector<float> b = {1e9f, 1e9f, -1e9f, -1e9f};
    for (const SkeletonVertex& v : corners) {
      b[0] = std::min(b[0], v.x), b[1] = std::min(b[1], v.y);
      b[2] = std::max(b[2], v.x), b[3] = std::max(b[3], v.y);
    }
    return b;
  };
  // Three draws: scale 1 at the origin, scale 2 at the origin, and scale 2 moved by (300, 200).
  const std::vector<float> small = box(draw(0, 0, 1));
  const std::vector<float> home = box(draw(0, 0, 2));
  const std::vector<float> moved = box(draw(300, 200, 2));
  // The hooks are reset before any ASSERT, because a failing ASSERT returns early and would leave
  // them set for later tests.
  SkeletonRender_ResetHooks();
  ASSERT_GT(small[2] - small[0], 1.0f) << "drawn at a scale, not collapsed to a point";
  // A factor of 1.5 rather than 2 leaves room for rounding in the drawn corners.
  EXPECT_GT(home[2] - home[0], 1.5f * (small[2] - small[0])) << "twice the scale, a larger drawing";
  EXPECT_GT(home[3] - home[1], 1.5f * (small[3] - small[1]));
  // Even indices are x and odd are y, so min x and max x shift by 300 and min y and max y by 200;
  // for example moved[1] equals home[1] + 200.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(moved[i], home[i] + (i % 2 == 0 ? 300.0f : 200.0f), 1e-3f) << i;
}

TEST_F(SkeletonFunctions, SpriteListsAndTheirErrors) {
  // One list gathers every successful fill, so the size checks count cumulatively.
  const int list = dsListCreate();
  // Every list built-in returns -1 here, even when it fills the list; the text logged is what
  // tells the cases apart.
  const auto listOf = [&](const char* name, double sprite, double index) {
    return CaptureErrorOutput([&] {
      EXPECT_EQ(Real(name, skel, {MakeReal(sprite), MakeReal(index)}), -1.0);
    });
  };
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"skeleton_animation_list", "skeleton_animation_list: Sprite is not a Skeleton"},
      {"skeleton_skin_list", "skeleton_skin_list: Sprite is not a Skeleton"},
      {"skeleton_bone_list", "skeleton_bone_list: Sprite is not a Skeleton"},
      {"skeleton_slot_list", "skeleton_slot_list: Sprite is not a Skeleton"},
  };
  for (const auto& c : cases) {
    // Sprite 0 is a bitmap and is refused. Sprite 1 with an unknown list index is refused for the
    // list. Sprite 1 with the real list fills it and logs nothing.
    EXPECT_TRUE(IsLoggedReport(listOf(c.name, 0, list), c.text)) << c.name;
    EXPECT_TRUE(IsLoggedReport(listOf(c.name, 1, list + 5), "Data structure with index does not exist."))
        << c.name;
    EXPECT_EQ(listOf(c.name, 1, list), "") << c.name;
  }
  CDS_List* filled = DsList_Get(list);
  ASSERT_NE(filled, nullptr);
  // animations (1), skins (1), bones (3), slots (7)
  EXPECT_EQ(filled->Size(), 1 + 1 + 3 + 7);
  // skeleton_slot_data logs its refusal under the name skeleton_slot_map, and unlike the list
  // built-ins it returns 1 on success.
  std::string out = CaptureErrorOutput([&] {
    EXPECT_EQ(Real("skeleton_slot_data", skel, {MakeReal(0), MakeReal(list)}), -1.0);
  });
  EXPECT_TRUE(IsLoggedReport(out, "skeleton_slot_map: Sprite is not a Skeleton")) << out;
  EXPECT_EQ(Real("skeleton_slot_data", skel, {MakeReal(1), MakeReal(list)}), 1.0);
  // One entry per slot is appended: 12 + 7 = 19, then 19 + 7 = 26 after the instance variant.
  EXPECT_EQ(filled->Size(), 12 + 7);
  EXPECT_EQ(Real("skeleton_slot_data_instance", skel, {MakeReal(list)}), 1.0);
  EXPECT_EQ(filled->Size(), 19 + 7);
  out = CaptureErrorOutput(
      [&] { EXPECT_EQ(Real("skeleton_slot_data_instance", skel, {MakeReal(list + 3)}), -1.0); });
  EXPECT_TRUE(IsLoggedReport(out, "Data structure with index does not exist."));
}

// At (100, 95), inside the pentagon, four slots are hit. The list runs last drawn first, so
// "hitbox" is at 0 and "back" at 3.
TEST_F(SkeletonFunctions, FindSlotFillsTheListLastDrawnFirst) {
  const int list = dsListCreate();
  RValue r = Call("skeleton_find_slot", skel, {MakeReal(100), MakeReal(95), MakeReal(list)});
  EXPECT_EQ(KindOf(&r), static_cast<uint32_t>(VALUE_ARRAY));
  FREE_RValue(&r);
  CDS_List* filled = DsList_Get(list);
  ASSERT_EQ(filled->Size(), 4);
  EXPECT_STREQ(filled->GetValue(0)->pRefString->m_thing, "hitbox");
  EXPECT_STREQ(filled->GetValue(3)->pRefString->m_thing, "back");
  const std::string out = CaptureErrorOutput([&] {
    // List index -1 is reported as a missing data structure.
    RValue bad = Call("skeleton_find_slot", skel, {MakeReal(100), MakeReal(95), MakeReal(-1)});
    FREE_RValue(&bad);
  });
  EXPECT_TRUE(IsLoggedReport(out, "Data structure with index does not exist."));
}

// Track 0 is cleared first, so a "wave" read back can only come from the draw itself.
TEST_F(SkeletonFunctions, DrawSkeletonUsesTheCallersStateOnlyForItsOwnSprite) {
  Real("skeleton_animation_clear", skel, {MakeReal(0)});
  ASSERT_EQ(Text("skeleton_animation_get", skel, {}), "");
  const auto draw = [&](double sprite) {
    return Real("draw_skeleton", skel,
                {MakeReal(sprite), MakeString("wave"), MakeString("default"), MakeReal(0), MakeReal(10),
                 MakeReal(20), MakeReal(1), MakeReal(1), MakeReal(0), MakeReal(0xFFFFFF), MakeReal(1)});
  };
  // Sprite 2 is posed on a temporary state, and skel's animation stays empty.
  EXPECT_EQ(draw(2), -1.0);  // another sprite: a temporary state
  EXPECT_EQ(Text("skeleton_animation_get", skel, {}), "");
  // Sprite 1 is skel's own, so its state is posed at (10, 20) and gets animation "wave".
  EXPECT_EQ(draw(1), -1.0);  // its own: posed and changed
  EXPECT_EQ(Text("skeleton_animation_get", skel, {}), "wave");
  EXPECT_EQ(State()->m_pSkeleton->x, 10.0f);
  EXPECT_EQ(draw(0), -1.0);  // not a skeleton sprite: nothing
}

// While ms_drawInstance is skel, drawing sprite 1 at (40, 50) poses skel's own state. It is reset
// to null afterwards so later draws use none.
TEST_F(SkeletonFunctions, SpriteDrawOfASkeletonSpritePosesTheDrawnInstancesState) {
  CSkeletonSprite::ms_drawInstance = skel;
  Sprite_Data(1)->Draw(0.0f, 40, 50, 1, 1, 0, 0xFFFFFF, 1.0f);
  CSkeletonSprite::ms_drawInstance = nullptr;
  EXPECT_EQ(State()->m_pSkeleton->x, 40.0f);
  EXPECT_EQ(State()->m_pSkeleton->y, 50.0f);
}

// The switch is off by default. The setter returns -1, and the getter and g_SpinePerSlotBlendmodes
// both reflect the new value.
TEST_F(SkeletonFunctions, PerSlotBlendingSwitch) {
  EXPECT_EQ(Real("draw_get_enable_skeleton_blendmodes", nullptr, {}), 0.0);
  EXPECT_EQ(Real("draw_enable_skeleton_blendmodes", nullptr, {MakeReal(1)}), -1.0);
  EXPECT_EQ(Real("draw_get_enable_skeleton_blendmodes", nullptr, {}), 1.0);
  EXPECT_TRUE(g_SpinePerSlotBlendmodes);
}

TEST_F(SkeletonFunctions, StateSettersAndGetters) {
  EXPECT_EQ(Real("skeleton_slot_colour_set", skel, {MakeString("badge"), MakeReal(0x0000FF), MakeReal(0.5)}),
            1.0);
  // For colour 0x0000FF the getter returns 0xFF0000FF, with alpha read back separately as 0.5.
  EXPECT_EQ(Real("skeleton_slot_color_get", skel, {MakeString("badge")}), static_cast<double>(0xFF0000FFu));
  EXPECT_EQ(Real("skeleton_slot_alpha_get", skel, {MakeString("badge")}), 0.5);
  EXPECT_EQ(Real("skeleton_collision_draw_set", skel, {MakeReal(1)}), 1.0);
  EXPECT_TRUE(State()->m_drawCollision);
  EXPECT_EQ(Real("skeleton_skin_set", skel, {MakeString("default"), MakeReal(0)}), 1.0);
  EXPECT_EQ(Text("skeleton_skin_get", skel, {MakeReal(0), MakeReal(0)}), "default");
  // The painter's "wave" animation has 30 frames over a duration of 1.
  EXPECT_EQ(Real("skeleton_animation_get_frames", skel, {MakeString("wave")}), 30.0);
  EXPECT_EQ(Real("skeleton_animation_get_duration", skel, {MakeString("wave")}), 1.0);
}

// The skeleton stage of the instance collision tests.
class SkeletonCollisions : public SkeletonFunctions {};

// Polygon edge from (60,50) to (70,110): at y = 108 it lies at x = 70 - 10 * 2 / 60, about 69.7.
// So (62, 108) is inside the box (60..140, 30..110) but outside the polygon.
TEST_F(SkeletonCollisions, PointMeetsTheBoundsPolygonBeforeAnyDraw) {
  // The module's start set y down: the pentagon's apex is above the origin on screen even though nothing
  // was drawn yet.
  EXPECT_EQ(spBone_isYDown(), 1);
  // The apex is at y 30 and the base at y 110, so y 80 and y 40 hit and y 150 misses.
  EXPECT_TRUE(skel->Collision_Point(100, 80, true));
  EXPECT_TRUE(skel->Collision_Point(100, 40, true));
  EXPECT_FALSE(skel->Collision_Point(100, 150, true));
  // The box's corner outside the polygon: only the imprecise test hits.
  EXPECT_FALSE(skel->Collision_Point(62, 108, true));
  EXPECT_TRUE(skel->Collision_Point(62, 108, false));
}

// At y = 104 the left edge is at x = 69, so the rectangle 55..64 x 104..112 overlaps only the box.
// The ellipse centred at (61, 107) with radius 5, and the line in the same corner, miss the
// polygon too.
TEST_F(SkeletonCollisions, RectangleEllipseAndLineUseTheBounds) {
  EXPECT_TRUE(skel->Collision_Rectangle(90, 70, 160, 90, true));
  EXPECT_FALSE(skel->Collision_Rectangle(55, 104, 64, 112, true));
  EXPECT_TRUE(skel->Collision_Rectangle(55, 104, 64, 112, false));
  EXPECT_TRUE(skel->Collision_Ellipse(80, 60, 120, 100, true));
  EXPECT_FALSE(skel->Collision_Ellipse(56, 102, 66, 112, true));
  EXPECT_TRUE(skel->Collision_Line(0, 80, 200, 80, true));
  EXPECT_FALSE(skel->Collision_Line(55, 104, 64, 112, true));
}

// At (150, 100) the other pentagon spans x 120..180 and overlaps x 60..140.
TEST_F(SkeletonCollisions, SkeletonAgainstSkeletonAndSprite) {
  CInstance* other = world.Make(100003, object);
  other->SetSpriteIndex(2);
  other->SetPosition(150, 100);
  EXPECT_TRUE(skel->Collision_Instance(other, true));
  // Half size inside the large pentagon: the boxes meet, no edge crosses.
  other->SetPosition(100, 100);
  // At half scale, centred on the same point, the small pentagon lies wholly inside the large one.
  // The precise test reports no hit because no edges cross, while the box test hits.
  other->SetImageScaleX(0.5f);
  other->SetImageScaleY(0.5f);
  EXPECT_FALSE(skel->Collision_Instance(other, true));
  EXPECT_TRUE(skel->Collision_Instance(other, false));

  // A bitmap sprite over the empty corner of the box: precise misses, over the middle hits.
  CSprite* bitmap = Sprite_Data(0);
  // A single 8 x 8 mask with every pixel set, so the bitmap's precise shape is its whole frame.
  bitmap->SetCollisionChecking(true);
  bitmap->m_masks.assign(1, std::vector<uint8_t>(64, 1));
  plain->SetPosition(58 + 2, 103 + 2);  // origin 2: the 8 x 8 frame covers 58..65 x 103..110
  // The frame's right edge x = 65 stays left of the polygon edge, which lies at x about 68.8 to 70
  // over y 103..110, so it misses in either direction.
  EXPECT_FALSE(skel->Collision_Instance(plain, true));
  EXPECT_FALSE(plain->Collision_Instance(skel, true));
  // At (100, 80) the frame is well inside the pentagon, so it hits in both directions.
  plain->SetPosition(100, 80);
  EXPECT_TRUE(skel->Collision_Instance(plain, true));
  EXPECT_TRUE(plain->Collision_Instance(skel, true));
}

}  // namespace
