// Skeleton instances over the hero fixture: frame rates, posing and its direction rule, events 58 and 59,
// animations, skins, attachments, slot colours, bounding boxes and copying. The rate and event hooks are
// replaced by recording ones (no room, sprite or script runs here).
#include "skeleton/skeleton_instance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/timing.h"
#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "skeleton/animation_state.h"
#include "skeleton/atlas.h"
#include "skeleton/region_attachment.h"
#include "skeleton/skeleton.h"
#include "skeleton/skeleton_bounds.h"
#include "skeleton/skeleton_data.h"
#include "skeleton/slot.h"
#include "skeleton_test_support.h"
#include "support/ds_map_keys.h"
#include "support/recording_console.h"
#include "support/shared_state.h"

namespace {

struct RaisedEvent {
  CInstance* instance;
  int number;
  int map;
  std::vector<std::string> keys;  // of the event-59 map, in walking order
  std::string name, track, integer, floatValue, text;
};

struct Recorder {
  static std::vector<RaisedEvent> events;
  static bool older;
  static float roomSpeed;
  static float spriteRate;  // frames per second of every sprite; 0: counts per game frame
  static void (*onEvent)(int number);
};
std::vector<RaisedEvent> Recorder::events;
bool Recorder::older = true;
float Recorder::roomSpeed = 30.0f;
float Recorder::spriteRate = 0.0f;
void (*Recorder::onEvent)(int) = nullptr;

CInstance* const kInstance = reinterpret_cast<CInstance*>(0x1000);  // never dereferenced
CSprite* const kSprite = reinterpret_cast<CSprite*>(0x2000);

// Sprite frames for created attachments: kSprite is a 20 x 10 frame at (32, 16) on a 256 x 128 page
// (texture 7), trimmed by (2, 3); kCropped is the same frame cut from 24 x 10; any other sprite has no
// frames.
CSprite* const kCropped = reinterpret_cast<CSprite*>(0x3000);
CSprite* const kFrameless = reinterpret_cast<CSprite*>(0x4000);

bool FakeSpriteFrame(CSprite* sprite, int, SkeletonSpriteFrame* f) {
  if (sprite == nullptr) return false;
  f->spriteName = sprite == kCropped ? "sprCropped" : sprite == kSprite ? "sprGun" : "sprEmpty";
  if (sprite != kSprite && sprite != kCropped) return false;
  f->x = 32;
  f->y = 16;
  f->width = 20;
  f->height = 10;
  f->xOffset = 2;
  f->yOffset = 3;
  f->originalWidth = sprite == kCropped ? 24 : 20;
  f->originalHeight = 10;
  f->texture = 7;
  f->texelWidth = 1.0f / 256.0f;
  f->texelHeight = 1.0f / 128.0f;
  return true;
}

void InstallRecorder() {
  g_SkeletonInstanceHooks.spriteFrame = FakeSpriteFrame;
  g_SkeletonInstanceHooks.olderDataModel = [] { return Recorder::older; };
  g_SkeletonInstanceHooks.roomSpeed = [] { return Recorder::roomSpeed; };
  g_SkeletonInstanceHooks.spriteFramesPerSecond = [](const CSprite* sprite, float* rate) {
    if (sprite == nullptr || Recorder::spriteRate <= 0.0f) return false;
    *rate = Recorder::spriteRate;
    return true;
  };
  g_SkeletonInstanceHooks.instanceSprite = [](CInstance*) { return kSprite; };
  g_SkeletonInstanceHooks.performOtherEvent = [](CInstance* instance, int number, int map) {
    RaisedEvent e{instance, number, map, {}, {}, {}, {}, {}, {}};
    if (map >= 0) {
      e.keys = MapKeysInWalkOrder(*GetDsMap(map));
      e.name = MapValueText(map, "name");
      e.track = MapValueText(map, "track");
      e.integer = MapValueText(map, "integer");
      e.floatValue = MapValueText(map, "float");
      e.text = MapValueText(map, "string");
    }
    Recorder::events.push_back(e);
    if (Recorder::onEvent != nullptr) Recorder::onEvent(number);
  };
}

class SkeletonInstanceTest : public SkeletonTest {
 protected:
  void SetUp() override {
    SkeletonTest::SetUp();
    ResetSharedState();
    Recorder::events.clear();
    Recorder::older = true;
    Recorder::roomSpeed = 30.0f;
    Recorder::spriteRate = 0.0f;
    Recorder::onEvent = nullptr;
    InstallRecorder();
    sprite.m_pAtlas = ReadFixtureAtlas();
    std::string error;
    sprite.m_pSkeletonData = ReadSkeleton(sprite.m_pAtlas, FixtureText("hero.json"), &error);
    ASSERT_NE(sprite.m_pSkeletonData, nullptr) << error;
  }
  void TearDown() override {
    CSkeletonSprite::ms_drawInstance = nullptr;
    g_GameTimer.SetFrameRate(0.0);
    ResetSharedState();
    SkeletonTest::TearDown();
  }
  static float TrackTime(const CSkeletonInstance& s) { return s.m_pAnimationState->tracks[0]->trackTime; }
  static int Count(int number) {
    int n = 0;
    for (const RaisedEvent& e : Recorder::events) n += e.number == number ? 1 : 0;
    return n;
  }

