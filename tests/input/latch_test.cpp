// The per-step latch: key and button edges across steps, the wheel, clearing, the typed text, the key map,
// range checks of the queries, the fake keys, the ini option and the debug toggles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ini_file.h"
#include "input/input_lifecycle.h"
#include "input/io_debug_requests.h"
#include "input/io_feed.h"
#include "input/io_setup.h"
#include "input/io_state.h"
#include "input/mouse_position.h"
#include "runner/run/startup_flags.h"
#include "support/recording_console.h"

namespace {

// Each test starts and ends with the startup flags and the input state reset, so keys, key map
// entries, buttons and text latched in one test never reach the next.
class Latch : public ::testing::Test {
 protected:
  void SetUp() override {
    StartupFlags_Reset();
    IO_Reset();
  }
  void TearDown() override {
    IO_Reset();
    StartupFlags_Reset();
  }
  // Runs the latch alone, with no event passes, so the tests read the latched state through the
  // query functions.
  static void Step() { IO_Start_Step(); }

  // The held, pressed and released answers for one key or button in the current step; the
  // defaulted comparison lets one check cover all three.
  struct KeyFlags {
    bool down, pressed, released;
    bool operator==(const KeyFlags&) const = default;
  };
  static KeyFlags Key(int k) { return {IO_Key_Down(k), IO_Key_Pressed(k), IO_Key_Released(k)}; }
  // Asks device 0 only; button 1 follows the left bit and button 2 the right bit, as the button
  // test shows.
  static KeyFlags Button(int b) { return {IO_Button_Down(b, 0), IO_Button_Pressed(b, 0), IO_Button_Released(b, 0)}; }
};

// A press fed before a step shows as held and pressed in that step and as held alone after it; a
// release shows only from the next step, as released and not held.
TEST_F(Latch, AKeyHeldAcrossStepsIsPressedOnceAndReleasedInTheStepAfterItWentUp) {
  IO_Feed_KeyPress('A');
  Step();
  EXPECT_EQ(Key('A'), (KeyFlags{true, true, false}));
  EXPECT_EQ(IO_Key_Current_Get(), 'A');
  Step();
  EXPECT_EQ(Key('A'), (KeyFlags{true, false, false}));
  IO_Feed_KeyRelease('A', true);
  EXPECT_EQ(Key('A'), (KeyFlags{true, false, false})) << "nothing changes inside a step";
  Step();
  EXPECT_EQ(Key('A'), (KeyFlags{false, false, true}));
  EXPECT_EQ(IO_Key_Current_Get(), 0);
  EXPECT_EQ(IO_Key_Last_Get(), 'A');
  Step();
  EXPECT_EQ(Key('A'), (KeyFlags{false, false, false}));
}

// Both edges fed before one step are kept, but the key ends up, so it reads pressed and released
// without being held.
TEST_F(Latch, AKeyPressedAndReleasedBetweenStepsIsPressedAndReleasedButNotHeld) {
  IO_Feed_KeyPress('B');
  IO_Feed_KeyRelease('B', true);
  Step();
  EXPECT_EQ(Key('B'), (KeyFlags{false, true, true}));
}

// The fake key goes through the key map, so 'A' mapped to 255 latches as code 255 while 'A' itself
// stays up.
TEST_F(Latch, CodeTwoHundredFiftyFiveThroughTheKeyMapLatches) {
  IO_Keymap_Set('A', 255);
  FakeKeyDown('A');
  Step();
  EXPECT_EQ(Key(255), (KeyFlags{true, true, false}));
  EXPECT_FALSE(IO_Key_Down('A'));
  FakeKeyUp('A');
  Step();
  EXPECT_EQ(Key(255), (KeyFlags{false, false, true}));
}

// 'A' maps to 'C', so the press and release land on 'C'; 'D' was never down and still reads
// released; codes 300 and -1 change nothing, so the last key stays 'C'.
TEST_F(Latch, FakeKeysGoThroughTheKeyMapAndTheirReleaseKeepsTheCurrentKey) {
  IO_Keymap_Set('A', 'C');
  FakeKeyDown('A');
  FakeKeyUp('A');
  FakeKeyUp('D');  // never held: an up edge all the same
  Step();
  EXPECT_EQ(Key('C'), (KeyFlags{false, true, true}));
  EXPECT_EQ(Key('D'), (KeyFlags{false, false, true}));
  EXPECT_EQ(IO_Key_Current_Get(), 'C');
  FakeKeyDown(300);  // outside the arrays: nothing
  FakeKeyDown(-1);
  Step();
  EXPECT_EQ(IO_Key_Last_Get(), 'C');
}

// Each case sets the host's wheel flags, latches, then latches again with nothing fed; with both
// flags set, only up is latched.
TEST_F(Latch, WheelUpAndDownInOneStepCountAsUpOnly) {
  const struct {
    bool up, down, latchedUp, latchedDown;
  } cases[] = {{true, true, true, false}, {false, true, false, true}, {true, false, true, false}};
  for (const auto& c : cases) {
    g_MouseWheelUp = c.up;
    g_MouseWheelDown = c.down;
    Step();
    EXPECT_EQ(IO_Wheel_Up(0), c.latchedUp);
    EXPECT_EQ(IO_Wheel_Down(0), c.latchedDown);
    EXPECT_FALSE(g_MouseWheelUp || g_MouseWheelDown) << "the host's flags are taken";
    Step();
    EXPECT_FALSE(IO_Wheel_Up(0) || IO_Wheel_Down(0));
  }
}

// The held bits are written straight into the feed; the latch compares them with the bits of the
// step before to find edges, and copies g_MouseX and g_MouseY into the position of device 0.
TEST_F(Latch, HeldBitsWrittenStraightIntoTheFeedGiveEdgesAcrossSteps) {
  g_MouseX = 12;
  g_MouseY = 34;
  g_DoMouseButton = IO_MOUSE_BIT_LEFT;
  Step();
  EXPECT_EQ(Button(1), (KeyFlags{true, true, false}));
  EXPECT_EQ(Button(2), (KeyFlags{false, false, false}));
  EXPECT_EQ(g_MousePosX[0], 12);
  EXPECT_EQ(g_MousePosY[0], 34);
  g_DoMouseButton = IO_MOUSE_BIT_LEFT | IO_MOUSE_BIT_RIGHT;
  Step();
  EXPECT_EQ(Button(1), (KeyFlags{true, false, false}));
  EXPECT_EQ(Button(2), (KeyFlags{true, true, false}));
  g_DoMouseButton = 0;
  Step();
  EXPECT_EQ(Button(1), (KeyFlags{false, false, true}));
  EXPECT_EQ(Button(2), (KeyFlags{false, false, true}));
}

// Every edge the host fed since the last step is kept: a click inside one step reads pressed and released in
// that step, and the current and last button follow the presses.
TEST_F(Latch, EveryButtonEdgeSinceTheLastStepIsKeptAndTheCurrentAndLastButtonFollowThePresses) {
  struct Edge {
    int32_t bit;
    bool down;
  };
  // Each bit maps to a button number: left 1, right 2, middle 3.
  constexpr int32_t L = IO_MOUSE_BIT_LEFT, R = IO_MOUSE_BIT_RIGHT, M = IO_MOUSE_BIT_MIDDLE;
  struct Case {
    const char* what;
    std::vector<Edge> before;  // fed and latched in the step before
    std::vector<Edge> during;  // fed before the step under test
    KeyFlags left, right, middle;
    int32_t current, last;
  };
  // For example, right held then a left click: right reads held and pressed, left pressed and
  // released but not held, the current button is 2 (still held) and the last is 1 (the newest
  // press).
  const Case cases[] = {
      {"a left click inside one step", {}, {{L, true}, {L, false}}, {false, true, true}, {}, {}, 0, 1},
      {"the middle button held", {}, {{M, true}}, {}, {}, {true, true, false}, 3, 3},
      {"a middle click inside one step", {}, {{M, true}, {M, false}}, {}, {}, {false, true, true}, 0, 3},
      {"right held, then a left click",
       {},
       {{R, true}, {L, true}, {L, false}},
       {false, true, true},
       {true, true, false},
       {},
       2,
       1},
      {"a held left button let go and pressed again", {{L, true}}, {{L, false}, {L, true}}, {true, true, true}, {},
       {}, 1, 1},
      {"the last button stays after its release", {{R, true}}, {{R, false}}, {}, {false, false, true}, {}, 0, 2},
      {"nothing fed keeps the last button", {{M, true}, {M, false}}, {}, {}, {}, {}, 0, 3},
  };
  for (const Case& c : cases) {
    // Each case is reset, so edges and the last button from the case before cannot reach it.
    IO_Reset();
    for (const Edge& e : c.before) IO_Feed_MouseButton(e.bit, e.down);
    Step();
    for (const Edge& e : c.during) IO_Feed_MouseButton(e.bit, e.down);
    Step();
    EXPECT_EQ(Button(1), c.left) << c.what;
    EXPECT_EQ(Button(2), c.right) << c.what;
    EXPECT_EQ(Button(3), c.middle) << c.what;
    EXPECT_EQ(IO_Button_Current_Get(0), c.current) << c.what;
    EXPECT_EQ(IO_Button_Last_Get(0), c.last) << c.what;
    Step();  // the edges are gone in the step after
    EXPECT_FALSE(IO_Button_Pressed(1, 0) || IO_Button_Released(1, 0) || IO_Button_Pressed(3, 0)) << c.what;
  }
}

// IO_Clear drops the latched key and the last key, but the feed still holds 'A', so the next step
// reads it held without a new press.
TEST_F(Latch, AfterClearAKeyStillHeldIsHeldAgainButNotPressed) {
  IO_Feed_KeyPress('A');
  Step();
  IO_Clear();
  EXPECT_FALSE(IO_Key_Down('A'));
  EXPECT_EQ(IO_Key_Last_Get(), 0);
  Step();
  EXPECT_EQ(Key('A'), (KeyFlags{true, false, false}));
}

// Buttons sit three to a device, at device * 3 plus the button number less one; for device 3,
// button 1 is index 9 and button 2 index 10.
TEST_F(Latch, ClearTouchesDeviceZeroOnly) {
  for (int device : {0, 3}) {
    _IO_ButtonDown[device * 3] = _IO_ButtonPressed[device * 3 + 1] = 1;
    _IO_WheelUp[device] = 1;
    IO_Button_Current_Set(2, device);
    IO_Button_Last_Set(1, device);
  }
  IO_Clear();
  EXPECT_FALSE(IO_Button_Down(1, 0) || IO_Button_Pressed(2, 0) || IO_Wheel_Up(0));
  EXPECT_EQ(IO_Button_Current_Get(0) + IO_Button_Last_Get(0), 0);
  EXPECT_TRUE(IO_Button_Down(1, 3) && IO_Button_Pressed(2, 3) && IO_Wheel_Up(3));
  EXPECT_EQ(IO_Button_Current_Get(3), 2);
  EXPECT_EQ(IO_Button_Last_Get(3), 1);
}

// Once the last key is set by hand, the current key reads 0 until the feed gives a new key-down,
// and a repeated down of a held key sets the current key without a press edge.
TEST_F(Latch, SettingTheLastKeyWhileAKeyIsHeldZeroesTheCurrentKeyUntilTheNextKeyDown) {
  IO_Feed_KeyPress('A');
  Step();
  IO_Key_Last_Set(7);
  EXPECT_EQ(IO_Key_Last_Get(), 7);
  Step();
  EXPECT_EQ(IO_Key_Current_Get(), 0);
  EXPECT_EQ(IO_Key_Last_Get(), 7);
  EXPECT_TRUE(IO_Key_Down('A'));
  Step();
  EXPECT_EQ(IO_Key_Current_Get(), 0);
  IO_Feed_KeyPress('A');  // the auto-repeat of the held key
  Step();
  EXPECT_EQ(IO_Key_Current_Get(), 'A');
  EXPECT_FALSE(IO_Key_Pressed('A'));
}

// 2000 units alternate between é and x; 1024 are kept, 512 of each, which is 512 * 3 bytes in
// UTF-8; g_IO_String_Curr counts units, and a null string empties the text.
TEST_F(Latch, TheTypedTextKeepsTheFirstThousandTwentyFourCharactersAndReadsAsUtf8) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += i % 2 == 0 ? "\xC3\xA9" : "x";  // é and x
  IO_String_Set(text.c_str());
  const std::string kept = text.substr(0, 512 * 3);
  EXPECT_EQ(IO_String_Get(), kept);
  EXPECT_EQ(g_IO_String_Curr, 1024);
  Step();  // the host's copy was replaced too, so the latch keeps it
  EXPECT_EQ(IO_String_Get(), kept);
  IO_String_Set(nullptr);
  EXPECT_STREQ(IO_String_Get(), "");
  EXPECT_EQ(g_IO_String_Curr, 0);
}

