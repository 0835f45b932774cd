// Skeleton drawing: DrawSkeleton of a posed 50-slot skeleton (44 regions, 5 meshes of 8 vertices, one clip
// over ten slots) into the vertex batch per frame, against the runtime alone computing and clipping the same
// world vertices into a plain array (positions and uvs, no colour, no batch). The batch is closed without
// drawing after each frame, so no GL draw is timed. Headless context; prints ours / runtime-alone of the
// medians (goal below 2.0).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_batch.h"
#include "headless_renderer.h"
#include "ratio_reporter.h"
#include "runner/hooks/skeleton_instance_hooks.h"
#include "skeleton/atlas.h"
#include "skeleton/mesh_attachment.h"
#include "skeleton/region_attachment.h"
#include "skeleton/simple_attachments.h"
#include "skeleton/skeleton.h"
#include "skeleton/skeleton_clipping.h"
#include "skeleton/skeleton_instance.h"
#include "skeleton/skeleton_json.h"
#include "skeleton/slot.h"

namespace {
// kSlots sets the bone and slot count in SkeletonText and the vertex floor checked in main.
constexpr int kSlots = 50;
constexpr int kSide = 256;

// main builds these statics before running the benchmarks, and both benchmarks read them.
CSkeletonSprite* s_sprite = nullptr;
CSkeletonInstance* s_state = nullptr;
spSkeletonClipping* s_clipper = nullptr;
// s_world is scratch space for one attachment's world vertices: a region needs 8 floats and a mesh
// 16, within the 64 floats set in main. s_out receives four floats per triangle index.
std::vector<float> s_world, s_out;

// The atlas has one 64×64 page with a single 32×32 region, "r", which every region and mesh names
// as its path.
const char* kAtlas =
    "\nbench.png\nsize: 64,64\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n"
    "r\n  rotate: false\n  xy: 0, 0\n  size: 32, 32\n  orig: 32, 32\n  offset: 0, 0\n  index: -1\n";

// 50 bones on a grid, one slot each: slot 20 is a clip ending at slot 30; slots 5, 15, 25, 35, 45 are meshes.
std::string SkeletonText() {
  // Bone b<i> is a child of root on a 10-wide grid with 12 units between bones. For example, i =
  // 23 gives x −24, y −6 and rotation 161.
  std::string bones = "{ \"name\": \"root\" }", slots, skin;
  for (int i = 0; i < kSlots; ++i) {
    const std::string n = std::to_string(i);
    bones +=
        ", { \"name\": \"b" + n + "\", \"parent\": \"root\", \"x\": " + std::to_string(i % 10 * 12 - 60) +
        ", \"y\": " + std::to_string(i / 10 * 12 - 30) + ", \"rotation\": " + std::to_string(i * 7) + " }";
    // A separator goes only before entries after the first, so each JSON list stays valid.
    if (i > 0) slots += ", ";
    slots += "{ \"name\": \"s" + n + "\", \"bone\": \"b" + n + "\", \"attachment\": \"a" + n + "\" }";
    if (i > 0) skin += ", ";
    std::string body;
    // Slot 20 gets a clip, slots 5, 15, 25, 35 and 45 get 8-vertex meshes, and the other 44 get
    // 24×24 regions.
    if (i == 20)
      body =
          "\"type\": \"clipping\", \"end\": \"s30\", \"vertexCount\": 5, "
          "\"vertices\": [ -40, -40, 40, -40, 50, 10, 0, 50, -50, 10 ]";
    else if (i % 10 == 5)
      body =
          "\"type\": \"mesh\", \"path\": \"r\", \"uvs\": [ 0, 0, 0.5, 0, 1, 0, 1, 0.5, 1, 1, 0.5, 1, 0, 1, "
          "0, 0.5 ], "
          "\"triangles\": [ 0, 1, 7, 1, 2, 3, 3, 4, 5, 5, 6, 7, 1, 3, 7, 3, 5, 7 ], "
          "\"vertices\": [ -10, -10, 0, -12, 10, -10, 12, 0, 10, 10, 0, 12, -10, 10, -12, 0 ], "
          "\"hull\": 8, \"width\": 32, \"height\": 32";
    else
      body = "\"path\": \"r\", \"width\": 24, \"height\": 24";
    skin += "\"s" + n + "\": { \"a" + n + "\": { " + body + " } }";
  }
  return "{ \"skeleton\": { \"hash\": \"bench\", \"spine\": \"3.7.00\" }, \"bones\": [ " + bones +
         " ], \"slots\": [ " + slots + " ], \"skins\": { \"default\": { " + skin + " } } }";
}

// Each frame's batch is reset after DrawSkeleton, so no draw is timed and the batch never fills
// across frames.
void Ours(benchmark::State& state) {
  for (auto _ : state) {
    s_sprite->DrawSkeleton(s_state->m_pSkeleton, 0xFFFFFF, 1.0f);
    benchmark::DoNotOptimize(SrcVerts);
    Graphics::ResetVBuffers();
  }
}
BENCHMARK(Ours)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The runtime alone: world vertices, clipping and one (x, y, u, v) per triangle index.
void RuntimeAlone(benchmark::State& state) {
  // The two triangles of a region's four corners.
  static const uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};
  spSkeleton* skeleton = s_state->m_pSkeleton;
  for (auto _ : state) {
    float* out = s_out.data();
    for (int i = 0; i < skeleton->slotsCount; ++i) {
      spSlot* slot = skeleton->drawOrder[i];
      spAttachment* a = slot->attachment;
      if (a == nullptr) continue;
      float* v = s_world.data();
      const float* uvs = nullptr;
      const uint16_t* tris = nullptr;
      int length = 0, count = 0;
      // A clip slot starts clipping and writes no vertices. Its continue also skips clipEnd for
      // that slot.
      if (a->type == SP_ATTACHMENT_CLIPPING) {
        spSkeletonClipping_clipStart(s_clipper, slot, reinterpret_cast<spClippingAttachment*>(a));
        continue;
      }
      if (a->type == SP_ATTACHMENT_REGION) {
        auto* r = reinterpret_cast<spRegionAttachment*>(a);
        spRegionAttachment_computeWorldVertices(r, slot->bone, v, 0, 2);
        // A region gives four corners, 8 floats, drawn as the two triangles of kQuad.
        length = 8, uvs = r->uvs, tris = kQuad, count = 6;
      } else if (a->type == SP_ATTACHMENT_MESH) {
        auto* m = reinterpret_cast<spMeshAttachment*>(a);
        length = m->super.worldVerticesLength;
        spVertexAttachment_computeWorldVertices(&m->super, slot, 0, length, v, 0, 2);
        uvs = m->uvs, tris = m->triangles, count = m->trianglesCount;
      }
      // While clipping, the clipper's output replaces the vertices, uvs, triangles and count read
      // below.
      if (spSkeletonClipping_isClipping(s_clipper)) {
        spSkeletonClipping_clipTriangles(s_clipper, v, length, const_cast<uint16_t*>(tris), count,
                                         const_cast<float*>(uvs), 2);
        v = s_clipper->clippedVertices->items;
        uvs = s_clipper->clippedUVs->items;
        tris = s_clipper->clippedTriangles->items;
        count = s_clipper->clippedTriangles->size;
      }
      // Each triangle index k writes four floats. For example, index 3 gives at = 6 and reads
      // v[6], v[7], uvs[6] and uvs[7].
      for (int k = 0; k < count; ++k) {
        const int at = tris[k] * 2;
        *out++ = v[at];
        *out++ = v[at + 1];
        *out++ = uvs[at];
        *out++ = uvs[at + 1];
      }
      // The clip ends when this slot is the clip's end slot, which is s30 here.
      spSkeletonClipping_clipEnd(s_clipper, slot);
    }
    // This closes any clip still open after the last slot, so the next frame starts unclipped.
    spSkeletonClipping_clipEnd2(s_clipper);
    benchmark::DoNotOptimize(s_out.data());
  }
}
BENCHMARK(RuntimeAlone)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