  CSkeletonSprite sprite;
};

TEST_F(SkeletonInstanceTest, SetUpPlaysTheFirstAnimationInTheDefaultSkin) {
  CSkeletonInstance s(&sprite);
  ASSERT_NE(s.m_pSkeleton, nullptr);
  EXPECT_STREQ(s.GetAnimation(0), "walk");
  EXPECT_STREQ(s.GetAnimation(1), "");
  EXPECT_STREQ(s.GetSkin(), "default");
  EXPECT_STREQ(s.GetAttachment("body"), "body");
  EXPECT_EQ(s.m_pAnimationState->owner, &s);

  // Without skeleton data every operation gives its neutral value.
  CSkeletonSprite empty;
  CSkeletonInstance none(&empty);
  EXPECT_EQ(none.m_pSkeleton, nullptr);
  none.SetAnimationTransform(3, 1, 2, 1, 1, 0, kInstance, nullptr);
  none.SetAnimationTransformTime(0.5f, 0, 0, 1, 1, 0);
  EXPECT_EQ(none.FrameCount(nullptr, 0), 0);
  EXPECT_EQ(none.ImageIndex(0), 0.0f);
  EXPECT_STREQ(none.GetAnimation(0), "");
  EXPECT_STREQ(none.GetSkin(), "");
  EXPECT_EQ(none.GetSlotColour("body"), 0xFFFFFFFFu);
  EXPECT_EQ(none.GetSlotAlpha("body"), 1.0f);
  EXPECT_EQ(none.GetNumBoundingBoxAttachments(), 0);
  EXPECT_TRUE(Recorder::events.empty());
}

TEST_F(SkeletonInstanceTest, FrameRates) {
  CSkeletonInstance s(&sprite);  // walk: 1 second
  // Older data: the room speed everywhere.
  Recorder::roomSpeed = 40.0f;
  EXPECT_EQ(s.FrameCount(kSprite, 0), 40);
  EXPECT_EQ(s.GetFrames("idle"), 80);
  // Newer data: the sprite's frames per second for the count, the measured rate for the index.
  Recorder::older = false;
  g_GameTimer.SetFrameRate(60.0);
  Recorder::spriteRate = 24.0f;
  EXPECT_EQ(s.FrameCount(kSprite, 0), 24);
  EXPECT_EQ(s.FrameCount(nullptr, 0), 60);
  EXPECT_EQ(s.GetFrames("walk"), 60);
  s.SetImageIndex(0, 75.0f);  // wraps into one loop of 60 frames
  EXPECT_FLOAT_EQ(TrackTime(s), 0.25f);
  EXPECT_TRUE(s.m_frameSet);
  EXPECT_FLOAT_EQ(s.ImageIndex(0), 15.0f);
  // A sprite counting frames per game frame uses the measured rate.
  Recorder::spriteRate = 0.0f;
  EXPECT_EQ(s.FrameCount(kSprite, 0), 60);
  // Missing, negative and empty tracks.
  EXPECT_EQ(s.FrameCount(kSprite, -1), 0);
  EXPECT_EQ(s.FrameCount(kSprite, 3), 0);
  s.SetImageIndex(-1, 3.0f);
  EXPECT_EQ(s.ImageIndex(5), 0.0f);
}

TEST_F(SkeletonInstanceTest, PosingFollowsTheDirectionOfTheFrames) {
  // u = 30 frames a loop (room speed 30, walk lasts 1 second).
  const struct {
    float last, frame;
    int oldDirection;
    float advancedFrames;
    int direction;
  } cases[] = {
      {28, 2, 1, 4, 0},     // wrap from the end forward
      {10, 9, -1, -1, -1},  // a step back
      {5, 3, 1, 28, -1},    // the first step back after forward motion plays forward through the wrap
      {3, 5, 0, 2, 1},      // a step forward
      {3, 3, 1, 0, 0},      // the same frame with another position
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.last << " -> " << c.frame);
    CSkeletonInstance s(&sprite);
    s.m_lastFrame = c.last;
    s.m_direction = c.oldDirection;
    const float before = TrackTime(s);
    s.SetAnimationTransform(c.frame, 7, 8, 1, 1, 0, nullptr, nullptr);
    EXPECT_NEAR(TrackTime(s) - before, c.advancedFrames / 30.0f, 1e-5f);
    EXPECT_EQ(s.m_direction, c.direction);
    EXPECT_EQ(s.m_lastFrame, c.frame);
  }
}

