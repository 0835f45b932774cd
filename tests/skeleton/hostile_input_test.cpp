// Reads deterministic mutations of the fixture skeleton and atlas and drives whatever reads through every
// stage that consumes the data: posing, every attachment's world vertices, each animation at several times
// and blends, an animation state crossfading on two tracks, bounds and clipping. Under the sanitizers this
// shows that nothing the readers accept leads to an out-of-bounds access or undefined behaviour.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "skeleton/animation_state.h"
#include "skeleton/extension.h"
#include "skeleton/atlas.h"
#include "skeleton/mesh_attachment.h"
#include "skeleton/region_attachment.h"
#include "skeleton/simple_attachments.h"
#include "skeleton/skeleton.h"
#include "skeleton/skeleton_bounds.h"
#include "skeleton/skeleton_clipping.h"
#include "drive_skeleton.h"
#include "skeleton_test_support.h"

namespace {

using HostileInputTest = SkeletonTest;

// Replaces a few bytes with characters that matter to the formats (digits, signs, brackets, quotes), or a
// whole number with another (negative, huge, fractional), which keeps the text well formed.
std::string Mutate(const std::string& text, std::mt19937& random) {
  // Characters that carry meaning in the JSON and atlas formats; `sizeof kAlphabet - 1` leaves out
  // the terminating NUL, so a NUL byte is never written into the text.
  static const char kAlphabet[] = "0123456789-+.eE,:[]{}\"\\ \n";
  // Edge values that stay well-formed numbers: negatives, zero, values past 16 and 32 bits, floats
  // that overflow, a fraction and negative zero.
  static const char* const kNumbers[] = {"-1", "0", "1", "2", "3", "7", "99", "65536", "-65537", "1e9", "-1e30",
                                         "0.5", "2147483648", "1e40", "-0"};
  std::string mutated = text;
  // Each call makes from 1 to 4 edits, and each edit works on the text as the earlier edits left
  // it.
  int edits = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < edits; ++i) {
    size_t at = random() % mutated.size();
    switch (random() % 4) {
      case 0:
        mutated[at] = kAlphabet[random() % (sizeof kAlphabet - 1)];
        break;
      case 1:
        // `std::string::erase` clamps the count, so removing 1 to 8 characters near the end stops
        // at the end of the text.
        mutated.erase(at, 1 + random() % 8);
        break;
      case 2:
        mutated.insert(at, 1, kAlphabet[random() % (sizeof kAlphabet - 1)]);
        break;
      default: {
        // The number edit finds the first digit at or after `at`. When there is none, the `break`
        // leaves the switch and this edit changes nothing.
        size_t digit = mutated.find_first_of("0123456789", at);
        if (digit == std::string::npos) break;
        // The run widens backwards over digits, dots and minus signs, and forwards over digits,
        // dots and exponent letters. In "1e-5" the forward scan stops at '-', so only "1e" is
        // replaced: with "7" the text becomes "7-5".
        size_t begin = digit, end = digit;
        while (begin > 0 && std::string("0123456789.-").find(mutated[begin - 1]) != std::string::npos) --begin;
        while (end < mutated.size() && std::string("0123456789.eE").find(mutated[end]) != std::string::npos) ++end;
        // Dividing the two sizeofs counts the 15 entries, so any one of them can be chosen.
        mutated.replace(begin, end - begin, kNumbers[random() % (sizeof kNumbers / sizeof kNumbers[0])]);
        break;
      }
    }
  }
  return mutated;
}

}  // namespace

TEST_F(HostileInputTest, MutatedSkeletonsReadOrFailAndWhatReadsPosesSafely) {
  // One atlas backs all 3000 reads. It is disposed only after every skeleton data read from it has
  // been disposed.
  spAtlas* atlas = ReadFixtureAtlas();
  ASSERT_NE(atlas, nullptr);
  const std::string fixture = FixtureText("hero.json");
  // The fixed seed gives the same 3000 mutations on every run, so a sanitizer report can be
  // reproduced.
  std::mt19937 random(1234);
  int read = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string text = Mutate(fixture, random);
    std::string error;
    // A read may fail. The test then requires a non-empty error message and skips driving that
    // text.
    spSkeletonData* data = ReadSkeleton(atlas, text, &error);
    if (!data) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    ++read;
    DriveSkeleton(data);
    // Each data is disposed in the same iteration, so no two reads are alive at once.
    spSkeletonData_dispose(data);
  }
  EXPECT_GT(read, 0);  // some mutations land in values and still read
  spAtlas_dispose(atlas);
}

