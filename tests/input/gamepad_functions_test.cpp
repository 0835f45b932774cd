// The gamepad built-ins called by name on the SDL back end with no device attached: invalid pads, the
// threshold and dead-zone ranges, vibration, colour, mappings and the database list, and the registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "code/function_table.h"
#include "gamepad_fixture.h"
#include "input/input_lifecycle.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/file_areas.h"
#include "support/recording_console.h"

namespace {

// Each test starts the back end with its startup output muted and stops it the same way.
class GamepadFunctions : public GamepadTest {
 protected:
  void SetUp() override {
    GamepadTest::SetUp();
    RegisterGamepadBuiltins();
    ConsoleRecording quiet;
    GamepadInitM();
  }
  void TearDown() override {
    {
      ConsoleRecording quiet;
      GamepadQuitM();
    }
    GamepadTest::TearDown();
  }
  // The result of a call by name: "r:<number>" or "s:<text>" ("s:" with no text for a string without one).
  static std::string Call(const char* name, ArgList args) {
    RValue result = CallByName(name, nullptr, nullptr, args);
    std::string out;
    if ((result.kind & MASK_KIND_RVALUE) == VALUE_REAL) {
      char text[64];
      std::snprintf(text, sizeof text, "r:%g", result.val);
      out = text;
    } else if ((result.kind & MASK_KIND_RVALUE) == VALUE_STRING) {
      const char* text = result.pRefString != nullptr ? result.pRefString->get() : nullptr;
      out = std::string("s:") + (text != nullptr ? text : "");
    } else {
      // Any other value kind shows as "k:" and its number, as gamepad_test_mapping's result does
      // below.
      out = "k:" + std::to_string(result.kind & MASK_KIND_RVALUE);
    }
    // The result is freed after its text is copied, since a string result holds a reference.
    FREE_RValue(&result);
    return out;
  }
};

TEST_F(GamepadFunctions, WithNothingAttachedFourPadsAnswerEmpty) {
  EXPECT_EQ(Call("gamepad_is_supported", {}), "r:1");
  // The count is the four slots, not attached devices.
  EXPECT_EQ(Call("gamepad_get_device_count", {}), "r:4");
  EXPECT_EQ(Call("gamepad_is_connected", {MakeReal(0)}), "r:0");
  EXPECT_EQ(Call("gamepad_button_count", {MakeReal(0)}), "r:0");
  EXPECT_EQ(Call("gamepad_axis_count", {MakeReal(0)}), "r:0");
  EXPECT_EQ(Call("gamepad_hat_count", {MakeReal(0)}), "r:0");
  EXPECT_EQ(Call("gamepad_hat_value", {MakeReal(0), MakeReal(0)}), "r:0");
  EXPECT_EQ(Call("gamepad_get_guid", {MakeReal(0)}), "s:none");
  EXPECT_EQ(Call("gamepad_get_description", {MakeReal(0)}), "s:");
  // An empty slot still answers the defaults: threshold 0.5 and dead zone 0.
  EXPECT_EQ(Call("gamepad_get_button_threshold", {MakeReal(0)}), "r:0.5");
  EXPECT_EQ(Call("gamepad_get_axis_deadzone", {MakeReal(0)}), "r:0");
}

TEST_F(GamepadFunctions, InvalidPadsAnswerWithoutErrorsAndTheirFurtherArgumentsAreNotRead) {
  const std::string out = CaptureErrorOutput([] {
    // Pads 7, -1 and 4 all lie outside slots 0..3.
    for (double pad : {7.0, -1.0, 4.0}) {
      EXPECT_EQ(Call("gamepad_button_check", {MakeReal(pad), MakeReal(32769)}), "r:0");
      EXPECT_EQ(Call("gamepad_axis_value", {MakeReal(pad), MakeReal(32785)}), "r:0");
      // The text answers carry a message where the number answers give 0, and nothing reaches the
      // error output.
      EXPECT_EQ(Call("gamepad_get_guid", {MakeReal(pad)}), "s:device index out of range");
      EXPECT_EQ(Call("gamepad_get_mapping", {MakeReal(pad)}), "s:device index out of range");
      EXPECT_EQ(Call("gamepad_is_connected", {MakeReal(pad)}), "r:0");
      EXPECT_EQ(Call("gamepad_get_button_threshold", {MakeReal(pad)}), "r:0");
      // The undefined second argument would stop the call with a type error if it were read.
      EXPECT_EQ(Call("gamepad_set_button_threshold", {MakeReal(pad), MakeUndefined()}), "r:0");
      EXPECT_EQ(Call("gamepad_set_vibration", {MakeReal(pad), MakeUndefined(), MakeUndefined()}), "r:0");
      EXPECT_EQ(Call("gamepad_test_mapping", {MakeReal(pad), MakeUndefined()}), "k:5");
    }
    // An invalid pad's description is empty, not the range message.
    EXPECT_EQ(Call("gamepad_get_description", {MakeReal(9)}), "s:");
  });
  EXPECT_EQ(out, "");
}

TEST_F(GamepadFunctions, ThresholdAndDeadZoneOutsideZeroToOneAreRefusedAndKept) {
  struct Case {
    const char* setter;
    const char* getter;
    const char* message;
  };
  const Case cases[] = {
      {"gamepad_set_button_threshold", "gamepad_get_button_threshold",
       "Button threshold is outside the accepted range"},
      {"gamepad_set_axis_deadzone", "gamepad_get_axis_deadzone", "Axis dead zone is outside the accepted range"}};
  for (const Case& c : cases) {
    const std::string before = Call(c.getter, {MakeReal(0)});
    // NaN is refused along with values past either end, and the stored value stays unchanged.
    for (double bad : {1.5, -0.01, std::nan("")}) {
      const std::string out = CaptureErrorOutput([&] { Call(c.setter, {MakeReal(0), MakeReal(bad)}); });
      EXPECT_TRUE(IsLoggedReport(out, c.message)) << c.setter << " " << bad << ": " << out;
      EXPECT_EQ(Call(c.getter, {MakeReal(0)}), before);
    }
    for (double good : {0.0, 1.0, 0.25}) {
      EXPECT_EQ(CaptureErrorOutput([&] { Call(c.setter, {MakeReal(0), MakeReal(good)}); }), "");
      // The expected text is cut from std::to_string to match %g: "0.000000" cut to 1 is "0",
      // "1.000000" to "1", and "0.250000" cut to 4 is "0.25".
      EXPECT_EQ(Call(c.getter, {MakeReal(0)}), "r:" + std::to_string(good).substr(0, good == 0.25 ? 4 : 1));
    }
  }
}

TEST_F(GamepadFunctions, ADeadZoneOfOneLeavesOnlyWholeAxisReads) {
  TWGamePad* pad = TWGamePad::ms_ppGamePads[0];
  pad->SetConnected(true);
  // Whatever the connection posted is taken, so it cannot leak into later checks.
  TakePadEvents();
  Call("gamepad_set_axis_deadzone", {MakeReal(0), MakeReal(1)});
  float axes[4] = {-1.0f, -0.4f, 0.7f, 1.0f};
  // With no buttons and a dead zone of 1, only the full reads of -1 and 1 survive; -0.4 and 0.7
  // read 0.
  pad->Update(nullptr, axes);
  const double expected[4] = {-1, 0, 0, 1};
  for (int axis = 0; axis < 4; ++axis) {
    EXPECT_EQ(Call("gamepad_axis_value", {MakeReal(0), MakeReal(axis)}), "r:" + std::to_string(int(expected[axis])));
  }
}

TEST_F(GamepadFunctions, VibrationIsKeptWithinZeroAndOneAndColourOnlyPrints) {
  EXPECT_EQ(Call("gamepad_set_vibration", {MakeReal(0), MakeReal(2), MakeReal(-1)}), "r:0");
  // The motors hold the clamped speeds: 2 becomes 1 and -1 becomes 0.
  EXPECT_EQ(TWGamePad::ms_ppGamePads[0]->LeftMotor(), 1.0f);
  EXPECT_EQ(TWGamePad::ms_ppGamePads[0]->RightMotor(), 0.0f);
  ConsoleRecording console;
  EXPECT_EQ(Call("gamepad_set_colour", {MakeReal(0), MakeReal(0xFF8040)}), "r:0");
  EXPECT_EQ(Call("gamepad_set_color", {MakeReal(1), MakeReal(0x7FFF8040)}), "r:0");
  EXPECT_EQ(Call("gamepad_set_colour", {MakeReal(5), MakeReal(1)}), "r:0");
  // Both valid pads print the same text even though the second colour has extra high bits; pad 5
  // is out of range and prints nothing.
  EXPECT_EQ(console.debug.messages,
            (std::vector<std::string>{"setting pad color to 0x1ff8040\n", "setting pad color to 0x1ff8040\n"}));
}

TEST_F(GamepadFunctions, APadHasNoMappingUntilOneIsTestedAndCanDropIt) {
  EXPECT_EQ(Call("gamepad_get_mapping", {MakeReal(0)}), "s:no mapping");
  Call("gamepad_test_mapping", {MakeReal(0), MakeString("abc,Pad,a:b0,lefty:-a1,")});
  // Testing normalises the row: platform:linux goes after the name, and the "-" before a1 is
  // dropped.
  EXPECT_EQ(Call("gamepad_get_mapping", {MakeReal(0)}), "s:abc,Pad,platform:linux,a:b0,lefty:a1,");
  // The database is not changed.
  EXPECT_EQ(Call("gamepad_get_hardware_mappings", {}), "s:");
  Call("gamepad_remove_mapping", {MakeReal(0)});
  // Removing drops the tested mapping, so the pad is back to none.
  EXPECT_EQ(Call("gamepad_get_mapping", {MakeReal(0)}), "s:no mapping");
}

TEST_F(GamepadFunctions, TheDatabaseListsNewestFirstAndGrowsFromStringsAndFiles) {
  FileAreas areas;
  // Two rows come from the save area's database file and one from the environment; the startup
  // load reads both.
  areas.WriteSave("gamecontrollerdb.txt", "file1,File,a:b1,platform:linux\nfile2,File,b:b2,platform:linux\n");
  setenv("SDL_GAMECONTROLLERCONFIG", "env1,Env,x:b3,platform:linux,", 1);
  GamepadMappings_LoadAtStartup();
  // The variable is unset right after loading so it reaches no other test.
  unsetenv("SDL_GAMECONTROLLERCONFIG");
  std::string list = Call("gamepad_get_hardware_mappings", {});
  // The list starts with the newest: the environment row, then the file rows in reverse, then the
  // built-in rows, each with platform moved after the name.
  EXPECT_EQ(list.rfind("s:env1,Env,platform:linux,x:b3,\n"
                       "file2,File,platform:linux,b:b2,\n"
                       "file1,File,platform:linux,a:b1,\n"
                       "030000007e0500000920000001000000,Nintendo Switch Pro Controller,platform:Mac OS X,",
                       0),
            0u);
  // 81 lines: the three loaded rows plus the 78 built-in ones counted in the registration test.
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 81);
  EXPECT_EQ(list.back(), '\n');