TEST_F(SkeletonInstanceTest, PosePlacesTheSkeletonAndSkipsAnUnchangedPose) {
  CSkeletonInstance s(&sprite);
  s.SetAnimationTransform(3, 100, 50, -2, 0.5f, 30, kInstance, nullptr);
  EXPECT_EQ(s.m_pSkeleton->x, 100.0f);
  EXPECT_EQ(s.m_pSkeleton->y, 50.0f);
  EXPECT_EQ(s.m_pSkeleton->scaleX, -1.0f);  // the flips on the skeleton
  EXPECT_EQ(s.m_pSkeleton->scaleY, 1.0f);
  EXPECT_EQ(s.m_pSkeleton->root->scaleX, 2.0f);  // the sizes and -angle on the root
  EXPECT_EQ(s.m_pSkeleton->root->scaleY, 0.5f);
  EXPECT_EQ(s.m_pSkeleton->root->rotation, -30.0f);
  EXPECT_EQ(s.m_pSkeleton->root->worldX, 100.0f);
  ASSERT_EQ(Count(kSkeletonEventAnimationUpdate), 1);
  EXPECT_EQ(Recorder::events.back().instance, kInstance);

  // The same pose again: event 58, the world transform and the bounds, no animation time.
  const float time = TrackTime(s);
  s.m_pSkeleton->root->worldX = -1.0f;
  s.SetAnimationTransform(3, 100, 50, -2, 0.5f, 30, kInstance, nullptr);
  EXPECT_EQ(Count(kSkeletonEventAnimationUpdate), 2);
  EXPECT_EQ(TrackTime(s), time);
  EXPECT_EQ(s.m_pSkeleton->root->worldX, 100.0f);
  // Without an instance an unchanged pose does nothing at all.
  s.m_pSkeleton->root->worldX = -1.0f;
  s.SetAnimationTransform(3, 100, 50, -2, 0.5f, 30, nullptr, nullptr);
  EXPECT_EQ(s.m_pSkeleton->root->worldX, -1.0f);
  // A frame set directly forces the pose.
  s.SetImageIndex(0, 3.0f);
  s.SetAnimationTransform(3, 100, 50, -2, 0.5f, 30, nullptr, nullptr);
  EXPECT_EQ(s.m_pSkeleton->root->worldX, 100.0f);
  EXPECT_FALSE(s.m_frameSet);
}

