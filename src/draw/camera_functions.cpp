// The camera and view built-ins. Every camera_* built-in but camera_set_default starts from the result -1,
// checks its argument count where it has a message for it (shown through the error display, not fatal) and
// does nothing more for an id no camera holds. The view_* built-ins forward to the view variables.
#include "draw/camera_functions.h"

#include <iterator>
#include <string>

#include "code/error.h"
#include "core/argument_getters.h"
#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "draw/create_array.h"
#include "room/room_cameras.h"
#include "room/room_variables.h"

namespace {
constexpr int kMatrixEntries = 16;

// The old value goes through FREE_RValue before kind, flags and val are overwritten, so a built-in
// can set its result twice: first -1, then the answer.
void SetResult(RValue& result, double value) {
  FREE_RValue(&result);
  result.kind = VALUE_REAL;
  result.flags = 0;
  result.val = value;
}

// The count check: false (after "<name>() - wrong number of arguments") when argc is not `expected`.
bool CountIs(const char* name, int argc, int expected) {
  if (argc == expected) return true;
  Error_Show((std::string(name) + "() - wrong number of arguments").c_str(), false);
  return false;
}

// The camera of a built-in with a fixed count: the result is -1 first; null after a count error or when no
// camera holds the id in argument 0.
CCamera* CameraArgument(RValue& result, const char* name, int argc, RValue* args, int expected) {
  // -1 is set before the count check, so a count error and an unknown id both leave -1 as the
  // answer.
  SetResult(result, -1.0);
  if (!CountIs(name, argc, expected)) return nullptr;
  return g_CM.GetCamera(QJGetInt32(args, 0));
}

// Getters of one camera field as a real.
template <auto Getter>
void CameraGet(RValue& result, const char* name, int argc, RValue* args) {
  // Every field comes back as a double, including the integer ones: a target of 100003 is returned
  // as 100003.0.
  if (CCamera* camera = CameraArgument(result, name, argc, args, 1))
    SetResult(result, static_cast<double>((camera->*Getter)()));
}

// Setters of two fields from arguments 1 and 2; `dirty` when they move or resize the view.
template <void (CCamera::*SetA)(float), void (CCamera::*SetB)(float), bool dirty>
void CameraSetPair(RValue& result, const char* name, int argc, RValue* args) {
  CCamera* camera = CameraArgument(result, name, argc, args, 3);
  if (camera == nullptr) return;
  (camera->*SetA)(QJGetFloat(args, 1));
  (camera->*SetB)(QJGetFloat(args, 2));
  // Position and size change the rectangle the matrices are built from, so the next update or
  // apply rebuilds; speed and border only steer the follow and leave the matrices alone.
  if (dirty) camera->SetViewDirty();
}

// Setters of one integer field (target, scripts) from argument 1.
template <void (CCamera::*Set)(int)>
void CameraSetInt(RValue& result, const char* name, int argc, RValue* args) {
  // Used for the target and the three scripts; the value goes in as a 32-bit int, and -1 means
  // none.
  if (CCamera* camera = CameraArgument(result, name, argc, args, 2)) (camera->*Set)(QJGetInt32(args, 1));
}

// camera_set_view_mat and camera_set_proj_mat: argument 1 must be an array whose first row has 16 entries.
void CameraSetMatrix(RValue& result, const char* name, int argc, RValue* args, bool view) {
  CCamera* camera = CameraArgument(result, name, argc, args, 2);
  if (camera == nullptr) return;
  const RValue& array = args[1];
  // The kind and the reference are both checked before pRefArray is read; any other value shows
  // the array-invalid message and changes nothing.
  if (KindOf(&array) != VALUE_ARRAY || array.pRefArray == nullptr) {
    Error_Show_Action((std::string(name) + "() - array invalid (has it been created properly?)").c_str(),
                      false);
    return;
  }
  const RefDynamicArrayOfRValue* ref = array.pRefArray;
  // Only the first row is read, and it must be exactly 16 long: an empty array, or a first row of
  // 12 entries, gets the 16-entries message and leaves the camera as it was.
  const DynamicArrayOfRValue* row = ref->length > 0 && ref->m_Array != nullptr ? &ref->m_Array[0] : nullptr;
  if (row == nullptr || row->length != kMatrixEntries) {
    Error_Show_Action((std::string(name) + "() - must be 16 entries in array").c_str(), false);
    return;
  }
  qjMatrix m;
  // Entries are copied in order into m.m[0..15] and narrowed to float, so a script array matches
  // what camera_get_*_mat returns.
  for (int i = 0; i < kMatrixEntries; ++i) m.m[i] = static_cast<float>(REAL_RValue(&row->arr[i]));
  // A pending rebuild would overwrite the new matrix.
  if (camera->IsViewDirty()) camera->BuildView();
  // Only the chosen matrix is replaced; the other one stays, and the setter recomputes the
  // products and inverses from both.
  if (view)
    camera->SetViewMat(m);
  else
    camera->SetProjMat(m);
}

void CameraGetMatrix(RValue& result, const char* name, int argc, RValue* args, bool view) {
  CCamera* camera = CameraArgument(result, name, argc, args, 1);
  if (camera == nullptr) return;
  // Rebuilding first makes the returned matrix match the current rectangle, not one from before a
  // pending move or resize.
  if (camera->IsViewDirty()) camera->BuildView();
  const qjMatrix m = view ? camera->GetViewMat() : camera->GetProjMat();
  // The array replaces the -1 that CameraArgument put in the result.
  CreateArray(&result, m.m, kMatrixEntries);
}

// The view built-ins: argument 0 is the view index, a setter's argument 1 goes in as a real.
template <bool (*Get)(CInstance*, int, RValue*)>
void ViewGet(RValue& result, CInstance* self, int argc, RValue* args) {
  // With no argument the result is left untouched, unlike the camera built-ins, which answer -1.
  if (argc < 1) return;
  FREE_RValue(&result);
  Get(self, QJGetInt32(args, 0), &result);
}
template <bool (*Set)(CInstance*, int, RValue*)>
void ViewSet(CInstance* self, int argc, RValue* args) {
  if (argc < 2) return;
  // Argument 1 is converted with QJGetReal, so the view setter always receives a real, whatever
  // kind the script passed; its bool return is ignored.
  RValue value{};
  value.kind = VALUE_REAL;
  value.val = QJGetReal(args, 1);
  Set(self, QJGetInt32(args, 0), &value);
}
}  // namespace