  Call("gamepad_add_hardware_mapping_from_string", {MakeString("new,New,b:b4")});
  // A row without a platform gains platform:linux and a trailing comma, and goes to the front.
  EXPECT_EQ(Call("gamepad_get_hardware_mappings", {}).rfind("s:new,New,platform:linux,b:b4,\nenv1,", 0), 0u);
  {
    ConsoleRecording console;
    // A row with no bindings is logged and not added.
    Call("gamepad_add_hardware_mapping_from_string", {MakeString("abc,Pad")});
    EXPECT_EQ(console.debug.messages, std::vector<std::string>{"Unable to parse mapping string - abc,Pad\n"});
  }
  areas.WriteBundle("more.txt", "m1,M,a:b0\n# note\nm2,M,a:b0");
  // Two rows count; the comment line is skipped and the last row counts without a newline. A
  // missing file adds 0.
  EXPECT_EQ(Call("gamepad_add_hardware_mapping_from_file", {MakeString("more.txt")}), "r:2");
  EXPECT_EQ(Call("gamepad_add_hardware_mapping_from_file", {MakeString("absent.txt")}), "r:0");
  EXPECT_EQ(Call("gamepad_get_hardware_mappings", {}).rfind("s:m2,M,", 0), 0u);
}

TEST_F(GamepadFunctions, RegistrationAddsTheTwentySevenBuiltInsInOrderThenLoadsAndStarts) {
  {
    ConsoleRecording quiet;
    // The back end is stopped first so registration's own load and start run from a stopped state.
    GamepadQuitM();
  }
  // Table size before registering, so the 27 new entries can be found after it.
  const int before = the_numb;
  ConsoleRecording console;
  InitGamepadFunctions();
  ASSERT_EQ(the_numb, before + 27);
  const char* names[27] = {
      "gamepad_is_supported", "gamepad_get_device_count", "gamepad_is_connected", "gamepad_get_description",
      "gamepad_get_button_threshold", "gamepad_set_button_threshold", "gamepad_get_axis_deadzone",
      "gamepad_set_axis_deadzone", "gamepad_button_count", "gamepad_button_check", "gamepad_button_check_pressed",
      "gamepad_button_check_released", "gamepad_button_value", "gamepad_axis_count", "gamepad_axis_value",
      "gamepad_hat_value", "gamepad_hat_count", "gamepad_remove_mapping", "gamepad_test_mapping",
      "gamepad_get_mapping", "gamepad_get_guid", "gamepad_set_vibration",
      "gamepad_add_hardware_mapping_from_string", "gamepad_add_hardware_mapping_from_file",
      "gamepad_get_hardware_mappings", "gamepad_set_color", "gamepad_set_colour"};
  const int counts[27] = {0, 0, 1, 1, 1, 2, 1, 2, 1, 2, 2, 2, 2, 1, 2, 2, 1, 1, 2, 1, 1, 3, 1, 1, 0, 2, 2};
  for (int i = 0; i < 27; ++i) {
    const BuiltinFunctionEntry& entry = the_functions[before + i];
    EXPECT_STREQ(entry.name, names[i]);
    EXPECT_EQ(entry.argc, counts[i]) << names[i];
    EXPECT_EQ(entry.flag, 1) << names[i];
  }
  // The two spellings of set colour share one routine.
  EXPECT_EQ(the_functions[before + 25].routine, the_functions[before + 26].routine);
  // The database was loaded and the back end started.
  int mappings = 0;
  for (auto* m = SGamepadMapping::s_pGPDatabaseEntries; m != nullptr; m = m->next) ++mappings;
  // 78 rows load here with no save file or environment row present.
  EXPECT_EQ(mappings, 78);
  EXPECT_EQ(TWGamePad::msGamePadCount, 4);
  EXPECT_EQ(console.debug.All(), "Attempting to set gamepadcount to 4\nGamepadInitM");
}

}  // namespace