// The setter writes the host's copy, so the value survives the next latch.
TEST_F(Latch, TheLastCharacterSetterWritesTheHostsCopy) {
  IO_Char_Last_Set(0xE9);
  Step();
  EXPECT_EQ(IO_Char_Last_Get(), 0xE9);
}

// Key codes outside the map read back as themselves and cannot be set; every code in range starts
// as itself, and IO_Keymap_Clear restores that.
TEST_F(Latch, QueriesAndSettersOutsideTheirRangesAnswerFalseOrChangeNothing) {
  EXPECT_EQ(IO_Keymap_Get(300), 300);
  EXPECT_EQ(IO_Keymap_Get(-5), -5);
  IO_Keymap_Set(300, 'A');
  IO_Keymap_Set(-1, 'A');
  EXPECT_EQ(IO_Keymap_Get(300), 300);
  for (int k = 0; k < IO_KEY_CODES; ++k) ASSERT_EQ(IO_Keymap_Get(k), k);
  IO_Keymap_Set(65, -7);  // any code is kept
  EXPECT_EQ(cIO_Keymap_Get(65), -7);
  IO_Keymap_Clear();
  EXPECT_EQ(cIO_Keymap_Get(65), 65);

  // Indexes 0 and 2 are buttons 1 and 3 of device 0; the calls that follow are out of range and
  // must leave both of them held.
  _IO_ButtonDown[0] = _IO_ButtonDown[2] = 1;
  const struct {
    int button, device;
  } outside[] = {{4, 0}, {0, 0}, {1, 10}, {1, -1}};
  for (const auto& c : outside) {
    EXPECT_FALSE(IO_Button_Down(c.button, c.device)) << c.button << "," << c.device;
    IO_Button_Current_Set(c.button, c.device);
  }
  EXPECT_TRUE(IO_Button_Down(1, 0) && IO_Button_Down(3, 0));
  EXPECT_EQ(IO_Button_Current_Get(0), 0);
  EXPECT_EQ(IO_Button_Current_Get(10), 0);
  EXPECT_FALSE(IO_Key_Down(256) || IO_Key_Pressed(-1) || IO_Wheel_Up(10));
  IO_Key_Current_Set(256);
  EXPECT_EQ(IO_Key_Current_Get(), 0);
}

