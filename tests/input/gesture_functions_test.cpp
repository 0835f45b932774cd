// The gesture built-ins (registration order, settings round trips in seconds, values stored unchanged, the
// tap-count switch) and the device-mouse built-ins over the latched state of each device.
#include "input/gesture_functions.h"

#include <gtest/gtest.h>

#include <cstring>

#include "code/function_table.h"
#include "gameplay/input_check_functions.h"
#include "input/device_mouse_functions.h"
#include "input/gestures.h"
#include "input/input_lifecycle.h"
#include "input/io_state.h"
#include "input/mouse_position.h"
#include "support/builtin_call.h"

namespace {

class GestureFunctions : public ::testing::Test {
 protected:
  // Emptying the function table before AddGestureFunctions leaves only the gesture built-ins in
  // it; settings and latched input are reset before and after each test so no global carries over.
  void SetUp() override {
    FINALIZE_Code_Function();
    AddGestureFunctions();
    Gesture_ResetSettings();
    IO_Reset();
  }
  void TearDown() override {
    FINALIZE_Code_Function();
    Gesture_ResetSettings();
    IO_Reset();
  }
  // Calls a built-in with no arguments, frees the result and returns its real value.
  static double Get(const char* name) {
    ArgList none;
    RValue r = CallByName(name, nullptr, nullptr, none);
    const double v = r.val;
    FREE_RValue(&r);
    return v;
  }
  // Calls a built-in with one real argument, discarding its result.
  static void Set(const char* name, double value) {
    ArgList args{MakeReal(value)};
    RValue r = CallByName(name, nullptr, nullptr, args);
    FREE_RValue(&r);
  }
};

TEST_F(GestureFunctions, RegistersTheSettersThenTheGettersInOrder) {
  const char* names[] = {"gesture_drag_time",
                         "gesture_drag_distance",
                         "gesture_flick_speed",
                         "gesture_double_tap_time",
                         "gesture_double_tap_distance",
                         "gesture_pinch_distance",
                         "gesture_pinch_angle_towards",
                         "gesture_pinch_angle_away",
                         "gesture_rotate_time",
                         "gesture_rotate_angle",
                         "gesture_tap_count",
                         "gesture_get_drag_time",
                         "gesture_get_drag_distance",
                         "gesture_get_flick_speed",
                         "gesture_get_double_tap_time",
                         "gesture_get_double_tap_distance",
                         "gesture_get_pinch_distance",
                         "gesture_get_pinch_angle_towards",
                         "gesture_get_pinch_angle_away",
                         "gesture_get_rotate_time",
                         "gesture_get_rotate_angle",
                         "gesture_get_tap_count"};
  // 22 entries: 11 setters taking one argument, then 11 getters taking none, in the order of
  // names.
  ASSERT_EQ(the_numb, 22);
  for (int i = 0; i < the_numb; ++i) {
    const char* name = nullptr;
    BuiltinRoutine routine = nullptr;
    int argc = 0, flag = 0;
    Code_Function_GET_the_function(i, &name, &routine, &argc, &flag);
    SCOPED_TRACE(i);
    EXPECT_STREQ(name, names[i]);
    EXPECT_EQ(argc, i < 11 ? 1 : 0);
    EXPECT_EQ(flag, 0);
  }
}

TEST_F(GestureFunctions, SettersStoreWhatGettersGiveBackZeroAndNegativeIncluded) {
  // The defaults, read in seconds.
  EXPECT_DOUBLE_EQ(Get("gesture_get_drag_time"), 0.16);  // the defaults
  EXPECT_DOUBLE_EQ(Get("gesture_get_double_tap_time"), 0.1);
  EXPECT_FLOAT_EQ(Get("gesture_get_flick_speed"), 2.0f);
  const struct {
    const char* set;
    const char* get;
    double value;
  } cases[] = {
      {"gesture_drag_time", "gesture_get_drag_time", 0.5},
      {"gesture_double_tap_time", "gesture_get_double_tap_time", 0.25},
      {"gesture_rotate_time", "gesture_get_rotate_time", -1.5},
      {"gesture_drag_distance", "gesture_get_drag_distance", 0.0},
      {"gesture_flick_speed", "gesture_get_flick_speed", -3.0},
      {"gesture_double_tap_distance", "gesture_get_double_tap_distance", 0.25},
      {"gesture_pinch_distance", "gesture_get_pinch_distance", 0.5},
      {"gesture_pinch_angle_towards", "gesture_get_pinch_angle_towards", 30.0},
      {"gesture_pinch_angle_away", "gesture_get_pinch_angle_away", -20.0},
      {"gesture_rotate_angle", "gesture_get_rotate_angle", 12.5},
  };
  // Zero and negative values come back exactly as set, so the setters neither clamp nor reject.
  for (const auto& c : cases) {
    Set(c.set, c.value);
    EXPECT_EQ(Get(c.get), c.value) << c.set;
  }
  // Times are kept in whole microseconds.
  Set("gesture_drag_time", 0.0000019);
  // 0.0000019 s is 1.9 microseconds and is stored as 1, so the fraction is dropped, not rounded.
  EXPECT_EQ(g_GestureDragTriggerTime, 1);

  // A tap count of 0 turns g_GestureUseTapCount off, and the getter returns it unchanged.
  Set("gesture_tap_count", 0);
  EXPECT_EQ(Get("gesture_get_tap_count"), 0);
  EXPECT_FALSE(g_GestureUseTapCount);
  Set("gesture_tap_count", 1);
  EXPECT_EQ(Get("gesture_get_tap_count"), 1);
}

// Calls a built-in with the given real arguments and returns its real result.
double Device(BuiltinRoutine routine, std::initializer_list<double> values) {
  return CallReal(routine, values);
}

TEST_F(GestureFunctions, DeviceMouseBuiltInsAskTheGivenDevice) {
  constexpr double kAny = -1, kNone = 0, kLeft = 1;
  // Buttons are latched per device in blocks of three, at device * 3 + slot.
  _IO_ButtonDown[0] = 1;              // device 0, left held
  _IO_ButtonPressed[1 * 3] = 1;       // device 1, left pressed
  _IO_ButtonReleased[2 * 3 + 1] = 1;  // device 2, right released
  g_MousePosX[1] = 77;
  g_MousePosY[1] = 88;

  // For device 0 the device built-in answers as the plain mouse check does, for every button code
  // tried.
  for (double button : {kAny, kNone, kLeft, 2.0, 4.0}) {
    ArgList args{MakeReal(button)};
    RValue plain = MakeUndefined();
    F_CheckMouseButton(plain, nullptr, nullptr, args.size(), args.data());
    EXPECT_EQ(Device(F_Wexo_MouseCheckButton, {0, button}), plain.val) << button;
    FREE_RValue(&plain);
  }
  // Pressed and released look only at the named device: device 0 has left held but not newly
  // pressed.
  EXPECT_EQ(Device(F_Wexo_MouseCheckButtonPressed, {1, kLeft}), 1);
  EXPECT_EQ(Device(F_Wexo_MouseCheckButtonPressed, {0, kLeft}), 0);
  EXPECT_EQ(Device(F_Wexo_MouseCheckButtonReleased, {2, 2}), 1);
  EXPECT_EQ(Device(F_Wexo_MouseCheckButtonReleased, {2, kLeft}), 0);
  // Device 3 has nothing latched, so even "any button" gives 0.
  EXPECT_EQ(Device(F_Wexo_MouseCheckButton, {3, kAny}), 0);
  // Outside 0..9 nothing is held, so only "no button" answers.
  EXPECT_EQ(Device(F_Wexo_MouseCheckButton, {12, kNone}), 1);
  EXPECT_EQ(Device(F_Wexo_MouseCheckButton, {12, kAny}), 0);

  // Positions are read from g_MousePosX and g_MousePosY of the device; devices 12 and -1 read 0.
  EXPECT_EQ(Device(F_Wexo_MouseX, {1}), 77);
  EXPECT_EQ(Device(F_Wexo_MouseY, {1}), 88);
  EXPECT_EQ(Device(F_Wexo_MouseX, {12}), 0);
  EXPECT_EQ(Device(F_Wexo_MouseY, {-1}), 0);
}

}  // namespace
