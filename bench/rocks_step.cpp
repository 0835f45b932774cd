// The play-room workload: one whole game step (events, motion, collision pass, instance changes, the automatic
// room drawing with its draw-event walks through the do-nothing drawing seam) timed per iteration, headless. A
// 768 x 768 room at speed 60 holds N rocks (N = 1,000, 10,000 and 50,000) of one object (sprite 32 x 32, origin
// 16,16, rectangle mask) at random positions from a fixed seed, each moving at speed 1 in a random whole-degree
// direction; a rock's step event wraps it around the room with move_wrap(true, true, 16), called through the
// built-in function table as compiled scripts call it, and turns its image by 1 degree. A controller creates
// one laser (sprite 2 x 2, origin 1,1) at (384, 385) every 4 steps with speed 8 in direction (step x 7) mod
// 360; a laser touching a rock destroys itself (the rocks stay, so N holds) and a laser outside the room is
// destroyed. The collision tree is on, as a game with many instances runs, so a laser is tested only against
// the rocks near it. The handlers are compiled entries bound through a compiled-code descriptor, as the game's
// compiled code is.
//
// The program prints the mean step time per N, the growth from 10,000 to 50,000 rocks (linear growth is 5.0),
// and, as a peer measured in the same run, the same workload with the margin wrap written inline in C++ (the
// ratio built-in / inline). It also times the collision tree's own work for the same motion with nothing of
// the runner around it, and prints its share of our step and its growth: the least a step that keeps the
// tree's rules can cost. Then, when the peer runtime's executable is on PATH, it runs the same workload
// written for that runtime (bench/peer/rocks) for each N that ran here, and prints the peer's mean update time
// (update only, after a warm-up), the ratio our step / the peer's update and the peer's growth from 10,000 to
// 50,000, with the tree's work alone against the peer's update. Without the executable it says the peer runtime is absent; when the peer fails it says why; with
// MX_BENCH_SKIP_PEER set (the CTest smoke run) it says the peer was skipped. Either way it ends with status 0.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "room_world.h"

#include "code/code.h"
#include "code/compiled_code.h"
#include "code/error.h"
#include "code/function_table.h"
#include "code/qjrvalue.h"
#include "core/memory_manager.h"
#include "gameplay/gameplay_lifecycle.h"
#include "resource/game_options.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/collision/collision.h"
#include "runner/collision/collision_pass.h"
#include "runner/event/event.h"
#include "runner/event/event_perform.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/load/game_data.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_type.h"
#include "runner/run/run_state.h"
#include "runner/step/event_pass.h"
#include "runner/step/game_step.h"
#include "runner/step/instance_change.h"
#include "runner/step/instance_change_depth.h"
#include "runner/step/update_active_lists.h"

