// The view-culling workload: every step, deactivate the instances outside a 768 x 768 view and reactivate
// those inside it, with instance_deactivate_region(view, false, true) then instance_activate_region(view,
// true) called by name through the built-in function table, and the runner's list update after the step. A
// 2048 x 2048 room holds N instances of one object (sprite 32 x 32, origin 16,16) at random positions from a
// fixed seed, each moving 2 pixels per step in a random direction and wrapping around the room, so some
// cross the view's edges every step. The peer run moves them the same way and then makes one pass over the
// room's lists setting each deactivated flag by the same box test, without queue, cached arrays or walks. The
// program prints the mean step time of each road for N = 1,000 and 10,000 and the ratio built-ins / peer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "builtin_routine.h"
#include "ratio_reporter.h"

#include "code/error.h"
#include "code/function_table.h"
#include "code/qjrvalue.h"
#include "core/memory_manager.h"
#include "gameplay/gameplay_lifecycle.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/object/object_type.h"
#include "runner/run/run_state.h"
#include "runner/step/instance_change.h"
#include "runner/step/update_active_lists.h"

namespace {

constexpr float kRoomSize = 2048.0f;
constexpr float kViewLeft = 640.0f, kViewTop = 640.0f, kViewSize = 768.0f;
constexpr float kSpeed = 2.0f;

enum class Road { kBuiltins, kPeer };

RValue Real(double v) {
  RValue r{};
  r.kind = VALUE_REAL;
  r.val = v;
  return r;
}

class CullingRoom {
 public:
  explicit CullingRoom(int n) {
    MemoryManager::Init();
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    RunState_Reset();
    FINALIZE_Code_Function();
    InitGameFunctions();
    deactivateRegion = RegisteredBuiltin("instance_deactivate_region");
    activateRegion = RegisteredBuiltin("instance_activate_region");

    MemoryManager_SetLength(&g_SpriteItems.items, sizeof(CSprite*), MX_TAG);
    MemoryManager_SetLength(&g_SpriteNames, sizeof(char*), MX_TAG);
    auto* sprite = new CSprite();
    sprite->m_numb = 1;
    sprite->m_width = sprite->m_height = 32;
    sprite->m_xOrigin = sprite->m_yOrigin = 16;
    sprite->m_bboxRight = sprite->m_bboxBottom = 31;
    sprite->SetCollisionChecking(false);
    g_SpriteItems.items[0] = sprite;
    g_SpriteNames[0] = QJStrDup("spr");
    g_SpriteItems.count = g_NumberOfSprites = 1;
    auto* object = new CObjectTW(0, "thing");
    object->m_spriteindex = 0;
    Object_Insert(object);

    room_.m_width = room_.m_height = static_cast<int>(kRoomSize);
    Run_Room = &room_;
    g_ActiveListDirty = g_DeactiveListDirty = true;
    std::mt19937 rng(4242);
    std::uniform_real_distribution<float> coordinate(0.0f, kRoomSize);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    for (int i = 0; i < n; ++i) {
      const int id = 100001 + i;
      auto* inst = new CInstance(coordinate(rng), coordinate(rng), id, 0, true);
      CInstance::ms_ID2Instance.Insert(id, inst);
      room_.m_Active.Append(inst);
      const float a = angle(rng);
      velocity_.push_back({kSpeed * std::cos(a), kSpeed * std::sin(a)});
      instances_.push_back(inst);
    }
  }
  ~CullingRoom() {
    room_.m_Active = room_.m_Deactive = CInstanceList();
    InstanceQueues_Clear();
    for (CInstance* inst : instances_) delete inst;
    CInstance::ms_ID2Instance.Clear(false);
    Run_Room = nullptr;
    g_ActiveListDirty = g_DeactiveListDirty = true;
    Sprite_Init();
    FINALIZE_Object_Main();
    RunState_Reset();
    FINALIZE_Code_Function();
  }
  CullingRoom(const CullingRoom&) = delete;
  CullingRoom& operator=(const CullingRoom&) = delete;

  void Step(Road road) {
    Move();
    if (road == Road::kBuiltins) {
      RValue result = Real(0);
      RValue deactivate[6] = {Real(kViewLeft), Real(kViewTop), Real(kViewSize), Real(kViewSize), Real(0), Real(1)};
      deactivateRegion(result, nullptr, nullptr, 6, deactivate);
      RValue activate[5] = {Real(kViewLeft), Real(kViewTop), Real(kViewSize), Real(kViewSize), Real(1)};
      activateRegion(result, nullptr, nullptr, 5, activate);
      UpdateActiveLists();
    } else {
      Flip(room_.m_Active);
      Flip(room_.m_Deactive);
    }
  }
  int Live() const {
    int live = 0;
    for (const CInstance* inst : instances_) live += inst->IsActive() ? 1 : 0;
    return live;
  }
  // The instances whose box touches the view, by a test of their own.
  int InView() const {
    int in = 0;
    for (CInstance* inst : instances_) in += Outside(inst) ? 0 : 1;
    return in;
  }

  BuiltinRoutine deactivateRegion = nullptr;
  BuiltinRoutine activateRegion = nullptr;

 private:
  struct Velocity {
    float x, y;
  };
  void Move() {
    for (size_t i = 0; i < instances_.size(); ++i) {
      CInstance* inst = instances_[i];
      float x = inst->i_x + velocity_[i].x, y = inst->i_y + velocity_[i].y;
      if (x < 0) x += kRoomSize;
      if (x >= kRoomSize) x -= kRoomSize;
      if (y < 0) y += kRoomSize;
      if (y >= kRoomSize) y -= kRoomSize;
      inst->SetPosition(x, y);
    }
  }
  static bool Outside(CInstance* inst) {
    if ((inst->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY) != 0) inst->Compute_BoundingBox(true);
    const InstanceBBox& b = inst->i_bbox;
    const float right = kViewLeft + kViewSize, bottom = kViewTop + kViewSize;
    return b.bottom < kViewTop || b.top > bottom || b.right < kViewLeft || b.left > right;
  }
  static void Flip(const CInstanceList& list) {
    for (CInstance* inst = list.m_pFirst; inst != nullptr; inst = inst->m_pNext) inst->SetDeactivated(Outside(inst));
  }

  CRoom room_;
  std::vector<CInstance*> instances_;
  std::vector<Velocity> velocity_;
};

void RunCulling(benchmark::State& state, Road road) {
  const int n = static_cast<int>(state.range(0));
  CullingRoom room(n);
  if (room.deactivateRegion == nullptr || room.activateRegion == nullptr) {
    state.SkipWithError("the region built-ins are not registered");
    return;
  }
  for (auto _ : state) room.Step(road);
  // Both roads must leave exactly the instances in view live.
  if (room.Live() != room.InView()) state.SkipWithError("the live instances are not those in view");
  state.counters["instances"] = n;
  state.counters["live"] = room.Live();
}

void BM_ViewCullingBuiltins(benchmark::State& state) { RunCulling(state, Road::kBuiltins); }
void BM_ViewCullingPeer(benchmark::State& state) { RunCulling(state, Road::kPeer); }
BENCHMARK(BM_ViewCullingBuiltins)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewCullingPeer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunRoadComparison(argc, argv, {"view culling", "BM_ViewCullingBuiltins", "region built-ins",
                                        "BM_ViewCullingPeer", "one-pass peer", {1000, 10000}});
}