MX_BUILTIN(F_CameraCreate) {
  SetResult(result, -1.0);
  // Any argument at all is an error, and no camera is made.
  if (argc != 0) {
    Error_Show("camera_create() - doesn't take any arguments", false);
    return;
  }
  // The answer is the new camera's id, which is also its slot in the table.
  SetResult(result, g_CM.CreateCamera()->GetID());
}

MX_BUILTIN(F_CameraCreateView) {
  SetResult(result, -1.0);
  // Arguments beyond the tenth are never read.
  if (argc < 4) {
    Error_Show("camera_create_view() - must have at least 4 arguments", false);
    return;
  }
  // Optional values past the four of the rectangle: angle, target, speeds, borders.
  const auto optional = [&](int i, double fallback) { return i < argc ? QJGetReal(args, i) : fallback; };
  CCamera* camera = g_CM.CreateCamera();
  camera->SetViewX(QJGetFloat(args, 0));
  camera->SetViewY(QJGetFloat(args, 1));
  camera->SetViewWidth(QJGetFloat(args, 2));
  camera->SetViewHeight(QJGetFloat(args, 3));
  camera->SetViewAngle(static_cast<float>(optional(4, 0.0)));
  // Example: with six arguments, the angle and target come from the call, both speeds become -1
  // (no limit) and both borders 0.
  camera->SetTargetInstance(argc > 5 ? QJGetInt32(args, 5) : -1);
  camera->SetViewSpeedX(static_cast<float>(optional(6, -1.0)));
  camera->SetViewSpeedY(static_cast<float>(optional(7, -1.0)));
  camera->SetViewBorderX(static_cast<float>(optional(8, 0.0)));
  camera->SetViewBorderY(static_cast<float>(optional(9, 0.0)));
  // Building straight away gives valid matrices before the first update. A new camera's projection
  // is the identity, whose element 11 is 0, so BuildView takes the 2D build.
  camera->BuildView();
  SetResult(result, camera->GetID());
}

