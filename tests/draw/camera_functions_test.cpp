// The camera and view built-ins, called by name after their registration.
#include "draw/camera_functions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "code/function_table.h"
#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "draw/create_array.h"
#include "room/room_cameras.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/instance_world.h"
#include "support/shared_state.h"

namespace {

// Every test starts with the shared state reset and only the camera functions registered, so table
// index 0 is the first camera built-in and the table count equals CAMERA_FUNCTION_COUNT.
class CameraFunctions : public ::testing::Test {
 protected:
  // The reset comes before registration, so the count check in the first test sees no rows from
  // earlier suites.
  void SetUp() override {
    ResetSharedState();
    CCameraManager::SetupZSLFunctions();
  }
  // A second reset stops cameras, views and registrations made here from reaching the next suite.
  void TearDown() override { ResetSharedState(); }
  // Looks the built-in up by name in the table and calls it on real arguments, giving back its
  // real answer.
  static double Call(const char* name, std::initializer_list<double> values) {
    return CallReal(RegisteredRoutine(name), values);
  }
  // The error output of a call, and its real result.
  static std::string CallShowing(const char* name, ArgList& args, double* real = nullptr) {
    // The result starts undefined, so FREE_RValue below is valid even when the call never writes
    // it.
    RValue result = MakeUndefined();
    // Self and other are null, so a built-in that needs an instance is not tested through this
    // helper.
    std::string out = CaptureErrorOutput([&] { result = CallByName(name, nullptr, nullptr, args); });
    // 999 marks a non-real result, so a later check against -1 cannot pass by accident.
    if (real != nullptr) *real = KindOf(&result) == VALUE_REAL ? result.val : 999;
    FREE_RValue(&result);
    return out;
  }
};

// Checks every row of the table: a non-null routine, flag 1, a distinct name, and the argument
// count the name implies.
TEST_F(CameraFunctions, All47AreRegisteredFirstWithTheirCountsAndFlag1) {
  ASSERT_EQ(the_numb, CAMERA_FUNCTION_COUNT);
  std::set<std::string> names;
  for (int i = 0; i < the_numb; ++i) {
    const char* name = nullptr;
    BuiltinRoutine routine = nullptr;
    // -5 is a sentinel, so an out-parameter the getter never writes shows up as a mismatch.
    int argc = -5, flag = -5;
    Code_Function_GET_the_function(i, &name, &routine, &argc, &flag);
    names.insert(name);
    EXPECT_EQ(flag, 1) << name;
    EXPECT_NE(routine, nullptr) << name;
    const std::string n = name;
    // Expected counts: 0 for create, get_active and get_default; 4 for camera_create_view, which
    // takes up to ten but reports its minimum; 3 for the setters taking an id and two values; 2
    // for other camera_set_ and view_set_ names except camera_set_default; otherwise 1. For
    // example "view_get_xport" gives 1 and "view_set_xport" gives 2.
    const int expected =
        n == "camera_create" || n == "camera_get_active" || n == "camera_get_default" ? 0
        : n == "camera_create_view"                                                   ? 4
        : n == "camera_set_view_pos" || n == "camera_set_view_size" || n == "camera_set_view_speed" ||
                n == "camera_set_view_border"
            ? 3
        : n != "camera_set_default" && (n.rfind("camera_set_", 0) == 0 || n.rfind("view_set_", 0) == 0) ? 2
                                                                                                        : 1;
    EXPECT_EQ(argc, expected) << name;
  }
  // The set holds only distinct names, so 47 here also proves that no name is registered twice.
  EXPECT_EQ(names.size(), 47u);
  const char* first = nullptr;
  BuiltinRoutine routine = nullptr;
  int argc = 0, flag = 0;
  // Index 0 is read again to check that registration order starts with camera_create.
  Code_Function_GET_the_function(0, &first, &routine, &argc, &flag);
  EXPECT_STREQ(first, "camera_create");
}

// A wrong count answers -1 and creates nothing; the optional arguments of camera_create_view take
// defaults when left out.
TEST_F(CameraFunctions, CreatingChecksTheArgumentsAndFillsTheOptionalValues) {
  ArgList one{MakeReal(1)};
  double result = 0;
  EXPECT_TRUE(IsLoggedReport(CallShowing("camera_create", one, &result),
                             "camera_create() - doesn't take any arguments"));
  EXPECT_EQ(result, -1);
  // Because the refused call made no camera, the next valid create gets id 0.
  EXPECT_EQ(g_CM.GetCamera(0), nullptr) << "nothing made";
  EXPECT_EQ(Call("camera_create", {}), 0);

  ArgList three{MakeReal(0), MakeReal(0), MakeReal(320)};
  EXPECT_TRUE(IsLoggedReport(CallShowing("camera_create_view", three, &result),
                             "camera_create_view() - must have at least 4 arguments"));
  EXPECT_EQ(result, -1);
  // Seven arguments: x 0, y 0, width 320, height 240, angle 0, target -1 and speed x 4. Speed y
  // falls back to -1 and both borders to 0. The id is 1 because camera 0 already exists.
  const int id = static_cast<int>(Call("camera_create_view", {0, 0, 320, 240, 0, -1, 4}));
  EXPECT_EQ(id, 1);
  EXPECT_EQ(Call("camera_get_view_speed_x", {1.0}), 4);
  EXPECT_EQ(Call("camera_get_view_speed_y", {1.0}), -1);
  EXPECT_EQ(Call("camera_get_view_border_x", {1.0}), 0);
  EXPECT_EQ(Call("camera_get_view_border_y", {1.0}), 0);
  EXPECT_EQ(Call("camera_get_view_target", {1.0}), -1);
  // The eye x of 160 is 0 + 320 / 2, so the view was built during the create call and not left for
  // a later rebuild.
  EXPECT_NEAR(g_CM.GetCamera(1)->GetCamPos().x, 160.0f, 1e-3) << "built at once";
  // With all ten values given, each one reads back through its own getter in argument order.
  const int full = static_cast<int>(Call("camera_create_view", {1, 2, 30, 40, 15, 100007, 5, 6, 7, 8, 99}));
  const double expected[] = {1, 2, 30, 40, 15, 100007, 5, 6, 7, 8};  // the eleventh argument is ignored
  const char* getters[] = {"camera_get_view_x",       "camera_get_view_y",       "camera_get_view_width",
                           "camera_get_view_height",  "camera_get_view_angle",   "camera_get_view_target",
                           "camera_get_view_speed_x", "camera_get_view_speed_y", "camera_get_view_border_x",
                           "camera_get_view_border_y"};
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(Call(getters[i], {static_cast<double>(full)}), expected[i]) << getters[i];
}

// Each of these built-ins takes one argument, so two gives a logged report and -1.
TEST_F(CameraFunctions, WrongCountsAndUnknownCamerasAnswerMinusOne) {
  // Camera 0 exists, so the failures below come from the count and not from an unknown id.
  Call("camera_create", {});
  ArgList two{MakeReal(0), MakeReal(1)};
  double result = 0;
  for (const char* name : {"camera_get_view_x", "camera_get_end_script", "camera_destroy", "camera_apply"}) {
    EXPECT_TRUE(
        IsLoggedReport(CallShowing(name, two, &result), std::string(name) + "() - wrong number of arguments"))
        << name;
    EXPECT_EQ(result, -1) << name;
  }
  EXPECT_NE(g_CM.GetCamera(0), nullptr) << "camera_destroy with two arguments destroys nothing";
  ArgList pos{MakeReal(0), MakeReal(1)};
  EXPECT_TRUE(IsLoggedReport(CallShowing("camera_set_view_pos", pos, &result),
                             "camera_set_view_pos() - wrong number of arguments"));
  // There is no camera 5, so the getter and the setter both answer -1.
  EXPECT_EQ(Call("camera_get_view_width", {5}), -1);
  EXPECT_EQ(Call("camera_set_view_size", {5, 1, 1}), -1);
  // Camera 0 exists and the call succeeds, yet the answer is still -1, because a setter answers -1
  // either way.
  EXPECT_EQ(Call("camera_set_view_size", {0, 1, 1}), -1) << "setters answer -1";
}

// The matrix setters accept only an array of exactly 16 entries; a refused call leaves the matrix
// as it was.
TEST_F(CameraFunctions, SettingAMatrixNeedsAnArrayOf16) {
  Call("camera_create_view", {0, 0, 320, 240});
  const qjMatrix before = g_CM.GetCamera(0)->GetViewMat();
  // An identity matrix with the translation (5, 6, 7) in entries 12 to 14.
  float entries[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
  ArgList fifteen{MakeReal(0), MakeUndefined()};
  // Only the first 15 entries are copied, one fewer than required.
  CreateArray(&fifteen[1], entries, 15);
  EXPECT_TRUE(IsLoggedReport(CallShowing("camera_set_view_mat", fifteen),
                             "camera_set_view_mat() - must be 16 entries in array"));
  ArgList notArray{MakeReal(0), MakeReal(3)};
  // A real in place of an array gives the invalid-array report.
  EXPECT_TRUE(IsLoggedReport(CallShowing("camera_set_proj_mat", notArray),
                             "camera_set_proj_mat() - array invalid (has it been created properly?)"));
  EXPECT_EQ(g_CM.GetCamera(0)->GetViewMat().m[12], before.m[12]) << "the matrix is kept";

  // A pending rebuild runs first, so the set matrix stays.
  Call("camera_set_view_pos", {0, 50, 50});
  ArgList sixteen{MakeReal(0), MakeUndefined()};
  CreateArray(&sixteen[1], entries, 16);
  // An empty error output means the 16-entry array was accepted.
  EXPECT_EQ(CallShowing("camera_set_view_mat", sixteen), "");
  const CCamera* camera = g_CM.GetCamera(0);
  EXPECT_FALSE(camera->IsViewDirty());
  EXPECT_EQ(camera->GetViewMat().m[12], 5.0f);
  // The inverse of a pure translation negates it, so entry 12 becomes -5 in the inverse view
  // matrix.
  EXPECT_EQ(camera->GetInvViewMat().m[12], -5.0f);

  ArgList get{MakeReal(0)};
  // The getter returns an array whose row 0 holds the 16 entries in order.
  RValue array = CallByName("camera_get_view_mat", nullptr, nullptr, get);
  ASSERT_EQ(KindOf(&array), VALUE_ARRAY);
  const DynamicArrayOfRValue& row = array.pRefArray->m_Array[0];
  ASSERT_EQ(row.length, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(row.arr[i].val, entries[i]) << i;
  FREE_RValue(&array);
}

// Setters flag a rebuild only when position, size or angle changes; none of them rebuilds at once.
TEST_F(CameraFunctions, OnlyPositionSizeAndAngleMarkTheViewDirty) {
  Call("camera_create_view", {0, 0, 320, 240});
  CCamera* camera = g_CM.GetCamera(0);
  struct Case {
    const char* name;
    std::initializer_list<double> args;
    bool dirty;
  } const cases[] = {
      {"camera_set_view_speed", {0, 3, 4}, false},    {"camera_set_view_border", {0, 3, 4}, false},
      {"camera_set_view_target", {0, 100003}, false}, {"camera_set_update_script", {0, 2}, false},
      {"camera_set_begin_script", {0, 2}, false},     {"camera_set_end_script", {0, 2}, false},
      {"camera_set_view_pos", {0, 10, 20}, true},     {"camera_set_view_size", {0, 100, 50}, true},
      {"camera_set_view_angle", {0, 30}, true},
  };
  for (const Case& c : cases) {
    // BuildView clears dirtiness, so each case starts clean and its flag comes from that setter
    // alone.
    camera->BuildView();
    const float eyeX = camera->GetCamPos().x;
    EXPECT_EQ(Call(c.name, c.args), -1) << c.name;
    EXPECT_EQ(camera->IsViewDirty(), c.dirty) << c.name;
    // An unchanged eye x shows that the setter only flags the view and defers the rebuild.
    EXPECT_EQ(camera->GetCamPos().x, eyeX) << c.name << " rebuilds nothing at once";
  }
  // The values stick even though every setter answers -1: speed y 4, begin script 2 and angle 30.
  EXPECT_EQ(Call("camera_get_view_speed_y", {0}), 4);
  EXPECT_EQ(Call("camera_get_begin_script", {0}), 2);
  EXPECT_EQ(Call("camera_get_view_angle", {0}), 30);
}

// The size is changed without a rebuild; reading either matrix does the rebuild first.
TEST_F(CameraFunctions, GettingAMatrixRebuildsAChangedView) {
  Call("camera_create_view", {0, 0, 320, 240});
  Call("camera_set_view_size", {0, 640, 480});
  ArgList get{MakeReal(0)};
  RValue view = CallByName("camera_get_view_mat", nullptr, nullptr, get);
  RValue projection = CallByName("camera_get_proj_mat", nullptr, nullptr, get);
  // The view translation is minus the new centre: -(0 + 640 / 2) = -320.
  EXPECT_FLOAT_EQ(view.pRefArray->m_Array[0].arr[12].val, -320.0f) << "centred on the new size";
  // The orthographic projection scales x by 2 / width, here 2 / 640.
  EXPECT_FLOAT_EQ(projection.pRefArray->m_Array[0].arr[0].val, 2.0f / 640.0f);
  FREE_RValue(&view);
  FREE_RValue(&projection);
}

TEST_F(CameraFunctions, ActiveAndDefaultCameras) {
  // Before CreateDefaultCamera there is no default, so the answer is -1.
  EXPECT_EQ(Call("camera_get_default", {}), -1);
  g_CM.CreateDefaultCamera();
  const int other = static_cast<int>(Call("camera_create", {}));
  EXPECT_EQ(Call("camera_get_default", {}), g_DefaultCameraID);
  ArgList none;
  // With no arguments the built-in neither reports nor sets a result.
  RValue untouched = CallByName("camera_set_default", nullptr, nullptr, none);
  EXPECT_EQ(KindOf(&untouched), VALUE_UNDEFINED) << "no count check, no result";
  Call("camera_set_default", {42});
  // Camera 42 does not exist, so the default stays at camera 0.
  EXPECT_EQ(g_DefaultCameraID, 0) << "no camera 42";
  Call("camera_set_default", {static_cast<double>(other)});
  EXPECT_EQ(Call("camera_get_default", {}), other);

  EXPECT_EQ(Call("camera_get_active", {}), -1);
  g_CM.SetActiveCamera(other);
  EXPECT_EQ(Call("camera_get_active", {}), other);
  Call("camera_apply", {0});
  // camera_apply uses camera 0's matrices but leaves the active camera as it was.
  EXPECT_EQ(Call("camera_get_active", {}), other) << "applying does not make a camera active";
  // other is both active and default here, so destroying it clears both.
  Call("camera_destroy", {static_cast<double>(other)});
  EXPECT_EQ(Call("camera_get_active", {}), -1);
  EXPECT_EQ(Call("camera_get_default", {}), -1) << "the default camera was destroyed";
}

// Each view setter takes a view index and a value, and the matching getter reads it back from that
// view of the room.
TEST_F(CameraFunctions, TheViewFunctionsReadAndWriteTheViewVariables) {
  InstanceWorld world;
  struct Case {
    const char* setter;
    const char* getter;
    double value;
    double read;
  } const cases[] = {
      {"view_set_xport", "view_get_xport", 10, 10},   {"view_set_yport", "view_get_yport", 11.6, 12},
      {"view_set_wport", "view_get_wport", 300, 300}, {"view_set_hport", "view_get_hport", 200, 200},
      {"view_set_visible", "view_get_visible", 1, 1}, {"view_set_surface_id", "view_get_surface_id", 3, 3},
      {"view_set_camera", "view_get_camera", 4, 4},
  };
  for (const Case& c : cases) {
    Call(c.setter, {2, c.value});
    EXPECT_EQ(Call(c.getter, {2}), c.read) << c.getter;
    // View 0 never takes the case's value, so each setter touched only view 2.
    EXPECT_NE(Call(c.getter, {0}), c.read) << c.getter << ": other views keep theirs";
  }
  EXPECT_EQ(world.m_room.m_pViews[2]->xport, 10);
  Call("view_set_xport", {9, 77});
  // View index 9 is out of range and reaches view 0, as the -1 read below does too.
  EXPECT_EQ(world.m_room.m_pViews[0]->xport, 77) << "view 9 is view 0";
  EXPECT_EQ(Call("view_get_xport", {-1}), 77);
}

}  // namespace
