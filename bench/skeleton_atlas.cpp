// Reading a generated atlas (4 pages, 2,000 regions) and the world vertices of a weighted 200-vertex mesh
// over 20 bones, the cost every draw and bounds update pays per attachment.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "keep_value.h"

#include "skeleton/atlas.h"
#include "skeleton/extension.h"
#include "skeleton/mesh_attachment.h"
#include "skeleton/skeleton.h"

namespace {

// Region r sits at x = r % 40 × 50 and y = r / 40 × 40. For example, r = 41 gives (50, 40), and r
// = 499 gives (950, 480), inside the 2048 page. Odd regions are rotated.
std::string GenerateAtlas(int pages, int regionsPerPage) {
  std::string text;
  // snprintf cuts any line longer than 256 bytes, so each formatted page or region line must fit.
  char line[256];
  for (int p = 0; p < pages; ++p) {
    snprintf(line, sizeof line, "\npage%d.png\nsize: 2048, 2048\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n",
             p);
    text += line;
    for (int r = 0; r < regionsPerPage; ++r) {
      snprintf(line, sizeof line,
               "region%d_%d\n  rotate: %s\n  xy: %d, %d\n  size: 48, 38\n  orig: 50, 40\n  offset: 1, 1\n  index: -1\n",
               p, r, r % 2 ? "true" : "false", r % 40 * 50, r / 40 * 40);
      text += line;
    }
  }
  return text;
}

void BM_ReadAtlas(benchmark::State& state) {
  // 4 pages of 500 regions make the 2,000 regions. The text is generated once, outside the timing.
  std::string text = GenerateAtlas(4, 500);
  for (auto _ : state) {
    spAtlas* atlas = spAtlas_create(text.data(), static_cast<int>(text.size()), "dir", nullptr);
    KeepValue(atlas);
    spAtlas_dispose(atlas);
  }
  // Bytes processed is iterations × text size, so the report shows parsing throughput.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadAtlas);

void BM_WeightedMeshWorldVertices(benchmark::State& state) {
  // Each vertex has 4 bone influences across a 20-bone chain.
  const int kBones = 20, kVertices = 200, kInfluences = 4;
  spSkeletonData* data = spSkeletonData_create();
  data->bonesCount = kBones;
  data->bones = SP_CALLOC(spBoneData*, kBones);
  for (int i = 0; i < kBones; ++i) {
    char name[16];
    snprintf(name, sizeof name, "b%d", i);
    // Each bone's parent is the previous one, which makes a chain of 20 bones, each at x 10 and
    // rotation 5.
    data->bones[i] = spBoneData_create(i, name, i ? data->bones[i - 1] : nullptr);
    data->bones[i]->x = 10;
    data->bones[i]->rotation = 5;
  }
  data->slotsCount = 1;
  data->slots = SP_CALLOC(spSlotData*, 1);
  data->slots[0] = spSlotData_create(0, "s", data->bones[0]);
  spSkeleton* skeleton = spSkeleton_create(data);
  // World transforms are computed once here, so the loop times only the world vertices.
  spSkeleton_updateWorldTransform(skeleton);

  spMeshAttachment* mesh = spMeshAttachment_create("mesh");
  // The bones layout is, per vertex, a count followed by that many bone indices: 200 × (4 + 1) =
  // 1,000 ints.
  mesh->super.bonesCount = kVertices * (kInfluences + 1);
  mesh->super.bones = SP_MALLOC(int, mesh->super.bonesCount);
  // Each influence holds x, y and a weight: 200 × 4 × 3 = 2,400 floats.
  mesh->super.verticesCount = kVertices * kInfluences * 3;
  mesh->super.vertices = SP_MALLOC(float, mesh->super.verticesCount);
  for (int v = 0, b = 0, f = 0; v < kVertices; ++v) {
    mesh->super.bones[b++] = kInfluences;
    for (int k = 0; k < kInfluences; ++k) {
      // For example, vertex 17 uses bones 17, 2, 7 and 12.
      mesh->super.bones[b++] = (v + k * 5) % kBones;
      mesh->super.vertices[f++] = static_cast<float>(v % 13);
      mesh->super.vertices[f++] = static_cast<float>(v % 7);
      // The four equal weights of 0.25 sum to 1.
      mesh->super.vertices[f++] = 1.0f / kInfluences;
    }
  }
  // 400 floats are 200 (x, y) pairs, the size of out.
  mesh->super.worldVerticesLength = kVertices * 2;
  std::vector<float> out(kVertices * 2);
  for (auto _ : state) {
    // The call reads from start 0 for 400 floats and writes at offset 0 with stride 2.
    spVertexAttachment_computeWorldVertices(&mesh->super, skeleton->slots[0], 0, kVertices * 2, out.data(), 0, 2);
    benchmark::DoNotOptimize(out.data());
  }
  spAttachment_dispose(&mesh->super.super);
  spSkeleton_dispose(skeleton);
  spSkeletonData_dispose(data);
}
BENCHMARK(BM_WeightedMeshWorldVertices);

}  // namespace

BENCHMARK_MAIN();