TEST_F(SkeletonInstanceTest, AnimationEventsReachTheDrawnInstanceWithTheirMap) {
  CSkeletonInstance s(&sprite);
  // Not drawn or posed: no event 59.
  s.SetAnimationTransform(1, 0, 0, 1, 1, 0, nullptr, nullptr);
  EXPECT_EQ(Count(kSkeletonEventAnimationEvent), 0);

  CSkeletonSprite::ms_drawInstance = kInstance;
  s.SelectAnimation("walk");
  s.SetAnimationTransform(1, 0, 0, 1, 1, 0, nullptr, nullptr);  // time 0: "step" without its own string
  s.SetAnimationTransform(14, 0, 0, 1, 1, 0, nullptr, nullptr);
  s.SetAnimationTransform(16, 0, 0, 1, 1, 0, nullptr, nullptr);  // time 0.5: "step" with "right"
  s.SelectAnimation("idle");
  s.SetAnimationTransform(29, 0, 0, 1, 1, 0, nullptr, nullptr);
  s.SetAnimationTransform(31, 0, 0, 1, 1, 0, nullptr, nullptr);  // time 1: "shout" with no string at all
  std::vector<RaisedEvent> raised;
  for (const RaisedEvent& e : Recorder::events)
    if (e.number == kSkeletonEventAnimationEvent) raised.push_back(e);
  ASSERT_EQ(raised.size(), 3u);

  const int reference = CreateDsMap(0);
  for (const char* key : {"name", "track", "integer", "float", "string"}) AddToDsMap(reference, key, 0.0);
  const std::vector<std::string> order = MapKeysInWalkOrder(*GetDsMap(reference));
  DestroyDsMap(reference);
  EXPECT_EQ(raised[0].keys, order);
  EXPECT_EQ(raised[0].instance, kInstance);
  const struct {
    const char *name, *integer, *floatValue, *text;
  } expected[] = {{"step", "1", "0.5", "left"}, {"step", "2", "0.5", "right"}, {"shout", "0", "0", ""}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(raised[i].name, expected[i].name);
    EXPECT_EQ(raised[i].track, "0");
    EXPECT_EQ(raised[i].integer, expected[i].integer);
    EXPECT_EQ(raised[i].floatValue, expected[i].floatValue);
    EXPECT_EQ(raised[i].text, expected[i].text);
  }
  // Every map was destroyed after its event.
  for (const RaisedEvent& e : raised) EXPECT_EQ(GetDsMap(e.map), nullptr) << e.map;
}

TEST_F(SkeletonInstanceTest, ReleasedWhilePosedIsFreedWhenThePoseReturns) {
  // Event 58 drops the state being posed (a script switching sprite_index): it lives until the pose ends.
  static CSkeletonInstance* posed = nullptr;
  posed = new CSkeletonInstance(&sprite);
  Recorder::onEvent = [](int number) {
    if (number == kSkeletonEventAnimationUpdate && posed != nullptr) {
      posed->Release();
      posed = nullptr;
    }
  };
  CSkeletonInstance* state = posed;
  state->SetAnimationTransform(4, 1, 1, 1, 1, 0, kInstance, nullptr);  // ASan reports any later use
  EXPECT_EQ(posed, nullptr);
  EXPECT_EQ(Count(kSkeletonEventAnimationUpdate), 1);

  // Dropped during the box computation: no box, no use after free.
  posed = new CSkeletonInstance(&sprite);
  CSkeletonSprite::ms_drawInstance = kInstance;
  int32_t rect[4] = {};
  EXPECT_FALSE(posed->ComputeBoundingBox(rect, 2, 0, 0, 1, 1, 0));
  EXPECT_EQ(posed, nullptr);
}

