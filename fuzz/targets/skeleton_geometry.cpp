// Geometry on arbitrary numbers: a clip polygon (any points, NaN and infinities included) clips a triangle
// list whose indices may name missing vertices; the triangulator and convex decomposition run on the raw
// points and on the given triangles; a polygon made of the points answers point and segment tests.
#include <cstring>
#include <vector>

#include "fuzz_target.h"
#include "skeleton/arrays.h"
#include "skeleton/attachment.h"
#include "skeleton/extension.h"
#include "skeleton/skeleton.h"
#include "skeleton/skeleton_bounds.h"
#include "skeleton/skeleton_clipping.h"
#include "skeleton/skeleton_json.h"
#include "skeleton/simple_attachments.h"
#include "skeleton/triangulator.h"
#include "skeleton_fixture.h"

namespace {

// Reinterprets four input bytes as a float's bit pattern, so NaN, infinities and denormals reach
// the geometry code unchanged.
float Float(FuzzInput& input) {
  const uint32_t bits = input.U32();
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Reads count floats in input order; here count is at most 32, since each count is a byte taken
// modulo 16 and then doubled.
std::vector<float> Floats(FuzzInput& input, int count) {
  std::vector<float> out(static_cast<size_t>(count));
  for (float& f : out) f = Float(input);
  return out;
}

// A posed skeleton with one slot on a rotated, scaled bone, made once.
spSkeleton* OneSlotSkeleton() {
  // Built by the lambda on the first call only and then shared by every later input; the reader is
  // released once the data has been read.
  static spSkeleton* skeleton = [] {
    spSkeletonJson* reader = spSkeletonJson_create(FuzzFixtureAtlas());
    spSkeletonData* data = spSkeletonJson_readSkeletonData(
        reader, R"({"bones":[{"name":"root","rotation":30,"scaleX":2}],"slots":[{"name":"s","bone":"root"}]})");
    spSkeletonJson_dispose(reader);
    spSkeleton* made = spSkeleton_create(data);
    // The world transform is computed once, so clipping sees the bone's 30-degree rotation and x
    // scale of 2.
    spSkeleton_updateWorldTransform(made);
    return made;
  }();
  return skeleton;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  FuzzInput input(data, size);
  // clipPoints ranges over 0 to 15 and vertexCount over 1 to 16, so vertices is never empty. Each
  // triangle index takes two bytes, low byte first, so it can reach 65535 and name vertices that
  // do not exist.
  const int clipPoints = input.Byte() % 16;
  const std::vector<float> clipVertices = Floats(input, clipPoints * 2);
  const int vertexCount = 1 + input.Byte() % 16;
  std::vector<float> vertices = Floats(input, vertexCount * 2);
  std::vector<float> uvs = Floats(input, vertexCount * 2);
  std::vector<uint16_t> triangles(3 * (input.Byte() % 16));
  for (uint16_t& t : triangles) t = static_cast<uint16_t>(input.Byte() | input.Byte() << 8);
  const float x = Float(input), y = Float(input);

  spSkeleton* skeleton = OneSlotSkeleton();
  spSkeletonClipping* clipping = spSkeletonClipping_create();
  spClippingAttachment* clip = spClippingAttachment_create("clip");
  clip->super.verticesCount = clip->super.worldVerticesLength = clipPoints * 2;
  // Allocates one float more than needed, so the allocation is not of size zero when clipPoints is
  // 0; the copy is skipped in that case.
  clip->super.vertices = SP_MALLOC(float, clipPoints * 2 + 1);
  if (clipPoints > 0) std::memcpy(clip->super.vertices, clipVertices.data(), clipVertices.size() * sizeof(float));
  spSkeletonClipping_clipStart(clipping, skeleton->slots[0], clip);
  // The last argument is the stride of 2 floats, one x,y pair per vertex.
  spSkeletonClipping_clipTriangles(clipping, vertices.data(), static_cast<int>(vertices.size()), triangles.data(),
                                   static_cast<int>(triangles.size()), uvs.data(), 2);
  // Every clipped triangle names a clipped vertex.
  for (int i = 0; i < clipping->clippedTriangles->size; ++i)
    if (clipping->clippedTriangles->items[i] * 2 >= clipping->clippedVertices->size) __builtin_trap();
  spSkeletonClipping_clipEnd2(clipping);

  spTriangulator* triangulator = spTriangulator_create();
  spFloatArray* polygon = spFloatArray_create(0);
  spFloatArray_addAllValues(polygon, vertices.data(), 0, static_cast<int>(vertices.size()));
  // The triangulation's result goes straight into decompose; the second call uses the input's
  // triangles, where any index of 32768 or more turns negative as int16.
  spTriangulator_decompose(triangulator, polygon, spTriangulator_triangulate(triangulator, polygon));
  spShortArray* given = spShortArray_create(0);
  for (uint16_t t : triangles) spShortArray_add(given, static_cast<int16_t>(t));
  spTriangulator_decompose(triangulator, polygon, given);
  spShortArray_dispose(given);
  spFloatArray_dispose(polygon);
  spTriangulator_dispose(triangulator);

  // count is in floats, not points: 3 vertices give 6.
  spPolygon* shape = spPolygon_create(static_cast<int>(vertices.size()));
  std::memcpy(shape->vertices, vertices.data(), vertices.size() * sizeof(float));
  shape->count = static_cast<int>(vertices.size());
  spPolygon_containsPoint(shape, x, y);
  // The segment runs from (x, y) to (-y, x).
  spPolygon_intersectsSegment(shape, x, y, -y, x);
  spPolygon_dispose(shape);

  spAttachment_dispose(&clip->super.super);
  spSkeletonClipping_dispose(clipping);
  return 0;
}