MX_BUILTIN(F_CameraDestroy) {
  SetResult(result, -1.0);
  // The answer is -1 whether or not a camera was destroyed, and an unknown id does nothing.
  if (CountIs("camera_destroy", argc, 1)) g_CM.DestroyCamera(QJGetInt32(args, 0));
}

MX_BUILTIN(F_CameraApply) {
  // The answer stays -1 even when the camera is applied.
  if (CCamera* camera = CameraArgument(result, "camera_apply", argc, args, 1)) camera->ApplyMatrices();
}

MX_BUILTIN(F_CameraGetActive) {
  // There is no count check; the answer is -1 while no camera is active.
  const CCamera* active = g_CM.GetActiveCamera();
  SetResult(result, active != nullptr ? active->GetID() : -1);
}

MX_BUILTIN(F_CameraGetDefault) {
  const CCamera* camera = g_CM.GetCamera(g_DefaultCameraID);
  // A default id that no camera holds, including -1, answers -1 rather than the stale id.
  SetResult(result, camera != nullptr ? camera->GetID() : -1);
}

// No count check and no result; without an argument there is no camera to name.
MX_BUILTIN(F_CameraSetDefault) {
  if (argc < 1) return;
  // When the argument names no camera, the default id keeps its old value.
  if (const CCamera* camera = g_CM.GetCamera(QJGetInt32(args, 0))) g_DefaultCameraID = camera->GetID();
}

MX_BUILTIN(F_CameraSetViewMat) { CameraSetMatrix(result, "camera_set_view_mat", argc, args, true); }
MX_BUILTIN(F_CameraSetProjMat) { CameraSetMatrix(result, "camera_set_proj_mat", argc, args, false); }
// Moving the view marks it dirty, so the rebuild happens at the next update or apply.
MX_BUILTIN(F_CameraSetViewPos) {
  CameraSetPair<&CCamera::SetViewX, &CCamera::SetViewY, true>(result, "camera_set_view_pos", argc, args);
}
MX_BUILTIN(F_CameraSetViewSize) {
  CameraSetPair<&CCamera::SetViewWidth, &CCamera::SetViewHeight, true>(result, "camera_set_view_size", argc,
                                                                       args);
}
// Speeds and borders only limit the follow, so nothing is marked dirty.
MX_BUILTIN(F_CameraSetViewSpeed) {
  CameraSetPair<&CCamera::SetViewSpeedX, &CCamera::SetViewSpeedY, false>(result, "camera_set_view_speed",
                                                                         argc, args);
}
MX_BUILTIN(F_CameraSetViewBorder) {
  CameraSetPair<&CCamera::SetViewBorderX, &CCamera::SetViewBorderY, false>(result, "camera_set_view_border",
                                                                           argc, args);
}
// The angle turns the up vector of both builds, so the view is marked dirty here as well.
MX_BUILTIN(F_CameraSetViewAngle) {
  if (CCamera* camera = CameraArgument(result, "camera_set_view_angle", argc, args, 2)) {
    camera->SetViewAngle(QJGetFloat(args, 1));
    camera->SetViewDirty();
  }
}
// Nothing is rebuilt: the new target is followed in CameraUpdate, and a negative value stops the
// follow.
MX_BUILTIN(F_CameraSetViewTarget) {
  CameraSetInt<&CCamera::SetTargetInstance>(result, "camera_set_view_target", argc, args);
}
MX_BUILTIN(F_CameraSetUpdateScript) {
  CameraSetInt<&CCamera::SetUpdateScript>(result, "camera_set_update_script", argc, args);
}
MX_BUILTIN(F_CameraSetBeginScript) {
  CameraSetInt<&CCamera::SetBeginScript>(result, "camera_set_begin_script", argc, args);
}
MX_BUILTIN(F_CameraSetEndScript) {
  CameraSetInt<&CCamera::SetEndScript>(result, "camera_set_end_script", argc, args);
}
MX_BUILTIN(F_CameraGetViewMat) { CameraGetMatrix(result, "camera_get_view_mat", argc, args, true); }
MX_BUILTIN(F_CameraGetProjMat) { CameraGetMatrix(result, "camera_get_proj_mat", argc, args, false); }