TEST_F(SkeletonInstanceTest, AnimationsSkinsAndMixes) {
  CSkeletonInstance s(&sprite);
  s.SelectAnimation("idle");
  EXPECT_STREQ(s.GetAnimation(0), "idle");
  EXPECT_EQ(s.m_lastFrame, 0.0f);
  s.SelectAnimation("nope");  // unknown: nothing changes
  EXPECT_STREQ(s.GetAnimation(0), "idle");
  s.SelectAnimation(nullptr);
  EXPECT_STREQ(s.GetAnimation(0), "walk");
  s.m_lastFrame = 5;
  s.SelectAnimationExt("idle", 2);  // other tracks leave the current animation alone
  EXPECT_STREQ(s.GetAnimation(2), "idle");
  EXPECT_EQ(s.m_pCurrentAnimation, spSkeletonData_findAnimation(sprite.m_pSkeletonData, "walk"));
  EXPECT_EQ(s.m_lastFrame, 5.0f);
  s.ClearAnimation(2);
  s.ClearAnimation(-1);
  s.ClearAnimation(40);
  EXPECT_STREQ(s.GetAnimation(2), "");

  s.SelectSkin("red");
  EXPECT_STREQ(s.GetSkin(), "red");
  s.SelectSkin("nope");
  EXPECT_STREQ(s.GetSkin(), "red");
  s.SelectSkin(nullptr);
  EXPECT_STREQ(s.GetSkin(), "default");

  s.SetAnimationMix("walk", "idle", 0.3f);
  EXPECT_FLOAT_EQ(spAnimationStateData_getMix(s.m_pAnimationStateData, s.m_pCurrentAnimation,
                                              spSkeletonData_findAnimation(sprite.m_pSkeletonData, "idle")),
                  0.3f);

  ConsoleRecording console;
  EXPECT_FLOAT_EQ(s.GetDuration("idle"), 2.0f);
  EXPECT_EQ(s.GetDuration("nope"), 0.0f);
  EXPECT_EQ(s.GetFrames("nope"), 0);
  EXPECT_EQ(console.debug.All(),
            "WARNING: Could not find animation \"nope\"\nWARNING: Could not find animation \"nope\"\n");
}

TEST_F(SkeletonInstanceTest, AttachmentsBySkinThenCreated) {
  CSkeletonInstance s(&sprite);
  s.SelectSkin("red");
  s.SetAttachment("body", nullptr, false);
  EXPECT_STREQ(s.GetAttachment("body"), "");
  s.SetAttachment("body", "body", false);  // the current skin first
  EXPECT_EQ(s.m_pSkeleton->slots[0]->attachment,
            spSkin_getAttachment(spSkeletonData_findSkin(sprite.m_pSkeletonData, "red"), 0, "body"));
  s.SetAttachment("cape", "cape", false);  // found in another skin
  EXPECT_STREQ(s.GetAttachment("cape"), "cape");
  s.SetAttachment("cape", "nope", false);  // nothing matches: kept
  EXPECT_STREQ(s.GetAttachment("cape"), "cape");
  s.SetAttachment("nope", "cape", false);
  EXPECT_STREQ(s.GetAttachment("nope"), "");
  CDS_List list;
  s.GetSlotData(&list);
  ASSERT_EQ(list.Size(), 7);
  const int body = static_cast<int>(list.GetValue(0)->val), path = static_cast<int>(list.GetValue(3)->val);
  EXPECT_EQ(MapValueText(body, "name"), "body");
  EXPECT_EQ(MapValueText(body, "bone"), "torso");
  EXPECT_EQ(MapValueText(body, "attachment"), "body");
  s.SetAttachment("path", nullptr, false);
  CDS_List after;
  s.GetSlotData(&after);
  EXPECT_EQ(MapValueText(path, "attachment"), "tailPath");
  EXPECT_EQ(MapValueText(static_cast<int>(after.GetValue(3)->val), "attachment"),
            "(none)");  // the current one
  for (const CDS_List* l : {&list, &after})
    for (int i = 0; i < l->Size(); ++i) DestroyDsMap(static_cast<int>(l->GetValue(i)->val));
  EXPECT_STREQ(s.FindAttachment("hitbox", "box"), "box");
  EXPECT_EQ(s.FindAttachment("hitbox", "body"), nullptr);
  EXPECT_EQ(s.FindAttachment("nope", "body"), nullptr);
}

