/*
 * Moves an instance towards a goal one step per call, and plans whole routes by running those same
 * steps on the instance itself. A linear step goes up to stepsize along the straight line. A
 * potential step tries directions further and further to each side of the goal direction until one
 * is accepted by TryDir. The path planners clear the path and append each position reached, and a
 * PlacementKeeper puts x, y and direction back on every exit. The four Pot_ settings are shared by
 * every instance.
 */
#include "gameplay/motion_potential.h"

#include <cmath>

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "core/rvalue.h"
#include "gameplay/path.h"
#include "runner/collision/spatial_queries.h"
#include "runner/instance/instance.h"

namespace Motion_Potential {
float Pot_Maxrot = 30.0f;
float Pot_Step = 10.0f;
float Pot_Ahead = 3.0f;
bool Pot_OnSpot = true;

// The atan2 angle is flipped because y grows downwards. From (0,0) to (10,-10), atan2 gives -45
// degrees and the answer is 45; to (10,10) it gives 45 and the answer is 315. A vertical line
// answers 270 going down and 90 going up, and equal points answer 0.
float ComputeDir(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1;
  const float dy = y2 - y1;
  if (dx != 0.0f) {
    const float a = static_cast<float>(std::atan2(dy, dx)) * 57.295776f;
    return a > 0.0f ? 360.0f - a : -a;
  }
  if (dy > 0.0f) return 270.0f;
  if (dy < 0.0f) return 90.0f;
  return 0.0f;
}

namespace {
// Adds or removes whole turns, so 370 becomes 10 and -30 becomes 330.
float Wrap360(float a) {
  while (a < 0.0f) a += 360.0f;
  while (a >= 360.0f) a -= 360.0f;
  return a;
}
}  // namespace

// Wrapping first keeps the difference within 360, and then the shorter way round is taken.
// DiffDir(350, 10) finds |10 - 350| = 340 and answers 20.
float DiffDir(float a, float b) {
  const float d = std::fabs(Wrap360(b) - Wrap360(a));
  return d > 180.0f ? 360.0f - d : d;
}

// Object -3 selects the free-place tests, where checkall widens the test from solid instances to
// every instance; any other object is only tested for meeting it.
bool TestFree(CInstance* inst, float x, float y, int object, bool checkall) {
  if (object == -3) return checkall ? Command_IsEmpty(inst, x, y, -3) : Command_IsFree(inst, x, y);
  return !Command_IsMeeting(inst, object, x, y);
}

// The turn limit is measured from the current heading, not from the goal direction. The probe
// Pot_Ahead steps out is tested first: with stepsize 10 and Pot_Ahead 3 it lies 30 pixels away.
// The instance is turned and moved only when both points are free, so a failed trial leaves it
// untouched.
bool TryDir(float direction, CInstance* inst, float stepsize, int object, bool checkall) {
  if (DiffDir(inst->i_direction, direction) > Pot_Maxrot) return false;
  const float c = std::cos(direction * 0.017453292f);
  const float s = std::sin(direction * 0.017453292f);
  const float ahead = Pot_Ahead * stepsize;
  if (!TestFree(inst, inst->i_x + ahead * c, inst->i_y - ahead * s, object, checkall)) return false;
  const float sx = inst->i_x + stepsize * c;
  const float sy = inst->i_y - stepsize * s;
  if (!TestFree(inst, sx, sy, object, checkall)) return false;
  inst->SetDirection(direction);
  inst->SetPosition(sx, sy);
  return true;
}
}  // namespace Motion_Potential

using namespace Motion_Potential;

