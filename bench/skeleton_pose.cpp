// One world update of a 100-bone skeleton with IK, transform and path constraints (the per-frame pose cost).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "skeleton/extension.h"
#include "skeleton/simple_attachments.h"
#include "skeleton/skeleton.h"

namespace {

// Allocates count pointers with SP_CALLOC, so every entry starts as null until it is assigned.
template <typename T>
T** Array(int count) {
  return SP_CALLOC(T*, count);
}

// Works for any constraint data that has bonesCount and bones fields. Each index must be below
// data->bonesCount. For example, {1, 2} copies the pointers to b1 and b2.
template <typename Data>
void SetBones(Data* constraint, spSkeletonData* data, std::initializer_list<int> indices) {
  constraint->bonesCount = static_cast<int>(indices.size());
  constraint->bones = Array<spBoneData>(constraint->bonesCount);
  int i = 0;
  for (int index : indices) constraint->bones[i++] = data->bones[index];
}

// Ten chains of ten bones under a root; chain 0 is driven by a two-bone IK, chain 1 by a transform
// constraint, chain 2 follows a path shown by a slot on the root.
spSkeletonData* BuildData() {
  // One root plus ten chains of ten bones, 1 + 10 × 10.
  const int kBones = 101;
  spSkeletonData* data = spSkeletonData_create();
  data->bonesCount = kBones;
  data->bones = Array<spBoneData>(kBones);
  data->bones[0] = spBoneData_create(0, "root", nullptr);
  for (int i = 1; i < kBones; ++i) {
    // Bones whose index is 1, 11, 21 … 91 hang from the root, and each other bone hangs from the
    // one before it. For example, i = 12 gives parent b11, and i = 21 gives the root.
    spBoneData* parent = (i - 1) % 10 == 0 ? data->bones[0] : data->bones[i - 1];
    char name[16];
    snprintf(name, sizeof name, "b%d", i);
    spBoneData* bone = spBoneData_create(i, name, parent);
    bone->length = 10;
    // The first bone of a chain sits at the root's origin. Every later bone sits 10 along its
    // parent, which is the parent's length, so the chain is end to end.
    bone->x = parent == data->bones[0] ? 0 : 10;
    // Gives each bone a small setup rotation that varies with its index. For example, i = 10 gives
    // 10 % 7 × 3 = 9 degrees.
    bone->rotation = static_cast<float>(i % 7) * 3;
    data->bones[i] = bone;
  }
  data->slotsCount = 1;
  data->slots = Array<spSlotData>(1);
  data->slots[0] = spSlotData_create(0, "path", data->bones[0]);
  // The slot's setup attachment name matches the path attachment that is added to the skin at slot
  // index 0 below.
  spSlotData_setAttachmentName(data->slots[0], "path");

  spSkin* skin = spSkin_create("default");
  spPathAttachment* path = spPathAttachment_create("path");
  // Nine x, y points, which is why the counts below are 18 floats.
  const float vertices[] = {-10, 0, 0, 0, 50, 40, 100, 40, 150, 0, 200, -40, 250, -40, 300, 0, 310, 0};
  path->super.verticesCount = path->super.worldVerticesLength = 18;
  path->super.vertices = SP_MALLOC(float, 18);
  for (int i = 0; i < 18; ++i) path->super.vertices[i] = vertices[i];
  // Cumulative lengths of the path's two curves. They are set by hand because constantSpeed is on.
  path->lengthsLength = 2;
  path->lengths = SP_MALLOC(float, 2);
  path->lengths[0] = 160;
  path->lengths[1] = 320;
  path->constantSpeed = 1;
  spSkin_addAttachment(skin, 0, "path", &path->super.super);
  data->skinsCount = 1;
  data->skins = Array<spSkin>(1);
  data->skins[0] = skin;
  // The one skin is registered both in the skins array and as the default skin.
  data->defaultSkin = skin;

  data->ikConstraintsCount = 1;
  data->ikConstraints = Array<spIkConstraintData>(1);
  spIkConstraintData* ik = data->ikConstraints[0] = spIkConstraintData_create("ik");
  SetBones(ik, data, {1, 2});
  // The target is bone 95 in the last chain, which the benchmark rotates every step, so the IK
  // solve changes each update.
  ik->target = data->bones[95];

  data->transformConstraintsCount = 1;
  data->transformConstraints = Array<spTransformConstraintData>(1);
  spTransformConstraintData* t = data->transformConstraints[0] = spTransformConstraintData_create("t");
  // Together with the path's order of 2, this places the transform and path constraints in the
  // update order relative to the IK.
  t->order = 1;
  SetBones(t, data, {11, 12, 13});
  t->target = data->bones[50];
  // Each channel mixes halfway between the constrained bones' own pose and the target's.
  t->rotateMix = t->translateMix = t->scaleMix = t->shearMix = 0.5f;

  data->pathConstraintsCount = 1;
  data->pathConstraints = Array<spPathConstraintData>(1);
  spPathConstraintData* p = data->pathConstraints[0] = spPathConstraintData_create("p");
  p->order = 2;
  // The path drives the whole of chain 2, bones 21 to 30.
  SetBones(p, data, {21, 22, 23, 24, 25, 26, 27, 28, 29, 30});
  p->target = data->slots[0];
  p->rotateMode = SP_ROTATE_MODE_CHAIN_SCALE;
  p->rotateMix = p->translateMix = 1;
  return data;
}

void BM_UpdateWorldTransform(benchmark::State& state) {
  spSkeletonData* data = BuildData();
  spSkeleton* skeleton = spSkeleton_create(data);
  float angle = 0;
  for (auto _ : state) {
    // Turning bone 95 by 0.5 degrees each step moves the IK target, so each update does fresh
    // work.
    skeleton->bones[95]->rotation = angle;
    angle += 0.5f;
    spSkeleton_updateWorldTransform(skeleton);
    // Reads the world x of bone 30, the last bone on the path chain, so the update cannot be
    // optimized away.
    benchmark::DoNotOptimize(skeleton->bones[30]->worldX);
  }
  // The skeleton is disposed before the data it was created from.
  spSkeleton_dispose(skeleton);
  spSkeletonData_dispose(data);
}
BENCHMARK(BM_UpdateWorldTransform);

}  // namespace

BENCHMARK_MAIN();