namespace {

enum { kRockObject = 0, kLaserObject = 1, kControllerObject = 2 };
enum { kRockSprite = 0, kLaserSprite = 1 };
enum { kCodeRockStep, kCodeControllerStep, kCodeLaserHitsRock, kCodeLaserOutside, kCodeCount };

int g_stepCount = 0;
int g_laserHits = 0;

constexpr float kWrapMargin = 16.0f;

// How the rocks wrap: through the function table, or the same margin wrap written out in C++.
enum class WrapRoad { kBuiltin, kInline };
WrapRoad g_wrapRoad = WrapRoad::kBuiltin;
int g_moveWrapIndex = -1;

// move_wrap(true, true, 16) as a compiled script calls it: by its function-table index, with argument cells.
void WrapThroughTable(CInstance* self) {
  static QJRValue horizontal = QJRValue::Real(1), vertical = QJRValue::Real(1), margin = QJRValue::Real(kWrapMargin);
  QJRValue* args[] = {&horizontal, &vertical, &margin};
  QJRValue result;
  QJZSL_CallLegacyFunction(self, self, result, 3, g_moveWrapIndex, args);
}

// The same wrap inline: past the margin on one side, the instance comes back that far beyond the other.
void WrapInline(CInstance* self) {
  const float w = static_cast<float>(Run_Room->m_width), h = static_cast<float>(Run_Room->m_height);
  if (self->i_x < -kWrapMargin) self->SetPosition(self->i_x + w + 2.0f * kWrapMargin, self->i_y);
  if (self->i_x > w + kWrapMargin) self->SetPosition(self->i_x - w - 2.0f * kWrapMargin, self->i_y);
  if (self->i_y < -kWrapMargin) self->SetPosition(self->i_x, self->i_y + h + 2.0f * kWrapMargin);
  if (self->i_y > h + kWrapMargin) self->SetPosition(self->i_x, self->i_y - h - 2.0f * kWrapMargin);
}

// The rock's step event: move_wrap(true, true, 16) and image_angle += 1.
void RockStep(CInstance* self, CInstance*) {
  if (g_wrapRoad == WrapRoad::kBuiltin) WrapThroughTable(self);
  else WrapInline(self);
  self->SetImageAngle(self->i_imageangle + 1.0f);
}
// The controller's step event: a laser every 4 steps.
void ControllerStep(CInstance*, CInstance*) {
  const int step = g_stepCount++;
  if (step % 4 != 0) return;
  CInstance* laser = Command_Create(kLaserObject, 384.0f, 385.0f);
  if (laser == nullptr) return;
  laser->SetSpeed(8.0f);
  laser->SetDirection(static_cast<float>((step * 7) % 360));
}
// The laser's collision event with the rock object, and its outside-room event.
void LaserHitsRock(CInstance* self, CInstance*) {
  ++g_laserHits;
  Command_Destroy(self);
}
void LaserOutside(CInstance* self, CInstance*) { Command_Destroy(self); }

class RocksRoom {
 public:
  RocksRoom(int n, WrapRoad road) {
    MemoryManager::Init();
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    RunState_Reset();
    g_stepCount = 0;
    g_laserHits = 0;
    g_wrapRoad = road;
    FINALIZE_Code_Function();
    InitGameFunctions();
    Code_Function_Find("move_wrap", &g_moveWrapIndex);

    table_[kCodeRockStep] = SZSLFunc{"zsl_Object_rock_Step_0", reinterpret_cast<void*>(&RockStep)};
    table_[kCodeControllerStep] =
        SZSLFunc{"zsl_Object_controller_Step_0", reinterpret_cast<void*>(&ControllerStep)};
    table_[kCodeLaserHitsRock] =
        SZSLFunc{"zsl_Object_laser_Collision_rock", reinterpret_cast<void*>(&LaserHitsRock)};
    table_[kCodeLaserOutside] = SZSLFunc{"zsl_Object_laser_Other_0", reinterpret_cast<void*>(&LaserOutside)};
    descriptor_.vars()->pZSLFuncs = table_.data();
    descriptor_.Install();

    MemoryManager_SetLength(&g_SpriteItems.items, 2 * sizeof(CSprite*), MX_TAG);
    MemoryManager_SetLength(&g_SpriteNames, 2 * sizeof(char*), MX_TAG);
    AddRoomSprite(kRockSprite, 32, 32, 16);
    AddRoomSprite(kLaserSprite, 2, 2, 1);
    g_SpriteItems.count = g_NumberOfSprites = 2;

    auto* rock = new CObjectTW(kRockObject, "rock");
    rock->m_spriteindex = kRockSprite;
    rock->SetEvent(EVENT_STEP, STEP_NORMAL, CompiledHandler(kCodeRockStep, kRockObject));
    Object_Insert(rock);
    auto* laser = new CObjectTW(kLaserObject, "laser");
    laser->m_spriteindex = kLaserSprite;
    laser->SetEvent(EVENT_COLLISION, kRockObject, CompiledHandler(kCodeLaserHitsRock, kLaserObject));
    laser->SetEvent(EVENT_OTHER, OTHER_OUTSIDE_ROOM, CompiledHandler(kCodeLaserOutside, kLaserObject));
    Object_Insert(laser);
    auto* controller = new CObjectTW(kControllerObject, "controller");
    controller->SetEvent(EVENT_STEP, STEP_NORMAL, CompiledHandler(kCodeControllerStep, kControllerObject));
    Object_Insert(controller);
    savedFastCollision_ = option_use_fast_collision;
    option_use_fast_collision = true;  // the collision tree, as the game options turn it on
    Create_Object_Lists();

    room_.m_width = room_.m_height = 768;
    room_.m_speed = 60;
    Run_Room = &room_;

    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> coordinate(0.0f, 768.0f);
    std::uniform_int_distribution<int> degrees(0, 359);
    for (int i = 0; i < n; ++i) {
      const float x = coordinate(rng), y = coordinate(rng);
      CInstance* inst = Command_Create(kRockObject, x, y);
      inst->SetSpeed(1.0f);
      inst->SetDirection(static_cast<float>(degrees(rng)));
    }
    Command_Create(kControllerObject, 0.0f, 0.0f);
  }
  ~RocksRoom() {
    ClearRoomWorld(room_);
    option_use_fast_collision = savedFastCollision_;
  }
  RocksRoom(const RocksRoom&) = delete;
  RocksRoom& operator=(const RocksRoom&) = delete;

