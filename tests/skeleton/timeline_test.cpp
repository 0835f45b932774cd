/*
 * Checks how timelines write bone, slot, constraint, event, draw-order and deform values when
 * applied at a given time, alpha, blend and direction. Rig builds one skeleton with known setup
 * values, and the Kinds table pairs each keyed property with a two-frame timeline and accessors
 * for its current value, so one test can sweep every blend before, between and after the frames.
 * Other tests cover curve sampling, frame search, events across loop wraps, attachment and deform
 * selection, allocation-free playback of the fixture animation, and property ids.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "skeleton/animation.h"
#include "skeleton/extension.h"
#include "skeleton/ik_constraint.h"
#include "skeleton/mesh_attachment.h"
#include "skeleton/path_constraint.h"
#include "skeleton/simple_attachments.h"
#include "skeleton/skeleton.h"
#include "skeleton/timelines.h"
#include "skeleton/transform_constraint.h"
#include "skeleton_test_support.h"

namespace {

using TimelineTest = SkeletonTest;

// Passes -1 as the last time and no event array, so it suits timelines that change values, not
// ones whose fired events are checked.
void Apply(spTimeline* timeline, spSkeleton* skeleton, float time, float alpha, spMixBlend blend,
           spMixDirection direction = SP_MIX_DIRECTION_IN) {
  spTimeline_apply(timeline, skeleton, -1, time, nullptr, nullptr, alpha, blend, direction);
}

// A skeleton with one of everything a timeline can key, with known setup values.
class Rig {
 public:
  // These setup values form the setup column of the blend table: rotation 10, x 1, scaleX 2,
  // shearX 4, slot color 0.2, dark color 0.1, ik mix 0.4, rotate mix 0.2, path position 3. Bone 0
  // is root and slot 0 is s, which the accessors below rely on.
  Rig() {
    spBoneData* bone = builder_.Bone("root");
    bone->rotation = 10;
    bone->x = 1;
    bone->scaleX = 2;
    bone->shearX = 4;
    builder_.Bone("t", "root");
    spSlotData* slot = builder_.Slot("s", "root");
    slot->color = {0.2f, 0.2f, 0.2f, 1};
    // The slot gets a dark color so the two-color timeline has one to write.
    slot->darkColor = spColor_create();
    *slot->darkColor = {0.1f, 0.1f, 0.1f, 1};
    builder_.Ik("ik", {"t"}, "root")->mix = 0.4f;
    builder_.Transform("tc", {"t"}, "root")->rotateMix = 0.2f;
    builder_.Path("pc", {"t"}, "s")->position = 3;
    // The skeleton uses data the builder still owns; the destructor body disposes the skeleton
    // before builder_ is destroyed and disposes that data.
    skeleton_ = spSkeleton_create(builder_.data());
  }
  ~Rig() { spSkeleton_dispose(skeleton_); }
  spSkeleton* skeleton() { return skeleton_; }
  spBone* bone() { return skeleton_->bones[0]; }
  spSlot* slot() { return skeleton_->slots[0]; }

 private:
  DataBuilder builder_;
  spSkeleton* skeleton_;
};

// One keyed property: how to make a two-frame timeline (frames at times 1 and 3), set the current value
// and read it back.
struct Kind {
  const char* name;
  std::function<spTimeline*()> make;
  std::function<void(Rig&)> setCurrent;
  std::function<float(Rig&)> read;
};

// Every timeline keys frames at times 1 and 3, so time 2 lies halfway and, as the table's values
// show, gives the mean of the two, e.g. rotation 40 from 30 and 50. Rotate, translate and shear
// values are added to setup and scale values multiply it; color, ik, transform and path values are
// used as they are.
std::vector<Kind> Kinds() {
  return {
      {"rotate",
       [] {
         spRotateTimeline* t = spRotateTimeline_create(2);
         spRotateTimeline_setFrame(t, 0, 1, 30);
         spRotateTimeline_setFrame(t, 1, 3, 50);
         return &t->super.super;
       },
       [](Rig& r) { r.bone()->rotation = 100; }, [](Rig& r) { return r.bone()->rotation; }},
      {"translate",
       [] {
         spTranslateTimeline* t = spTranslateTimeline_create(2);
         spTranslateTimeline_setFrame(t, 0, 1, 2, 0);
         spTranslateTimeline_setFrame(t, 1, 3, 6, 0);
         return &t->super.super;
       },
       [](Rig& r) { r.bone()->x = 11; }, [](Rig& r) { return r.bone()->x; }},
      {"shear",
       [] {
         spShearTimeline* t = spShearTimeline_create(2);
         spShearTimeline_setFrame(t, 0, 1, 2, 0);
         spShearTimeline_setFrame(t, 1, 3, 6, 0);
         return &t->super.super;
       },
       [](Rig& r) { r.bone()->shearX = 14; }, [](Rig& r) { return r.bone()->shearX; }},
      {"scale",
       [] {
         spScaleTimeline* t = spScaleTimeline_create(2);
         spScaleTimeline_setFrame(t, 0, 1, 1, 1);
         spScaleTimeline_setFrame(t, 1, 3, 3, 1);
         return &t->super.super;
       },
       [](Rig& r) { r.bone()->scaleX = 3; }, [](Rig& r) { return r.bone()->scaleX; }},
      {"color",
       [] {
         spColorTimeline* t = spColorTimeline_create(2);
         t->slotIndex = 0;
         spColorTimeline_setFrame(t, 0, 1, 0, 0, 0, 0.5f);
         spColorTimeline_setFrame(t, 1, 3, 1, 1, 1, 0.5f);
         return &t->super.super;
       },
       [](Rig& r) { r.slot()->color = {1, 1, 1, 1}; }, [](Rig& r) { return r.slot()->color.r; }},
      {"twoColor dark",
       [] {
         spTwoColorTimeline* t = spTwoColorTimeline_create(2);
         spTwoColorTimeline_setFrame(t, 0, 1, 0, 0, 0, 1, 0, 0, 0);
         spTwoColorTimeline_setFrame(t, 1, 3, 1, 1, 1, 1, 1, 1, 1);
         return &t->super.super;
       },
       [](Rig& r) { *r.slot()->darkColor = {0.9f, 0.9f, 0.9f, 1}; }, [](Rig& r) { return r.slot()->darkColor->r; }},
      {"ik",
       [] {
         spIkConstraintTimeline* t = spIkConstraintTimeline_create(2);
         spIkConstraintTimeline_setFrame(t, 0, 1, 0, 1, 0, 0);
         spIkConstraintTimeline_setFrame(t, 1, 3, 0.8f, 1, 0, 0);
         return &t->super.super;
       },
       [](Rig& r) { r.skeleton()->ikConstraints[0]->mix = 1; },
       [](Rig& r) { return r.skeleton()->ikConstraints[0]->mix; }},
      {"transform",
       [] {
         spTransformConstraintTimeline* t = spTransformConstraintTimeline_create(2);
         spTransformConstraintTimeline_setFrame(t, 0, 1, 0, 0, 0, 0);
         spTransformConstraintTimeline_setFrame(t, 1, 3, 0.8f, 0, 0, 0);
         return &t->super.super;
       },
       [](Rig& r) { r.skeleton()->transformConstraints[0]->rotateMix = 1; },
       [](Rig& r) { return r.skeleton()->transformConstraints[0]->rotateMix; }},
      {"path position",
       [] {
         spPathConstraintPositionTimeline* t = spPathConstraintPositionTimeline_create(2);
         spPathConstraintPositionTimeline_setFrame(t, 0, 1, 1);
         spPathConstraintPositionTimeline_setFrame(t, 1, 3, 5);
         return &t->super.super;
       },
       [](Rig& r) { r.skeleton()->pathConstraints[0]->position = 9; },
       [](Rig& r) { return r.skeleton()->pathConstraints[0]->position; }},
  };
}

}  // namespace

// Handles at one and two thirds make a straight line, so samples step by 0.1 in both x and y,
// stored as x, y pairs after each block's first entry. Handles (0,0) and (1,1) also give y = x but
// sample x unevenly: at parameter 0.1, x = 3(0.1)^2 - 2(0.1)^3 = 0.028. Both curves therefore
// return p.
TEST_F(TimelineTest, BezierSamplesAndCurvePercent) {
  spRotateTimeline* timeline = spRotateTimeline_create(3);
  spCurveTimeline* curve = &timeline->super;
  spCurveTimeline_setCurve(curve, 0, 1 / 3.0f, 1 / 3.0f, 2 / 3.0f, 2 / 3.0f);
  spCurveTimeline_setCurve(curve, 1, 0, 0, 1, 1);
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(curve->curves[1 + 2 * i], 0.1f * (i + 1), 1e-5);
    EXPECT_NEAR(curve->curves[2 + 2 * i], 0.1f * (i + 1), 1e-5);
    EXPECT_NEAR(curve->curves[SP_CURVE_BLOCK + 1 + 2 * i], curve->curves[SP_CURVE_BLOCK + 2 + 2 * i], 1e-6);
  }
  EXPECT_NEAR(curve->curves[SP_CURVE_BLOCK + 1], 0.028f, 1e-6);
  for (float p : {0.0f, 0.05f, 0.33f, 0.5f, 0.95f, 1.0f}) {
    EXPECT_NEAR(spCurveTimeline_getCurvePercent(curve, 0, p), p, 1e-5);
    EXPECT_NEAR(spCurveTimeline_getCurvePercent(curve, 1, p), p, 1e-5);
  }
  EXPECT_EQ(spCurveTimeline_getCurvePercent(curve, 0, 2), 1);  // clamped
  spCurveTimeline_setStepped(curve, 0);
  // A stepped frame gives 0 until the next frame, whatever the percent.
  EXPECT_EQ(spCurveTimeline_getCurvePercent(curve, 0, 0.7f), 0);
  spCurveTimeline_setLinear(curve, 0);
  EXPECT_FLOAT_EQ(spCurveTimeline_getCurvePercent(curve, 0, 0.7f), 0.7f);
  spTimeline_dispose(&timeline->super.super);
}

TEST_F(TimelineTest, FrameSearchFindsTheFrameToInterpolateTowards) {
  const float times[] = {0, 1, 2, 3, 5};
  struct Case {
    float time;
    int frame;
  } cases[] = {{0, 1}, {0.5f, 1}, {1, 2}, {2.5f, 3}, {3, 4}, {4.9f, 4}};
  // The search returns the index of the first time greater than the target, so a target equal to a
  // frame time, as 1 or 3, lands one past that frame; 4.9 lies before the last time 5 and gives 4.
  for (const Case& c : cases) EXPECT_EQ(_spCurveTimeline_binarySearch(times, 5, c.time, 1), c.frame) << c.time;
  // With only two times the search still returns the second entry for a target between them.
  EXPECT_EQ(_spCurveTimeline_binarySearch(times, 2, 0.5f, 1), 1);
}

TEST_F(TimelineTest, SteppedFrameHoldsAndRotationTurnsTheShortWay) {
  Rig rig;
  spRotateTimeline* timeline = spRotateTimeline_create(3);
  // From 170 to -170 the short way crosses 180 and moves 20 degrees, not 340, so halfway at 0.5
  // the keyed value is 180 and the bone 190; the check works modulo 360 so either sign passes.
  spRotateTimeline_setFrame(timeline, 0, 0, 170);
  spRotateTimeline_setFrame(timeline, 1, 1, -170);
  spRotateTimeline_setFrame(timeline, 2, 2, 0);
  // Frame 1 is stepped, so from time 1 until frame 2 the value holds at -170, giving 10 - 170 with
  // the setup blend.
  spCurveTimeline_setStepped(&timeline->super, 1);
  Apply(&timeline->super.super, rig.skeleton(), 0.5f, 1, SP_MIX_BLEND_SETUP);
  EXPECT_NEAR(std::fabs(std::remainder(rig.bone()->rotation - 10, 360.0f)), 180, 1e-3);
  Apply(&timeline->super.super, rig.skeleton(), 1.9f, 1, SP_MIX_BLEND_SETUP);
  EXPECT_NEAR(rig.bone()->rotation, 10 - 170, 1e-3);  // the stepped frame holds
  spTimeline_dispose(&timeline->super.super);
}

TEST_F(TimelineTest, EachBlendBeforeBetweenAndAfterTheFrames) {
  // alpha 0.5; the current values are set before each application.
  struct Row {
    const char* kind;
    // Columns are indexed by the blend cast from 0 to 3, so their order must match the order of
    // the spMixBlend values.
    float expected[3][4];  // [before, between, after][setup, first, replace, add]
  } rows[] = {
      {"rotate", {{10, 55, 100, 100}, {30, 75, 75, 120}, {35, 80, 80, 125}}},
      {"translate", {{1, 6, 11, 11}, {3, 8, 8, 13}, {4, 9, 9, 14}}},
      {"shear", {{4, 9, 14, 14}, {6, 11, 11, 16}, {7, 12, 12, 17}}},
      {"scale", {{2, 2.5f, 3, 3}, {3, 3.5f, 3.5f, 4}, {4, 4.5f, 4.5f, 5}}},
      {"color", {{0.2f, 0.6f, 1, 1}, {0.35f, 0.75f, 0.75f, 0.75f}, {0.6f, 1, 1, 1}}},
      {"twoColor dark", {{0.1f, 0.5f, 0.9f, 0.9f}, {0.3f, 0.7f, 0.7f, 0.7f}, {0.55f, 0.95f, 0.95f, 0.95f}}},
      {"ik", {{0.4f, 0.7f, 1, 1}, {0.4f, 0.7f, 0.7f, 0.7f}, {0.6f, 0.9f, 0.9f, 0.9f}}},
      {"transform", {{0.2f, 0.6f, 1, 1}, {0.3f, 0.7f, 0.7f, 0.7f}, {0.5f, 0.9f, 0.9f, 0.9f}}},
      {"path position", {{3, 6, 9, 9}, {3, 6, 6, 6}, {4, 7, 7, 7}}},
  };
  // Time 0 is before the first frame, 2 halfway between the frames, and 4 past the last one, where
  // the last frame's value holds.
  const float times[3] = {0, 2, 4};
  // Rotate between frames keys 40: setup gives 10 + 40 * 0.5 = 30, first and replace give 100 +
  // (10 + 40 - 100) * 0.5 = 75, add gives 100 + 40 * 0.5 = 120. Before the frames setup restores
  // the setup value, first mixes halfway toward it, and replace and add leave the current value;
  // color and constraint kinds add nothing extra, so add matches replace.
  for (const Kind& kind : Kinds()) {
    const Row* row = nullptr;
    // Each kind must have a row; the assert below stops with the kind's name if one is missing.
    for (const Row& r : rows)
      if (std::string(r.kind) == kind.name) row = &r;
    ASSERT_NE(row, nullptr) << kind.name;
    // A fresh Rig per kind keeps values written by one kind's timeline from reaching the next.
    Rig rig;
    spTimeline* timeline = kind.make();
    for (int t = 0; t < 3; ++t) {
      for (int blend = 0; blend < 4; ++blend) {
        // The current value is reset before each cell, so every expectation starts from the same
        // state, such as 100 for rotation.
        kind.setCurrent(rig);
        Apply(timeline, rig.skeleton(), times[t], 0.5f, static_cast<spMixBlend>(blend));
        EXPECT_NEAR(kind.read(rig), row->expected[t][blend], 1e-5)
            << kind.name << " time " << times[t] << " blend " << blend;
      }
    }
    spTimeline_dispose(timeline);
  }
}

TEST_F(TimelineTest, ScaleMixedOutKeepsTheCurrentSign) {
  Rig rig;
  spScaleTimeline* timeline = spScaleTimeline_create(1);
  spScaleTimeline_setFrame(timeline, 0, 0, -1, 1);  // keyed -1 x setup 2 = -2
  struct Case {
    spMixBlend blend;
    spMixDirection direction;
    float current, expected;
  } cases[] = {
      {SP_MIX_BLEND_REPLACE, SP_MIX_DIRECTION_OUT, 3, 2.5f},   // 3 + (|-2| * 1 - 3) / 2
      {SP_MIX_BLEND_SETUP, SP_MIX_DIRECTION_OUT, 3, 2},        // 2 + (|-2| * 1 - 2) / 2
      {SP_MIX_BLEND_ADD, SP_MIX_DIRECTION_OUT, 3, 3},          // 3 + (2 - 2) / 2
      {SP_MIX_BLEND_REPLACE, SP_MIX_DIRECTION_IN, 3, -2.5f},   // b = -3, -3 + (-2 + 3) / 2
      {SP_MIX_BLEND_SETUP, SP_MIX_DIRECTION_IN, 3, -2},        // b = -2
      {SP_MIX_BLEND_ADD, SP_MIX_DIRECTION_IN, 3, -3},          // -3 + (-2 + 2) / 2
  };
  // Applied at time 1, past the only frame, with alpha 0.5. Mixing out keeps the sign of the value
  // mixed from, the current one or for setup the setup one, and moves toward the keyed magnitude;
  // mixing in takes the keyed sign.
  for (const Case& c : cases) {
    rig.bone()->scaleX = c.current;
    Apply(&timeline->super.super, rig.skeleton(), 1, 0.5f, c.blend, c.direction);
    EXPECT_FLOAT_EQ(rig.bone()->scaleX, c.expected) << c.blend << " " << c.direction;
  }
  rig.bone()->scaleX = 3;
  // With alpha 1 the add blend adds the keyed scale minus the setup scale: 3 + (-2 - 2) = -1.
  Apply(&timeline->super.super, rig.skeleton(), 1, 1, SP_MIX_BLEND_ADD);
  EXPECT_FLOAT_EQ(rig.bone()->scaleX, 3 - 2 - 2);
  spTimeline_dispose(&timeline->super.super);
}

TEST_F(TimelineTest, IkFlagsFollowTheDirection) {
  Rig rig;
  spIkConstraintTimeline* timeline = spIkConstraintTimeline_create(1);
  // The frame keys mix 0.5, bend direction -1, and compress and stretch on.
  spIkConstraintTimeline_setFrame(timeline, 0, 0, 0.5f, -1, 1, 1);
  spIkConstraint* ik = rig.skeleton()->ikConstraints[0];
  // Flags are not mixed by alpha: mixing out sets bend direction 1 and compress off, while mixing
  // in takes the keyed flags even at alpha 0.5.
  Apply(&timeline->super.super, rig.skeleton(), 1, 0.5f, SP_MIX_BLEND_REPLACE, SP_MIX_DIRECTION_OUT);
  EXPECT_EQ(ik->bendDirection, 1);
  EXPECT_EQ(ik->compress, 0);
  Apply(&timeline->super.super, rig.skeleton(), 1, 0.5f, SP_MIX_BLEND_REPLACE, SP_MIX_DIRECTION_IN);
  EXPECT_EQ(ik->bendDirection, -1);
  EXPECT_EQ(ik->compress, 1);
  EXPECT_EQ(ik->stretch, 1);
  // With the setup blend, mixing out also turns stretch back off.
  Apply(&timeline->super.super, rig.skeleton(), 1, 0.5f, SP_MIX_BLEND_SETUP, SP_MIX_DIRECTION_OUT);
  EXPECT_EQ(ik->bendDirection, 1);
  EXPECT_EQ(ik->stretch, 0);
  spTimeline_dispose(&timeline->super.super);
}

TEST_F(TimelineTest, EventsFireOnceAndWhenTheLoopWraps) {
  DataBuilder builder;
  builder.Bone("root");
  spSkeletonData* data = builder.data();
  spEventData* eventData = spEventData_create("e");
  spSkeleton* skeleton = spSkeleton_create(data);
  spEventTimeline* timeline = spEventTimeline_create(3);
  // Two events share time 0.5, so any pass across 0.5 fires both.
  spEventTimeline_setFrame(timeline, 0, spEvent_create(eventData, 0));
  spEventTimeline_setFrame(timeline, 1, spEvent_create(eventData, 0.5f));
  spEventTimeline_setFrame(timeline, 2, spEvent_create(eventData, 0.5f));
  spAnimation* animation = spAnimation_create("a", 1);
  // The animation is created with one timeline slot, filled here by hand.
  animation->timelines[0] = &timeline->super;
  animation->duration = 1;
  struct Case {
    float lastTime, time;
    int loop, fired;
  } cases[] = {
      {-1, 0, 0, 1},     // the first frame at exactly time fires
      {0, 0.4f, 0, 0},   // an event at exactly lastTime does not fire again
      {0.4f, 0.5f, 0, 2},  // both events with the same time fire together
      {0.5f, 0.9f, 0, 0},
      {0.9f, 1.1f, 1, 1},  // looping: the event at 0 fires when the loop wraps
      {0.6f, 1.55f, 1, 3},  // wraps: nothing after 0.6, then every event up to 0.55
  };
  for (const Case& c : cases) {
    // Eight slots exceed the most any case fires, three.
    spEvent* fired[8];
    int count = 0;
    spAnimation_apply(animation, skeleton, c.lastTime, c.time, c.loop, fired, &count, 1, SP_MIX_BLEND_REPLACE,
                      SP_MIX_DIRECTION_IN);
    EXPECT_EQ(count, c.fired) << c.lastTime << " " << c.time;
  }
  spAnimation_dispose(animation);
  spSkeleton_dispose(skeleton);
  spEventData_dispose(eventData);
}

TEST_F(TimelineTest, DrawOrderAndAttachmentFrames) {
  DataBuilder builder;
  builder.Bone("root");
  builder.Slot("a", "root", "x");
  builder.Slot("b", "root");
  builder.Slot("c", "root");
  spPointAttachment* x = spPointAttachment_create("x");
  spPointAttachment* y = spPointAttachment_create("y");
  spSkin* skin = builder.Skin("default");
  // Slot a's setup attachment is x; both x and y are in the default skin for slot 0, so the
  // attachment timeline can find y by name.
  spSkin_addAttachment(skin, 0, "x", &x->super.super);
  spSkin_addAttachment(skin, 0, "y", &y->super.super);
  spSkeleton* skeleton = spSkeleton_create(builder.data());

  // Three slots over two frames: at 1 the order is reversed, and at 2 the frame has no order,
  // which means the setup order.
  spDrawOrderTimeline* order = spDrawOrderTimeline_create(2, 3);
  const int reversed[] = {2, 1, 0};
  spDrawOrderTimeline_setFrame(order, 0, 1, reversed);
  spDrawOrderTimeline_setFrame(order, 1, 2, nullptr);
  Apply(&order->super, skeleton, 1.5f, 1, SP_MIX_BLEND_REPLACE);
  // Reversed, slot c draws first.
  EXPECT_EQ(skeleton->drawOrder[0], skeleton->slots[2]);
  Apply(&order->super, skeleton, 2.5f, 1, SP_MIX_BLEND_REPLACE);  // a frame without an order: setup order
  EXPECT_EQ(skeleton->drawOrder[0], skeleton->slots[0]);
  // Mixing out with the setup blend restores the setup order even while time is inside the
  // reversed frame.
  Apply(&order->super, skeleton, 1.5f, 1, SP_MIX_BLEND_SETUP, SP_MIX_DIRECTION_OUT);
  EXPECT_EQ(skeleton->drawOrder[0], skeleton->slots[0]);
  spTimeline_dispose(&order->super);

  spAttachmentTimeline* attachments = spAttachmentTimeline_create(2);
  attachments->slotIndex = 0;
  // The second frame names no attachment, so from time 2 on the slot shows none.
  spAttachmentTimeline_setFrame(attachments, 0, 1, "y");
  spAttachmentTimeline_setFrame(attachments, 1, 2, nullptr);
  spSlot* slot = skeleton->slots[0];
  Apply(&attachments->super, skeleton, 1.5f, 1, SP_MIX_BLEND_REPLACE);
  EXPECT_EQ(slot->attachment, &y->super.super);
  Apply(&attachments->super, skeleton, 0.5f, 1, SP_MIX_BLEND_REPLACE);  // before the first frame: nothing
  EXPECT_EQ(slot->attachment, &y->super.super);
  Apply(&attachments->super, skeleton, 0.5f, 1, SP_MIX_BLEND_FIRST);  // ... except for setup and first
  EXPECT_EQ(slot->attachment, &x->super.super);
  Apply(&attachments->super, skeleton, 3, 1, SP_MIX_BLEND_REPLACE);
  EXPECT_EQ(slot->attachment, nullptr);
  spTimeline_dispose(&attachments->super);
  spSkeleton_dispose(skeleton);
}

TEST_F(TimelineTest, DeformActsOnItsAttachmentOrAnInheritingLinkedMesh) {
  DataBuilder builder;
  builder.Bone("root");
  builder.Slot("s", "root");
  spSkeleton* skeleton = spSkeleton_create(builder.data());
  spSlot* slot = skeleton->slots[0];

  spMeshAttachment* parent = spMeshAttachment_create("parent");
  parent->super.verticesCount = 4;
  // The parent's setup vertices are 0, 1, 2, 3, so vertex 3 starts from 3 in the expected mix.
  parent->super.vertices = SP_CALLOC(float, 4);
  for (int i = 0; i < 4; ++i) parent->super.vertices[i] = static_cast<float>(i);
  spMeshAttachment* linked = spMeshAttachment_create("linked");
  // linked takes parent as its parent mesh; other has no relation to parent.
  spMeshAttachment_setParentMesh(linked, parent);
  spMeshAttachment* other = spMeshAttachment_create("other");

  spDeformTimeline* timeline = spDeformTimeline_create(1, 4);
  // The timeline keys the parent mesh, so it applies to a shown attachment that is the parent or,
  // with inheritDeform set, a mesh linked to it.
  timeline->attachment = &parent->super.super;
  const float keyed[] = {10, 10, 10, 10};
  spDeformTimeline_setFrame(timeline, 0, 0, keyed);

  struct Case {
    spAttachment* shown;
    int inherit;
    bool applies;
  } cases[] = {{&parent->super.super, 0, true},
               {&linked->super.super, 1, true},
               {&linked->super.super, 0, false},
               {&other->super.super, 1, false}};
  // The last case shows inheritDeform alone is not enough: other is not linked to the parent.
  for (const Case& c : cases) {
    linked->inheritDeform = c.inherit;
    other->inheritDeform = c.inherit;
    slot->attachment = c.shown;
    // Clearing the deform count makes every case a first application, mixing from the setup
    // vertices; the linked case expects the same 6.5 as the parent.
    slot->deformCount = 0;
    Apply(&timeline->super.super, skeleton, 1, 0.5f, SP_MIX_BLEND_REPLACE);
    ASSERT_EQ(slot->deformCount, c.applies ? 4 : 0);
    // A first application mixes from the setup vertices: 3 + (10 - 3) / 2.
    if (c.applies) {
      EXPECT_FLOAT_EQ(slot->deform[3], 6.5f);
    }
  }
  spTimeline_dispose(&timeline->super.super);
  spAttachment_dispose(&linked->super.super);
  spAttachment_dispose(&other->super.super);
  spAttachment_dispose(&parent->super.super);
  spSkeleton_dispose(skeleton);
}

TEST_F(TimelineTest, ApplyingTheFixtureAllocatesOnlyToGrowDeformBuffers) {
  spAtlas* atlas = ReadFixtureAtlas();
  spSkeletonData* data = ReadSkeleton(atlas, FixtureText("hero.json"));
  ASSERT_NE(data, nullptr);
  spSkeleton* skeleton = spSkeleton_create(data);
  spAnimation* walk = spSkeletonData_findAnimation(data, "walk");
  spEvent* events[16];
  int count = 0;
  // This first pass from 0 to 0.6 with the setup blend may grow buffers such as deform arrays; the
  // counter is installed only after it.
  spAnimation_apply(walk, skeleton, 0, 0.6f, 1, events, &count, 1, SP_MIX_BLEND_SETUP, SP_MIX_DIRECTION_IN);
  spSkeleton_updateWorldTransform(skeleton);
  AllocationCounter::Install();
  // Steps 0.1 seconds at a time with looping on and alpha 0.7, so times past the animation's
  // duration wrap; none of these passes may allocate.
  for (float time = 0.1f; time < 3; time += 0.1f) {
    // count is reset each step so fired events start again from the first of the 16 slots.
    count = 0;
    spAnimation_apply(walk, skeleton, time - 0.1f, time, 1, events, &count, 0.7f, SP_MIX_BLEND_REPLACE,
                      SP_MIX_DIRECTION_IN);
    spSkeleton_updateWorldTransform(skeleton);
  }
  EXPECT_EQ(AllocationCounter::allocations, 0);
  spSkeleton_dispose(skeleton);
  spSkeletonData_dispose(data);
  spAtlas_dispose(atlas);
}

TEST_F(TimelineTest, PropertyIds) {
  struct Case {
    spTimeline* timeline;
    int id;
  } cases[] = {
      {&spRotateTimeline_create(1)->super.super, 5},
      {&spTranslateTimeline_create(1)->super.super, 0x1000005},
      {&spTwoColorTimeline_create(1)->super.super, 0xE000005},
      {&spPathConstraintMixTimeline_create(1)->super.super, 0xD000005},
      {&spEventTimeline_create(1)->super, 0x7000000},
      {&spDrawOrderTimeline_create(1, 1)->super, 0x8000000},
  };
  // The expected ids keep the index 5 in the low bits under a value that differs by timeline type;
  // event and draw-order timelines have no index and keep zero low bits.
  for (const Case& c : cases) {
    if (c.timeline->type != SP_TIMELINE_EVENT && c.timeline->type != SP_TIMELINE_DRAWORDER)
      reinterpret_cast<spBaseTimeline*>(c.timeline)->boneIndex = 5;
    EXPECT_EQ(spTimeline_getPropertyId(c.timeline), c.id) << c.timeline->type;
    spTimeline_dispose(c.timeline);
  }
  // p is made first and never keyed; the deform timeline keys q, and its expected id adds 1 << 11
  // and slot index 3 to its base.
  spPathAttachment* path = spPathAttachment_create("p");
  spPathAttachment* second = spPathAttachment_create("q");
  spDeformTimeline* deform = spDeformTimeline_create(1, 0);
  deform->attachment = &second->super.super;
  deform->slotIndex = 3;
  EXPECT_EQ(spTimeline_getPropertyId(&deform->super.super), 0x30000000 + (1 << 11) + 3);
  spTimeline_dispose(&deform->super.super);
  spAttachment_dispose(&path->super.super);
  spAttachment_dispose(&second->super.super);
}
