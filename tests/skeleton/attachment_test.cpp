/*
 * Exercises the attachment layer: region UV and corner math, skin lookups, world vertices for
 * vertex, weighted and deformed attachments, linked meshes sharing their parent's arrays, the
 * vertex-attachment id counter, point attachments, the atlas attachment loader, skeleton-data
 * finders and the support hooks for allocation, randomness and easing. DataBuilder builds the
 * skeleton data and SetWorld forces a bone's world matrix and position, so each expected value can
 * be worked out by hand from the numbers in the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "skeleton/atlas_attachment_loader.h"
#include "skeleton/extension.h"
#include "skeleton/mesh_attachment.h"
#include "skeleton/region_attachment.h"
#include "skeleton/simple_attachments.h"
#include "skeleton/skeleton.h"
#include "skeleton_test_support.h"

using AttachmentTest = SkeletonTest;

TEST_F(AttachmentTest, RegionUVsFollowTheCornerTable) {
  const float u = 0.1f, v = 0.2f, u2 = 0.3f, v2 = 0.4f;
  // Corners in emission order: bottom-right, bottom-left, top-left, top-right.
  const float unrotated[8] = {u2, v2, u, v2, u, v, u2, v};
  // Each rotated corner takes the UV of the corner before it in the unrotated list: rotated
  // bottom-right gets the unrotated top-right's (u2, v), and so on round the four.
  const float rotated[8] = {u2, v, u2, v2, u, v2, u, v};
  for (int rotate = 0; rotate < 2; ++rotate) {
    spRegionAttachment* region = spRegionAttachment_create("r");
    spRegionAttachment_setUVs(region, u, v, u2, v2, rotate);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(region->uvs[i], (rotate ? rotated : unrotated)[i]) << rotate << " " << i;
    spAttachment_dispose(&region->super);
  }
}

TEST_F(AttachmentTest, RegionOffsetScalesBeforeRotatingAndWorldCornersComeOutInOrder) {
  spRegionAttachment* region = spRegionAttachment_create("r");
  region->width = 10;
  region->height = 4;
  region->regionOriginalWidth = 10;
  region->regionOriginalHeight = 4;
  region->regionWidth = 10;
  region->regionHeight = 4;
  region->scaleX = 2;
  region->rotation = 90;
  region->x = 1;
  // Half-extents are 10/2 * scaleX 2 = 5 * 2 = 10 across and 4/2 = 2 up; the x of 1 is added after
  // rotating.
  spRegionAttachment_updateOffset(region);
  // Unrotated corners: x in -10..10 (scaled), y in -2..2; rotation 90 maps (px, py) to (-py, px).
  const float expected[8] = {2 + 1, -10, -2 + 1, -10, -2 + 1, 10, 2 + 1, 10};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(region->offset[i], expected[i], 1e-4) << i;

  DataBuilder builder;
  builder.Bone("root");
  spSkeleton* skeleton = spSkeleton_create(builder.data());
  // An identity matrix with translation (100, 200), so each world corner is its offset shifted by
  // that amount.
  SetWorld(skeleton->bones[0], 1, 0, 0, 1, 100, 200);
  float world[16] = {};
  spRegionAttachment_computeWorldVertices(region, skeleton->bones[0], world, 0, 4);
  // bottom-right (stored 4th), bottom-left (1st), top-left (2nd), top-right (3rd), stride 4.
  EXPECT_NEAR(world[0], expected[6] + 100, 1e-4);
  EXPECT_NEAR(world[1], expected[7] + 200, 1e-4);
  EXPECT_NEAR(world[4], expected[0] + 100, 1e-4);
  EXPECT_NEAR(world[8], expected[2] + 100, 1e-4);
  EXPECT_NEAR(world[13], expected[5] + 200, 1e-4);
  // A stride of 4 writes only the first two floats of each 4-float group, leaving the zero-filled
  // gaps as they were.
  EXPECT_EQ(world[2], 0);
  spSkeleton_dispose(skeleton);
  spAttachment_dispose(&region->super);
}

TEST_F(AttachmentTest, SkinLookupsAreNewestFirstByExactNameAndSlot) {
  spSkin* skin = spSkin_create("s");
  spPointAttachment* first = spPointAttachment_create("a");
  spPointAttachment* second = spPointAttachment_create("a");
  spPointAttachment* other = spPointAttachment_create("b");
  spPointAttachment* slot95 = spPointAttachment_create("c");
  spSkin_addAttachment(skin, 3, "name", &first->super.super);
  spSkin_addAttachment(skin, 3, "name", &second->super.super);
  spSkin_addAttachment(skin, 3, "other", &other->super.super);
  spSkin_addAttachment(skin, 95, "minus", &slot95->super.super);
  // Adding a second attachment under the same slot and name shadows the first: lookup returns the
  // newest.
  EXPECT_EQ(spSkin_getAttachment(skin, 3, "name"), &second->super.super);
  EXPECT_EQ(spSkin_getAttachment(skin, 3, "Name"), nullptr);
  EXPECT_EQ(spSkin_getAttachment(skin, 103, "name"), nullptr);  // same bucket, other slot
  // Names are listed newest first and include the shadowed entry, so index 1 and 2 are both "name"
  // and index 3 runs off the end.
  EXPECT_STREQ(spSkin_getAttachmentName(skin, 3, 0), "other");
  EXPECT_STREQ(spSkin_getAttachmentName(skin, 3, 1), "name");
  EXPECT_STREQ(spSkin_getAttachmentName(skin, 3, 2), "name");
  EXPECT_EQ(spSkin_getAttachmentName(skin, 3, 3), nullptr);
  // Slot -1 shares bucket 95 with slot 95 but finds only entries added under -1.
  EXPECT_EQ(spSkin_getAttachment(skin, -1, "minus"), nullptr);
  spPointAttachment* minusOne = spPointAttachment_create("m");
  spSkin_addAttachment(skin, -1, "minus", &minusOne->super.super);
  EXPECT_EQ(spSkin_getAttachment(skin, -1, "minus"), &minusOne->super.super);
  EXPECT_EQ(spSkin_getAttachment(skin, 95, "minus"), &slot95->super.super);
  spSkin_dispose(skin);  // both shadowed entries are owned and freed
}

TEST_F(AttachmentTest, VertexAttachmentWorldVerticesUnweightedWeightedAndDeformed) {
  DataBuilder builder;
  builder.Bone("root");
  builder.Bone("b1", "root");
  builder.Slot("slot", "root");
  spSkeleton* skeleton = spSkeleton_create(builder.data());
  // Root: a=2, d=2, world (10, 20); b1 below is a 90-degree turn (a=0, b=-1, c=1, d=0) at (5, 5).
  SetWorld(skeleton->bones[0], 2, 0, 0, 2, 10, 20);
  SetWorld(skeleton->bones[1], 0, -1, 1, 0, 5, 5);
  spSlot* slot = skeleton->slots[0];

  spBoundingBoxAttachment* box = spBoundingBoxAttachment_create("box");
  float vertices[] = {1, 2, 3, 4};
  box->super.vertices = static_cast<float*>(_spMalloc(sizeof vertices, __FILE__, __LINE__));
  memcpy(box->super.vertices, vertices, sizeof vertices);
  box->super.verticesCount = 4;
  box->super.worldVerticesLength = 4;
  float out[4];
  // Start 2 and count 2 select the second vertex (3, 4): x = 2*3 + 0*4 + 10 = 16, y = 0*3 + 2*4 +
  // 20 = 28.
  spVertexAttachment_computeWorldVertices(&box->super, slot, 2, 2, out, 0, 2);
  EXPECT_EQ(out[0], 16);
  EXPECT_EQ(out[1], 28);
  float deform[] = {0, 0, -1, -1};
  slot->deform = deform;
  slot->deformCount = 4;
  // Vertex 2 of the deform array is (-1, -1): x = 2*-1 + 10 = 8, y = 2*-1 + 20 = 18.
  spVertexAttachment_computeWorldVertices(&box->super, slot, 0, 4, out, 0, 2);
  EXPECT_EQ(out[2], 8);  // the deform array replaces the vertices
  EXPECT_EQ(out[3], 18);

  // Weighted: vertex 0 has one influence (root), vertex 1 two (root 0.5, b1 0.5).
  int bones[] = {1, 0, 2, 0, 1};
  float weighted[] = {1, 1, 1, 2, 0, 0.5f, 0, 2, 0.5f};
  box->super.bones = static_cast<int*>(_spMalloc(sizeof bones, __FILE__, __LINE__));
  memcpy(box->super.bones, bones, sizeof bones);
  box->super.bonesCount = 5;
  box->super.vertices = static_cast<float*>(_spRealloc(box->super.vertices, sizeof weighted));
  memcpy(box->super.vertices, weighted, sizeof weighted);
  box->super.verticesCount = 9;
  // With deformCount 0 the slot's deform array is ignored and the stored weighted vertices are
  // used.
  slot->deformCount = 0;
  spVertexAttachment_computeWorldVertices(&box->super, slot, 2, 2, out, 0, 2);
  // root: (2*2+10, 0+20) * 0.5 = (7, 10); b1: (0*0 + 2*-1 + 5, 0 + 0 + 5) * 0.5 = (1.5, 2.5)
  EXPECT_FLOAT_EQ(out[0], 8.5f);
  EXPECT_FLOAT_EQ(out[1], 12.5f);
  // One deform pair per influence, added before weighting.
  float weightedDeform[] = {0, 0, 1, 0, 0, 1};
  slot->deform = weightedDeform;
  slot->deformCount = 6;
  spVertexAttachment_computeWorldVertices(&box->super, slot, 2, 2, out, 0, 2);
  // root: (3*2+10, 0+20)*0.5 = (8, 10); b1: (0 + 3*-1 + 5, 0*1+0+5)*0.5 = (1, 2.5)
  EXPECT_FLOAT_EQ(out[0], 9);
  EXPECT_FLOAT_EQ(out[1], 12.5f);
  // The slot stops pointing at the stack arrays before the attachment and skeleton are disposed.
  slot->deform = nullptr;
  slot->deformCount = 0;
  spAttachment_dispose(&box->super.super);
  spSkeleton_dispose(skeleton);
}

TEST_F(AttachmentTest, LinkedMeshKeepsItsUVsAndSharesItsParentsArrays) {
  spMeshAttachment* parent = spMeshAttachment_create("parent");
  parent->super.worldVerticesLength = 4;
  parent->super.verticesCount = 4;
  parent->super.vertices = static_cast<float*>(_spCalloc(4, sizeof(float), __FILE__, __LINE__));
  parent->regionUVs = static_cast<float*>(_spCalloc(4, sizeof(float), __FILE__, __LINE__));
  parent->regionUVs[2] = 1;
  parent->regionUVs[3] = 1;
  parent->trianglesCount = 3;
  parent->triangles = static_cast<uint16_t*>(_spCalloc(3, sizeof(uint16_t), __FILE__, __LINE__));
  parent->edges = static_cast<int*>(_spCalloc(2, sizeof(int), __FILE__, __LINE__));
  parent->edgesCount = 2;
  parent->regionU2 = 0.5f;
  parent->regionV2 = 0.5f;
  // Parent region spans (0,0)-(0.5,0.5), so regionUV (1,1) maps to (0.5, 0.5).
  spMeshAttachment_updateUVs(parent);

  spMeshAttachment* linked = spMeshAttachment_create("linked");
  linked->regionU = 0.5f;
  linked->regionV = 0.25f;
  linked->regionU2 = 1;
  linked->regionV2 = 0.75f;
  linked->regionRotate = 1;
  // The linked mesh takes the parent's vertices, triangles and world length by pointer and keeps
  // its own region and UV array.
  spMeshAttachment_setParentMesh(linked, parent);
  spMeshAttachment_updateUVs(linked);
  EXPECT_EQ(linked->triangles, parent->triangles);
  EXPECT_EQ(linked->super.vertices, parent->super.vertices);
  EXPECT_EQ(linked->super.worldVerticesLength, 4);
  EXPECT_NE(linked->uvs, parent->uvs);
  EXPECT_FLOAT_EQ(parent->uvs[2], 0.5f);
  // Rotated: u = u + rv * width, v = v + height - ru * height.
  EXPECT_FLOAT_EQ(linked->uvs[0], 0.5f);
  EXPECT_FLOAT_EQ(linked->uvs[1], 0.75f);
  EXPECT_FLOAT_EQ(linked->uvs[2], 1);
  EXPECT_FLOAT_EQ(linked->uvs[3], 0.25f);
  spAttachment_dispose(&linked->super.super);
  spAttachment_dispose(&parent->super.super);  // everything freed exactly once (checked by the sanitizer)
}

TEST_F(AttachmentTest, VertexAttachmentIdsStepAndWrap) {
  spPathAttachment* first = spPathAttachment_create("a");
  spPathAttachment* second = spPathAttachment_create("b");
  // The first id is 0 and each new vertex attachment adds 1 << 11; the test relies on the fixture
  // starting the counter at zero.
  EXPECT_EQ(first->super.id, 0);
  EXPECT_EQ(second->super.id, 1 << 11);
  spAttachment_dispose(&first->super.super);
  spAttachment_dispose(&second->super.super);
  // Together with the two path attachments this makes 65536 vertex attachments, after which the
  // next one's id wraps back to 0; point attachments draw from the same counter.
  for (int i = 2; i < 65536; ++i) {
    spPointAttachment* p = spPointAttachment_create("p");
    spAttachment_dispose(&p->super.super);
  }
  spPointAttachment* wrapped = spPointAttachment_create("w");
  EXPECT_EQ(wrapped->super.id, 0);
  spAttachment_dispose(&wrapped->super.super);
}

TEST_F(AttachmentTest, PointAttachmentWorldPositionAndRotation) {
  DataBuilder builder;
  builder.Bone("root");
  spSkeleton* skeleton = spSkeleton_create(builder.data());
  SetWorld(skeleton->bones[0], 0, -1, 1, 0, 3, 4);  // turned by 90 degrees
  spPointAttachment* point = spPointAttachment_create("p");
  point->x = 2;
  point->rotation = 30;
  float x, y;
  // With a=0, b=-1, c=1, d=0 at (3, 4), the local point (2, 0) lands at x = 0*2 - 1*0 + 3 = 3, y =
  // 1*2 + 0 + 4 = 6.
  spPointAttachment_computeWorldPosition(point, skeleton->bones[0], &x, &y);
  EXPECT_FLOAT_EQ(x, 3);
  EXPECT_FLOAT_EQ(y, 6);
  // The bone's 90-degree turn plus the point's own 30 gives 120.
  EXPECT_NEAR(spPointAttachment_computeWorldRotation(point, skeleton->bones[0]), 120, 1e-4);
  spAttachment_dispose(&point->super.super);
  spSkeleton_dispose(skeleton);
}

TEST_F(AttachmentTest, AtlasLoaderMakesEveryKindAndReportsErrors) {
  const std::string text =
      "p.png\nsize: 100, 100\nformat: A\nfilter: L,L\nrepeat: none\n"
      "img\nrotate: false\nxy: 10, 20\nsize: 30, 40\norig: 32, 42\noffset: 1, 2\nindex: -1\n";
  // No texture provider is installed, so the page keeps the 100x100 from its size line; "img"
  // spans u 0.1 to 0.4 and v 0.2 to 0.6.
  spAtlas* atlas = spAtlas_create(text.data(), static_cast<int>(text.size()), "", nullptr);
  ASSERT_NE(atlas, nullptr);
  spAtlasAttachmentLoader* loader = spAtlasAttachmentLoader_create(atlas);
  spAttachmentLoader* base = &loader->super;

  spAttachment* region = spAttachmentLoader_createAttachment(base, nullptr, SP_ATTACHMENT_REGION, "r", "img");
  ASSERT_NE(region, nullptr);
  spRegionAttachment* r = reinterpret_cast<spRegionAttachment*>(region);
  EXPECT_EQ(r->rendererObject, atlas->regions);
  EXPECT_FLOAT_EQ(r->uvs[0], 0.4f);  // bottom-right u2
  EXPECT_EQ(r->regionOriginalWidth, 32);
  EXPECT_EQ(r->regionOffsetY, 2);
  spAttachment_dispose(region);

  // A linked-mesh request comes back typed as a plain mesh whose region is read from the atlas:
  // regionV2 = (20 + 40)/100 = 0.6.
  spAttachment* mesh = spAttachmentLoader_createAttachment(base, nullptr, SP_ATTACHMENT_LINKED_MESH, "m", "img");
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->type, SP_ATTACHMENT_MESH);
  EXPECT_FLOAT_EQ(reinterpret_cast<spMeshAttachment*>(mesh)->regionV2, 0.6f);
  spAttachment_dispose(mesh);

  const spAttachmentType plain[] = {SP_ATTACHMENT_BOUNDING_BOX, SP_ATTACHMENT_PATH, SP_ATTACHMENT_POINT,
                                    SP_ATTACHMENT_CLIPPING};
  // These kinds are created without looking up any region, so the path string can name nothing in
  // the atlas.
  for (spAttachmentType type : plain) {
    spAttachment* a = spAttachmentLoader_createAttachment(base, nullptr, type, "n", "no region needed");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->type, type);
    EXPECT_STREQ(a->name, "n");
    spAttachment_dispose(a);
  }

  // A failed lookup returns null and leaves the message in two parts: a fixed prefix in error1 and
  // the offending name or number in error2.
  EXPECT_EQ(spAttachmentLoader_createAttachment(base, nullptr, SP_ATTACHMENT_MESH, "m", "missing"), nullptr);
  EXPECT_STREQ(base->error1, "Region not found: ");
  EXPECT_STREQ(base->error2, "missing");
  EXPECT_EQ(spAttachmentLoader_createAttachment(base, nullptr, static_cast<spAttachmentType>(9), "m", "img"), nullptr);
  EXPECT_STREQ(base->error1, "Unknown attachment type: ");
  EXPECT_STREQ(base->error2, "9");
  spAttachment* ok = spAttachmentLoader_createAttachment(base, nullptr, SP_ATTACHMENT_POINT, "p", "p");
  EXPECT_EQ(base->error1, nullptr);  // each request clears the previous error
  spAttachment_dispose(ok);
  spAttachmentLoader_dispose(base);
  spAtlas_dispose(atlas);
}

TEST_F(AttachmentTest, SkeletonDataFindersUseExactNamesFirstMatch) {
  DataBuilder builder;
  builder.Bone("root");
  builder.Bone("arm", "root");
  builder.Bone("arm", "root");
  builder.Slot("s", "arm");
  builder.Skin("default");
  builder.Ik("ik", {"arm"}, "root");
  spSkeletonData* data = builder.data();
  // With two bones named "arm", the finder returns the first, index 1; names are matched
  // case-sensitively.
  EXPECT_EQ(spSkeletonData_findBoneIndex(data, "arm"), 1);
  EXPECT_EQ(spSkeletonData_findBoneIndex(data, "Arm"), -1);
  EXPECT_EQ(spSkeletonData_findBone(data, "root"), data->bones[0]);
  EXPECT_EQ(spSkeletonData_findSlotIndex(data, "s"), 0);
  EXPECT_EQ(spSkeletonData_findSlot(data, "t"), nullptr);
  EXPECT_EQ(spSkeletonData_findSkin(data, "default"), data->defaultSkin);
  EXPECT_EQ(spSkeletonData_findIkConstraint(data, "ik"), data->ikConstraints[0]);
  // Each constraint kind has its own list, so the IK constraint named "ik" is not found as a
  // transform or path constraint.
  EXPECT_EQ(spSkeletonData_findTransformConstraint(data, "ik"), nullptr);
  EXPECT_EQ(spSkeletonData_findPathConstraint(data, "ik"), nullptr);
  EXPECT_EQ(spSkeletonData_findEvent(data, "e"), nullptr);
  EXPECT_EQ(spSkeletonData_findAnimation(data, "a"), nullptr);
}

TEST_F(AttachmentTest, SupportLayerHooksAndRandom) {
  AllocationCounter::Install();
  void* p = _spCalloc(4, 4, __FILE__, __LINE__);
  EXPECT_EQ(AllocationCounter::allocations, 1);
  // All 16 bytes of the 4x4 calloc block are zero, including the last one.
  EXPECT_EQ(static_cast<char*>(p)[15], 0);
  _spFree(p);
  _spSetRandom([] { return 0.25f; });
  // With the hook returning 0.25, random(2, 6) = 2 + 0.25 * (6 - 2) = 3.
  EXPECT_FLOAT_EQ(_spMath_random(2, 6), 3);
  // pow2 at 0.25 gives (2*0.25)^2 / 2 = 0.125, and interpolating 0..8 by that gives 1.
  EXPECT_FLOAT_EQ(_spMath_interpolate(_spMath_pow2_apply, 0, 8, 0.25f), 1);
  // pow2out at 0.5 gives 1 - (0.5 - 1)^2 = 0.75.
  EXPECT_FLOAT_EQ(_spMath_pow2out_apply(0.5f), 0.75f);
  EXPECT_FLOAT_EQ(_spMath_randomTriangular(0, 4), std::sqrt(2.0f));  // u below the mode: sqrt(0.25 * 4 * 2)
  spRuntime_reset();
  // After spRuntime_reset, 100 draws are checked to lie in [0, 1).
  for (int i = 0; i < 100; ++i) {
    float r = _spRandom();
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 1);
  }
}