  int Count(int object) const {
    int count = 0;
    for (CInstance* i = room_.m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
      if (i->i_objectindex == object && !i->IsMarked()) ++count;
    return count;
  }

 private:
  std::array<SZSLFunc, kCodeCount> table_{};
  BenchDescriptor descriptor_{kCodeCount};
  bool savedFastCollision_ = false;
  CRoom room_;
};

void RunRocks(benchmark::State& state, WrapRoad road) {
  const int n = static_cast<int>(state.range(0));
  RocksRoom room(n, road);
  if (g_moveWrapIndex < 0) state.SkipWithError("move_wrap is not registered");
  for (auto _ : state) DoAStep();
  if (room.Count(kRockObject) != n) state.SkipWithError("the rock count changed");
  state.counters["rocks"] = n;
  // Lasers fired and lasers stopped by a rock over the whole run, and lasers still flying at its end.
  state.counters["fired"] = (g_stepCount + 3) / 4;
  state.counters["hits"] = g_laserHits;
  state.counters["lasers"] = room.Count(kLaserObject);
}

void BM_RocksStep(benchmark::State& state) { RunRocks(state, WrapRoad::kBuiltin); }
void BM_RocksStepInlineWrap(benchmark::State& state) { RunRocks(state, WrapRoad::kInline); }
BENCHMARK(BM_RocksStep)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RocksStepInlineWrap)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// The collision tree's own work for the same rocks, with nothing of the runner around it: the least any step
// that keeps the tree's rules must spend. A rock here is a position, a velocity, an angle and its tree entry;
// each step every rock wraps, moves and turns a degree, its box is taken from its turned 32 x 32 box as the
// runner takes it (coordinates truncated), and when the box changed its entry is removed and the new box
// entered, latest moved first as the tree update takes the dirty list.
struct TreeRock {
  void* leaf = nullptr;
  float x = 0, y = 0, dx = 0, dy = 0, angle = 0;
  int min[2] = {0, 0}, max[2] = {0, 0};
};
using RockTree = RTree<TreeRock*, int, float, CollisionTree::MAXNODES, CollisionTree::MINNODES>;
void** RockLeaf(TreeRock* rock) { return &rock->leaf; }

void TakeRockBox(TreeRock& rock) {
  const float a = rock.angle * static_cast<float>(M_PI / 180.0);
  const float c = std::cos(a), s = std::sin(a);
  const float x0 = -16.0f, x1 = 16.0f, y0 = -16.0f, y1 = 16.0f;  // 32 x 32 around the origin at 16,16
  const auto box = [](float v) { return static_cast<int>(std::trunc(v)); };
  rock.min[0] = box(rock.x + std::min(c * x0, c * x1) + std::min(s * y0, s * y1));
  rock.max[0] = box(rock.x + std::max(c * x0, c * x1) + std::max(s * y0, s * y1)) - 1;
  rock.min[1] = box(rock.y + std::min(c * y0, c * y1) - std::max(s * x0, s * x1));
  rock.max[1] = box(rock.y + std::max(c * y0, c * y1) - std::min(s * x0, s * x1)) - 1;
}

float WrapAxis(float v, float size) {
  if (v < -kWrapMargin) v += size + 2.0f * kWrapMargin;
  if (v > size + kWrapMargin) v -= size + 2.0f * kWrapMargin;
  return v;
}

void BM_RocksTreeWork(benchmark::State& state) {
  MemoryManager::Init();
  const int n = static_cast<int>(state.range(0));
  std::vector<TreeRock> rocks(static_cast<size_t>(n));
  RockTree tree(COLLISION_TREE_BLOCK_SIZE);
  tree.KeepLeavesInSlots(&RockLeaf);
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> coordinate(0.0f, 768.0f);
  std::uniform_int_distribution<int> degrees(0, 359);
  for (TreeRock& rock : rocks) {
    rock.x = coordinate(rng), rock.y = coordinate(rng);
    const float direction = static_cast<float>(degrees(rng)) * static_cast<float>(M_PI / 180.0);
    rock.dx = std::cos(direction), rock.dy = -std::sin(direction);
    TakeRockBox(rock);
    tree.Insert(rock.min, rock.max, &rock);
  }
  int64_t moves = 0;
  for (auto _ : state) {
    for (TreeRock& rock : rocks) {
      rock.x = WrapAxis(rock.x, 768.0f) + rock.dx;
      rock.y = WrapAxis(rock.y, 768.0f) + rock.dy;
      rock.angle += 1.0f;
    }
    for (auto rock = rocks.rbegin(); rock != rocks.rend(); ++rock) {
      const int oldMin[2] = {rock->min[0], rock->min[1]}, oldMax[2] = {rock->max[0], rock->max[1]};
      TakeRockBox(*rock);
      if (oldMin[0] == rock->min[0] && oldMin[1] == rock->min[1] && oldMax[0] == rock->max[0] &&
          oldMax[1] == rock->max[1])
        continue;
      if (!tree.RemoveEntered(oldMin, oldMax, &*rock)) {
        state.SkipWithError("a rock's entry was not found");
        return;
      }
      tree.Insert(rock->min, rock->max, &*rock);
      ++moves;
    }
  }
  state.counters["rocks"] = n;
  state.counters["re-entered"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RocksTreeWork)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// The peer runtime: the same workload written for it, run by its executable found on PATH.
constexpr const char* kPeerExecutable = "love";
constexpr long kPeerRockSteps = 100000000;  // the peer times kPeerRockSteps / N updates, about a second
constexpr int kPeerTimeoutSeconds = 120;

// The full path of an executable regular file named `name` in a folder of PATH, or "".
std::string ExecutableOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return "";
  const std::string folders = path;
  for (size_t start = 0; start <= folders.size();) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + name;
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return "";
}

// What one run of the peer gave: its mean update time, or why there is none.
struct PeerResult {
  double updateMicros = 0;
  std::string line;     // the peer's result line
  std::string failure;  // empty when the run gave a result
};

// The first line of `text` (without its newline), at most 200 characters, or "no output".
std::string FirstLine(const std::string& text) {
  const size_t start = text.find_first_not_of("\r\n");
  if (start == std::string::npos) return "no output";
  return text.substr(start, std::min<size_t>(text.find_first_of("\r\n", start), start + 200) - start);
}

// Reads the child's output until it closes the pipe or the deadline passes: false on the deadline.
bool ReadUntilClosed(int fd, std::chrono::steady_clock::time_point deadline, std::string* output) {
  char chunk[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd wait{fd, POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(left.count()));
    if (ready == 0) return false;
    if (ready < 0) {
      if (errno == EINTR) continue;
      return true;  // nothing more can be read
    }
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got > 0) output->append(chunk, static_cast<size_t>(got));
    else if (got == 0 || errno != EINTR) return true;
  }
}

