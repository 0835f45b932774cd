#pragma once
// Step planners: walking an instance towards a goal one step at a time while avoiding other instances,
// either straight (linear) or by trying directions further to the side within a turn limit (potential field),
// and planning whole routes into a path by running those steps on the instance and putting it back.
#include "code/function_table.h"

class CInstance;
class CPath;

namespace Motion_Potential {
// Process-wide settings, kept for the life of the process (only mp_potential_settings changes them).
extern float Pot_Maxrot;  // largest turn per step, degrees
extern float Pot_Step;    // angle between the directions tried, degrees
extern float Pot_Ahead;   // how many steps ahead to probe
extern bool Pot_OnSpot;   // turn on the spot when no direction works

// Direction in degrees (counter-clockwise, y down) from the first point to the second.
float ComputeDir(float x1, float y1, float x2, float y2);
// Unsigned difference of two directions, 0..180.
float DiffDir(float a, float b);
// Whether the instance placed at (x, y) is unobstructed: object -3 means free of solids (of every instance
// when checkall), any other object means not meeting it.
bool TestFree(CInstance* inst, float x, float y, int object, bool checkall);
// One potential-field trial: turns to the direction and steps when both the probe point ahead and the step
// point are free and the turn stays within Pot_Maxrot.
bool TryDir(float direction, CInstance* inst, float stepsize, int object, bool checkall);
}  // namespace Motion_Potential

// One step towards the goal; true when the goal is reached (or blocked within one step).
bool Motion_Linear_Step(CInstance* inst, float x, float y, float stepsize, int object, bool checkall);
bool Motion_Potential_Step(CInstance* inst, float x, float y, float stepsize, int object, bool checkall);
// A whole route into the path; the instance's x, y and direction are restored. True when the goal is reached.
bool Motion_Linear_Path(CInstance* inst, CPath* path, float x, float y, float stepsize, int object,
                        bool checkall);
bool Motion_Potential_Path(CInstance* inst, CPath* path, float x, float y, float stepsize, float factor,
                           int object, bool checkall);
// Each value below 1 (or NaN) becomes 1.
void Motion_Potential_Settings(float maxrot, float rotstep, float ahead, bool onspot);

MX_BUILTIN(F_MpLinearStep);
MX_BUILTIN(F_MpLinearStepObject);
MX_BUILTIN(F_MpPotentialStep);
MX_BUILTIN(F_MpPotentialStepObject);
MX_BUILTIN(F_MpPotentialSettings);
MX_BUILTIN(F_MpLinearPath);
MX_BUILTIN(F_MpLinearPathObject);
MX_BUILTIN(F_MpPotentialPath);
MX_BUILTIN(F_MpPotentialPathObject);