// Each line expands to one built-in that calls CameraGet with a pointer to a CCamera getter.
#define MX_CAMERA_GETTER(routine, name, getter) \
  MX_BUILTIN(routine) { CameraGet<&CCamera::getter>(result, name, argc, args); }
MX_CAMERA_GETTER(F_CameraGetViewX, "camera_get_view_x", GetViewX)
MX_CAMERA_GETTER(F_CameraGetViewY, "camera_get_view_y", GetViewY)
MX_CAMERA_GETTER(F_CameraGetViewWidth, "camera_get_view_width", GetViewWidth)
MX_CAMERA_GETTER(F_CameraGetViewHeight, "camera_get_view_height", GetViewHeight)
MX_CAMERA_GETTER(F_CameraGetViewSpeedX, "camera_get_view_speed_x", GetViewSpeedX)
MX_CAMERA_GETTER(F_CameraGetViewSpeedY, "camera_get_view_speed_y", GetViewSpeedY)
MX_CAMERA_GETTER(F_CameraGetViewBorderX, "camera_get_view_border_x", GetViewBorderX)
MX_CAMERA_GETTER(F_CameraGetViewBorderY, "camera_get_view_border_y", GetViewBorderY)
MX_CAMERA_GETTER(F_CameraGetViewAngle, "camera_get_view_angle", GetViewAngle)
MX_CAMERA_GETTER(F_CameraGetViewTarget, "camera_get_view_target", GetTargetInstance)
MX_CAMERA_GETTER(F_CameraGetUpdateScript, "camera_get_update_script", GetUpdateScript)
MX_CAMERA_GETTER(F_CameraGetBeginScript, "camera_get_begin_script", GetBeginScript)
MX_CAMERA_GETTER(F_CameraGetEndScript, "camera_get_end_script", GetEndScript)
#undef MX_CAMERA_GETTER

#define MX_VIEW_BUILTINS(getRoutine, setRoutine, getter, setter)        \
  MX_BUILTIN(getRoutine) { ViewGet<getter>(result, self, argc, args); } \
  MX_BUILTIN(setRoutine) { ViewSet<setter>(self, argc, args); }
MX_VIEW_BUILTINS(F_ViewGetVisible, F_ViewSetVisible, GV_ViewVisible, SV_ViewVisible)
MX_VIEW_BUILTINS(F_ViewGetXport, F_ViewSetXport, GV_ViewXport, SV_ViewXport)
MX_VIEW_BUILTINS(F_ViewGetYport, F_ViewSetYport, GV_ViewYport, SV_ViewYport)
MX_VIEW_BUILTINS(F_ViewGetWport, F_ViewSetWport, GV_ViewWport, SV_ViewWport)
MX_VIEW_BUILTINS(F_ViewGetHport, F_ViewSetHport, GV_ViewHport, SV_ViewHport)
MX_VIEW_BUILTINS(F_ViewGetSurfaceId, F_ViewSetSurfaceId, GV_ViewSurfaceID, SV_ViewSurfaceID)
MX_VIEW_BUILTINS(F_ViewGetCamera, F_ViewSetCamera, GV_ViewCamera, SV_ViewCamera)
#undef MX_VIEW_BUILTINS