TEST_F(Latch, ClickOnTapComesFromTheIniAndIsZeroWithoutIt) {
  const struct {
    const char* text;
    int value;
  } cases[] = {{"[IPAD_OPTIONS]\nCLICK_ON_TAP=1\n", 1}, {"[IPAD_OPTIONS]\nOTHER=1\n", 0}};
  for (const auto& c : cases) {
    // Starting from 5 shows that IO_Setup writes 0 when the key is missing, instead of leaving the
    // value alone.
    g_ClickOnTap = 5;
    IniFile ini;
    ini.SetText(c.text);
    IO_Setup(&ini);
    EXPECT_EQ(g_ClickOnTap, c.value) << c.text;
  }
}

// Each toggle changes state only when its first argument is zero and its second is not; (1, 1) and
// (0, 0) change nothing, and each VM flip writes one debug line.
TEST_F(Latch, DebugTogglesActOnTheRisingEdgeOnly) {
  ConsoleRecording console;
  g_fVMUse = false;
  VMFlipRequest(1, 1);
  VMFlipRequest(0, 0);
  EXPECT_FALSE(g_fVMUse);
  VMFlipRequest(0, 1);
  EXPECT_TRUE(g_fVMUse);
  VMFlipRequest(0, 2);
  EXPECT_FALSE(g_fVMUse);
  EXPECT_EQ(console.debug.All(), "VM ENABLED\nVM DISABLED\n");

  // The profile request follows the same rule: (1, 1) sets nothing, while (0, 1) sets it.
  g_ProfileFrameRequested = false;
  ProfileFrameRequest(1, 1);
  EXPECT_FALSE(g_ProfileFrameRequested);
  ProfileFrameRequest(0, 1);
  EXPECT_TRUE(g_ProfileFrameRequested);
}

}  // namespace