// Runs `<executable> <peer dir> <n> <steps>` with its standard output in a pipe (its standard error, which
// carries only the runtime's own start-up warnings, goes to /dev/null), killed after kPeerTimeoutSeconds.
PeerResult RunPeer(const std::string& executable, int n) {
  PeerResult result;
  const std::string rocks = std::to_string(n), steps = std::to_string(kPeerRockSteps / n);
  std::vector<std::string> args = {executable, MX_BENCH_PEER_ROCKS_DIR, rocks, steps};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    result.failure = std::string("no pipe: ") + std::strerror(errno);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    result.failure = std::string("could not start: ") + std::strerror(spawned);
    return result;
  }
  std::string output;
  const bool finished =
      ReadUntilClosed(fds[0], std::chrono::steady_clock::now() + std::chrono::seconds(kPeerTimeoutSeconds), &output);
  close(fds[0]);
  if (!finished) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!finished) {
    result.failure = "no result within " + std::to_string(kPeerTimeoutSeconds) + " s, killed";
  } else if (WIFSIGNALED(status)) {
    result.failure = "killed by signal " + std::to_string(WTERMSIG(status));
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    result.failure = "exit status " + std::to_string(WEXITSTATUS(status)) + ": " + FirstLine(output);
  } else {
    const std::string prefix = "peer rocks " + rocks + ": mean update ";
    const size_t at = output.find(prefix);
    if (at == std::string::npos || std::sscanf(output.c_str() + at + prefix.size(), "%lf", &result.updateMicros) != 1 ||
        !(result.updateMicros > 0)) {
      result.failure = "no result line in its output: " + FirstLine(output);
    } else {
      result.line = FirstLine(output.substr(at));
    }
  }
  return result;
}