const BuiltinRegistration g_CameraFunctionRows[CAMERA_FUNCTION_COUNT] = {
    {"camera_create", F_CameraCreate, 0, true},
    {"camera_create_view", F_CameraCreateView, 4, true},
    {"camera_destroy", F_CameraDestroy, 1, true},
    {"camera_apply", F_CameraApply, 1, true},
    {"camera_get_active", F_CameraGetActive, 0, true},
    {"camera_get_default", F_CameraGetDefault, 0, true},
    {"camera_set_default", F_CameraSetDefault, 1, true},
    {"camera_set_view_mat", F_CameraSetViewMat, 2, true},
    {"camera_set_proj_mat", F_CameraSetProjMat, 2, true},
    {"camera_set_view_pos", F_CameraSetViewPos, 3, true},
    {"camera_set_view_size", F_CameraSetViewSize, 3, true},
    {"camera_set_view_speed", F_CameraSetViewSpeed, 3, true},
    {"camera_set_view_border", F_CameraSetViewBorder, 3, true},
    {"camera_set_view_angle", F_CameraSetViewAngle, 2, true},
    {"camera_set_view_target", F_CameraSetViewTarget, 2, true},
    {"camera_set_update_script", F_CameraSetUpdateScript, 2, true},
    {"camera_set_begin_script", F_CameraSetBeginScript, 2, true},
    {"camera_set_end_script", F_CameraSetEndScript, 2, true},
    {"camera_get_view_mat", F_CameraGetViewMat, 1, true},
    {"camera_get_proj_mat", F_CameraGetProjMat, 1, true},
    {"camera_get_view_x", F_CameraGetViewX, 1, true},
    {"camera_get_view_y", F_CameraGetViewY, 1, true},
    {"camera_get_view_width", F_CameraGetViewWidth, 1, true},
    {"camera_get_view_height", F_CameraGetViewHeight, 1, true},
    {"camera_get_view_speed_x", F_CameraGetViewSpeedX, 1, true},
    {"camera_get_view_speed_y", F_CameraGetViewSpeedY, 1, true},
    {"camera_get_view_border_x", F_CameraGetViewBorderX, 1, true},
    {"camera_get_view_border_y", F_CameraGetViewBorderY, 1, true},
    {"camera_get_view_angle", F_CameraGetViewAngle, 1, true},
    {"camera_get_view_target", F_CameraGetViewTarget, 1, true},
    {"camera_get_update_script", F_CameraGetUpdateScript, 1, true},
    {"camera_get_begin_script", F_CameraGetBeginScript, 1, true},
    {"camera_get_end_script", F_CameraGetEndScript, 1, true},
    {"view_get_visible", F_ViewGetVisible, 1, true},
    {"view_set_visible", F_ViewSetVisible, 2, true},
    {"view_get_xport", F_ViewGetXport, 1, true},
    {"view_set_xport", F_ViewSetXport, 2, true},
    {"view_get_yport", F_ViewGetYport, 1, true},
    {"view_set_yport", F_ViewSetYport, 2, true},
    {"view_get_wport", F_ViewGetWport, 1, true},
    {"view_set_wport", F_ViewSetWport, 2, true},
    {"view_get_hport", F_ViewGetHport, 1, true},
    {"view_set_hport", F_ViewSetHport, 2, true},
    {"view_get_surface_id", F_ViewGetSurfaceId, 1, true},
    {"view_set_surface_id", F_ViewSetSurfaceId, 2, true},
    {"view_get_camera", F_ViewGetCamera, 1, true},
    {"view_set_camera", F_ViewSetCamera, 2, true},
};

// Each row's name, routine, declared argument count and flag go to Function_Add unchanged, in
// table order.
void CCameraManager::SetupZSLFunctions() {
  for (const BuiltinRegistration& row : g_CameraFunctionRows)
    Function_Add(row.name, row.routine, row.argc, row.flag);
}
