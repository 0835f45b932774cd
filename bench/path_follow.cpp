// The path follower at scale: 10,000 instances follow one closed smooth path (restarting at its end, each
// from its own start position and speed), and every step each moves on by CInstance::Adapt_Path, which finds
// its segments (the speed factor, then x and y) by walking the internal points from the first. Two paths: 10 and 1,000 internal points. The
// peer road advances the same instances the same way but finds the segment by binary search over the same
// internal points (same positions: checked before measuring). The program prints the mean step time of each
// road for both paths and the ratio follower / peer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ratio_reporter.h"

#include "code/error.h"
#include "core/memory_manager.h"
#include "gameplay/path.h"
#include "runner/instance/instance.h"

namespace {

constexpr int kInstances = 10000;
constexpr float kRadius = 1000.0f;

enum class Road { kFollower, kPeer };

// A closed smooth path of `pieces` control points on a circle at precision 2: pieces x 3 + 1 internal points.
CPath* Circle(int pieces) {
  auto* path = new CPath();
  path->SetKind(1);
  path->SetPrecision(2);
  for (int i = 0; i < pieces; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(pieces);
    path->AddPoint(kRadius * std::cos(a), kRadius * std::sin(a), 50.0f + 50.0f * static_cast<float>(i % 2));
  }
  return path;
}

// GetPosition with the segment found by binary search: the last segment start whose distance is at most
// t x length (the follower's walk stops at the same one).
void PositionBySearch(const CPath& path, float t, float* x, float* y, float* speed) {
  const CPathInternalPoint* p = path.GetInternalPoints();
  const int count = path.GetInternalCount();
  const float length = path.GetPathLength();
  if (!(t > 0.0f)) {
    *x = p[0].x, *y = p[0].y, *speed = p[0].speed;
    return;
  }
  if (t >= 1.0f) {
    *x = p[count - 1].x, *y = p[count - 1].y, *speed = p[count - 1].speed;
    return;
  }
  const float a = t * length;
  const CPathInternalPoint* found = std::upper_bound(
      p + 1, p + count - 1, a, [](float v, const CPathInternalPoint& q) { return v < q.distance; });
  const int i = static_cast<int>(found - (p + 1));
  const float s = p[i + 1].distance - p[i].distance;
  if (s == 0.0f) {
    *x = p[i].x, *y = p[i].y, *speed = p[i].speed;
    return;
  }
  const float f = (a - p[i].distance) * (1.0f / s);
  *x = p[i].x + (p[i + 1].x - p[i].x) * f;
  *y = p[i].y + (p[i + 1].y - p[i].y) * f;
  *speed = p[i].speed + (p[i + 1].speed - p[i].speed) * f;
}

class Followers {
 public:
  explicit Followers(int pieces) {
    MemoryManager::Init();
    INITIALIZE_Code_Error();
    Path_FreeAll();
    Path_Insert(0, Circle(pieces));
    path_ = Path_Data(0);
    for (int i = 0; i < kInstances; ++i) {
      auto inst = std::make_unique<CInstance>(0.0f, 0.0f, 100001 + i, -1, false);
      inst->Assign_Path(0, 1.0f + static_cast<float>(i % 7), 1.0f, 0.0f, true, 1);
      inst->PathAndTimeline()->i_pathposition = static_cast<float>(i) / kInstances;
      instances_.push_back(std::move(inst));
    }
  }
  ~Followers() {
    instances_.clear();
    Path_FreeAll();
  }
  int InternalCount() const { return path_->GetInternalCount(); }

  // Both searches give the same positions along the whole path.
  bool SamePositions() const {
    for (int k = 0; k <= 4000; ++k) {
      const float t = static_cast<float>(k) / 4000.0f;
      float x, y, s, bx, by, bs;
      path_->GetPosition(t, &x, &y, &s);
      PositionBySearch(*path_, t, &bx, &by, &bs);
      if (x != bx || y != by || s != bs) return false;
    }
    return true;
  }

  void Step(Road road) {
    if (road == Road::kFollower) {
      for (auto& inst : instances_) inst->Adapt_Path();
      return;
    }
    const float length = path_->GetPathLength();
    const float x0 = path_->XPosition(0.0f), y0 = path_->YPosition(0.0f);
    for (auto& inst : instances_) {
      CPathAndTimeline* r = inst->m_pPathAndTimeline;
      float px, py, factor;
      PositionBySearch(*path_, r->i_pathposition, &px, &py, &factor);
      float p = r->i_pathposition + r->i_pathspeed * factor / (100.0f * r->i_pathscale) / length;
      if (p >= 1.0f) p = 0.0f;
      r->i_pathposition = p;
      // The follower samples x and y separately: two searches here too, so only the search differs.
      float unused, unusedFactor;
      PositionBySearch(*path_, p, &px, &unused, &unusedFactor);
      PositionBySearch(*path_, p, &unused, &py, &unusedFactor);
      const float a = r->i_pathorientation * 0.017453292f;
      const float c = std::cos(a), s = std::sin(a);
      const float dx = px - x0, dy = py - y0;
      inst->SetPosition(r->i_pathxstart + (c * dx + s * dy) * r->i_pathscale,
                        r->i_pathystart + (c * dy - s * dx) * r->i_pathscale);
    }
  }

 private:
  CPath* path_ = nullptr;
  std::vector<std::unique_ptr<CInstance>> instances_;
};

void RunFollow(benchmark::State& state, Road road) {
  const int internal = static_cast<int>(state.range(0));
  Followers followers((internal - 1) / 3);
  if (followers.InternalCount() != internal) {
    state.SkipWithError("the path does not have the internal points asked for");
    return;
  }
  if (!followers.SamePositions()) {
    state.SkipWithError("the binary search finds other positions than the follower");
    return;
  }
  for (auto _ : state) followers.Step(road);
  state.counters["instances"] = kInstances;
}

void BM_PathFollower(benchmark::State& state) { RunFollow(state, Road::kFollower); }
void BM_PathBinarySearch(benchmark::State& state) { RunFollow(state, Road::kPeer); }
BENCHMARK(BM_PathFollower)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathBinarySearch)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunRoadComparison(argc, argv, {"path following, internal points", "BM_PathFollower", "Adapt_Path",
                                        "BM_PathBinarySearch", "binary-search peer", {10, 1000}});
}