// Runs the peer for each N our benchmark ran and prints its update time, the ratio and its growth.
void ComparePeer(const RatioReporter& reporter, const std::vector<int>& sizes) {
  if (const char* skip = std::getenv("MX_BENCH_SKIP_PEER"); skip != nullptr && skip[0] != '\0') {
    std::printf("peer runtime: skipped (MX_BENCH_SKIP_PEER is set), no peer ratio\n");
    return;
  }
  const std::string executable = ExecutableOnPath(kPeerExecutable);
  if (executable.empty()) {
    std::printf("peer runtime: absent (no executable %s on PATH), no peer ratio\n", kPeerExecutable);
    return;
  }
  std::printf("peer runtime: %s running %s\n", executable.c_str(), MX_BENCH_PEER_ROCKS_DIR);
  std::fflush(stdout);
  std::map<int, double> peer;  // the peer's mean update time per N
  for (int n : sizes) {
    const auto ours = reporter.times.find("BM_RocksStep/" + std::to_string(n));
    if (ours == reporter.times.end()) continue;
    const PeerResult run = RunPeer(executable, n);
    if (!run.failure.empty()) {
      std::printf("peer rocks %d: failed (%s), no peer ratio\n", n, run.failure.c_str());
      continue;
    }
    std::printf("%s\n", run.line.c_str());
    std::printf("rocks %d: mean step %.1f us (ours), mean update %.1f us (peer), ratio ours / peer %.3f\n", n,
                ours->second, run.updateMicros, ours->second / run.updateMicros);
    const auto treeWork = reporter.times.find("BM_RocksTreeWork/" + std::to_string(n));
    if (treeWork != reporter.times.end())
      std::printf("rocks %d: collision tree work alone %.1f us, mean update %.1f us (peer), ratio %.3f\n", n,
                  treeWork->second, run.updateMicros, treeWork->second / run.updateMicros);
    std::fflush(stdout);
    peer[n] = run.updateMicros;
  }
  if (peer.count(10000) != 0 && peer.count(50000) != 0)
    std::printf("peer growth 10000 -> 50000: %.2fx (linear is 5.00)\n", peer[50000] / peer[10000]);
}

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  // "<title> <n>: mean step A us (<road a>), B us (<road b>), ratio A / B" for each size both runs ran.
  const auto compare = [&reporter](const char* title, const char* a, const char* roadA, const char* b,
                                   const char* roadB) {
    for (int n : {1000, 10000, 50000}) {
      const std::string first = std::string(a) + "/" + std::to_string(n);
      const std::string second = std::string(b) + "/" + std::to_string(n);
      if (reporter.times.count(first) == 0 || reporter.times.count(second) == 0) continue;
      std::printf("%s %d: mean step %.1f us (%s), %.1f us (%s), ratio %.3f\n", title, n, reporter.times[first], roadA,
                  reporter.times[second], roadB, reporter.Ratio(first, second));
    }
  };
  compare("rocks", "BM_RocksStep", "move_wrap built-in", "BM_RocksStepInlineWrap", "inline wrap");
  compare("rocks", "BM_RocksTreeWork", "collision tree work alone", "BM_RocksStep", "our step");
  const double growth = reporter.Ratio("BM_RocksStep/50000", "BM_RocksStep/10000");
  if (growth > 0) std::printf("rocks growth 10000 -> 50000: %.2fx (linear is 5.00)\n", growth);
  const double treeGrowth = reporter.Ratio("BM_RocksTreeWork/50000", "BM_RocksTreeWork/10000");
  if (treeGrowth > 0) std::printf("collision tree work growth 10000 -> 50000: %.2fx (linear is 5.00)\n", treeGrowth);
  ComparePeer(reporter, {1000, 10000, 50000});
  return 0;
}
