/*
 * Connects script calls to the path table and CPath. Each built-in reads its arguments and looks
 * up the path in argument 0 through PathArg. It then either reads a value through Query, falling
 * back to a per-function value when the slot is empty, or changes the path through Edit, which
 * skips an empty slot. Creation, copying, appending and deletion go through the table functions
 * and report failures as non-fatal errors. g_PathFunctionRows binds each script name to its
 * handler and argument count.
 */
#include "gameplay/path_functions.h"

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "core/rvalue.h"
#include "gameplay/path.h"
#include "runner/instance/instance.h"

// Reads its arguments through the argc-aware getters; without a calling instance nothing happens.
// The fifth value passed is !absolute, so a relative start (absolute false) passes true.
MX_BUILTIN(F_PathStart) {
  const int path = ArgInt32(argc, args, 0);
  const float speed = ArgFloat(argc, args, 1);
  const int endAction = ArgInt32(argc, args, 2);
  const bool absolute = ArgBool(argc, args, 3);
  if (self != nullptr) self->Assign_Path(path, speed, 1.0f, 0.0f, !absolute, endAction);
}

// Index -1 is what stops following; the remaining values only fill the call.
MX_BUILTIN(F_PathEnd) {
  if (self != nullptr) self->Assign_Path(-1, 0.0f, 1.0f, 0.0f, false, 0);
}

