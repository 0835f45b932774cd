/*
 * These tests pose skeletons built in memory with `DataBuilder` and compare the results with
 * hand-worked values. They cover the y-down flag, the order of the update cache and its reset
 * list, each transform mode, and recovering local values from the world matrix. They also cover
 * bone coordinate conversions, setting attachments and skins on slots, and restoring the setup
 * pose. `CacheIndex` and `OnResetList` scan the skeleton's cache arrays by pointer identity, so
 * tests can check where bones and constraints were placed. Each test creates a skeleton from the
 * builder's data and disposes it at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "skeleton/ik_constraint.h"
#include "skeleton/simple_attachments.h"
#include "skeleton/skeleton.h"
#include "skeleton/transform_constraint.h"
#include "skeleton_test_support.h"

namespace {

using PoseTest = SkeletonTest;

// Position of an object in the update cache, -1 when absent.
int CacheIndex(const spSkeleton* skeleton, const void* object) {
  // A linear scan that returns the first entry whose object is this pointer.
  for (int i = 0; i < skeleton->updateCacheCount; ++i)
    if (skeleton->updateCache[i].object == object) return i;
  return -1;
}

// True when the bone is on `updateCacheReset`, the list the cache keeps apart from its entries.
bool OnResetList(const spSkeleton* skeleton, const spBone* bone) {
  for (int i = 0; i < skeleton->updateCacheResetCount; ++i)
    if (skeleton->updateCacheReset[i] == bone) return true;
  return false;
}

}  // namespace

TEST_F(PoseTest, YDownNegatesTheSkeletonScaleY) {
  DataBuilder builder;
  builder.Bone("root")->y = 10;
  spSkeleton* skeleton = spSkeleton_create(builder.data());
  // The root sits at local y 10 under a skeleton at y 100, so its world y is 110.
  skeleton->y = 100;
  spSkeleton_updateWorldTransform(skeleton);
  EXPECT_FLOAT_EQ(skeleton->root->worldY, 110);
  EXPECT_FLOAT_EQ(skeleton->root->d, 1);
  // With y down the skeleton's y scale is negated: the world y becomes 100 - 10 = 90 and d becomes
  // -1.
  spBone_setYDown(1);
  spSkeleton_updateWorldTransform(skeleton);
  EXPECT_FLOAT_EQ(skeleton->root->worldY, 90);
  EXPECT_FLOAT_EQ(skeleton->root->d, -1);
  spSkeleton_dispose(skeleton);
}

TEST_F(PoseTest, CacheOrderFollowsConstraintOrderAndSearchOrder) {
  DataBuilder builder;
  builder.Bone("root");
  builder.Bone("a", "root");
  builder.Bone("b", "a");
  builder.Bone("c", "b");
  builder.Bone("target", "root");
  // The IK constraint has order 0 and is expected in the cache. Both transform constraints, one
  // also at order 0 and one at order 3, are expected to be absent.
  builder.Ik("ik", {"a"}, "target", 0);
  builder.Transform("same order", {"b"}, "target", 0);
  builder.Transform("too high", {"c"}, "target", 3);
  spSkeleton* skeleton = spSkeleton_create(builder.data());
  EXPECT_GE(CacheIndex(skeleton, skeleton->ikConstraints[0]), 0);
  EXPECT_EQ(CacheIndex(skeleton, skeleton->transformConstraints[0]), -1);
  EXPECT_EQ(CacheIndex(skeleton, skeleton->transformConstraints[1]), -1);
  // Every bone still comes once, after its parent.
  for (int i = 0; i < skeleton->bonesCount; ++i) {
    int at = CacheIndex(skeleton, skeleton->bones[i]);
    ASSERT_GE(at, 0);
    if (skeleton->bones[i]->parent) {
      // A bone's cache entry must come after its parent's, so the parent's world transform is
      // computed first.
      EXPECT_GT(at, CacheIndex(skeleton, skeleton->bones[i]->parent));
    }
  }
  spSkeleton_dispose(skeleton);
}

TEST_F(PoseTest, TwoBoneIkPutsTheChildOnTheResetListUnlessAlreadyCached) {
  for (bool childCachedFirst : {false, true}) {
    DataBuilder builder;
    builder.Bone("root");
    builder.Bone("parent", "root", 10);
    builder.Bone("child", "parent", 10);
    builder.Bone("target", "root");
    if (childCachedFirst) {
      // The transform constraint at order 0 caches "child" before the IK constraint at order 1
      // reaches it.
      builder.Transform("t", {"child"}, "target", 0);
      builder.Ik("ik", {"parent", "child"}, "target", 1);
    } else {
      builder.Ik("ik", {"parent", "child"}, "target", 0);
    }
    spSkeleton* skeleton = spSkeleton_create(builder.data());
    // The builder adds bones in order root, parent, child, target, so index 2 is "child".
    spBone* child = skeleton->bones[2];
    EXPECT_EQ(OnResetList(skeleton, child), !childCachedFirst);
    spSkeleton_dispose(skeleton);
  }
}

TEST_F(PoseTest, LocalTransformConstraintSortsAllItsBonesBeforeItsEntry) {
  DataBuilder builder;
  builder.Bone("root");
  builder.Bone("a", "root");
  builder.Bone("b", "root");
  builder.Bone("c", "b");
  builder.Bone("target", "root");
  builder.Transform("t", {"a", "b", "c"}, "target", 0)->local = 1;
  spSkeleton* skeleton = spSkeleton_create(builder.data());
  int entry = CacheIndex(skeleton, skeleton->transformConstraints[0]);
  ASSERT_GE(entry, 0);
  // Bones 1 to 3 are a, b and c. All three must precede the constraint's entry, including c, which
  // is reached only through b.
  for (int i = 1; i <= 3; ++i) EXPECT_LT(CacheIndex(skeleton, skeleton->bones[i]), entry) << i;
  spSkeleton_dispose(skeleton);
}

TEST_F(PoseTest, TransformModesAgainstHandComputedMatrices) {
  struct Case {
    spTransformMode mode;
    float parentScaleX, skeletonScaleX;
    float a, b, c, d;
  } cases[] = {
      // Parent turned by 90 degrees and scaled by 2: (a, b, c, d) = (0, -2, 2, 0).
      {SP_TRANSFORMMODE_NORMAL, 2, 1, 0, -2, 2, 0},
      {SP_TRANSFORMMODE_ONLYTRANSLATION, 2, 1, 1, 0, 0, 1},
      {SP_TRANSFORMMODE_ONLYTRANSLATION, 2, 3, 3, 0, 0, 1},
      {SP_TRANSFORMMODE_NOROTATIONORREFLECTION, 2, 1, 2, 0, 0, 2},
      {SP_TRANSFORMMODE_NOSCALE, 2, 1, 0, -1, 1, 0},
      {SP_TRANSFORMMODE_NOSCALEORREFLECTION, 2, 1, 0, -1, 1, 0},
      // A parent with no x scale has a determinant near 0: the rotation comes from its y axis.
      {SP_TRANSFORMMODE_NOROTATIONORREFLECTION, 0, 1, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    DataBuilder builder;
    spBoneData* root = builder.Bone("root");
    // The zero-scale case uses no rotation and a y scale of 1, so the parent matrix is (0, 0, 0,
    // 1).
    root->rotation = c.parentScaleX == 0 ? 0 : 90;
    root->scaleX = c.parentScaleX;
    root->scaleY = c.parentScaleX == 0 ? 1 : 2;
    builder.Bone("child", "root")->transformMode = c.mode;
    spSkeleton* skeleton = spSkeleton_create(builder.data());
    skeleton->scaleX = c.skeletonScaleX;
    // The parent's data scale is divided by the skeleton scale so that its world x scale stays at
    // the case's value: 2 / 3 × 3 = 2.
    if (c.skeletonScaleX != 1) skeleton->root->data->scaleX = c.parentScaleX / c.skeletonScaleX;
    // The bones already exist, so this step is needed to copy the changed data values into them.
    spSkeleton_setBonesToSetupPose(skeleton);
    spSkeleton_updateWorldTransform(skeleton);
    const spBone* child = skeleton->bones[1];
    EXPECT_NEAR(child->a, c.a, 1e-4) << c.mode;
    EXPECT_NEAR(child->b, c.b, 1e-4) << c.mode;
    EXPECT_NEAR(child->c, c.c, 1e-4) << c.mode;
    EXPECT_NEAR(child->d, c.d, 1e-4) << c.mode;
    spSkeleton_dispose(skeleton);
  }
}

TEST_F(PoseTest, NoScaleBoneKeepsItsOwnScaleTimesTheSkeletonScale) {
  DataBuilder builder;
  builder.Bone("root")->scaleX = 2;
  // `bones[0]` is the root data just added; this sets its y scale to 2 as well.
  builder.data()->bones[0]->scaleY = 2;
  spBoneData* child = builder.Bone("child", "root");
  child->transformMode = SP_TRANSFORMMODE_NOSCALE;
  child->scaleX = 1.5f;
  spSkeleton* skeleton = spSkeleton_create(builder.data());
  skeleton->scaleX = 3;
  spSkeleton_updateWorldTransform(skeleton);
  // The no-scale child drops the root's scale of 2 but keeps its own 1.5 times the skeleton's 3,
  // which gives 4.5.
  EXPECT_NEAR(spBone_getWorldScaleX(skeleton->bones[1]), 4.5f, 1e-4);
  spSkeleton_dispose(skeleton);
}

TEST_F(PoseTest, AppliedTransformInvertsTheNormalMode) {
  DataBuilder builder;
  spBoneData* root = builder.Bone("root");
  root->rotation = 25;
  root->scaleX = 1.5f;
  root->scaleY = 0.75f;
  root->x = 3;
  builder.Bone("child", "root");
  spSkeleton* skeleton = spSkeleton_create(builder.data());
  // A fixed `srand` seed makes the 20 random poses the same on every run.
  srand(7);
  auto random = [](float lo, float hi) { return lo + (hi - lo) * (rand() / static_cast<float>(RAND_MAX)); };
  for (int i = 0; i < 20; ++i) {
    spBone* bone = skeleton->bones[1];
    bone->x = random(-50, 50);
    bone->y = random(-50, 50);
    // Rotations stay within ±170 so the recovered angle does not wrap across ±180.
    bone->rotation = random(-170, 170);
    bone->scaleX = random(0.2f, 3);
    bone->scaleY = random(0.2f, 3);
    bone->shearX = 0;
    bone->shearY = 0;
    spSkeleton_updateWorldTransform(skeleton);
    // This recomputes the applied values from the world matrix and the parent. Under the normal
    // mode they must match the local values just set.
    spBone_updateAppliedTransform(bone);
    EXPECT_NEAR(bone->ax, bone->x, 1e-3);
    EXPECT_NEAR(bone->ay, bone->y, 1e-3);
    EXPECT_NEAR(bone->arotation, bone->rotation, 1e-2);
    EXPECT_NEAR(bone->ascaleX, bone->scaleX, 1e-4);
    EXPECT_NEAR(bone->ascaleY, bone->scaleY, 1e-3);
    EXPECT_NEAR(bone->ashearY, 0, 1e-2);
  }
  spBone* rootBone = skeleton->root;
  // The root has no parent, so its applied values come straight from its world matrix.
  spBone_updateAppliedTransform(rootBone);
  EXPECT_NEAR(rootBone->arotation, 25, 1e-3);
  EXPECT_NEAR(rootBone->ascaleX, 1.5f, 1e-5);
  EXPECT_NEAR(rootBone->ax, 3, 1e-5);
  spSkeleton_dispose(skeleton);
}

TEST_F(PoseTest, BoneConversionsAndRotateWorld) {
  DataBuilder builder;
  spBoneData* root = builder.Bone("root");
  root->rotation = 90;
  root->scaleX = 2;
  root->x = 10;
  spSkeleton* skeleton = spSkeleton_create(builder.data());
  spSkeleton_updateWorldTransform(skeleton);
  spBone* bone = skeleton->root;
  float wx, wy, lx, ly;
  // With rotation 90 and scale x 2 the matrix is (a, b, c, d) = (0, -1, 2, 0) plus x 10. Then wx =
  // 0 - 1 + 10 = 9 and wy = 2 + 0 = 2.
  spBone_localToWorld(bone, 1, 1, &wx, &wy);
  EXPECT_NEAR(wx, 9, 1e-4);
  EXPECT_NEAR(wy, 2, 1e-4);
  spBone_worldToLocal(bone, wx, wy, &lx, &ly);
  EXPECT_NEAR(lx, 1, 1e-4);
  EXPECT_NEAR(ly, 1, 1e-4);
  EXPECT_NEAR(spBone_getWorldRotationX(bone), 90, 1e-4);
  EXPECT_NEAR(spBone_getWorldScaleX(bone), 2, 1e-4);
  EXPECT_NEAR(spBone_localToWorldRotation(bone, 90), 90, 1e-3);
  EXPECT_NEAR(spBone_worldToLocalRotation(bone, 180), 180, 1e-3);
  // Turning a further 90 degrees gives 180 or -180, hence the `fabs`. Changing the world matrix
  // directly clears `appliedValid`.
  spBone_rotateWorld(bone, 90);
  EXPECT_NEAR(std::fabs(spBone_getWorldRotationX(bone)), 180, 1e-3);
  EXPECT_FALSE(bone->appliedValid);
  spSkeleton_dispose(skeleton);
}

TEST_F(PoseTest, SlotAndSkeletonAttachments) {
  DataBuilder builder;
  builder.Bone("root");
  builder.Slot("slot", "root", "a");
  spSkin* skin = builder.Skin("default");
  spPointAttachment* a = spPointAttachment_create("a");
  spPointAttachment* b = spPointAttachment_create("b");
  spSkin_addAttachment(skin, 0, "a", &a->super.super);
  spSkin_addAttachment(skin, 0, "b", &b->super.super);
  spSkeleton* skeleton = spSkeleton_create(builder.data());
  spSlot* slot = skeleton->slots[0];
  EXPECT_EQ(slot->attachment, &a->super.super);  // the setup attachment from the default skin

  float deform[2] = {1, 2};
  // The deform points at a stack array. It is detached again before the skeleton is disposed.
  slot->deform = deform;
  slot->deformCount = 2;
  // Advancing the skeleton by 5 makes the slot's attachment time read 5.
  spSkeleton_update(skeleton, 5);
  spSlot_setAttachment(slot, &a->super.super);  // the current one: time and deform stay
  EXPECT_EQ(slot->deformCount, 2);
  EXPECT_FLOAT_EQ(spSlot_getAttachmentTime(slot), 5);
  spSlot_setAttachmentTime(slot, 1.5f);
  EXPECT_FLOAT_EQ(spSlot_getAttachmentTime(slot), 1.5f);

  // An unknown attachment or slot name returns 0 and leaves the slot as it was.
  EXPECT_EQ(spSkeleton_setAttachment(skeleton, "slot", "missing"), 0);
  EXPECT_EQ(slot->attachment, &a->super.super);
  EXPECT_EQ(spSkeleton_setAttachment(skeleton, "nope", "b"), 0);
  EXPECT_EQ(spSkeleton_setAttachment(skeleton, "slot", "b"), 1);
  EXPECT_EQ(slot->attachment, &b->super.super);
  // Switching to a different attachment clears the deform count and resets the attachment time to
  // 0.
  EXPECT_EQ(slot->deformCount, 0);
  EXPECT_FLOAT_EQ(spSlot_getAttachmentTime(slot), 0);
  // A null name clears the slot's attachment and counts as success.
  EXPECT_EQ(spSkeleton_setAttachment(skeleton, "slot", nullptr), 1);
  EXPECT_EQ(slot->attachment, nullptr);
  // The lookup finds "b" by slot name even while the slot shows nothing.
  EXPECT_EQ(spSkeleton_getAttachmentForSlotName(skeleton, "slot", "b"), &b->super.super);
  EXPECT_EQ(spSkeleton_getAttachmentForSlotName(skeleton, "none", "b"), nullptr);
  spSkeleton_setSlotsToSetupPose(skeleton);
  EXPECT_EQ(slot->attachment, &a->super.super);
  slot->deform = nullptr;
  spSkeleton_dispose(skeleton);
}

TEST_F(PoseTest, SkinsMoveSlotsByNameAndUnknownNamesChangeNothing) {
  DataBuilder builder;
  builder.Bone("root");
  builder.Slot("s0", "root", "x");
  builder.Slot("s1", "root", "y");
  spSkin* red = builder.Skin("red");
  spSkin* blue = builder.Skin("blue");
  spPointAttachment* redX = spPointAttachment_create("x");
  spPointAttachment* blueX = spPointAttachment_create("x");
  spPointAttachment* blueY = spPointAttachment_create("y");
  spSkin_addAttachment(red, 0, "x", &redX->super.super);
  spSkin_addAttachment(blue, 0, "x", &blueX->super.super);
  spSkin_addAttachment(blue, 1, "y", &blueY->super.super);
  spSkeleton* skeleton = spSkeleton_create(builder.data());
  EXPECT_EQ(skeleton->slots[0]->attachment, nullptr);  // no default skin

  // Without a current skin: the setup attachments the new skin has.
  EXPECT_EQ(spSkeleton_setSkinByName(skeleton, "red"), 1);
  EXPECT_EQ(skeleton->slots[0]->attachment, &redX->super.super);
  // Red has nothing for slot 1, so that slot stays empty.
  EXPECT_EQ(skeleton->slots[1]->attachment, nullptr);
  // With a current skin: slots showing an old-skin attachment move to the new skin's one of that name.
  spSkeleton_setSkin(skeleton, blue);
  EXPECT_EQ(skeleton->slots[0]->attachment, &blueX->super.super);
  // Slot 1 showed no old-skin attachment, so it stays empty even though blue has "y" for it.
  EXPECT_EQ(skeleton->slots[1]->attachment, nullptr);
  // An unknown skin name returns 0 and keeps the current skin.
  EXPECT_EQ(spSkeleton_setSkinByName(skeleton, "green"), 0);
  EXPECT_EQ(skeleton->skin, blue);
  EXPECT_EQ(spSkeleton_setSkinByName(skeleton, nullptr), 1);
  EXPECT_EQ(skeleton->skin, nullptr);
  // Clearing the skin returns 1 and leaves the slot's attachment as it was.
  EXPECT_EQ(skeleton->slots[0]->attachment, &blueX->super.super);
  spSkeleton_dispose(skeleton);
}

TEST_F(PoseTest, SetupPoseRestoresBonesConstraintsAndDrawOrder) {
  DataBuilder builder;
  builder.Bone("root")->rotation = 12;
  builder.Bone("t", "root");
  builder.Slot("s0", "root");
  builder.Slot("s1", "root");
  builder.Ik("ik", {"root"}, "t")->mix = 0.25f;
  spSkeleton* skeleton = spSkeleton_create(builder.data());
  skeleton->root->rotation = 99;
  skeleton->ikConstraints[0]->mix = 1;
  std::swap(skeleton->drawOrder[0], skeleton->drawOrder[1]);
  // This resets bone values, constraint mixes and draw order together. The root returns to 12 and
  // the IK mix to 0.25.
  spSkeleton_setToSetupPose(skeleton);
  EXPECT_EQ(skeleton->root->rotation, 12);
  EXPECT_EQ(skeleton->ikConstraints[0]->mix, 0.25f);
  EXPECT_EQ(skeleton->drawOrder[0], skeleton->slots[0]);
  EXPECT_EQ(spSkeleton_findBone(skeleton, "t"), skeleton->bones[1]);
  EXPECT_EQ(spSkeleton_findSlotIndex(skeleton, "s1"), 1);
  EXPECT_EQ(spSkeleton_findIkConstraint(skeleton, "ik"), skeleton->ikConstraints[0]);
  // Lookups are per kind: an IK constraint's name finds no transform constraint.
  EXPECT_EQ(spSkeleton_findTransformConstraint(skeleton, "ik"), nullptr);
  spSkeleton_dispose(skeleton);
}
