/*
 * Checks the JSON skeleton reader against the hero.json fixture and small inline documents. Each
 * test gets a freshly read atlas and the fixture text from the fixture class, builds skeleton data
 * with ReadSkeleton or the reader API, inspects it, and disposes it before TearDown disposes the
 * atlas. Broken documents come from Variant, which replaces one run of the fixture text. Those
 * cases expect a null result and a specific error prefix. Truncated prefixes must either read or
 * report an error. Smaller documents cover key case, colour parsing, message length, deform
 * offsets, event audio defaults, unmatched timelines and file input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "skeleton/animation.h"
#include "skeleton/atlas.h"
#include "skeleton/mesh_attachment.h"
#include "skeleton/region_attachment.h"
#include "skeleton/simple_attachments.h"
#include "skeleton/skeleton.h"
#include "skeleton/skeleton_json.h"
#include "skeleton/timelines.h"
#include "skeleton_test_support.h"
#include "support/temp_directory.h"

namespace {

// Owns one atlas per test; attachments look their regions up in it, which is why a renamed region
// path fails with "Region not found".
class SkeletonJsonTest : public SkeletonTest {
 protected:
  void SetUp() override {
    SkeletonTest::SetUp();
    // The atlas must exist before any ReadSkeleton call, so a missing fixture atlas stops the test
    // here rather than in every read.
    atlas_ = ReadFixtureAtlas();
    ASSERT_NE(atlas_, nullptr);
    fixture_ = FixtureText("hero.json");
    // Stops the test if the fixture text is missing, so Variant never searches an empty string.
    ASSERT_FALSE(fixture_.empty());
  }
  void TearDown() override {
    spAtlas_dispose(atlas_);
    SkeletonTest::TearDown();
  }
  // The fixture with one run of text replaced (which must occur).
  std::string Variant(const std::string& from, const std::string& to) {
    std::string text = fixture_;
    // Only the first occurrence is replaced. If `from` drifted out of the fixture, the failure
    // names it and the unchanged text is returned, which then reads successfully and fails the
    // caller's null check too.
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }

  spAtlas* atlas_ = nullptr;
  std::string fixture_;
};

// The cast is unchecked: the caller must pick the type that matches the attachment's type, as the
// world-vertex loop does by testing attachment->type.
template <typename T>
T* As(spAttachment* attachment) {
  return reinterpret_cast<T*>(attachment);
}

}  // namespace

TEST_F(SkeletonJsonTest, FixtureReadsAndFindersFindEverything) {
  std::string error;
  spSkeletonData* data = ReadSkeleton(atlas_, fixture_, &error);
  ASSERT_NE(data, nullptr) << error;
  EXPECT_STREQ(data->hash, "hero-hash");
  EXPECT_STREQ(data->version, "3.7.00");
  EXPECT_EQ(data->width, 120);
  EXPECT_EQ(data->bonesCount, 10);
  EXPECT_EQ(data->slotsCount, 7);
  EXPECT_EQ(data->skinsCount, 2);
  EXPECT_EQ(data->eventsCount, 2);
  EXPECT_EQ(data->animationsCount, 2);
  // Pointer equality per name shows no earlier bone shares a name, since a finder returns its
  // first match.
  for (int i = 0; i < data->bonesCount; ++i)
    EXPECT_EQ(spSkeletonData_findBone(data, data->bones[i]->name), data->bones[i]);
  for (int i = 0; i < data->slotsCount; ++i)
    EXPECT_EQ(spSkeletonData_findSlotIndex(data, data->slots[i]->name), i);
  // Only lower-case "torso" exists, so name lookup is case-sensitive even though JSON keys are
  // not.
  EXPECT_EQ(spSkeletonData_findBone(data, "Torso"), nullptr);
  EXPECT_EQ(data->defaultSkin, spSkeletonData_findSkin(data, "default"));
  EXPECT_NE(spSkeletonData_findSkin(data, "red"), nullptr);
  EXPECT_NE(spSkeletonData_findIkConstraint(data, "armIk"), nullptr);
  EXPECT_NE(spSkeletonData_findTransformConstraint(data, "follow"), nullptr);
  EXPECT_NE(spSkeletonData_findPathConstraint(data, "tailPath"), nullptr);
  EXPECT_NE(spSkeletonData_findEvent(data, "shout"), nullptr);

  EXPECT_EQ(spSkeletonData_findBone(data, "hand")->transformMode, SP_TRANSFORMMODE_NOSCALE);
  EXPECT_FLOAT_EQ(spSkeletonData_findBone(data, "hip")->y, 20);
  spSlotData* cape = spSkeletonData_findSlot(data, "cape");
  EXPECT_EQ(cape->blendMode, SP_BLEND_MODE_MULTIPLY);
  EXPECT_FLOAT_EQ(cape->color.a, 128 / 255.0f);
  spSlotData* arm = spSkeletonData_findSlot(data, "arm");
  ASSERT_NE(arm->darkColor, nullptr);
  EXPECT_FLOAT_EQ(arm->darkColor->b, 0x30 / 255.0f);
  // A six-digit colour string fills r, g and b and leaves alpha at -1, the value that marks it as
  // absent.
  EXPECT_EQ(arm->darkColor->a, -1);  // six digits: alpha missing
  EXPECT_STREQ(arm->attachmentName, "arm");
  spIkConstraintData* ik = data->ikConstraints[0];
  EXPECT_EQ(ik->bendDirection, -1);
  EXPECT_EQ(ik->bonesCount, 2);
  spPathConstraintData* path = data->pathConstraints[0];
  EXPECT_EQ(path->rotateMode, SP_ROTATE_MODE_CHAIN);
  EXPECT_EQ(path->positionMode, SP_POSITION_MODE_PERCENT);
  EXPECT_FLOAT_EQ(path->position, 0.1f);
  EXPECT_FLOAT_EQ(data->transformConstraints[0]->offsetX, 2);

  spSkin* skin = data->defaultSkin;
  // Slot index 2 is the arm slot; armAlt is a linked mesh resolved to the arm mesh after all skins
  // are read.
  spMeshAttachment* mesh = As<spMeshAttachment>(spSkin_getAttachment(skin, 2, "arm"));
  spMeshAttachment* linked = As<spMeshAttachment>(spSkin_getAttachment(skin, 2, "armAlt"));
  ASSERT_NE(mesh, nullptr);
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(linked->parentMesh, mesh);
  // A linked mesh shares its parent's triangle array (same pointer) but gets uvs from its own
  // region.
  EXPECT_EQ(linked->triangles, mesh->triangles);
  EXPECT_TRUE(linked->inheritDeform);
  EXPECT_NE(linked->uvs[0], mesh->uvs[0]);  // its own region ("cape")
  EXPECT_EQ(mesh->hullLength, 4);
  EXPECT_EQ(mesh->edgesCount, 8);
  spMeshAttachment* redArm = As<spMeshAttachment>(spSkin_getAttachment(spSkeletonData_findSkin(data, "red"), 2, "arm"));
  EXPECT_EQ(redArm->parentMesh, mesh);
  EXPECT_FALSE(redArm->inheritDeform);
  spMeshAttachment* capeMesh = As<spMeshAttachment>(spSkin_getAttachment(skin, 1, "cape"));
  // Weighted vertices: 3 vertices with 4 influences in all give a bones array of 3 counts + 4
  // indices = 7 entries, 4 × 3 (x, y, weight) = 12 vertex floats, and 3 × 2 = 6 world floats.
  EXPECT_EQ(capeMesh->super.bonesCount, 7);
  EXPECT_EQ(capeMesh->super.verticesCount, 12);
  EXPECT_EQ(capeMesh->super.worldVerticesLength, 6);
  spPathAttachment* tail = As<spPathAttachment>(spSkin_getAttachment(skin, 3, "tailPath"));
  // One length per path curve, so two lengths here.
  EXPECT_EQ(tail->lengthsLength, 2);
  EXPECT_TRUE(tail->constantSpeed);
  spClippingAttachment* clip = As<spClippingAttachment>(spSkin_getAttachment(skin, 5, "clip"));
  // The clipping end slot is stored as the slot data pointer, not as a name.
  EXPECT_EQ(clip->endSlot, spSkeletonData_findSlot(data, "muzzle"));
  spPointAttachment* muzzle = As<spPointAttachment>(spSkin_getAttachment(skin, 6, "muzzle"));
  EXPECT_FLOAT_EQ(muzzle->x, 5);
  EXPECT_EQ(muzzle->color.g, 0);
  spRegionAttachment* body = As<spRegionAttachment>(spSkin_getAttachment(skin, 0, "body"));
  EXPECT_STREQ(body->path, "body");
  EXPECT_FLOAT_EQ(body->x, 15);

  spAnimation* walk = spSkeletonData_findAnimation(data, "walk");
  spAnimation* idle = spSkeletonData_findAnimation(data, "idle");
  ASSERT_NE(walk, nullptr);
  EXPECT_FLOAT_EQ(walk->duration, 1);
  EXPECT_FLOAT_EQ(idle->duration, 2);
  // Assumes 15 timeline type values; walk must contain at least one timeline of each, so every
  // timeline reader runs.
  std::vector<int> kinds(15, 0);
  for (int i = 0; i < walk->timelinesCount; ++i) ++kinds[walk->timelines[i]->type];
  for (int kind = 0; kind < 15; ++kind) EXPECT_GE(kinds[kind], 1) << "timeline kind " << kind;
  spEventTimeline* events = nullptr;
  for (int i = 0; i < idle->timelinesCount; ++i)
    if (idle->timelines[i]->type == SP_TIMELINE_EVENT) events = reinterpret_cast<spEventTimeline*>(idle->timelines[i]);
  ASSERT_NE(events, nullptr);
  EXPECT_FLOAT_EQ(events->events[0]->volume, 0.25f);
  EXPECT_FLOAT_EQ(events->events[0]->balance, 0);

  // Posing every skin and computing every attachment's world vertices stays finite.
  spSkeleton* skeleton = spSkeleton_create(data);
  for (int s = 0; s < data->skinsCount; ++s) {
    spSkeleton_setSkin(skeleton, data->skins[s]);
    spSkeleton_setToSetupPose(skeleton);
    spSkeleton_updateWorldTransform(skeleton);
    for (const spSkinEntry* entry = data->skins[s]->entries; entry; entry = entry->next) {
      spAttachment* attachment = entry->attachment;
      spSlot* slot = skeleton->slots[entry->slotIndex];
      // 64 zeroed floats leave room for 32 vertices; untouched entries stay 0, so the finiteness
      // check covers only what was written plus zeros.
      std::vector<float> world(64, 0);
      if (attachment->type == SP_ATTACHMENT_REGION) {
        // A region always writes 4 corners, 8 floats from offset 0 with stride 2.
        spRegionAttachment_computeWorldVertices(As<spRegionAttachment>(attachment), slot->bone, world.data(), 0, 2);
      } else {
        spVertexAttachment* v = As<spVertexAttachment>(attachment);
        // Vertex attachments write their whole worldVerticesLength, starting at their first
        // vertex.
        spVertexAttachment_computeWorldVertices(v, slot, 0, v->worldVerticesLength, world.data(), 0, 2);
      }
      for (float f : world) EXPECT_TRUE(std::isfinite(f)) << entry->name;
    }
  }
  spSkeleton_dispose(skeleton);
  spSkeletonData_dispose(data);
}

// Each case makes one textual change that must make the read return null. The error must begin
// with the listed text, and the prefix comparison lets the reader append detail. Non-null data is
// disposed, so a case that wrongly succeeds does not leak.
TEST_F(SkeletonJsonTest, FailuresNameTheProblemAndDisposeThePartialData) {
  struct Case {
    const char* from;
    const char* to;
    const char* error;
  } cases[] = {
      {"\"skeleton\": {", "\"skeleton\": {{", "Invalid skeleton JSON: { \"hash\""},
      {"\"hash\": \"hero-hash\", ", "", "Member not found: hash"},
      {"\"bones\": [\n", "\"bonez\": [\n", "Member not found: bones"},
      {"\"name\": \"hip\", \"parent\": \"root\"", "\"name\": \"hip\", \"parent\": \"tail1\"", "Parent bone not found: tail1"},
      {"\"bone\": \"torso\", \"attachment\": \"body\"", "\"bone\": \"chest\", \"attachment\": \"body\"",
       "Slot bone not found: chest"},
      {"[ \"upperArm\", \"foreArm\" ]", "[ \"upperArm\", \"lowerArm\" ]", "IK bone not found: lowerArm"},
      {"\"target\": \"hip\"", "\"target\": \"pelvis\"", "Target bone not found: pelvis"},
      {"\"target\": \"path\"", "\"target\": \"road\"", "Target slot not found: road"},
      {"\"rotateMode\": \"chain\"", "\"rotateMode\": 3", "Invalid string member: rotateMode"},
      {"\"path\": \"body-red\"", "\"path\": \"body-blue\"", "Region not found: body-blue"},
      {"\"type\": \"point\"", "\"type\": \"dot\"", "Unknown attachment type: dot"},
      {"\"skin\": \"default\", \"path\": \"arm\"", "\"skin\": \"blue\", \"path\": \"arm\"", "Skin not found: blue"},
      {"\"parent\": \"arm\", \"deform\": true", "\"parent\": \"leg\", \"deform\": true", "Parent mesh not found: leg"},
      {"\"parent\": \"arm\", \"deform\": true", "\"parent\": \"body\", \"deform\": true", "Parent mesh not found: body"},
      {"\"vertexCount\": 4, \"vertices\": [ -10", "\"vertexCount\": 4, \"verts\": [ -10", "Member not found: vertices"},
      {"\"type\": \"boundingbox\", \"vertexCount\": 4", "\"type\": \"boundingbox\", \"vertexCount\": -4",
       "Invalid vertexCount: box"},
      {"\"triangles\": [ 0, 1, 2 ]", "\"triangle\": [ 0, 1, 2 ]", "Member not found: triangles"},
      {"\"triangles\": [ 0, 1, 2 ]", "\"triangles\": [ 0, 1, 3 ]", "Invalid triangles: cape"},
      {"\"uvs\": [ 0, 0, 1, 0, 0.5, 1 ]", "\"uv\": [ 0, 0, 1, 0, 0.5, 1 ]", "Member not found: uvs"},
      {"1, 2, 0, 10, 1 ]", "1, 2, 0, 10 ]", "Invalid vertices: influences run past the end"},
      {"[ 1, 1, 0, 0, 1, 2", "[ 1, 99, 0, 0, 1, 2", "Invalid vertices: bone index outside the skeleton"},
      {"[ 1, 1, 0, 0, 1, 2", "[ -1, 1, 0, 0, 1, 2", "Invalid vertices: negative bone count"},
      {"\"lengths\": [ 40, 80 ]", "\"lengths\": [ 40 ]", "Invalid lengths: tailPath"},
      {"\"lengths\": [ 40, 80 ]", "\"length\": [ 40, 80 ]", "Member not found: lengths"},
      {"\"torso\": { \"rotate\"", "\"chest\": { \"rotate\"", "Bone not found: chest"},
      {"\"hip\": { \"translate\"", "\"hip\": { \"move\"", "Invalid timeline type for a bone: move"},
      {"\"body\": {\n        \"color\"", "\"bodyx\": {\n        \"color\"", "Slot not found: bodyx"},
      {"\"arm\": { \"twoColor\"", "\"arm\": { \"tint\"", "Invalid timeline type for a slot: tint"},
      {"{ \"time\": 0.5, \"name\": null }", "{ \"time\": 0.5 }", "Member not found: name"},
      {"{ \"time\": 0, \"color\": \"ffffffff\" }", "{ \"time\": 0 }", "Member not found: color"},
      {"\"dark\": \"000000\" }", "\"darker\": \"000000\" }", "Member not found: dark"},
      {"[ 0.25, 0, 0.75, 1 ]", "[ 0.25, 0, 0.75 ]", "Invalid curve: four numbers expected"},
      {"\"tailPath\": {\n        \"position\"", "\"tailRoad\": {\n        \"position\"",
       "Path constraint not found: tailRoad"},
      {"\"deform\": {\n      \"default\"", "\"deform\": {\n      \"nope\"", "Skin not found: nope"},
      {"\"cape\": { \"cape\": [ { \"time\": 0, \"vertices\"", "\"muzzle\": { \"cape\": [ { \"time\": 0, \"vertices\"",
       "Attachment not found: cape"},
      {"\"offset\": 2, \"vertices\": [ 5, 1 ]", "\"offset\": 7, \"vertices\": [ 5, 1 ]", "Invalid offset: arm"},
      {"\"slot\": \"body\", \"offset\": 2", "\"slot\": \"body\", \"offset\": 9", "Invalid draw order offset: body"},
      {"\"slot\": \"body\", \"offset\": 2", "\"slot\": \"bod\", \"offset\": 2", "Slot not found: bod"},
      {"{ \"slot\": \"body\", \"offset\": 2 } ]", "{ \"slot\": \"cape\", \"offset\": 0 }, { \"slot\": \"body\", \"offset\": 0 } ]",
       "Invalid draw order offset: body"},
      {"\"name\": \"shout\", \"volume\"", "\"name\": \"yell\", \"volume\"", "Event not found: yell"},
  };
  for (const Case& c : cases) {
    std::string error;
    spSkeletonData* data = ReadSkeleton(atlas_, Variant(c.from, c.to), &error);
    EXPECT_EQ(data, nullptr) << c.error;
    if (data) spSkeletonData_dispose(data);
    // Compares only the leading characters; a shorter error yields a shorter substring and fails.
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.from;
  }
}

// Steps through the fixture 7 bytes at a time, starting with the empty text. A prefix that still
// parses must be disposable, and a failing one must leave a non-empty error.
TEST_F(SkeletonJsonTest, EveryCutOfTheFixtureFailsCleanly) {
  // Each prefix is malformed JSON or a skeleton that stops early; none may leak or read out of bounds.
  for (size_t n = 0; n < fixture_.size(); n += 7) {
    std::string error;
    spSkeletonData* data = ReadSkeleton(atlas_, fixture_.substr(0, n), &error);
    if (data) spSkeletonData_dispose(data);
    else EXPECT_FALSE(error.empty());
  }
}

// Keys match without regard to case, and the first one found wins: scalex 2 is kept over scaleX 3.
// Also covers three colour forms and a lower-case draworder key.
TEST_F(SkeletonJsonTest, KeysIgnoreCaseColoursAndMessageLength) {
  spSkeletonData* data = ReadSkeleton(
      atlas_,
      "{\"bones\":[{\"name\":\"root\",\"scalex\":2,\"scaleX\":3}],"
      "\"slots\":[{\"name\":\"a\",\"bone\":\"root\",\"color\":\"ff0000ff\"},{\"name\":\"b\",\"bone\":\"root\","
      "\"color\":\"ff8000\"},{\"name\":\"c\",\"bone\":\"root\",\"color\":\"zz0000ff\"}],"
      "\"animations\":{\"order\":{\"draworder\":[{\"time\":2}]}}}");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->bones[0]->scaleX, 2);
  const spColor& a = data->slots[0]->color;
  // "ff0000ff" gives r = 255/255 = 1, g = 0, b = 0, a = 1.
  EXPECT_EQ(a.r, 1);
  EXPECT_EQ(a.g, 0);
  EXPECT_EQ(a.b, 0);
  EXPECT_EQ(a.a, 1);
  EXPECT_FLOAT_EQ(data->slots[1]->color.g, 128 / 255.0f);
  EXPECT_EQ(data->slots[1]->color.a, -1);
  // Non-hex digits leave the channel at -1 rather than failing the read.
  EXPECT_EQ(data->slots[2]->color.r, -1);
  // The duration comes from the last draw order frame time, 2, and the draw order makes the only
  // timeline.
  EXPECT_EQ(data->animations[0]->duration, 2);
  EXPECT_EQ(data->animations[0]->timelinesCount, 1);
  spSkeletonData_dispose(data);

  // A 300-character bone name in the message is cut so the whole error is 255 characters while
  // keeping its prefix.
  std::string longName(300, 'x');
  std::string error;
  EXPECT_EQ(ReadSkeleton(atlas_, "{\"bones\":[{\"name\":\"a\",\"parent\":\"" + longName + "\"}]}", &error), nullptr);
  EXPECT_EQ(error.size(), 255u);
  EXPECT_EQ(error.substr(0, 23), "Parent bone not found: ");
}

// Deform frames store full vertex arrays. The offset and values are added to the setup vertices of
// an unweighted attachment.
TEST_F(SkeletonJsonTest, DeformOffsetAddsToTheSetupVertices) {
  std::string json =
      "{\"bones\":[{\"name\":\"root\"}],\"slots\":[{\"name\":\"s\",\"bone\":\"root\",\"attachment\":\"box\"}],"
      "\"skins\":{\"default\":{\"s\":{\"box\":{\"type\":\"boundingbox\",\"vertexCount\":5,"
      "\"vertices\":[0,1,2,3,4,5,6,7,8,9]}}}},"
      "\"animations\":{\"d\":{\"deform\":{\"default\":{\"s\":{\"box\":[{\"time\":0,\"offset\":4,\"vertices\":[10,20]}]}}}}}}";
  spSkeletonData* data = ReadSkeleton(atlas_, json);
  ASSERT_NE(data, nullptr);
  spDeformTimeline* timeline = reinterpret_cast<spDeformTimeline*>(data->animations[0]->timelines[0]);
  ASSERT_EQ(timeline->frameVerticesCount, 10);
  // A box of 5 vertices has 10 floats; offset 4 with [10, 20] gives 4 + 10 = 14 and 5 + 20 = 25,
  // and every other slot keeps its setup value.
  const float expected[10] = {0, 1, 2, 3, 14, 25, 6, 7, 8, 9};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(timeline->frameVertices[0][i], expected[i]) << i;
  spSkeletonData_dispose(data);

  // An attachment without vertices (a point) has an empty frame vector: no values fit in it.
  std::string point =
      "{\"bones\":[{\"name\":\"root\"}],\"slots\":[{\"name\":\"s\",\"bone\":\"root\"}],"
      "\"skins\":{\"default\":{\"s\":{\"p\":{\"type\":\"point\"}}}},"
      "\"animations\":{\"d\":{\"deform\":{\"default\":{\"s\":{\"p\":[{\"time\":0}VALUES]}}}}}}";
  std::string empty = point, valued = point;
  empty.replace(empty.find("VALUES"), 6, "");
  valued.replace(valued.find("VALUES"), 6, ",{\"time\":1,\"vertices\":[1]}");
  data = ReadSkeleton(atlas_, empty);
  ASSERT_NE(data, nullptr);
  spSkeletonData_dispose(data);
  std::string error;
  EXPECT_EQ(ReadSkeleton(atlas_, valued, &error), nullptr);
  EXPECT_EQ(error, "Invalid offset: p");
}

// Events without audio ignore volume and balance in their keys; events with audio default to
// volume 1 and take key values. IK and transform timelines naming missing constraints still read.
TEST_F(SkeletonJsonTest, EventAudioValuesAndUnmatchedTimelines) {
  std::string json =
      "{\"bones\":[{\"name\":\"root\"}],\"events\":{\"plain\":{},\"loud\":{\"audio\":\"a.ogg\"}},"
      "\"animations\":{\"e\":{\"events\":[{\"time\":0,\"name\":\"plain\",\"volume\":0.5,\"balance\":0.5},"
      "{\"time\":1,\"name\":\"loud\",\"volume\":0.5,\"balance\":0.25}],"
      "\"ik\":{\"nobody\":[{\"time\":0,\"mix\":0.5}]},\"transform\":{\"none\":[{\"time\":0}]}}}}";
  spSkeletonData* data = ReadSkeleton(atlas_, json);
  ASSERT_NE(data, nullptr);
  // "loud" has audio, so its data volume defaults to 1; "plain" keeps 0.
  EXPECT_FLOAT_EQ(data->events[1]->volume, 1);  // defaults only with audio
  spAnimation* animation = data->animations[0];
  spEventTimeline* events = nullptr;
  for (int i = 0; i < animation->timelinesCount; ++i)
    if (animation->timelines[i]->type == SP_TIMELINE_EVENT) events = reinterpret_cast<spEventTimeline*>(animation->timelines[i]);
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(events->events[0]->volume, 0);
  EXPECT_EQ(events->events[0]->balance, 0);
  EXPECT_FLOAT_EQ(events->events[1]->volume, 0.5f);
  EXPECT_FLOAT_EQ(events->events[1]->balance, 0.25f);

  // IK and transform timelines naming nothing keep index 0; on a skeleton without such constraints applying
  // them does nothing.
  spSkeleton* skeleton = spSkeleton_create(data);
  spEvent* fired[4];
  int count = 0;
  // Applying from -1 to 0.5 with the loop flag at 0 fires only the key at time 0. The key at 1
  // lies after 0.5, so count ends at 1, and the unmatched constraint timelines change nothing.
  spAnimation_apply(animation, skeleton, -1, 0.5f, 0, fired, &count, 1, SP_MIX_BLEND_SETUP, SP_MIX_DIRECTION_IN);
  EXPECT_EQ(count, 1);
  spSkeleton_dispose(skeleton);
  spSkeletonData_dispose(data);
}

// Unknown keys under a path constraint are skipped without creating a timeline; only "mix" counts,
// and its frame at 3 sets the duration.
TEST_F(SkeletonJsonTest, PathTimelinesWithOtherNamesAreNotCounted) {
  std::string json =
      "{\"bones\":[{\"name\":\"root\"},{\"name\":\"b\",\"parent\":\"root\"}],"
      "\"slots\":[{\"name\":\"s\",\"bone\":\"root\"}],"
      "\"path\":[{\"name\":\"p\",\"bones\":[\"b\"],\"target\":\"s\"}],"
      "\"animations\":{\"a\":{\"paths\":{\"p\":{\"wobble\":[{\"time\":0}],\"mix\":[{\"time\":3}]}}}}}";
  spSkeletonData* data = ReadSkeleton(atlas_, json);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->animations[0]->timelinesCount, 1);
  EXPECT_EQ(data->animations[0]->timelines[0]->type, SP_TIMELINE_PATHCONSTRAINTMIX);
  EXPECT_EQ(data->animations[0]->duration, 3);
  spSkeleton* skeleton = spSkeleton_create(data);
  // Events output and count are null here; with no event timeline nothing is written to them.
  spAnimation_apply(data->animations[0], skeleton, 0, 1, 1, nullptr, nullptr, 1, SP_MIX_BLEND_SETUP,
                    SP_MIX_DIRECTION_IN);
  spSkeleton_dispose(skeleton);
  spSkeletonData_dispose(data);
}

// File input: the fixture file reads, while an empty file and a missing file both return null with
// the same message naming the path.
TEST_F(SkeletonJsonTest, ReadsFromFilesAndReportsUnreadableOnes) {
  TempDirectory dir;
  dir.WriteFile("hero.json", fixture_);
  dir.WriteFile("empty.json", "");
  // One reader serves every read below, so its error field reflects the latest call.
  spSkeletonJson* reader = spSkeletonJson_create(atlas_);
  spSkeletonData* data = spSkeletonJson_readSkeletonDataFile(reader, (dir / "hero.json").c_str());
  ASSERT_NE(data, nullptr);
  spSkeletonData_dispose(data);
  EXPECT_EQ(spSkeletonJson_readSkeletonDataFile(reader, (dir / "empty.json").c_str()), nullptr);
  // An empty file is reported like a missing one, with "Unable to read skeleton file: " followed
  // by the path.
  EXPECT_EQ(std::string(reader->error), "Unable to read skeleton file: " + (dir / "empty.json"));
  EXPECT_EQ(spSkeletonJson_readSkeletonDataFile(reader, (dir / "none.json").c_str()), nullptr);
  EXPECT_EQ(std::string(reader->error), "Unable to read skeleton file: " + (dir / "none.json"));
  // A later read clears the error.
  data = spSkeletonJson_readSkeletonData(reader, fixture_.c_str());
  // A successful read resets error to null rather than keeping the previous message.
  EXPECT_EQ(reader->error, nullptr);
  spSkeletonData_dispose(data);
  spSkeletonJson_dispose(reader);
}