namespace {

// Argument 0 as a path index; Path_Data gives null for a negative, too large or emptied slot,
// which is how every query and edit below detects a missing path.
CPath* PathArg(RValue* args) { return Path_Data(QJGetInt32(args, 0)); }

// A query of the path in argument 0: `missing` when it does not exist.
template <typename Read>
void Query(RValue& result, RValue* args, double missing, Read read) {
  // The reader returns a float or an int; either is widened to double, so kind 1 gives 1.0.
  const CPath* path = PathArg(args);
  Result_SetReal(result, path != nullptr ? static_cast<double>(read(path)) : missing);
}

// An edit of the path in argument 0; a missing path changes nothing and the result stays as preset.
template <typename Change>
void Edit(RValue* args, Change edit) {
  // Edit runs the lambda before it returns, so the by-reference captures in the built-ins below
  // still refer to live locals.
  if (CPath* path = PathArg(args)) edit(path);
}

// Only 1 or 0; an emptied slot counts as missing.
MX_BUILTIN(F_PathExists) { Result_SetReal(result, PathArg(args) != nullptr ? 1.0 : 0.0); }
MX_BUILTIN(F_PathGetName) {
  // The result is freed before the string is created in it, so a value it already held is released
  // rather than overwritten.
  FREE_RValue(&result);
  QJCreateString(&result, Path_Name(QJGetInt32(args, 0)));
}
MX_BUILTIN(F_PathGetLength) { Query(result, args, -1, [](const CPath* p) { return p->GetPathLength(); }); }
// The path's time scaled by argument 1: time 120 with factor 0.5 gives 60; a missing path gives
// -1, unscaled.
MX_BUILTIN(F_PathGetTime) {
  const float factor = QJGetFloat(args, 1);
  Query(result, args, -1, [factor](const CPath* p) { return p->GetPathTime() * factor; });
}
MX_BUILTIN(F_PathGetKind) { Query(result, args, -1, [](const CPath* p) { return p->GetKind(); }); }
// A missing path gives 0 here, not -1, so the result is 0 or 1 in every case.
MX_BUILTIN(F_PathGetClosed) { Query(result, args, 0, [](const CPath* p) { return p->GetClosed() ? 1 : 0; }); }
MX_BUILTIN(F_PathGetPrecision) { Query(result, args, -1, [](const CPath* p) { return p->GetPrecision(); }); }
MX_BUILTIN(F_PathGetNumber) { Query(result, args, -1, [](const CPath* p) { return p->GetCount(); }); }
// Only a missing path gives -1; an index n out of range on an existing path yields g_wayPoint's x
// instead.
MX_BUILTIN(F_PathGetPointX) {
  const int n = QJGetInt32(args, 1);
  Query(result, args, -1, [n](const CPath* p) { return p->GetPoint(n).x; });
}
MX_BUILTIN(F_PathGetPointY) {
  const int n = QJGetInt32(args, 1);
  Query(result, args, -1, [n](const CPath* p) { return p->GetPoint(n).y; });
}
MX_BUILTIN(F_PathGetPointSpeed) {
  const int n = QJGetInt32(args, 1);
  Query(result, args, -1, [n](const CPath* p) { return p->GetPoint(n).speed; });
}
// t is a fraction 0..1 of the length, clamped, with NaN treated as 0; a path without internal
// points gives 0 (speed gives 100).
MX_BUILTIN(F_PathGetX) {
  const float t = QJGetFloat(args, 1);
  Query(result, args, -1, [t](const CPath* p) { return p->XPosition(t); });
}
MX_BUILTIN(F_PathGetY) {
  const float t = QJGetFloat(args, 1);
  Query(result, args, -1, [t](const CPath* p) { return p->YPosition(t); });
}
MX_BUILTIN(F_PathGetSpeed) {
  const float t = QJGetFloat(args, 1);
  Query(result, args, -1, [t](const CPath* p) { return p->Speed(t); });
}

// Values other than 0 and 1 become 0 inside SetKind; nothing is returned.
MX_BUILTIN(F_PathSetKind) {
  const int kind = QJGetInt32(args, 1);
  Edit(args, [kind](CPath* p) { p->SetKind(kind); });
}
MX_BUILTIN(F_PathSetClosed) {
  const bool closed = QJGetBool(args, 1);
  Edit(args, [closed](CPath* p) { p->SetClosed(closed); });
}
// SetPrecision clamps to 0..8, so 12 stores 8.
MX_BUILTIN(F_PathSetPrecision) {
  const int precision = QJGetInt32(args, 1);
  Edit(args, [precision](CPath* p) { p->SetPrecision(precision); });
}

// The new path goes after every existing slot, so the result is the old slot count, or -1 when the
// table cannot grow.
MX_BUILTIN(F_PathAdd) { Result_SetReal(result, Path_Add()); }
// The existence check is there to report; Path_Duplicate can still give -1 when memory is refused,
// and that is returned without a message.
MX_BUILTIN(F_PathDuplicate) {
  const int index = QJGetInt32(args, 0);
  if (!Path_Exists(index)) {
    // -1, never 0: 0 names a valid path.
    Error_Show_Action("Trying to duplicate non-existing path.", false);
    Result_SetReal(result, -1);
    return;
  }
  Result_SetReal(result, Path_Duplicate(index));
}
// One message covers every way Path_Assign fails (missing source, target out of range, same index,
// refused points); the result is not set.
MX_BUILTIN(F_PathAssign) {
  const int target = QJGetInt32(args, 0), source = QJGetInt32(args, 1);
  if (!Path_Assign(target, source)) Error_Show_Action("Error assigning a path.", false);
}
// The destination is checked first, so when both paths are missing only its message shows. A path
// appended to itself doubles its point list.
MX_BUILTIN(F_PathAppend) {
  CPath* path = PathArg(args);
  if (path == nullptr) {
    Error_Show_Action("Appending to non-existing path.", false);
    return;
  }
  const CPath* appended = Path_Data(QJGetInt32(args, 1));
  if (appended == nullptr) {
    Error_Show_Action("Appending a non-existing path.", false);
    return;
  }
  path->Append(appended);
}
// Result 1 on success, 0 with a message otherwise; the emptied slot is never reused.
MX_BUILTIN(F_PathDelete) {
  if (!Path_Delete(QJGetInt32(args, 0))) {
    Error_Show_Action("Trying to delete non-existing path.", false);
    Result_SetReal(result, 0);
    return;
  }
  Result_SetReal(result, 1);
}

// AddPoint's index is discarded, so a refused growth leaves the path unchanged with no report.
MX_BUILTIN(F_PathAddPoint) {
  const float x = QJGetFloat(args, 1), y = QJGetFloat(args, 2), speed = QJGetFloat(args, 3);
  Edit(args, [&](CPath* p) { p->AddPoint(x, y, speed); });
}
// Ignored unless 0 <= n <= count; n equal to the count appends.
MX_BUILTIN(F_PathInsertPoint) {
  const int n = QJGetInt32(args, 1);
  const float x = QJGetFloat(args, 2), y = QJGetFloat(args, 3), speed = QJGetFloat(args, 4);
  Edit(args, [&](CPath* p) { p->InsertPoint(n, x, y, speed); });
}
// Ignored unless n names an existing point.
MX_BUILTIN(F_PathChangePoint) {
  const int n = QJGetInt32(args, 1);
  const float x = QJGetFloat(args, 2), y = QJGetFloat(args, 3), speed = QJGetFloat(args, 4);
  Edit(args, [&](CPath* p) { p->ChangePoint(n, x, y, speed); });
}
MX_BUILTIN(F_PathDeletePoint) {
  const int n = QJGetInt32(args, 1);
  Edit(args, [n](CPath* p) { p->DeletePoint(n); });
}
// Zeroes the point lists, length and time but keeps kind, closed flag and precision, so a cleared
// smooth path stays smooth.
MX_BUILTIN(F_PathClearPoints) {
  Edit(args, [](CPath* p) {
    p->Clear();
  });
}
MX_BUILTIN(F_PathReverse) { Edit(args, [](CPath* p) { p->Reverse(); }); }
MX_BUILTIN(F_PathMirror) { Edit(args, [](CPath* p) { p->Mirror(); }); }
MX_BUILTIN(F_PathFlip) { Edit(args, [](CPath* p) { p->Flip(); }); }
// Degrees, positive turning counter-clockwise on screen, about the centre of the control points'
// bounding box.
MX_BUILTIN(F_PathRotate) {
  const float angle = QJGetFloat(args, 1);
  Edit(args, [angle](CPath* p) { p->Rotate(angle); });
}
// Scaled about that same centre; speeds are unchanged.
MX_BUILTIN(F_PathReScale) {
  const float xscale = QJGetFloat(args, 1), yscale = QJGetFloat(args, 2);
  Edit(args, [&](CPath* p) { p->Scale(xscale, yscale); });
}
MX_BUILTIN(F_PathShift) {
  const float dx = QJGetFloat(args, 1), dy = QJGetFloat(args, 2);
  Edit(args, [&](CPath* p) { p->Shift(dx, dy); });
}

}  // namespace

