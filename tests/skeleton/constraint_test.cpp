/*
 * Exercises IK, transform and path constraints by building small skeletons with DataBuilder,
 * running spSkeleton_updateWorldTransform, and checking world matrices, positions or applied local
 * values against hand-worked numbers. PathFixture puts a path attachment on a slot and a two-bone
 * chain under a path constraint, and builds the skeleton only on the first Pose, so a test can
 * change the constraint data between construction and that call. The last test installs
 * AllocationCounter after the first frame to show that later world updates allocate nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "skeleton/extension.h"
#include "skeleton/ik_constraint.h"
#include "skeleton/path_constraint.h"
#include "skeleton/skeleton.h"
#include "skeleton/transform_constraint.h"
#include "skeleton_test_support.h"

namespace {

using ConstraintTest = SkeletonTest;

// World rotation of the bone's x axis, in degrees.
float WorldRotation(spBone* bone) { return spBone_getWorldRotationX(bone); }

// The world position of a bone's tip (its length along its x axis).
void Tip(const spBone* bone, float* x, float* y) {
  *x = bone->worldX + bone->a * bone->data->length;
  *y = bone->worldY + bone->c * bone->data->length;
}

}  // namespace

TEST_F(ConstraintTest, OneBoneIkTurnsHalfwayTheShortWayRound) {
  DataBuilder builder;
  builder.Bone("root");
  builder.Bone("bone", "root", 10)->rotation = 170;
  spBoneData* target = builder.Bone("target", "root");
  target->x = 10 * cosf(-170 * SP_DEG_RAD);
  target->y = 10 * sinf(-170 * SP_DEG_RAD);
  // The target lies 10 units out at -170 degrees and the mix is 0.5.
  builder.Ik("ik", {"bone"}, "target")->mix = 0.5f;
  spSkeleton* skeleton = spSkeleton_create(builder.data());
  spSkeleton_updateWorldTransform(skeleton);
  // 170 to -170 is 20 degrees through 180; half of it is 180.
  EXPECT_NEAR(std::fabs(WorldRotation(skeleton->bones[1])), 180, 1e-3);
  spSkeleton_dispose(skeleton);
}

TEST_F(ConstraintTest, OneBoneIkCompressAndStretch) {
  struct Case {
    float length, targetDistance;
    int compress, stretch;
    float scaleX;
  } cases[] = {
      {10, 5, 1, 0, 0.5f},  {10, 5, 0, 1, 1},  {10, 20, 0, 1, 2},
      {10, 20, 1, 0, 1},    {0, 20, 0, 1, 1},  {0.0001f, 20, 0, 1, 1},
  };
  for (const Case& c : cases) {
    DataBuilder builder;
    builder.Bone("root");
    builder.Bone("bone", "root", c.length);
    builder.Bone("target", "root")->x = c.targetDistance;
    spIkConstraintData* ik = builder.Ik("ik", {"bone"}, "target");
    ik->compress = c.compress;
    ik->stretch = c.stretch;
    // Uniform makes scaleY follow scaleX.
    ik->uniform = 1;
    spSkeleton* skeleton = spSkeleton_create(builder.data());
    spSkeleton_updateWorldTransform(skeleton);
    EXPECT_NEAR(skeleton->bones[1]->ascaleX, c.scaleX, 1e-4) << c.length << " " << c.targetDistance;
    EXPECT_NEAR(skeleton->bones[1]->ascaleY, c.scaleX, 1e-4);  // uniform
    spSkeleton_dispose(skeleton);
  }
}

TEST_F(ConstraintTest, TwoBoneIkWithMixZeroUpdatesOnlyTheChild) {
  DataBuilder builder;
  builder.Bone("root");
  builder.Bone("parent", "root", 10);
  builder.Bone("child", "parent", 10)->x = 10;
  spSkeleton* skeleton = spSkeleton_create(builder.data());
  spSkeleton_updateWorldTransform(skeleton);
  spBone* parent = skeleton->bones[1];
  spBone* child = skeleton->bones[2];
  // A world matrix of all 7s, which any update of the parent would overwrite.
  SetWorld(parent, 7, 7, 7, 7, 7, 7);
  child->worldX = -1;
  spIkConstraint_apply2(parent, child, 30, 30, 1, 0, 0);
  EXPECT_EQ(parent->a, 7);
  EXPECT_EQ(parent->worldX, 7);
  // The child's local x of 10 goes through the untouched parent: 7*10 + 7*0 + 7 = 77.
  EXPECT_EQ(child->worldX, 7 * 10 + 7);  // recomputed from the (untouched) parent
  spSkeleton_dispose(skeleton);
}

TEST_F(ConstraintTest, TwoBoneIkUniformUnreachableStraightensAndStretches) {
  struct Case {
    float targetX, targetY;
    int stretch;
    float mix, parentScale, rotation;
  } cases[] = {
      {30, 0, 0, 1, 1, 0}, {0, 30, 0, 1, 1, 90}, {30, 0, 1, 1, 1.5f, 0}, {30, 0, 1, 0.5f, 1.25f, 0},
  };
  for (const Case& c : cases) {
    DataBuilder builder;
    builder.Bone("root");
    builder.Bone("parent", "root", 10);
    builder.Bone("child", "parent", 10)->x = 10;
    spBoneData* target = builder.Bone("target", "root");
    target->x = c.targetX;
    target->y = c.targetY;
    spIkConstraintData* ik = builder.Ik("ik", {"parent", "child"}, "target");
    ik->stretch = c.stretch;
    ik->mix = c.mix;
    spSkeleton* skeleton = spSkeleton_create(builder.data());
    spSkeleton_updateWorldTransform(skeleton);
    spBone* parent = skeleton->bones[1];
    spBone* child = skeleton->bones[2];
    EXPECT_NEAR(parent->ascaleX, c.parentScale, 1e-4);
    if (c.mix == 1) {
      EXPECT_NEAR(WorldRotation(parent), c.rotation, 1e-2);
      EXPECT_NEAR(WorldRotation(child), c.rotation, 1e-2);  // straight chain
    }
    spSkeleton_dispose(skeleton);
  }
}

TEST_F(ConstraintTest, TwoBoneIkReachesAndBendDirectionMirrorsTheElbow) {
  float elbowY[2];
  for (int bend : {1, -1}) {
    DataBuilder builder;
    builder.Bone("root");
    builder.Bone("parent", "root", 10);
    builder.Bone("child", "parent", 10)->x = 10;
    builder.Bone("target", "root")->x = 15;
    builder.Ik("ik", {"parent", "child"}, "target")->bendDirection = bend;
    spSkeleton* skeleton = spSkeleton_create(builder.data());
    spSkeleton_updateWorldTransform(skeleton);
    float x, y;
    Tip(skeleton->bones[2], &x, &y);
    EXPECT_NEAR(x, 15, 1e-3);
    EXPECT_NEAR(y, 0, 1e-3);
    // The chain forms an isosceles triangle with a base of 15, so the elbow sits over the
    // midpoint, x = 7.5, at a height of sqrt(10^2 - 7.5^2).
    EXPECT_NEAR(skeleton->bones[2]->worldX, 7.5f, 1e-3);
    elbowY[bend == 1 ? 0 : 1] = skeleton->bones[2]->worldY;
    spSkeleton_dispose(skeleton);
  }
  EXPECT_NEAR(std::fabs(elbowY[0]), std::sqrt(100 - 7.5f * 7.5f), 1e-3);
  EXPECT_NEAR(elbowY[0], -elbowY[1], 1e-3);
}

TEST_F(ConstraintTest, TwoBoneIkNonUniformUnreachablePicksTheNearerExtreme) {
  DataBuilder builder;
  builder.Bone("root");
  spBoneData* parent = builder.Bone("parent", "root", 10);
  // A scaleY of 2 makes the parent non-uniform, which takes the solver off the uniform path.
  parent->scaleY = 2;
  builder.Bone("child", "parent", 10)->x = 10;
  builder.Bone("target", "root")->x = 50;
  builder.Ik("ik", {"parent", "child"}, "target");
  spSkeleton* skeleton = spSkeleton_create(builder.data());
  spSkeleton_updateWorldTransform(skeleton);
  // Extremes: folded (distance 0) or the farthest reach, sqrt(533.33) along the target's direction.
  float x, y;
  Tip(skeleton->bones[2], &x, &y);
  EXPECT_NEAR(y, 0, 1e-3);
  EXPECT_NEAR(x, std::sqrt(1600.0f / 3.0f), 1e-2);
  spSkeleton_dispose(skeleton);
}

TEST_F(ConstraintTest, IkOnTheRootUsesTheSkeletonFrame) {
  {
    DataBuilder builder;
    builder.Bone("root", nullptr, 10);
    builder.Bone("target", "root")->y = 10;
    builder.Ik("ik", {"root"}, "target");
    spSkeleton* skeleton = spSkeleton_create(builder.data());
    // An IK root bone is still placed at the skeleton's position, while its rotation comes from
    // aiming at the target.
    skeleton->x = 5;
    spSkeleton_updateWorldTransform(skeleton);
    EXPECT_NEAR(WorldRotation(skeleton->root), 90, 1e-3);
    EXPECT_FLOAT_EQ(skeleton->root->worldX, 5);
    spSkeleton_dispose(skeleton);
  }
  for (int yDown : {0, 1}) {
    // The y-down flag is global and changes how world y is worked out, so each pass checks the
    // two-bone root IK under the other convention.
    spBone_setYDown(yDown);
    DataBuilder builder;
    builder.Bone("root", nullptr, 10);
    builder.Bone("child", "root", 10)->x = 10;
    spBoneData* target = builder.Bone("target");
    target->x = 10;
    target->y = 10;
    builder.Ik("ik", {"root", "child"}, "target");
    spSkeleton* skeleton = spSkeleton_create(builder.data());
    skeleton->x = 3;
    skeleton->y = 4;
    spSkeleton_updateWorldTransform(skeleton);
    spBone* targetBone = skeleton->bones[2];
    float x, y;
    Tip(skeleton->bones[1], &x, &y);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    EXPECT_NEAR(x, targetBone->worldX, 1e-3) << yDown;
    EXPECT_NEAR(y, targetBone->worldY, 1e-3) << yDown;
    spSkeleton_dispose(skeleton);
  }
}

TEST_F(ConstraintTest, AbsoluteWorldCopiesTheTargetAndRelativeWorldAddsIt) {
  DataBuilder builder;
  builder.Bone("root");
  builder.Bone("bone", "root")->x = 1;
  builder.data()->bones[1]->y = 2;
  spBoneData* target = builder.Bone("target", "root");
  target->x = 5;
  target->y = 6;
  target->rotation = 30;
  target->scaleX = 2;
  target->scaleY = 3;
  target->shearY = 10;
  spTransformConstraintData* t = builder.Transform("t", {"bone"}, "target");
  // With all four mixes at 1, the bone's world matrix and position become the target's.
  t->rotateMix = t->translateMix = t->scaleMix = t->shearMix = 1;
  spSkeleton* skeleton = spSkeleton_create(builder.data());
  spSkeleton_updateWorldTransform(skeleton);
  spBone* bone = skeleton->bones[1];
  spBone* targetBone = skeleton->bones[2];
  EXPECT_NEAR(bone->a, targetBone->a, 1e-4);
  EXPECT_NEAR(bone->b, targetBone->b, 1e-4);
  EXPECT_NEAR(bone->c, targetBone->c, 1e-4);
  EXPECT_NEAR(bone->d, targetBone->d, 1e-4);
  EXPECT_NEAR(bone->worldX, 5, 1e-4);
  EXPECT_NEAR(bone->worldY, 6, 1e-4);
  // The constraint changes world values directly and marks the applied local values stale.
  EXPECT_FALSE(bone->appliedValid);

  // The rest of the test relies on edits to t after spSkeleton_create reaching the constraint at
  // the next update.
  t->relative = 1;
  t->rotateMix = t->scaleMix = t->shearMix = 0;
  t->offsetX = 1;
  // Reset so the relative pass starts from the setup pose.
  spSkeleton_setBonesToSetupPose(skeleton);
  spSkeleton_updateWorldTransform(skeleton);
  float ox, oy;
  spBone_localToWorld(targetBone, 1, 0, &ox, &oy);
  // Only translate is mixed: the bone keeps its own (1, 2) and adds the world point the target
  // puts at its offset (1, 0).
  EXPECT_NEAR(bone->worldX, 1 + ox, 1e-4);
  EXPECT_NEAR(bone->worldY, 2 + oy, 1e-4);
  EXPECT_NEAR(bone->a, 1, 1e-5);
  spSkeleton_dispose(skeleton);
}

TEST_F(ConstraintTest, LocalModesMixAppliedValues) {
  struct Case {
    int relative;
    float rotation, x, scaleX;
  } cases[] = {
      // bone: rotation 10, x 1, scale 2; target: rotation 50, x 5, scale 3; mixes 0.5.
      {0, 30, 3, 2.5f},
      {1, 35, 3.5f, 4},
  };
  // Absolute: 10 + (50-10)*0.5 = 30, 1 + (5-1)*0.5 = 3, 2 + (3-2)*0.5 = 2.5. Relative: 10 + 50*0.5
  // = 35, 1 + 5*0.5 = 3.5, 2 * (1 + (3-1)*0.5) = 4.
  for (const Case& c : cases) {
    DataBuilder builder;
    builder.Bone("root");
    spBoneData* bone = builder.Bone("bone", "root");
    bone->rotation = 10;
    bone->x = 1;
    bone->scaleX = 2;
    spBoneData* target = builder.Bone("target", "root");
    target->rotation = 50;
    target->x = 5;
    target->scaleX = 3;
    spTransformConstraintData* t = builder.Transform("t", {"bone"}, "target");
    t->local = 1;
    t->relative = c.relative;
    t->rotateMix = t->translateMix = t->scaleMix = 0.5f;
    spSkeleton* skeleton = spSkeleton_create(builder.data());
    spSkeleton_updateWorldTransform(skeleton);
    spBone* b = skeleton->bones[1];
    EXPECT_NEAR(b->arotation, c.rotation, 1e-4) << c.relative;
    EXPECT_NEAR(b->ax, c.x, 1e-4) << c.relative;
    EXPECT_NEAR(b->ascaleX, c.scaleX, 1e-4) << c.relative;
    spSkeleton_dispose(skeleton);
  }
}

namespace {

// A skeleton with a path slot on the root and a two-bone chain along the path.
class PathFixture {
 public:
  // Points are (in control, point, out control) triples.
  PathFixture(std::vector<float> vertices, std::vector<float> lengths, bool closed, bool constantSpeed) {
    builder_.Bone("root");
    builder_.Bone("b1", "root", 10);
    builder_.Bone("b2", "b1", 10)->x = 10;
    builder_.Slot("path", "root", "path");
    spSkin* skin = builder_.Skin("default");
    path_ = spPathAttachment_create("path");
    path_->super.verticesCount = static_cast<int>(vertices.size());
    path_->super.worldVerticesLength = static_cast<int>(vertices.size());
    // The vertices and lengths are copied into SP_MALLOC blocks held by the attachment, so the
    // vectors can go out of scope.
    path_->super.vertices = SP_MALLOC(float, vertices.size());
    memcpy(path_->super.vertices, vertices.data(), vertices.size() * sizeof(float));
    path_->lengthsLength = static_cast<int>(lengths.size());
    path_->lengths = SP_MALLOC(float, lengths.size());
    memcpy(path_->lengths, lengths.data(), lengths.size() * sizeof(float));
    path_->closed = closed;
    path_->constantSpeed = constantSpeed;
    // The path attachment sits under slot 0 in the default skin, which is where the constraint
    // built next finds it.
    spSkin_addAttachment(skin, 0, "path", &path_->super.super);
    data_ = builder_.Path("pc", {"b1", "b2"}, "path");
    data_->rotateMix = 1;
    data_->translateMix = 1;
  }
  ~PathFixture() {
    if (skeleton_) spSkeleton_dispose(skeleton_);
  }
  // Creates the skeleton once, on the first call; every call resets to the setup pose before
  // updating, so repeated Poses start from the same pose.
  spSkeleton* Pose() {
    if (!skeleton_) skeleton_ = spSkeleton_create(builder_.data());
    spSkeleton_setBonesToSetupPose(skeleton_);
    spSkeleton_updateWorldTransform(skeleton_);
    return skeleton_;
  }
  spPathConstraintData* data() { return data_; }
  // Valid only after Pose has created the skeleton.
  spBone* bone(int i) { return skeleton_->bones[i]; }

 private:
  DataBuilder builder_;
  spPathAttachment* path_;
  spPathConstraintData* data_;
  spSkeleton* skeleton_ = nullptr;
};

// A straight open path from (0, 0) to (200, 0) with evenly spaced controls.
std::vector<float> StraightPath() { return {-10, 0, 0, 0, 200 / 3.0f, 0, 400 / 3.0f, 0, 200, 0, 210, 0}; }

}  // namespace

TEST_F(ConstraintTest, PathMixesDecideWhatMoves) {
  {
    PathFixture fixture(StraightPath(), {200}, false, false);
    fixture.data()->position = 50;
    fixture.data()->rotateMix = 0;
    fixture.data()->translateMix = 0;
    fixture.Pose();
    // With both mixes at 0 the chain keeps its setup pose: b1 at 0 and b2 at its local x of 10.
    EXPECT_FLOAT_EQ(fixture.bone(1)->worldX, 0);
    EXPECT_FLOAT_EQ(fixture.bone(2)->worldX, 10);
  }
  {
    PathFixture fixture({-10, 0, 0, 0, 0, 200 / 3.0f, 200, 400 / 3.0f, 200, 200, 200, 210}, {0}, false, true);
    fixture.data()->positionMode = SP_POSITION_MODE_PERCENT;
    fixture.data()->position = 0.5f;
    fixture.data()->rotateMix = 0;
    fixture.Pose();
    // Moved onto the middle of the path (a curve from (0, 0) to (200, 200), symmetric about its middle)
    // but not turned.
    EXPECT_NEAR(fixture.bone(1)->worldX, 100, 1e-2);
    EXPECT_NEAR(fixture.bone(1)->worldY, 100, 1e-2);
    EXPECT_NEAR(fixture.bone(1)->a, 1, 1e-6);
    EXPECT_NEAR(fixture.bone(1)->c, 0, 1e-6);
  }
}

TEST_F(ConstraintTest, PercentPositionOnAConstantSpeedPath) {
  // The lengths entry is 0, yet the bones land at arc-length positions, so constant-speed mode
  // measures the curve itself: 0.5 of 200 is 100, and b2 follows 10 further on.
  PathFixture fixture(StraightPath(), {0}, false, true);
  fixture.data()->positionMode = SP_POSITION_MODE_PERCENT;
  fixture.data()->position = 0.5f;
  fixture.Pose();
  EXPECT_NEAR(fixture.bone(1)->worldX, 100, 1e-3);
  EXPECT_NEAR(fixture.bone(1)->worldY, 0, 1e-3);
  EXPECT_NEAR(fixture.bone(2)->worldX, 110, 1e-3);  // spaced by the bone's length
}

TEST_F(ConstraintTest, OpenPathExtendsItsLastTangentBeyondTheEnd) {
  // The last point (200, 0) is entered from (150, 50): the path leaves it heading down-right at -45 degrees.
  for (bool constantSpeed : {false, true}) {
    // A position of 1000 lies far past the 200-long curve.
    PathFixture fixture({-10, 0, 0, 0, 50, 0, 150, 50, 200, 0, 250, -50}, {200}, false, constantSpeed);
    fixture.data()->position = 1000;
    fixture.Pose();
    float x = fixture.bone(1)->worldX, y = fixture.bone(1)->worldY;
    // On the straight line through (150, 50) and (200, 0), beyond the end.
    EXPECT_NEAR(x - 200, -(y - 0), 1e-2) << constantSpeed;
    EXPECT_GT(x, 200);
  }
}

TEST_F(ConstraintTest, ClosedPathWraps) {
  // Two points closing into a loop: curves (0,0)->(100,0) and back along y = 50.
  std::vector<float> loop = {0, 50, 0, 0, 30, 0, 70, 0, 100, 0, 100, 50};
  for (bool constantSpeed : {false, true}) {
    float first[2];
    // 330 and -270 are each a full 300-long lap away from 30, so all three must land on the same
    // point; in percent mode that is 0.1, 1.1 and -0.9.
    for (float position : {30.0f, 30.0f + 300.0f, 30.0f - 300.0f}) {
      PathFixture fixture(loop, {150, 300}, true, constantSpeed);
      fixture.data()->position = position;
      if (constantSpeed) {
        fixture.data()->positionMode = SP_POSITION_MODE_PERCENT;
        fixture.data()->position = position / 300;
      }
      fixture.Pose();
      if (position == 30) {
        first[0] = fixture.bone(1)->worldX;
        first[1] = fixture.bone(1)->worldY;
        EXPECT_LT(first[0], 100);
        EXPECT_GT(first[0], 0);
      } else {
        EXPECT_NEAR(fixture.bone(1)->worldX, first[0], 1e-2) << position << " " << constantSpeed;
        EXPECT_NEAR(fixture.bone(1)->worldY, first[1], 1e-2) << position << " " << constantSpeed;
      }
    }
  }
}

TEST_F(ConstraintTest, WorldUpdateAllocatesNothingAfterTheFirstFrame) {
  PathFixture fixture(StraightPath(), {200}, false, true);
  // Chain-scale rotation is chosen for this run.
  fixture.data()->rotateMode = SP_ROTATE_MODE_CHAIN_SCALE;
  spSkeleton* skeleton = fixture.Pose();
  // Counting starts only after the first Pose, so buffers made in that first update are not
  // counted.
  AllocationCounter::Install();
  for (int i = 0; i < 5; ++i) {
    skeleton->bones[1]->rotation += 5;
    spSkeleton_updateWorldTransform(skeleton);
  }
  EXPECT_EQ(AllocationCounter::allocations, 0);
}
