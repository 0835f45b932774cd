// The keyboard, mouse and joystick checks called by name as scripts reach them, on the step's latched input,
// and the interaction family's registration list with the caption set first.
#include "gameplay/input_check_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "code/function_table.h"
#include "draw/window_settings.h"
#include "gameplay/gameplay_lifecycle.h"
#include "gameplay/interaction_function_table.h"
#include "input/input_lifecycle.h"
#include "input/io_feed.h"
#include "input/io_state.h"
#include "runner/load/game_flags.h"
#include "runner/run/startup_flags.h"
#include "support/builtin_call.h"

namespace {

// Key code 0 asks for "no key", 1 for "any key"; mouse button -1 means any button, 0 no button, 1
// to 3 left, right and middle.
constexpr int kNoKey = 0, kAnyKey = 1, kSpace = 32;
constexpr int kAnyButton = -1, kNoButton = 0, kLeft = 1, kRight = 2, kMiddle = 3;

class InputChecks : public ::testing::Test {
 protected:
  // The function table is emptied and the interaction family registered afresh, so
  // RegisteredRoutine finds exactly these entries in every test.
  void SetUp() override {
    StartupFlags_Reset();
    IO_Reset();
    FINALIZE_Code_Function();
    InitInteractionFunctions();
  }
  // Registration sets the window caption, so it is cleared here to keep it out of other tests.
  void TearDown() override {
    FINALIZE_Code_Function();
    IO_Reset();
    Window_Caption_Set(nullptr);
  }
  // The real result of a call on real arguments from a preset result; NaN when the result is not a real.
  static double Call(const char* name, std::vector<double> values, RValue preset = MakeUndefined()) {
    ArgList args;
    std::vector<RValue> cells;
    for (double v : values) cells.push_back(MakeReal(v));
    RValue result = preset;
    if (BuiltinRoutine routine = RegisteredRoutine(name))
      routine(result, nullptr, nullptr, static_cast<int>(cells.size()), cells.empty() ? nullptr : cells.data());
    const double v = result.kind == VALUE_REAL ? result.val : std::nan("");
    FREE_RValue(&result);
    return v;
  }
  // Checks read the input latched by the last step, so state fed in becomes visible only after
  // this call.
  static void Step() { IO_Start_Step(); }
};

TEST_F(InputChecks, KeyChecksWithNoKeyAnyKeyAndCodesOutOfRange) {
  const struct {
    const char* name;
    // `none` is the answer with nothing pressed. `withKey` is the answer in the step where 'K'
    // went down.
    double key, none, withKey;  // no key at all; 'K' pressed and held this step
  } cases[] = {
      {"keyboard_check", kNoKey, 1, 0},
      {"keyboard_check", kAnyKey, 0, 1},
      {"keyboard_check", 'K', 0, 1},
      {"keyboard_check", 256, 0, 0},
      {"keyboard_check", -5, 0, 0},
      {"keyboard_check_pressed", kNoKey, 1, 0},
      {"keyboard_check_pressed", kAnyKey, 0, 1},
      {"keyboard_check_released", kNoKey, 1, 1},  // nothing went up
      {"keyboard_check_released", kAnyKey, 0, 0},
  };
  Step();
  // With no key down, "no key" is true for check and pressed, and released answers 1 for both "no
  // key" and 0 other cases except "any key" because nothing went up.
  for (const auto& c : cases) EXPECT_EQ(Call(c.name, {c.key}), c.none) << c.name << " " << c.key;
  IO_Feed_KeyPress('K');
  // 'K' fed and then latched is both pressed and held in this step; codes 256 and -5 fall outside
  // the key range and answer 0 either way.
  Step();
  for (const auto& c : cases) EXPECT_EQ(Call(c.name, {c.key}), c.withKey) << c.name << " " << c.key;
  // The compiled entry points answer booleans on the same latched state; keyboard_check_direct
  // stays false even with 'K' held.
  EXPECT_TRUE(QJZSL_keyboard_check('K'));
  EXPECT_TRUE(QJZSL_keyboard_check(kAnyKey));
  EXPECT_FALSE(QJZSL_keyboard_check(kNoKey));
  EXPECT_FALSE(QJZSL_keyboard_check(300));
  EXPECT_FALSE(QJZSL_keyboard_check_direct('K'));

  // Code 255, and the released flags the step after the key went up.
  IO_Feed_KeyRelease('K', true);
  IO_Feed_KeyPress(255);
  Step();
  EXPECT_EQ(Call("keyboard_check_pressed", {255}), 1);
  EXPECT_EQ(Call("keyboard_check_released", {'K'}), 1);
  EXPECT_EQ(Call("keyboard_check_released", {kNoKey}), 0);
  EXPECT_EQ(Call("keyboard_check", {kAnyKey}), 1);
  // After keyboard_clear on 255 nothing is held, so the any-key check falls to 0.
  Call("keyboard_clear", {255});
  EXPECT_EQ(Call("keyboard_check", {kAnyKey}), 0);
}

TEST_F(InputChecks, MouseChecksAndClears) {
  // Right held and the wheel turned up, latched by the Step that follows.
  g_DoMouseButton = IO_MOUSE_BIT_RIGHT;
  g_MouseWheelUp = true;
  Step();
  const struct {
    const char* name;
    double button, answer;
  } cases[] = {
      {"mouse_check_button", kAnyButton, 1},         {"mouse_check_button", kNoButton, 0},
      {"mouse_check_button", kRight, 1},             {"mouse_check_button", kLeft, 0},
      {"mouse_check_button", 4, 0},                  {"mouse_check_button_pressed", kAnyButton, 1},
      {"mouse_check_button_pressed", kMiddle, 0},    {"mouse_check_button_released", kNoButton, 1},
      {"mouse_check_button_released", kAnyButton, 0},
  };
  // With a button held, "no button" answers 0. Button 4 is outside the three buttons and answers
  // 0. Released with "no button" answers 1 because nothing went up.
  for (const auto& c : cases) EXPECT_EQ(Call(c.name, {c.button}), c.answer) << c.name << " " << c.button;
  EXPECT_EQ(Call("mouse_wheel_up", {}), 1);
  EXPECT_EQ(Call("mouse_wheel_down", {}), 0);

  // Clearing "no button" leaves right held. Clearing "any button" leaves nothing held and nothing
  // pressed, but the wheel flag survives.
  Call("mouse_clear", {kNoButton});
  EXPECT_EQ(Call("mouse_check_button", {kRight}), 1);
  Call("mouse_clear", {kAnyButton});
  EXPECT_EQ(Call("mouse_check_button", {kNoButton}), 1);
  EXPECT_EQ(Call("mouse_check_button_pressed", {kAnyButton}), 0);
  EXPECT_EQ(Call("mouse_wheel_up", {}), 1) << "the wheel stays";
  // The clear touched only the latched view: the next Step reports right held again.
  Step();
  EXPECT_EQ(Call("mouse_check_button", {kRight}), 1) << "still held after the next latch";

  // The shared routine on another device.
  _IO_ButtonDown[2 * IO_MOUSE_BUTTONS + kMiddle - 1] = 1;
  RValue result = MakeUndefined();
  F_CheckMouseButton_Common(result, nullptr, nullptr, kMiddle, 2);
  EXPECT_EQ(result.val, 1.0);
  // The same button on device 10 answers 0.
  F_CheckMouseButton_Common(result, nullptr, nullptr, kMiddle, 10);
  EXPECT_EQ(result.val, 0.0);
  // io_clear leaves no mouse button held at all.
  Call("io_clear", {});
  EXPECT_EQ(Call("mouse_check_button", {kAnyButton}), 0);
}

TEST_F(InputChecks, KeyMapAndSimulatedKeys) {
  // An unmapped code maps to itself, 300 included.
  EXPECT_EQ(Call("keyboard_get_map", {300}), 300);
  // With 'A' mapped to 'B', a simulated press of 'A' is seen as 'B' after the next Step and 'A'
  // itself reads as up.
  Call("keyboard_set_map", {'A', 'B'});
  EXPECT_EQ(Call("keyboard_get_map", {'A'}), 'B');
  Call("keyboard_key_press", {'A'});
  Step();
  EXPECT_EQ(Call("keyboard_check", {'B'}), 1);
  EXPECT_EQ(Call("keyboard_check", {'A'}), 0);
  Call("keyboard_key_release", {'A'});
  // Unsetting the map returns every code to itself; the Step after it latches the release of 'A'.
  Call("keyboard_unset_map", {});
  EXPECT_EQ(Call("keyboard_get_map", {'A'}), 'A');
  Step();

  // A simulated press goes through the same latch as real input, so it shows only from the next
  // Step.
  Call("keyboard_key_press", {kSpace});
  EXPECT_EQ(Call("keyboard_check_pressed", {kSpace}), 0) << "not in the step of the call";
  Step();
  EXPECT_EQ(Call("keyboard_check_pressed", {kSpace}), 1);

  // Codes outside the key arrays are ignored.
  const int32_t last = g_mac_lastkey;
  Call("keyboard_key_press", {256});
  Call("keyboard_key_press", {-1});
  Call("keyboard_key_release", {1000});
  EXPECT_EQ(g_mac_lastkey, last);
}

TEST_F(InputChecks, EntriesWithoutEffectLeaveTheResultAsPreset) {
  // These entries write no result: from an undefined preset the answer stays NaN, from a preset of
  // 0 it stays 0.
  for (const char* name : {"joystick_exists", "keyboard_check_direct", "keyboard_get_numlock", "joystick_pov",
                           "keyboard_virtual_status", "browser_input_capture", "gpio_get", "show_message"}) {
    EXPECT_TRUE(std::isnan(Call(name, {0}))) << name << ": undefined from compiled code";
    EXPECT_EQ(Call(name, {0}, MakeReal(0)), 0.0) << name << ": 0 from the interpreter";
  }
  // device_mouse_dbclick_enable takes its flag from the first argument and stores nothing when
  // called with none; the flag is reset afterwards so later tests see false.
  g_fDoubleClickAsMbRight = false;
  Call("device_mouse_dbclick_enable", {});  // registered with no arguments: stores nothing
  EXPECT_FALSE(g_fDoubleClickAsMbRight);
  Call("device_mouse_dbclick_enable", {1});
  EXPECT_TRUE(g_fDoubleClickAsMbRight);
  g_fDoubleClickAsMbRight = false;
}

TEST_F(InputChecks, RegistrationListAndCaption) {
  // The expected registration order of the family; `argcs` below gives each entry's argument count
  // at the same index.
  const char* const names[INTERACTION_FUNCTION_COUNT] = {
      "splash_set_caption", "splash_set_fullscreen", "splash_set_border", "splash_set_size", "splash_set_adapt",
      "splash_set_top", "splash_set_color", "splash_set_main", "splash_set_scale", "splash_set_cursor",
      "splash_set_interrupt", "splash_set_stop_key", "splash_set_stop_mouse", "splash_show_video",
      "splash_show_image", "splash_show_text", "show_image", "show_video", "show_text", "show_message",
      "show_question", "show_message_async", "show_question_async", "show_error", "show_info", "load_info",
      "highscore_show", "highscore_set_background", "highscore_set_border", "highscore_set_font",
      "highscore_set_strings", "highscore_set_colors", "highscore_show_ext", "highscore_clear", "highscore_add",
      "highscore_add_current", "highscore_value", "highscore_name", "draw_highscore", "show_message_ext",
      "message_background", "message_button", "message_alpha", "message_text_font", "message_button_font",
      "message_input_font", "message_mouse_color", "message_input_color", "message_position", "message_size",
      "message_caption", "show_menu", "show_menu_pos", "get_integer", "get_integer_async", "get_string",
      "get_string_async", "get_login_async", "get_color", "get_open_filename", "get_save_filename",
      "get_open_filename_ext", "get_save_filename_ext", "get_directory", "get_directory_alt",
      "keyboard_get_numlock", "keyboard_set_numlock", "keyboard_key_press", "keyboard_key_release",
      "keyboard_set_map", "keyboard_get_map", "keyboard_unset_map", "keyboard_check", "keyboard_check_pressed",
      "keyboard_check_released", "keyboard_check_direct", "mouse_check_button", "mouse_check_button_pressed",
      "mouse_check_button_released", "mouse_wheel_up", "mouse_wheel_down", "keyboard_virtual_show",
      "keyboard_virtual_hide", "keyboard_virtual_status", "keyboard_virtual_height", "joystick_exists",
      "joystick_direction", "joystick_name", "joystick_axes", "joystick_buttons", "joystick_has_pov",
      "joystick_check_button", "joystick_xpos", "joystick_ypos", "joystick_zpos", "joystick_rpos",
      "joystick_upos", "joystick_vpos", "joystick_pov", "keyboard_clear", "mouse_clear", "io_clear", "io_handle",
      "device_mouse_dbclick_enable", "keyboard_wait", "mouse_wait", "browser_input_capture", "gpio_set",
      "gpio_clear", "gpio_get", "gpio_set_mode", "F_GPIO_Set_Function"};
  const int argcs[INTERACTION_FUNCTION_COUNT] = {
      1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 1, 1, 1, 1, 2, 0, 1, 1, 1, 1, 3, 3, 3, 7, 0, 2, 0,
      1, 1, 4, 4, 1, 1, 1, 4, 4, 4, 1, 1, 2, 2, 2, 2, 4, 2, 2, 2, 2, 2, 1, 2, 2, 4, 4, 1, 2, 0, 1, 1, 1, 2, 1, 0,
      1, 1, 1, 1, 1, 1, 1, 0, 0, 4, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1,
      2, 1, 1, 2, 2};
  // The 22 gesture entries come last.
  ASSERT_EQ(the_numb, INTERACTION_FUNCTION_COUNT + 22);
  EXPECT_STREQ(the_functions[INTERACTION_FUNCTION_COUNT].name, "gesture_drag_time");
  EXPECT_STREQ(the_functions[the_numb - 1].name, "gesture_get_tap_count");
  for (int i = 0; i < INTERACTION_FUNCTION_COUNT; ++i) {
    EXPECT_STREQ(the_functions[i].name, names[i]) << i;
    EXPECT_EQ(the_functions[i].argc, argcs[i]) << names[i];
  }

  // Registration builds the caption from g_pGameDisplayName. The name is set around a fresh
  // registration and restored at once; the caption must equal it without being the same pointer.
  const char* display = "Meteorax";
  const char* saved = g_pGameDisplayName;
  g_pGameDisplayName = display;
  FINALIZE_Code_Function();
  InitInteractionFunctions();
  g_pGameDisplayName = saved;
  ASSERT_NE(g_pWindowCaption, nullptr);
  EXPECT_STREQ(g_pWindowCaption, "Meteorax");
  EXPECT_NE(static_cast<const char*>(g_pWindowCaption), display) << "a copy";
}

}  // namespace