// Each row holds script name, handler, argument count and a flag that is false for the fifteen
// query rows and true for the rest. path_name and path_get_name share F_PathGetName. The array
// bound makes a 35th row a compile error.
const ConditionalRegistration g_PathFunctionRows[PATH_FUNCTION_COUNT] = {
    {{"path_name", F_PathGetName, 1, false}, kAlways},
    {{"path_exists", F_PathExists, 1, false}, kAlways},
    {{"path_get_name", F_PathGetName, 1, false}, kAlways},
    {{"path_get_length", F_PathGetLength, 1, false}, kAlways},
    {{"path_get_time", F_PathGetTime, 2, false}, kAlways},
    {{"path_get_kind", F_PathGetKind, 1, false}, kAlways},
    {{"path_get_closed", F_PathGetClosed, 1, false}, kAlways},
    {{"path_get_precision", F_PathGetPrecision, 1, false}, kAlways},
    {{"path_get_number", F_PathGetNumber, 1, false}, kAlways},
    {{"path_get_point_x", F_PathGetPointX, 2, false}, kAlways},
    {{"path_get_point_y", F_PathGetPointY, 2, false}, kAlways},
    {{"path_get_point_speed", F_PathGetPointSpeed, 2, false}, kAlways},
    {{"path_get_x", F_PathGetX, 2, false}, kAlways},
    {{"path_get_y", F_PathGetY, 2, false}, kAlways},
    {{"path_get_speed", F_PathGetSpeed, 2, false}, kAlways},
    {{"path_set_kind", F_PathSetKind, 2, true}, kAlways},
    {{"path_set_closed", F_PathSetClosed, 2, true}, kAlways},
    {{"path_set_precision", F_PathSetPrecision, 2, true}, kAlways},
    {{"path_add", F_PathAdd, 0, true}, kAlways},
    {{"path_duplicate", F_PathDuplicate, 1, true}, kAlways},
    {{"path_assign", F_PathAssign, 2, true}, kAlways},
    {{"path_append", F_PathAppend, 2, true}, kAlways},
    {{"path_delete", F_PathDelete, 1, true}, kAlways},
    {{"path_add_point", F_PathAddPoint, 4, true}, kAlways},
    {{"path_insert_point", F_PathInsertPoint, 5, true}, kAlways},
    {{"path_change_point", F_PathChangePoint, 5, true}, kAlways},
    {{"path_delete_point", F_PathDeletePoint, 2, true}, kAlways},
    {{"path_clear_points", F_PathClearPoints, 1, true}, kAlways},
    {{"path_reverse", F_PathReverse, 1, true}, kAlways},
    {{"path_mirror", F_PathMirror, 1, true}, kAlways},
    {{"path_flip", F_PathFlip, 1, true}, kAlways},
    {{"path_rotate", F_PathRotate, 2, true}, kAlways},
    {{"path_rescale", F_PathReScale, 3, true}, kAlways},
    {{"path_shift", F_PathShift, 3, true}, kAlways},
};