namespace {
float Distance(float x1, float y1, float x2, float y2) {
  return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

// Faces (x, y) and moves onto it.
void StepTo(CInstance* inst, float x, float y) {
  inst->SetDirection(ComputeDir(inst->i_x, inst->i_y, x, y));
  inst->SetPosition(x, y);
}

// Clears the path to a straight open one starting at the instance's position.
void StartRoute(CPath* path, const CInstance* inst) {
  path->Clear();
  path->SetKind(0);
  path->SetClosed(false);
  path->AddPoint(inst->i_x, inst->i_y, 100.0f);
}

// Saves x, y and direction and puts them back when it goes.
class PlacementKeeper {
 public:
  explicit PlacementKeeper(CInstance* inst)
      : m_inst(inst), m_x(inst->i_x), m_y(inst->i_y), m_direction(inst->i_direction) {}
  // Runs on every return from the path planners, so their trial steps never show on the instance
  // afterwards.
  ~PlacementKeeper() {
    m_inst->SetPosition(m_x, m_y);
    m_inst->SetDirection(m_direction);
  }
  PlacementKeeper(const PlacementKeeper&) = delete;
  PlacementKeeper& operator=(const PlacementKeeper&) = delete;
  float x() const { return m_x; }
  float y() const { return m_y; }

 private:
  CInstance* m_inst;
  float m_x, m_y, m_direction;
};
}  // namespace

// Farther than one step, the candidate lies stepsize along the line: from (0,0) to (30,40),
// distance 50 and stepsize 10, it is (6,8). A blocked candidate means no movement. The call still
// answers true when the goal was within one step; otherwise it answers false, which
// Motion_Linear_Path reads as stuck.
bool Motion_Linear_Step(CInstance* inst, float x, float y, float stepsize, int object, bool checkall) {
  if (inst->i_x == x && inst->i_y == y) return true;
  const float dist = Distance(inst->i_x, inst->i_y, x, y);
  float cx = x;
  float cy = y;
  bool reached = true;
  if (dist > stepsize) {
    cx = inst->i_x + (x - inst->i_x) * stepsize / dist;
    cy = inst->i_y + (y - inst->i_y) * stepsize / dist;
    reached = false;
  }
  if (!TestFree(inst, cx, cy, object, checkall)) return reached;
  StepTo(inst, cx, cy);
  return reached;
}

// Within one step, the goal is taken if it is free, and true is answered either way. Otherwise the
// offsets 0, Pot_Step, 2 x Pot_Step and so on below 180 are tried, one side of the goal direction
// and then the other. The first accepted trial has already moved the instance. When every trial
// fails and Pot_OnSpot is set, the instance turns by Pot_Maxrot so that later calls start from a
// new heading.
bool Motion_Potential_Step(CInstance* inst, float x, float y, float stepsize, int object, bool checkall) {
  if (inst->i_x == x && inst->i_y == y) return true;
  if (Distance(inst->i_x, inst->i_y, x, y) <= stepsize) {
    if (TestFree(inst, x, y, object, checkall)) StepTo(inst, x, y);
    return true;
  }
  const float d = ComputeDir(inst->i_x, inst->i_y, x, y);
  for (float o = 0.0f; o < 180.0f; o += Pot_Step) {
    if (TryDir(d - o, inst, stepsize, object, checkall)) return false;
    if (TryDir(d + o, inst, stepsize, object, checkall)) return false;
  }
  if (Pot_OnSpot) inst->SetDirection(inst->i_direction + Pot_Maxrot);
  return false;
}

// A stepsize that is not above 0, NaN included, is refused before the path is touched. Each step
// comes stepsize closer to the goal, so the loop ends at the goal or at the first step that cannot
// move. That case answers false and leaves the partial route in the path.
bool Motion_Linear_Path(CInstance* inst, CPath* path, float x, float y, float stepsize, int object,
                        bool checkall) {
  if (path == nullptr || !(stepsize > 0.0f)) return false;
  PlacementKeeper keep(inst);
  StartRoute(path, inst);
  for (;;) {
    const float px = inst->i_x;
    const float py = inst->i_y;
    if (Motion_Linear_Step(inst, x, y, stepsize, object, checkall)) {
      path->AddPoint(x, y, 100.0f);
      return true;
    }
    if (inst->i_x == px && inst->i_y == py) return false;
    path->AddPoint(inst->i_x, inst->i_y, 100.0f);
  }
}

// A factor below 1, or NaN, is refused. The route may grow to factor times the straight distance,
// 200 for factor 2 and a goal 100 away. Steps that add no length, such as turns on the spot, are
// counted, and 101 in a row end the search. Their repeated points stay in the path.
bool Motion_Potential_Path(CInstance* inst, CPath* path, float x, float y, float stepsize, float factor,
                           int object, bool checkall) {
  if (!(stepsize > 0.0f) || path == nullptr || !(factor >= 1.0f)) return false;
  PlacementKeeper keep(inst);
  StartRoute(path, inst);
  if (!Motion_Potential_Step(inst, x, y, stepsize, object, checkall)) {
    const float maxlength = factor * Distance(keep.x(), keep.y(), x, y);
    int stalls = 0;
    float lastlength = 0.0f;
    for (;;) {
      path->AddPoint(inst->i_x, inst->i_y, 100.0f);
      const float length = path->GetPathLength();
      if (length > maxlength) return false;
      if (length == lastlength) {
        if (stalls > 99) return false;
        ++stalls;
      } else {
        stalls = 0;
      }
      lastlength = length;
      if (Motion_Potential_Step(inst, x, y, stepsize, object, checkall)) break;
    }
  }
  path->AddPoint(x, y, 100.0f);
  return true;
}

void Motion_Potential_Settings(float maxrot, float rotstep, float ahead, bool onspot) {
  // fmax answers the other operand for a NaN, so a NaN becomes 1 as well.
  Pot_Maxrot = std::fmax(maxrot, 1.0f);
  Pot_Step = std::fmax(rotstep, 1.0f);
  Pot_Ahead = std::fmax(ahead, 1.0f);
  Pot_OnSpot = onspot;
}

namespace {
using StepFn = bool (*)(CInstance*, float, float, float, int, bool);

// Without an object, the object is fixed at -3 and argument 3 is checkall. The object forms read
// the object from argument 3 and fix checkall true, which matters only when that object is -3.
void StepBuiltin(CInstance* self, RValue& result, RValue* args, StepFn step, bool byObject) {
  if (self == nullptr) return;
  const float x = QJGetFloat(args, 0);
  const float y = QJGetFloat(args, 1);
  const float stepsize = QJGetFloat(args, 2);
  const int object = byObject ? QJGetInt32(args, 3) : -3;
  const bool checkall = byObject ? true : QJGetBool(args, 3);
  Result_SetReal(result, step(self, x, y, stepsize, object, checkall) ? 1.0 : 0.0);
}

// Checks the path of argument 0; a missing one is reported and leaves the result unset.
CPath* RoutePath(RValue* args) {
  CPath* path = Path_Data(QJGetInt32(args, 0));
  if (path == nullptr) Error_Show_Action("Trying to assign to a non-existing path.", false);
  return path;
}

// The path built-ins: path, x, y, stepsize, [factor,] then checkall or the object.
void PathBuiltin(CInstance* self, RValue& result, RValue* args, bool potential, bool byObject) {
  // The path is checked before the calling instance, so a missing path is reported even without
  // one. The potential forms read factor from argument 4, which moves the last argument from 4 to
  // 5.
  CPath* path = RoutePath(args);
  if (path == nullptr || self == nullptr) return;
  const float x = QJGetFloat(args, 1);
  const float y = QJGetFloat(args, 2);
  const float stepsize = QJGetFloat(args, 3);
  const float factor = potential ? QJGetFloat(args, 4) : 0.0f;
  const int last = potential ? 5 : 4;
  const int object = byObject ? QJGetInt32(args, last) : -3;
  const bool checkall = byObject ? true : QJGetBool(args, last);
  const bool found = potential ? Motion_Potential_Path(self, path, x, y, stepsize, factor, object, checkall)
                               : Motion_Linear_Path(self, path, x, y, stepsize, object, checkall);
  Result_SetReal(result, found ? 1.0 : 0.0);
}
}  // namespace

MX_BUILTIN(F_MpLinearStep) { StepBuiltin(self, result, args, Motion_Linear_Step, false); }
MX_BUILTIN(F_MpLinearStepObject) { StepBuiltin(self, result, args, Motion_Linear_Step, true); }
MX_BUILTIN(F_MpPotentialStep) { StepBuiltin(self, result, args, Motion_Potential_Step, false); }
MX_BUILTIN(F_MpPotentialStepObject) { StepBuiltin(self, result, args, Motion_Potential_Step, true); }
MX_BUILTIN(F_MpPotentialSettings) {
  Motion_Potential_Settings(QJGetFloat(args, 0), QJGetFloat(args, 1), QJGetFloat(args, 2), QJGetBool(args, 3));
}
MX_BUILTIN(F_MpLinearPath) { PathBuiltin(self, result, args, false, false); }
MX_BUILTIN(F_MpLinearPathObject) { PathBuiltin(self, result, args, false, true); }
MX_BUILTIN(F_MpPotentialPath) { PathBuiltin(self, result, args, true, false); }
MX_BUILTIN(F_MpPotentialPathObject) { PathBuiltin(self, result, args, true, true); }