TEST_F(HostileInputTest, MutatedAtlasesReadOrFailCleanly) {
  const std::string fixture = FixtureText("hero.atlas");
  // The recording provider logs each texture create and dispose call that the atlas reader makes.
  RecordingTextureProvider::Install(256, 256);
  std::mt19937 random(99);
  for (int i = 0; i < 3000; ++i) {
    std::string text = Mutate(fixture, random);
    // The text sits in a heap buffer with nothing after its last byte, so a read past the given
    // length shows up under the sanitizers.
    std::vector<char> bytes(text.begin(), text.end());  // exactly sized, no terminator
    // Only a successfully created atlas is disposed; a failed create must already have released
    // whatever it made.
    spAtlas* atlas = spAtlas_create(bytes.data(), static_cast<int>(bytes.size()), "dir", nullptr);
    if (atlas) spAtlas_dispose(atlas);
  }
  int created = 0, disposed = 0;
  for (const auto& call : RecordingTextureProvider::calls) (call.create ? created : disposed)++;
  // Equal counts mean that every texture created during the reads was disposed again, including
  // those from atlases whose read failed.
  EXPECT_EQ(created, disposed);
}

TEST_F(HostileInputTest, RandomClipPolygonsAndTrianglesStayInBounds) {
  // The 13 entries match the `% 13` below. They include infinities and NaN.
  static const float kValues[] = {0, 1, -1, 10, -10, 0.5f, 1e30f, -1e30f, INFINITY, -INFINITY, NAN, 3, 7};
  std::mt19937 random(5);
  // Two draws in three give an integer from -20 to 20; the third gives one of the special values.
  auto value = [&] { return random() % 3 ? static_cast<float>(random() % 41) - 20 : kValues[random() % 13]; };
  DataBuilder builder;
  builder.Bone("root");
  builder.Slot("s", "root");
  spSkeleton* skeleton = spSkeleton_create(builder.data());
  spSkeleton_updateWorldTransform(skeleton);
  spSkeletonClipping* clipping = spSkeletonClipping_create();
  spTriangulator* triangulator = spTriangulator_create();
  for (int iteration = 0; iteration < 2000; ++iteration) {
    // From 0 to 11 points, so empty and degenerate clip polygons of one or two points are tried
    // too.
    int points = static_cast<int>(random() % 12);
    spClippingAttachment* clip = spClippingAttachment_create("clip");
    clip->super.verticesCount = clip->super.worldVerticesLength = points * 2;
    // The allocation has one extra float, so a polygon with zero points still gets a non-empty
    // buffer.
    clip->super.vertices = static_cast<float*>(_spMalloc(sizeof(float) * (points * 2 + 1), __FILE__, __LINE__));
    for (int i = 0; i < points * 2; ++i) clip->super.vertices[i] = value();
    spSkeletonClipping_clipStart(clipping, skeleton->slots[0], clip);

    int vertexCount = 1 + static_cast<int>(random() % 8);
    std::vector<float> vertices(vertexCount * 2), uvs(vertexCount * 2);
    for (float& v : vertices) v = value();
    for (float& v : uvs) v = value();
    // From 0 to 5 triangles. Their indices go up to `vertexCount + 1`, so some of them name
    // vertices that do not exist.
    std::vector<uint16_t> triangles(3 * (random() % 6));
    for (uint16_t& t : triangles) t = static_cast<uint16_t>(random() % (vertexCount + 2));
    spSkeletonClipping_clipTriangles(clipping, vertices.data(), static_cast<int>(vertices.size()), triangles.data(),
                                     static_cast<int>(triangles.size()), uvs.data(), 2);
    // Clipped vertices are stored as x, y pairs. Each clipped index times two must therefore fall
    // inside `clippedVertices`.
    for (int i = 0; i < clipping->clippedTriangles->size; ++i)
      ASSERT_LT(clipping->clippedTriangles->items[i] * 2, clipping->clippedVertices->size);
    // Each `clipStart` is paired with `clipEnd2` before the next clip attachment is used.
    spSkeletonClipping_clipEnd2(clipping);

    // The triangulator on the raw points and arbitrary triangle lists.
    spFloatArray* polygon = spFloatArray_create(0);
    spFloatArray_addAllValues(polygon, vertices.data(), 0, static_cast<int>(vertices.size()));
    // The triangulator's own output is decomposed first, then the random index list below, which
    // can hold out-of-range indices.
    spTriangulator_decompose(triangulator, polygon, spTriangulator_triangulate(triangulator, polygon));
    spShortArray* arbitrary = spShortArray_create(0);
    for (uint16_t t : triangles) spShortArray_add(arbitrary, static_cast<int16_t>(t));
    spTriangulator_decompose(triangulator, polygon, arbitrary);
    spShortArray_dispose(arbitrary);
    spFloatArray_dispose(polygon);
    // The clip is disposed through its base attachment pointer.
    spAttachment_dispose(&clip->super.super);
  }
  spTriangulator_dispose(triangulator);
  spSkeletonClipping_dispose(clipping);
  spSkeleton_dispose(skeleton);
}