TEST_F(SkeletonInstanceTest, AttachmentsMadeFromSprites) {
  CSkeletonInstance s(&sprite);
  ConsoleRecording console;
  s.CreateAttachment("body", kSprite, 3, 10, 20, 2, 0.5f, 45, 0x0000FF, 0.5f);  // named like a skin's
  s.CreateAttachment("gun", kCropped, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  s.CreateAttachment("none", kFrameless, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(console.release.All(), "ERROR: Sprite 'sprEmpty' is not valid for use as an attachment\n");
  EXPECT_EQ(console.debug.All(),
            "WARNING: Sprite 'sprCropped' is cropped, sprites used by Spine must be uncropped\n");
  ASSERT_EQ(s.m_createdCount, 2);  // the cropped one is used

  const auto* body = reinterpret_cast<const spRegionAttachment*>(s.m_ppCreatedAttachments[0]);
  EXPECT_STREQ(body->super.name, "body");
  EXPECT_EQ(body->width, 20.0f);
  EXPECT_EQ(body->height, 10.0f);
  EXPECT_EQ(body->x, 8.0f);  // x offset - the entry's x offset
  EXPECT_EQ(body->y, 17.0f);
  EXPECT_EQ(body->scaleX, 2.0f);
  EXPECT_EQ(body->rotation, 45.0f);
  EXPECT_FLOAT_EQ(body->color.r, 1.0f);
  EXPECT_FLOAT_EQ(body->color.b, 0.0f);
  EXPECT_EQ(body->color.a, 0.5f);
  const auto* region = static_cast<const spAtlasRegion*>(body->rendererObject);
  ASSERT_NE(region, nullptr);
  EXPECT_FLOAT_EQ(region->u, 32.0f / 256.0f);
  EXPECT_FLOAT_EQ(region->v, 16.0f / 128.0f);
  EXPECT_FLOAT_EQ(region->u2, 52.0f / 256.0f);
  EXPECT_FLOAT_EQ(region->v2, 26.0f / 128.0f);
  EXPECT_STREQ(region->page->name, "sprGun");
  EXPECT_EQ(region->page->rendererObject, 7);
  EXPECT_EQ(region->page->width, 256);
  EXPECT_EQ(region->page->height, 128);

  // A skin's attachment of that name for the slot wins; the created one is found only when asked for or
  // where no skin holds the name.
  spSlot* slot = spSkeleton_findSlot(s.m_pSkeleton, "body");
  s.SetAttachment("body", "body", false);
  EXPECT_NE(slot->attachment, s.m_ppCreatedAttachments[0]);
  s.SetAttachment("body", "body", true);
  EXPECT_EQ(slot->attachment, s.m_ppCreatedAttachments[0]);
  s.SetAttachment("cape", "body", false);  // no skin holds "body" for the cape slot
  EXPECT_EQ(spSkeleton_findSlot(s.m_pSkeleton, "cape")->attachment, s.m_ppCreatedAttachments[0]);
  s.SetAttachment("arm", "gun", false);
  EXPECT_STREQ(s.GetAttachment("arm"), "gun");
  EXPECT_STREQ(s.FindAttachment("hitbox", "gun"), "gun");

  // A copy makes its own created attachments and shows them where the source does.
  CSkeletonInstance copy(&s);
  ASSERT_EQ(copy.m_createdCount, 2);
  EXPECT_NE(copy.m_ppCreatedAttachments[0], s.m_ppCreatedAttachments[0]);
  const auto* copied = reinterpret_cast<const spRegionAttachment*>(copy.m_ppCreatedAttachments[0]);
  EXPECT_EQ(copied->x, 8.0f);
  EXPECT_EQ(copied->color.a, 0.5f);
  EXPECT_EQ(copied->offset[0], body->offset[0]);
  EXPECT_FLOAT_EQ(static_cast<const spAtlasRegion*>(copied->rendererObject)->u2, 52.0f / 256.0f);
  EXPECT_EQ(spSkeleton_findSlot(copy.m_pSkeleton, "cape")->attachment, copy.m_ppCreatedAttachments[0]);
  EXPECT_EQ(spSkeleton_findSlot(copy.m_pSkeleton, "arm")->attachment, copy.m_ppCreatedAttachments[1]);
}

TEST_F(SkeletonInstanceTest, BonesThroughMaps) {
  CSkeletonInstance s(&sprite), other(&sprite);
  const int map = CreateDsMap(0);
  ASSERT_TRUE(s.GetBoneData("upperArm", map));
  EXPECT_EQ(MapValueText(map, "length"), "20");
  EXPECT_EQ(MapValueText(map, "x"), "25");
  EXPECT_EQ(MapValueText(map, "angle"), "-90");
  EXPECT_EQ(MapValueText(map, "xscale"), "1");
  EXPECT_EQ(MapValueText(map, "parent"), "torso");
  ASSERT_TRUE(s.GetBoneData("root", map));
  EXPECT_EQ(MapValueText(map, "parent"), "");
  EXPECT_EQ(GetDsMap(map)->Size(), 7);  // cleared first

  // Setup values are shared: the other instance of the sprite sees them.
  DestroyDsMap(map);
  const int values = CreateDsMap(2, "x", 40.0, nullptr, "angle", 15.0, nullptr);
  ASSERT_TRUE(s.SetBoneData("upperArm", values));
  EXPECT_EQ(spSkeletonData_findBone(sprite.m_pSkeletonData, "upperArm")->x, 40.0f);
  EXPECT_EQ(spSkeletonData_findBone(sprite.m_pSkeletonData, "upperArm")->length, 20.0f);  // absent: kept
  const int read = CreateDsMap(0);
  ASSERT_TRUE(other.GetBoneData("upperArm", read));
  EXPECT_EQ(MapValueText(read, "angle"), "15");

  // The current pose of one instance only.
  ASSERT_TRUE(s.SetBoneState("hip", values));
  EXPECT_EQ(spSkeleton_findBone(s.m_pSkeleton, "hip")->x, 40.0f);
  EXPECT_EQ(spSkeleton_findBone(other.m_pSkeleton, "hip")->x, 0.0f);
  s.SetAnimationTransform(0, 0, 0, 1, 1, 0, nullptr, nullptr);
  ASSERT_TRUE(s.GetBoneState("hand", read));
  const std::vector<std::string> keys = {
      "x",           "y",           "angle",       "xscale",      "yscale",       "worldX", "worldY",
      "worldAngleX", "worldAngleY", "worldScaleX", "worldScaleY", "appliedAngle", "parent"};
  for (const std::string& key : keys) EXPECT_NE(MapValueText(read, key.c_str()), "<absent>") << key;
  EXPECT_EQ(GetDsMap(read)->Size(), 13);
  EXPECT_EQ(MapValueText(read, "parent"), "foreArm");
  ASSERT_TRUE(s.GetBoneState("root", read));
  EXPECT_EQ(MapValueText(read, "parent"), "<absent>");

  // Unknown bones and indices without a map.
  EXPECT_FALSE(s.GetBoneData("nope", read));
  EXPECT_FALSE(s.SetBoneState("hip", 999));
  EXPECT_FALSE(s.GetBoneState("hip", -1));
  DestroyDsMap(values);
  DestroyDsMap(read);
}

TEST_F(SkeletonInstanceTest, SlotColourAndAlpha) {
  CSkeletonInstance s(&sprite);
  spSlot* body = spSkeleton_findSlot(s.m_pSkeleton, "body");
  spColor_setFromFloats(&body->color, 1, 0.5f, 0, 1);
  EXPECT_EQ(s.GetSlotColour("body"), 255u + 127u * 256u + 0xFF000000u);
  EXPECT_EQ(s.GetSlotColour("nope"), 0xFFFFFFFFu);
  s.SetSlotAlpha("body", 0.25f);
  s.SetSlotColour("body", 0x00FF8000u);  // blue ff, green 80, red 00; alpha kept
  EXPECT_FLOAT_EQ(body->color.r, 0.0f);
  EXPECT_NEAR(body->color.g, 128 / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(body->color.b, 1.0f);
  EXPECT_EQ(s.GetSlotAlpha("body"), 0.25f);
  EXPECT_EQ(s.GetSlotAlpha("nope"), 1.0f);
  EXPECT_EQ(s.GetSlotColour("body"), 0u + 128u * 256u + 255u * 65536u + 0xFF000000u);
  s.SetSlotColour("nope", 0);
}

TEST_F(SkeletonInstanceTest, BoundingBoxes) {
  CSkeletonInstance s(&sprite);
  CSkeletonSprite::ms_drawInstance = kInstance;
  int32_t rect[4];
  ASSERT_TRUE(s.ComputeBoundingBox(rect, 0, 100, 200, 1, 1, 0));
  EXPECT_EQ(Count(kSkeletonEventAnimationUpdate), 1);  // posed with the drawn instance
  const spSkeletonBounds* b = s.m_pBounds;
  EXPECT_EQ(rect[0], static_cast<int32_t>(b->minX + 0.5f));
  EXPECT_EQ(rect[1], static_cast<int32_t>(b->minY + 0.5f));
  EXPECT_EQ(rect[2], static_cast<int32_t>(b->maxX + 0.5f));
  EXPECT_EQ(rect[3], static_cast<int32_t>(b->maxY + 0.5f));
  EXPECT_LT(rect[0], 100);
  EXPECT_GT(rect[2], 100);
  float l, t, r, bottom;
  ASSERT_TRUE(s.GetBoundingBox(&l, &t, &r, &bottom));
  EXPECT_EQ(l, b->minX);
  ASSERT_EQ(s.GetNumBoundingBoxAttachments(), 1);
  const char* name = nullptr;
  int count = 0;
  float points[8];
  ASSERT_TRUE(s.GetBoundingBoxAttachment(0, &name, &count, points));
  EXPECT_STREQ(name, "box");
  EXPECT_EQ(count, 4);
  EXPECT_EQ(points[0], b->polygons[0]->vertices[0]);
  EXPECT_FALSE(s.GetBoundingBoxAttachment(1, &name, &count, nullptr));

  // Without the bounding-box attachment the skeleton gives no box.
  s.SetAttachment("hitbox", nullptr, false);
  EXPECT_FALSE(s.ComputeBoundingBox(rect, 0, 100, 200, 1, 1, 0));
}

TEST_F(SkeletonInstanceTest, PoseAtATime) {
  CSkeletonInstance s(&sprite);  // walk: 1 second, 30 frames
  s.SetAnimationTransformTime(0.5f, 1, 2, 1, 1, 0);
  EXPECT_EQ(s.m_lastFrame, 15.0f);
  EXPECT_EQ(s.m_pSkeleton->x, 1.0f);

  // Data without animations: frame 0.
  DataBuilder builder;
  builder.Bone("root");
  CSkeletonSprite bare;
  bare.m_pSkeletonData = builder.Release();
  CSkeletonInstance still(&bare);
  still.m_lastFrame = 7;
  still.SetAnimationTransformTime(0.5f, 3, 4, 1, 1, 0);
  EXPECT_EQ(still.m_lastFrame, 0.0f);
  EXPECT_EQ(still.m_pSkeleton->x, 3.0f);
}

TEST_F(SkeletonInstanceTest, CopyKeepsAnimationSkinAttachmentsMixesAndPose) {
  CSkeletonInstance s(&sprite);
  s.SelectAnimation("idle");
  s.SelectSkin("red");
  s.SetAttachment("cape", nullptr, false);
  s.SetAttachment("arm", "armAlt", false);
  s.SetAnimationMix("idle", "walk", 0.7f);
  s.m_drawCollision = true;
  s.SetAnimationTransform(12, 40, 60, 2, 1, 15, nullptr, nullptr);

  CSkeletonInstance copy(&s);
  EXPECT_STREQ(copy.GetAnimation(0), "idle");
  EXPECT_STREQ(copy.GetSkin(), "red");
  EXPECT_STREQ(copy.GetAttachment("cape"),
               "cape");  // an empty slot is not copied: its setup attachment shows
  EXPECT_STREQ(copy.GetAttachment("arm"), "armAlt");
  EXPECT_STREQ(copy.GetAttachment("body"), "body");
  EXPECT_FLOAT_EQ(spAnimationStateData_getMix(copy.m_pAnimationStateData,
                                              spSkeletonData_findAnimation(sprite.m_pSkeletonData, "idle"),
                                              spSkeletonData_findAnimation(sprite.m_pSkeletonData, "walk")),
                  0.7f);
  EXPECT_TRUE(copy.m_drawCollision);
  EXPECT_EQ(copy.m_lastFrame, 12.0f);
  EXPECT_EQ(copy.m_pSkeleton->x, 40.0f);  // posed, though the frame equals the source's
  EXPECT_EQ(copy.m_pSkeleton->root->scaleX, 2.0f);
  EXPECT_EQ(copy.m_pSkeleton->root->rotation, -15.0f);
  EXPECT_EQ(copy.m_pSkeleton->root->worldX, 40.0f);
  EXPECT_EQ(copy.m_direction, 0);
  EXPECT_NE(copy.m_pSkeleton, s.m_pSkeleton);
}

}  // namespace
