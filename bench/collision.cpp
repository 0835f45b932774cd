// The collision pass with N moving instances of two object types that collide with each other: tree mode,
// pair-list mode and a brute-force all-pairs pass, run side by side for N = 100, 1,000 and 5,000; and rect
// searches of the collision tree against a linear scan of the boxes. The program prints the ratios at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "ratio_reporter.h"
#include "resource/game_options.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/collision.h"
#include "runner/collision_pass.h"
#include "runner/event.h"
#include "runner/instance.h"
#include "runner/object_lists.h"
#include "runner/object_type.h"

namespace {

// Two object types (0 and 1) of a 16 x 16 sprite with Collision events for each other, and N instances
// spread over a square room of constant density (about one instance per 48 x 48 pixels).
struct World {
  explicit World(int n, bool treeMode) : rng(7) {
    MemoryManager::Init();
    option_use_fast_collision = false;  // the pair list is built with the switch off, then the mode is set
    MemoryManager_SetLength(&g_SpriteItems.items, sizeof(CSprite*), MX_TAG);
    MemoryManager_SetLength(&g_SpriteNames, sizeof(char*), MX_TAG);
    auto* sprite = new CSprite();
    sprite->m_numb = 1;
    sprite->m_width = sprite->m_height = 16;
    sprite->m_xOrigin = sprite->m_yOrigin = 8;
    sprite->m_bboxRight = sprite->m_bboxBottom = 15;
    g_SpriteItems.items[0] = sprite;
    g_SpriteNames[0] = QJStrDup("spr");
    g_SpriteItems.count = g_NumberOfSprites = 1;
    for (int i = 0; i < 2; ++i) {
      auto* object = new CObjectTW(i, "obj");
      object->m_spriteindex = 0;
      auto* e = new CEvent();
      e->m_OwnerObjectID = i;
      object->SetEvent(EVENT_COLLISION, 1 - i, e);
      Object_Insert(object);
    }
    CreateColPairs();
    option_use_fast_collision = treeMode;
    Run_Room = &room;
    side = 48.0f * std::sqrt(static_cast<float>(n));
    for (int i = 0; i < n; ++i) {
      auto* inst = new CInstance(Coordinate(), Coordinate(), 100001 + i, i % 2, true);
      room.m_Active.Append(inst);
      CollisionInsert(inst);
      instances.push_back(inst);
    }
  }
  ~World() {
    for (CInstance* inst : instances) delete inst;
    CleanCollisions();
    delete g_tree;
    g_tree = nullptr;
    FreeCollisionPairs();
    FINALIZE_Object_Lists();
    FINALIZE_Object_Main();
    Sprite_Init();
    Run_Room = nullptr;
    option_use_fast_collision = false;
  }
  float Coordinate() { return std::uniform_real_distribution<float>(0.0f, side)(rng); }
  // Every instance takes a small step, wrapping at the room's edges.
  void Move() {
    std::uniform_real_distribution<float> step(-3.0f, 3.0f);
    for (CInstance* inst : instances) {
      float x = inst->i_x + step(rng), y = inst->i_y + step(rng);
      if (x < 0) x += side;
      if (x >= side) x -= side;
      if (y < 0) y += side;
      if (y >= side) y -= side;
      inst->i_xprevious = inst->i_x;
      inst->i_yprevious = inst->i_y;
      inst->SetPosition(x, y);
    }
  }

  std::mt19937 rng;
  float side = 0;
  CRoom room;
  std::vector<CInstance*> instances;
};

void BM_PassTreeMode(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)), true);
  for (auto _ : state) {
    world.Move();
    HandleCollision();
  }
}
void BM_PassPairListMode(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)), false);
  for (auto _ : state) {
    world.Move();
    HandleCollision();
  }
}
// Every unordered pair of instances of the two types tested, no structure at all.
void BM_PassBruteForce(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)), false);
  for (auto _ : state) {
    world.Move();
    int hits = 0;
    for (size_t i = 0; i < world.instances.size(); ++i)
      for (size_t j = i + 1; j < world.instances.size(); ++j)
        if (world.instances[i]->i_objectindex != world.instances[j]->i_objectindex &&
            world.instances[i]->Collision_Instance(world.instances[j], true))
          ++hits;
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_PassTreeMode)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassPairListMode)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassBruteForce)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

bool Count(CInstance*, void* user) {
  ++*static_cast<int*>(user);
  return true;
}

// 100 searches with 64 x 64 rects at random places over N still instances, each search given to `count`.
template <typename Count>
void RectSearches(benchmark::State& state, Count count) {
  World world(static_cast<int>(state.range(0)), true);
  UpdateTree();
  for (auto _ : state) {
    int found = 0;
    for (int q = 0; q < 100; ++q) {
      const int x = static_cast<int>(world.Coordinate()), y = static_cast<int>(world.Coordinate());
      found += count(world, x, y);
    }
    benchmark::DoNotOptimize(found);
  }
}
void BM_RectSearchTree(benchmark::State& state) {
  RectSearches(state, [](World&, int x, int y) {
    int found = 0;
    const int min[2] = {x, y}, max[2] = {x + 64, y + 64};
    g_tree->Search(min, max, Count, &found);
    return found;
  });
}
// The same searches as a scan over every instance's box.
void BM_RectSearchLinear(benchmark::State& state) {
  RectSearches(state, [](World& world, int x, int y) {
    int found = 0;
    for (CInstance* inst : world.instances) {
      const InstanceBBox& b = inst->i_bbox;
      if (b.left <= x + 64 && x <= b.right && b.top <= y + 64 && y <= b.bottom) ++found;
    }
    return found;
  });
}
BENCHMARK(BM_RectSearchTree)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RectSearchLinear)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%8s %22s %22s %24s\n", "N", "pair-list / tree", "brute force / tree", "linear scan / tree search");
  for (const char* n : {"100", "1000", "5000"}) {
    const std::string suffix = std::string("/") + n;
    std::printf("%8s %22.2f %22.2f %24.2f\n", n, reporter.Ratio("BM_PassPairListMode" + suffix, "BM_PassTreeMode" + suffix),
                reporter.Ratio("BM_PassBruteForce" + suffix, "BM_PassTreeMode" + suffix),
                reporter.Ratio("BM_RectSearchLinear" + suffix, "BM_RectSearchTree" + suffix));
  }
  benchmark::Shutdown();
  return 0;
}