int main(int argc, char** argv) {
  MemoryManager::Init();
  if (!OpenHeadlessRenderer(kSide)) return 1;
  INITIALIZE_Skeleton_Instances();  // the renderer operations, y down
  // The 4×4 texture is all white, so the drawn colour comes only from the vertices.
  const uint32_t white[16] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                              0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                              0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  const int texture = GR_Texture_Create_And_Fill(4, 4, white, sizeof(white));
  s_sprite = new CSkeletonSprite();
  const std::string atlas = kAtlas;
  s_sprite->m_pAtlas = spAtlas_create(atlas.data(), static_cast<int>(atlas.size()), "", nullptr);
  // The atlas's one page draws with the texture just made.
  s_sprite->m_pAtlas->pages->rendererObject = texture;
  s_sprite->m_pSkeletonJson = spSkeletonJson_create(s_sprite->m_pAtlas);
  const std::string json = SkeletonText();
  s_sprite->m_pSkeletonData = spSkeletonJson_readSkeletonData(s_sprite->m_pSkeletonJson, json.c_str());
  // If parsing fails, the reader's error is printed and the program exits with 1 before any
  // benchmark runs.
  if (s_sprite->m_pSkeletonData == nullptr) {
    fprintf(stderr, "bench skeleton: %s\n", s_sprite->m_pSkeletonJson->error);
    return 1;
  }
  s_state = new CSkeletonInstance(s_sprite);
  // This places the skeleton at (128, 128), the centre of the 256-side target.
  s_state->SetAnimationTransform(0, 128, 128, 1, 1, 0, nullptr, nullptr);
  s_clipper = spSkeletonClipping_create();
  s_world.resize(64);
  // 1 << 16 floats hold 16,384 (x, y, u, v) entries. An unclipped frame writes (44 × 6 + 5 × 18) ×
  // 4 = 1,416 floats.
  s_out.resize(1 << 16);
  // A first frame grows the batch array and the scratch buffer (drawing what it held each time it grew).
  s_sprite->DrawSkeleton(s_state->m_pSkeleton, 0xFFFFFF, 1.0f);
  Graphics::ResetVBuffers();
  // The second frame runs after the first has grown the buffers, so its count is one whole frame.
  s_sprite->DrawSkeleton(s_state->m_pSkeleton, 0xFFFFFF, 1.0f);
  const int vertices = g_CurrentVertexCount;
  Graphics::ResetVBuffers();
  printf("one frame: %d vertices\n", vertices);
  // The floor is (50 − 5) × 6 = 270 vertices.
  if (vertices < (kSlots - 5) * 6) {
    fprintf(stderr, "the skeleton drew too few vertices\n");
    return 1;
  }

  // Only the medians are reported, because of Repetitions(5) with aggregates only, so the names
  // end in repeats:5_median.
  const int status = RunAndPrintRatio(argc, argv, "skeleton draw/runtime alone: %.2f (goal < 2.0)\n",
                                      "Ours/repeats:5_median", "RuntimeAlone/repeats:5_median");
  // Cleanup runs after the benchmarks, and their status becomes the exit code.
  spSkeletonClipping_dispose(s_clipper);
  delete s_state;
  delete s_sprite;
  CloseHeadlessRenderer();
  return status;
}
