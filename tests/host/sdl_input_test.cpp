// The window's keyboard and mouse handlers fed with synthetic SDL events: the key table, modifiers, text,
// auto-repeat, the key map, the pointer scaling, buttons, the wheel and the frame's mouse record.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "draw/window_settings.h"
#include "host/game_window.h"
#include "host/sdl_input.h"
#include "input/input_lifecycle.h"
#include "input/io_feed.h"
#include "input/io_state.h"
#include "input/mouse_position.h"
#include "runner/load/game_flags.h"
#include "runner/run/main_loop.h"
#include "runner/run/startup_flags.h"

namespace {

// Builds a key event whose state agrees with its type and whose key symbol comes from SDL's
// current mapping of the scancode; all other fields stay zero.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  return e;
}

// Text input and text editing keep their text in different union members, so the field is chosen
// by type. Copying at most size minus one bytes leaves the last byte zero from the
// value-initialised event, so the text stays terminated.
SDL_Event TextEvent(Uint32 type, const char* text) {
  SDL_Event e{};
  e.type = type;
  char* field = type == SDL_TEXTINPUT ? e.text.text : e.edit.text;
  std::strncpy(field, text, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
  return e;
}

// Positions are in window coordinates; the handler scales them by the view passed with the event.
SDL_Event ButtonEvent(Uint32 type, Uint8 button, int x = 0, int y = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// State is a mask of SDL_BUTTON_*MASK bits, standing for buttons already held when the pointer
// moves.
SDL_Event MotionEvent(int x, int y, Uint32 state = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = state;
  return e;
}

SDL_Event WheelEvent(int y, bool flipped) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  return e;
}

// The input handlers work on global state. SetUp clears the startup flags, the engine's input and
// the host's own input record; TearDown clears the last two again so no test inherits keys, text
// or buttons.
class SdlInput : public ::testing::Test {
 protected:
  void SetUp() override {
    StartupFlags_Reset();
    IO_Reset();
    HostInput_Reset();
  }
  void TearDown() override {
    IO_Reset();
    HostInput_Reset();
  }

  void Feed(const SDL_Event& e) { HostInput_HandleEvent(e, view_); }
  void Press(SDL_Scancode s, bool repeat = false) { Feed(KeyEvent(SDL_KEYDOWN, s, repeat)); }
  void Release(SDL_Scancode s) { Feed(KeyEvent(SDL_KEYUP, s)); }
  void Type(const char* text) { Feed(TextEvent(SDL_TEXTINPUT, text)); }

  // Copies the typed UTF-16 units from the start of the text buffer up to its current length.
  static std::vector<uint16_t> Text() {
    return std::vector<uint16_t>(g_mac_IO_String, g_mac_IO_String + g_IO_String_Curr);
  }

  // The fields are window width and height, then drawable width and height. Equal sizes here mean
  // pointer positions pass through unscaled.
  HostViewSize view_{400, 300, 400, 300};
};

// HostInput_KeyCode maps a scancode to an engine key code, or -1 when the key has none. Each key
// with a code is then pressed and released, and it must leave one down edge, one up edge and
// itself as the last key.
TEST_F(SdlInput, TheKeyTableGivesTheEngineCodesAndKeysWithoutOneAreNotReported) {
  const struct {
    SDL_Scancode scancode;
    int32_t code;
  } cases[] = {
      {SDL_SCANCODE_A, 65}, {SDL_SCANCODE_Z, 90}, {SDL_SCANCODE_0, 48}, {SDL_SCANCODE_1, 49}, {SDL_SCANCODE_9, 57},
      {SDL_SCANCODE_MINUS, 109}, {SDL_SCANCODE_KP_MINUS, 109}, {SDL_SCANCODE_RIGHTBRACKET, 221},
      {SDL_SCANCODE_LEFTBRACKET, 219}, {SDL_SCANCODE_APOSTROPHE, 222}, {SDL_SCANCODE_SEMICOLON, 186},
      {SDL_SCANCODE_BACKSLASH, 220}, {SDL_SCANCODE_COMMA, 188}, {SDL_SCANCODE_SLASH, 191},
      {SDL_SCANCODE_PERIOD, 190}, {SDL_SCANCODE_RETURN, 13}, {SDL_SCANCODE_KP_ENTER, 13}, {SDL_SCANCODE_TAB, 9},
      {SDL_SCANCODE_SPACE, 32}, {SDL_SCANCODE_BACKSPACE, 8}, {SDL_SCANCODE_ESCAPE, 27},
      {SDL_SCANCODE_KP_PERIOD, 110}, {SDL_SCANCODE_KP_MULTIPLY, 106}, {SDL_SCANCODE_KP_PLUS, 107},
      {SDL_SCANCODE_KP_DIVIDE, 111}, {SDL_SCANCODE_KP_0, 96}, {SDL_SCANCODE_KP_1, 97}, {SDL_SCANCODE_KP_9, 105},
      {SDL_SCANCODE_F1, 112}, {SDL_SCANCODE_F10, 121}, {SDL_SCANCODE_F11, 128}, {SDL_SCANCODE_F12, 129},
      {SDL_SCANCODE_INSERT, 45}, {SDL_SCANCODE_HOME, 36}, {SDL_SCANCODE_END, 35}, {SDL_SCANCODE_PAGEUP, 33},
      {SDL_SCANCODE_PAGEDOWN, 34}, {SDL_SCANCODE_LEFT, 37}, {SDL_SCANCODE_UP, 38}, {SDL_SCANCODE_RIGHT, 39},
      {SDL_SCANCODE_DOWN, 40},
      // Keys the virtual-key numbering names, which have no number of their own here.
      {SDL_SCANCODE_DELETE, 46}, {SDL_SCANCODE_EQUALS, 187}, {SDL_SCANCODE_GRAVE, 192},
      {SDL_SCANCODE_CAPSLOCK, 20}, {SDL_SCANCODE_PRINTSCREEN, 44}, {SDL_SCANCODE_SCROLLLOCK, 145},
      {SDL_SCANCODE_PAUSE, 19}, {SDL_SCANCODE_NUMLOCKCLEAR, 144}, {SDL_SCANCODE_APPLICATION, 93},
      {SDL_SCANCODE_NONUSBACKSLASH, 226},
      // No number: not reported.
      {SDL_SCANCODE_F13, -1}, {SDL_SCANCODE_NONUSHASH, -1}, {SDL_SCANCODE_VOLUMEUP, -1},
      {SDL_SCANCODE_LSHIFT, -1}, {SDL_SCANCODE_UNKNOWN, -1}, {static_cast<SDL_Scancode>(SDL_NUM_SCANCODES), -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(HostInput_KeyCode(c.scancode), c.code) << c.scancode;
    if (c.code < 0 || c.scancode == SDL_SCANCODE_LSHIFT) continue;
    IO_Reset();
    Press(c.scancode);
    Release(c.scancode);
    EXPECT_EQ(g_mac_keysDownEdge[c.code] + g_mac_keysUpEdge[c.code], 2) << c.scancode;
    EXPECT_EQ(g_mac_lastkey, c.code);
  }
  // A key without a code holds nothing, makes no edge and leaves the last key at 0.
  IO_Reset();
  Press(SDL_SCANCODE_F13);
  for (int k = 0; k < IO_KEY_CODES; ++k) ASSERT_EQ(g_mac_keysDown[k] + g_mac_keysDownEdge[k], 0) << k;
  EXPECT_EQ(g_mac_lastkey, 0);
}

// IO_Start_Step clears the down edge of the first press. The three repeats must add no new edge,
// and their text is dropped, so the buffer keeps only the first 'a'. The current key stays 'A'
// until release, which moves it to the last key.
TEST_F(SdlInput, AnAutoRepeatedLetterGivesOneDownEdgeAndOneCharacter) {
  Press(SDL_SCANCODE_A);
  Type("a");
  IO_Start_Step();
  for (int i = 0; i < 3; ++i) {
    Press(SDL_SCANCODE_A, true);
    Type("a");
  }
  EXPECT_EQ(g_mac_keysDownEdge['A'], 0);
  EXPECT_EQ(g_mac_curkey, 'A');
  EXPECT_EQ(Text(), std::vector<uint16_t>{'a'});
  Release(SDL_SCANCODE_A);
  EXPECT_EQ(g_mac_keysUpEdge['A'], 1);
  EXPECT_EQ(g_mac_curkey, 0);
  EXPECT_EQ(g_mac_lastkey, 'A');
}

// Shift reports both the group code 16 and the left-side code 160; the current key is the side
// code.
TEST_F(SdlInput, ShiftGivesTheGroupAndSideCodesAndReleasesBoth) {
  Press(SDL_SCANCODE_LSHIFT);
  EXPECT_EQ(g_mac_keysDownEdge[16] + g_mac_keysDownEdge[160], 2);
  EXPECT_EQ(g_mac_keysDown[16] + g_mac_keysDown[160], 2);
  EXPECT_EQ(g_mac_curkey, 160);
  Release(SDL_SCANCODE_LSHIFT);
  EXPECT_EQ(g_mac_keysUpEdge[16] + g_mac_keysUpEdge[160], 2);
  EXPECT_EQ(g_mac_keysDown[16] + g_mac_keysDown[160], 0);
  EXPECT_EQ(g_mac_curkey, 0);

  // With both sides down the group stays held until the last side goes up.
  IO_Reset();
  Press(SDL_SCANCODE_LSHIFT);
  Press(SDL_SCANCODE_RSHIFT);
  Release(SDL_SCANCODE_LSHIFT);
  EXPECT_EQ(g_mac_keysDown[16], 1);
  EXPECT_EQ(g_mac_keysDown[160], 0);
  EXPECT_EQ(g_mac_keysDown[161], 1);
  Release(SDL_SCANCODE_RSHIFT);
  EXPECT_EQ(g_mac_keysDown[16] + g_mac_keysDown[161], 0);
}

// An auto-repeat adds no held code, so the total is the side plus the group, or the side alone for
// GUI keys. The last character is set to 'q' first to show that modifiers, unlike other keys
// without text, leave it alone.
TEST_F(SdlInput, EveryModifierHasItsCodesAndTheGuiKeysNoGroup) {
  const struct {
    SDL_Scancode scancode;
    int32_t group, side;
  } cases[] = {{SDL_SCANCODE_RSHIFT, 16, 161}, {SDL_SCANCODE_LCTRL, 17, 162}, {SDL_SCANCODE_RCTRL, 17, 163},
               {SDL_SCANCODE_LALT, 18, 164},   {SDL_SCANCODE_RALT, 18, 165},  {SDL_SCANCODE_LGUI, -1, 91},
               {SDL_SCANCODE_RGUI, -1, 92}};
  for (const auto& c : cases) {
    IO_Reset();
    g_mac_lastchar = 'q';
    Press(c.scancode);
    Press(c.scancode, true);
    int held = 0;
    for (int k = 0; k < IO_KEY_CODES; ++k) held += g_mac_keysDown[k];
    EXPECT_EQ(held, c.group < 0 ? 1 : 2) << c.scancode;
    EXPECT_EQ(g_mac_keysDown[c.side], 1) << c.scancode;
    if (c.group >= 0) {
      EXPECT_EQ(g_mac_keysDown[c.group], 1) << c.scancode;
    }
    EXPECT_EQ(g_mac_lastchar, 'q') << "modifiers leave the last character";
    Release(c.scancode);
    EXPECT_EQ(g_mac_keysUpEdge[c.side], 1) << c.scancode;
  }
}

// Characters up to 255 are stored and set the last character. Anything above 255, including both
// surrogate units of a supplementary character, zeroes the last character and is not stored.
// Editing text is not handled. After a step, IO_String_Get gives the stored units back as UTF-8.
TEST_F(SdlInput, TypedTextFollowsTheTextRules) {
  Type("\xC3\xA9");  // é
  EXPECT_EQ(g_mac_lastchar, 233);
  Type("\xE2\x82\xAC");  // €: above 255
  EXPECT_EQ(g_mac_lastchar, 0);
  Type("(");
  EXPECT_EQ(g_mac_lastchar, '(');
  Type("\xF0\x9F\x99\x82");  // outside the 16-bit range: two surrogate units, both above 255
  EXPECT_EQ(g_mac_lastchar, 0);
  EXPECT_FALSE(HostInput_HandleEvent(TextEvent(SDL_TEXTEDITING, "xyz"), view_));
  EXPECT_EQ(Text(), (std::vector<uint16_t>{233, '('}));
  EXPECT_EQ(g_mac_IO_String[g_IO_String_Curr], 0);
  IO_Start_Step();
  EXPECT_STREQ(IO_String_Get(), "\xC3\xA9(");
}

// Backspace removes the last stored unit, does nothing on an empty buffer and sets the last
// character to 127 each time. An auto-repeated Backspace removes nothing, so extra presses past
// empty leave the text empty.
TEST_F(SdlInput, BackspaceDeletesTheLastUnitAndDoesNothingOnAnEmptyText) {
  Press(SDL_SCANCODE_BACKSPACE);
  EXPECT_EQ(Text(), std::vector<uint16_t>{});
  Release(SDL_SCANCODE_BACKSPACE);
  Press(SDL_SCANCODE_X);
  Type("x");
  Release(SDL_SCANCODE_X);
  Press(SDL_SCANCODE_Y);
  Type("y");
  Release(SDL_SCANCODE_Y);
  Press(SDL_SCANCODE_BACKSPACE);
  EXPECT_EQ(Text(), std::vector<uint16_t>{'x'});
  Press(SDL_SCANCODE_BACKSPACE, true);  // a repeat types nothing
  EXPECT_EQ(Text(), std::vector<uint16_t>{'x'});
  Release(SDL_SCANCODE_BACKSPACE);
  for (int i = 0; i < 3; ++i) {
    Press(SDL_SCANCODE_BACKSPACE);
    Release(SDL_SCANCODE_BACKSPACE);
  }
  EXPECT_EQ(Text(), std::vector<uint16_t>{});
  EXPECT_EQ(g_mac_lastchar, 127);
  IO_Start_Step();
  EXPECT_STREQ(IO_String_Get(), "");
}

// Trace: units 0 to 1022 fill the buffer to 1023 units ending in 'y', which restarts it as {'y'};
// unit 1023 then appends 'x'.
TEST_F(SdlInput, AtOneThousandTwentyThreeUnitsTheTextRestartsWithItsLastUnit) {
  for (int i = 0; i < 1024; ++i) Type(i == 1022 ? "y" : "x");
  EXPECT_EQ(Text(), (std::vector<uint16_t>{'y', 'x'}));
}

// A key with no text zeroes the last character even after a letter set it.
TEST_F(SdlInput, KeysWithoutTextZeroTheLastCharacterAndTextSetsIt) {
  Press(SDL_SCANCODE_B);
  Type("b");
  EXPECT_EQ(g_mac_lastchar, 'b');
  Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(g_mac_lastchar, 0);
  Press(SDL_SCANCODE_RETURN, true);
  Type("\r");  // a control character: dropped with the repeat in any case
  EXPECT_EQ(Text(), std::vector<uint16_t>{'b'});
}

// The key map moves A's presses to 66. A mapped code of 300 lies outside the key arrays, so the
// press is ignored entirely; even the text typed with it is not stored.
TEST_F(SdlInput, TheKeyMapAppliesAndACodeOutsideTheArraysIsIgnored) {
  IO_Keymap_Set(65, 66);
  Press(SDL_SCANCODE_A);
  EXPECT_EQ(g_mac_keysDown[66], 1);
  EXPECT_EQ(g_mac_keysDown[65], 0);
  IO_Reset();
  IO_Keymap_Set(65, 300);
  Press(SDL_SCANCODE_A);
  Type("a");
  Release(SDL_SCANCODE_A);
  for (int k = 0; k < IO_KEY_CODES; ++k) ASSERT_EQ(g_mac_keysDown[k] + g_mac_keysDownEdge[k] + g_mac_keysUpEdge[k], 0);
  EXPECT_EQ(g_mac_lastkey, 0);
  EXPECT_EQ(g_IO_String_Curr, 0);
}

// Setting the last key to 0 makes the held A read as no current key after a step; only a fresh
// auto-repeat event restores it.
TEST_F(SdlInput, AnAutoRepeatBringsTheCurrentKeyBackAfterTheLastKeyWasSet) {
  Press(SDL_SCANCODE_A);
  IO_Start_Step();
  IO_Key_Last_Set(0);
  IO_Start_Step();
  EXPECT_EQ(IO_Key_Current_Get(), 0);
  Press(SDL_SCANCODE_A, true);
  IO_Start_Step();
  EXPECT_EQ(IO_Key_Current_Get(), 'A');
}

// Each axis is scaled by drawable over window size, then truncated. Trace: 100 by 200/300 is
// 66.67, giving 66, and 100 by 100/300 gives 33. Button events carry a position too, and a step
// copies it into the first pointer slot.
TEST_F(SdlInput, PointerPositionsAreScaledToDrawablePixelsAndTruncated) {
  const struct {
    HostViewSize view;
    int x, y, mouseX, mouseY;
  } cases[] = {{{400, 300, 800, 600}, 100, 50, 200, 100},
               {{300, 300, 200, 100}, 100, 100, 66, 33},
               {{400, 300, 400, 300}, 399, 0, 399, 0}};
  for (const auto& c : cases) {
    view_ = c.view;
    Feed(MotionEvent(c.x, c.y));
    EXPECT_EQ(g_MouseX, c.mouseX);
    EXPECT_EQ(g_MouseY, c.mouseY);
  }
  view_ = {400, 300, 800, 600};
  Feed(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20));
  EXPECT_EQ(g_MouseX, 20);
  EXPECT_EQ(g_MouseY, 40);
  IO_Start_Step();
  EXPECT_EQ(g_MousePosX[0], 20);
  EXPECT_EQ(g_MousePosY[0], 40);
}

// Left, right and middle map to engine bits, while X1 and X2 have none. A motion's button mask
// sets bits for drags begun outside the window. Control with left sets the right bit, and the
// release clears the bit the press set even after control is let go.
TEST_F(SdlInput, LeftRightAndMiddleFeedTheirBitsAndAControlClickIsTheRightButton) {
  Feed(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
  EXPECT_EQ(g_DoMouseButton, IO_MOUSE_BIT_LEFT);
  Feed(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE));
  Feed(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1));
  EXPECT_EQ(g_DoMouseButton, IO_MOUSE_BIT_LEFT | IO_MOUSE_BIT_MIDDLE) << "the extra buttons have no engine button";
  Feed(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
  Feed(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE));
  EXPECT_EQ(g_DoMouseButton, 0);
  Feed(MotionEvent(5, 5, SDL_BUTTON_MMASK));  // a middle drag that began outside the window
  EXPECT_EQ(g_DoMouseButton, IO_MOUSE_BIT_MIDDLE);
  Feed(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE));

  Press(SDL_SCANCODE_LCTRL);
  Feed(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
  EXPECT_EQ(g_DoMouseButton, IO_MOUSE_BIT_RIGHT);
  Feed(MotionEvent(5, 5, SDL_BUTTON_LMASK));  // dragging keeps the bit the press set
  EXPECT_EQ(g_DoMouseButton, IO_MOUSE_BIT_RIGHT);
  Release(SDL_SCANCODE_LCTRL);  // control let go first: the release still clears what the press set
  Feed(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
  EXPECT_EQ(g_DoMouseButton, 0);

  Feed(MotionEvent(5, 5, SDL_BUTTON_LMASK | SDL_BUTTON_RMASK));  // a drag that began outside the window
  EXPECT_EQ(g_DoMouseButton, IO_MOUSE_BIT_LEFT | IO_MOUSE_BIT_RIGHT);
}

// Clicks that start and end between two steps, from SDL's button events to what the step reads.
TEST_F(SdlInput, AQuickClickOfAnyButtonReadsPressedAndReleasedInItsStep) {
  const struct {
    Uint8 sdl;
    int button;
    bool control;
  } cases[] = {{SDL_BUTTON_LEFT, 1, false}, {SDL_BUTTON_RIGHT, 2, false}, {SDL_BUTTON_MIDDLE, 3, false},
               {SDL_BUTTON_LEFT, 2, true}};
  for (const auto& c : cases) {
    IO_Reset();
    HostInput_Reset();
    if (c.control) Press(SDL_SCANCODE_LCTRL);
    Feed(ButtonEvent(SDL_MOUSEBUTTONDOWN, c.sdl, 7, 9));
    Feed(ButtonEvent(SDL_MOUSEBUTTONUP, c.sdl, 7, 9));
    if (c.control) Release(SDL_SCANCODE_LCTRL);
    IO_Start_Step();
    for (int b = 1; b <= 3; ++b) {
      EXPECT_EQ(IO_Button_Pressed(b, 0), b == c.button) << int(c.sdl) << " button " << b;
      EXPECT_EQ(IO_Button_Released(b, 0), b == c.button) << int(c.sdl) << " button " << b;
      EXPECT_FALSE(IO_Button_Down(b, 0));
    }
    EXPECT_EQ(IO_Button_Last_Get(0), c.button);
    EXPECT_EQ(IO_Button_Current_Get(0), 0);
  }
}

// Alt+Enter and F11 ask for the other full-screen state as window_set_fullscreen does, where the game allows
// switching; the keys are then not fed to the game. Elsewhere they are ordinary keys.
TEST_F(SdlInput, AltEnterAndF11SwitchFullScreenWhereTheGameAllowsIt) {
  const uint32_t savedFlags = g_InitialFlags;
  const bool savedFull = wind_fullscreen;
  const int32_t savedReset = g_DoReset;
  const struct {
    const char* what;
    uint32_t flags;
    std::vector<SDL_Scancode> held;  // modifiers held first
    SDL_Scancode key;
    bool switches;
  } cases[] = {
      {"F11", kWindowFullScreenSwitch, {}, SDL_SCANCODE_F11, true},
      {"left Alt+Enter", kWindowFullScreenSwitch, {SDL_SCANCODE_LALT}, SDL_SCANCODE_RETURN, true},
      {"right Alt+keypad Enter", kWindowFullScreenSwitch, {SDL_SCANCODE_RALT}, SDL_SCANCODE_KP_ENTER, true},
      {"Enter alone", kWindowFullScreenSwitch, {}, SDL_SCANCODE_RETURN, false},
      {"Alt+A", kWindowFullScreenSwitch, {SDL_SCANCODE_LALT}, SDL_SCANCODE_A, false},
      {"F11 where switching is off", 0, {}, SDL_SCANCODE_F11, false},
      {"Alt+Enter where switching is off", 0, {SDL_SCANCODE_LALT}, SDL_SCANCODE_RETURN, false},
  };
  for (const auto& c : cases) {
    for (bool start : {false, true}) {
      IO_Reset();
      HostInput_Reset();
      g_InitialFlags = c.flags;
      wind_fullscreen = start;
      g_DoReset = 0;
      for (SDL_Scancode m : c.held) Press(m);
      Press(c.key);
      // A second switch here would undo the first, so the check below also proves that repeats
      // switch nothing.
      Press(c.key, true);  // an auto-repeat switches nothing more
      EXPECT_EQ(wind_fullscreen, c.switches ? !start : start) << c.what;
      EXPECT_EQ(g_DoReset, c.switches ? 1 : 0) << c.what;
      // Switching keys must reach the game as no edge at all under their mapped code; all other
      // keys give one down and one up edge.
      const int32_t code = cIO_Keymap_Get(HostInput_KeyCode(c.key));
      EXPECT_EQ(g_mac_keysDownEdge[code], c.switches ? 0 : 1) << c.what;
      Release(c.key);
      EXPECT_EQ(g_mac_keysUpEdge[code], c.switches ? 0 : 1) << c.what;
      for (SDL_Scancode m : c.held) Release(m);
    }
  }
  g_InitialFlags = savedFlags;
  wind_fullscreen = savedFull;
  g_DoReset = savedReset;
}

// Positive y means up unless the direction is flipped, which inverts it, and zero sets neither.
// Both flags are cleared before each event so each case reads only its own.
TEST_F(SdlInput, TheWheelSetsUpOrDownHonouringFlippedDeltas) {
  const struct {
    int y;
    bool flipped, up, down;
  } cases[] = {{1, false, true, false}, {-2, false, false, true}, {3, true, false, true},
               {-1, true, true, false}, {0, false, false, false}};
  for (const auto& c : cases) {
    g_MouseWheelUp = g_MouseWheelDown = false;
    Feed(WheelEvent(c.y, c.flipped));
    EXPECT_EQ(g_MouseWheelUp, c.up) << c.y << c.flipped;
    EXPECT_EQ(g_MouseWheelDown, c.down) << c.y << c.flipped;
  }
}

// Each updateEvents call fills the first input record from the current button state. The frame
// right after a press and the later held frames must carry different flag values. The position is
// scaled by two, from 30 and 40 to 60 and 80.
TEST_F(SdlInput, TheFramesMouseRecordMarksANewPressThenAHeldButton) {
  view_ = {400, 300, 800, 600};
  updateEvents();
  EXPECT_EQ(g_InputEvents[0].flags, 0);
  Feed(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40));
  updateEvents();
  EXPECT_EQ(static_cast<uint32_t>(g_InputEvents[0].flags), 0x80000003u);
  EXPECT_EQ(g_InputEvents[0].x, 60);
  EXPECT_EQ(g_InputEvents[0].y, 80);
  updateEvents();
  EXPECT_EQ(static_cast<uint32_t>(g_InputEvents[0].flags), 0x80000002u);
  Feed(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40));
  updateEvents();
  EXPECT_EQ(g_InputEvents[0].flags, 0);
}

// Only input events report true. The key event's state is left zero, yet it counts as a press, so
// the type decides. The call without a view uses the host's own view size.
TEST_F(SdlInput, OtherEventsAreNotInputEvents) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  EXPECT_FALSE(HostInput_HandleEvent(e, view_));
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_A;
  EXPECT_TRUE(HostInput_HandleEvent(e));  // the host's own view size without a window
  EXPECT_EQ(g_mac_keysDown['A'], 1);
}

}  // namespace
