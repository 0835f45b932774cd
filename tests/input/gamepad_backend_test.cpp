// The SDL back end driven by SDL's virtual joysticks (no device or display needed): slots follow SDL's
// device order, connection events, the button and axis slots, the Start edge, and the translation of the
// script constants.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gamepad_fixture.h"
#include "input/gamepad_functions.h"
#include "input/input_lifecycle.h"
#include "support/builtin_call.h"
#include "support/recording_console.h"

namespace {

// A virtual game controller whose buttons and axes are SDL's controller buttons and axes in their order; the
// rumble SDL asks of it is kept in `rumble`.
class VirtualPad {
 public:
  // The device is typed as a game controller with exactly SDL's controller axis and button counts,
  // so Button and Axis can pass SDL's controller enums straight through as joystick indices.
  // `this` is handed to SDL as userdata, so the pad is built in place and never moved.
  explicit VirtualPad(const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    desc.userdata = this;
    // A captureless lambda converts to the plain function pointer SDL wants; returning 0 reports
    // the rumble as accepted.
    desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
      static_cast<VirtualPad*>(self)->rumble.push_back({low, high});
      return 0;
    };
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    // The instance id is kept because device indices shift as other devices detach; Detach finds
    // the device again by it.
    id_ = SDL_JoystickGetDeviceInstanceID(index);
    joystick_ = SDL_JoystickOpen(index);
    EXPECT_NE(joystick_, nullptr) << SDL_GetError();
  }
  ~VirtualPad() { Detach(); }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void Axis(SDL_GameControllerAxis axis, int16_t value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
  std::vector<std::pair<Uint16, Uint16>> rumble;
  // Detach can be called twice: joystick_ is null after the first call, so the destructor does
  // nothing after an explicit Detach.
  void Detach() {
    if (joystick_ == nullptr) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
    }
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
};

// A virtual joystick SDL does not know as a game controller (a wheel of a made-up maker and model, as a
// real device names them in its GUID); its device index.
int AttachJoystick(const char* name, int axes, int buttons, int hats) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_WHEEL;
  // Vendor and product ids go into the GUID SDL builds, so the device shows up under a made-up
  // maker and model.
  desc.vendor_id = 0x1234;
  desc.product_id = 0x5678;
  desc.naxes = static_cast<Uint16>(axes);
  desc.nbuttons = static_cast<Uint16>(buttons);
  desc.nhats = static_cast<Uint16>(hats);
  desc.name = name;
  return SDL_JoystickAttachVirtualEx(&desc);
}

class GamepadBackend : public GamepadTest {
 protected:
  // The built-ins must be in the table before init; startup logs exactly these two messages (the
  // second without a newline) and, with no device attached, posts no events.
  void SetUp() override {
    GamepadTest::SetUp();
    RegisterGamepadBuiltins();
    ConsoleRecording console;
    GamepadInitM();
    EXPECT_EQ(console.debug.messages,
              (std::vector<std::string>{"Attempting to set gamepadcount to 4\n", "GamepadInitM"}));
    EXPECT_EQ(TakePadEvents(), PadEvents{});
  }
  void TearDown() override {
    {
      ConsoleRecording console;
      GamepadQuitM();
      EXPECT_EQ(console.debug.messages.back(), "GamepadQuitM\n");
    }
    // After quit the pad table must be empty again.
    EXPECT_EQ(TWGamePad::msGamePadCount, 0);
    GamepadTest::TearDown();
  }
  // One step's poll with the look-up trace kept off the test's output.
  static void Poll() {
    ConsoleRecording quiet;
    GamepadUpdateM();
  }
  static double Real(const char* name, std::initializer_list<double> values) {
    return CallReal(RegisteredRoutine(name), values);
  }
  static TWGamePad* Pad(int slot) { return TWGamePad::ms_ppGamePads[slot]; }
};

TEST_F(GamepadBackend, FourPadsWaitUnconnected) {
  EXPECT_EQ(s_usingDylibForPads, 1);
  ASSERT_EQ(TWGamePad::msGamePadCount, 4);
  Poll();
  for (int slot = 0; slot < 4; ++slot) {
    ASSERT_NE(Pad(slot), nullptr);
    EXPECT_FALSE(Pad(slot)->IsConnected());
    EXPECT_EQ(GamepadKind(slot), GAMEPAD_KIND_NONE);
    // An unconnected slot refuses translation with -1.
    EXPECT_EQ(TranslateGamepadButtonM(slot, gp_face1), -1);
  }
  EXPECT_EQ(TakePadEvents(), PadEvents{});
}

TEST_F(GamepadBackend, AnAttachedControllerIsReadThroughItsSlots) {
  VirtualPad device("Test Pad");
  Poll();
  // Discovery is posted at the first poll after attaching, not at attach time.
  EXPECT_EQ(TakePadEvents(), (PadEvents{{"gamepad discovered", 0}}));
  TWGamePad* pad = Pad(0);
  EXPECT_TRUE(pad->IsConnected());
  EXPECT_STREQ(pad->Description(), "Test Pad");
  EXPECT_EQ(pad->ButtonCount(), 26);
  EXPECT_EQ(pad->HatCount(), 1);
  // Triggers are not among the four axes: the full right trigger reads below as button slot 22,
  // which gp_shoulderrb translates to.
  EXPECT_EQ(pad->AxisCount(), 4);
  ASSERT_NE(pad->GetGuid(), nullptr);
  EXPECT_EQ(std::string(pad->GetGuid()).size(), 32u);
  EXPECT_EQ(GamepadKind(0), GAMEPAD_KIND_CONTROLLER);

  device.Button(SDL_CONTROLLER_BUTTON_A, true);
  device.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  device.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
  device.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 16384);
  device.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Poll();
  // One held control can set more than one slot: with A and d-pad left held, slots 0, 11, 9 and 19
  // all read 1.
  for (int slot : {0, 11, 9, 19, 22}) EXPECT_EQ(pad->ButtonValue(slot), 1.0f) << slot;
  for (int slot : {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 17, 21}) EXPECT_EQ(pad->ButtonValue(slot), 0.0f) << slot;
  EXPECT_EQ(pad->AxisValue(1), -1.0f);  // clamped, up is negative
  // 16384 scales to 16384/32767 = 0.500015 when divided by 32767, or 0.5 when divided by 32768;
  // both fit the tolerance.
  EXPECT_NEAR(pad->AxisValue(2), 0.5, 1e-4);
  EXPECT_EQ(Real("gamepad_button_check", {0, gp_face1}), 1.0);
  // Pressed reads 1 because A was up at the previous poll.
  EXPECT_EQ(Real("gamepad_button_check_pressed", {0, gp_face1}), 1.0);
  EXPECT_EQ(Real("gamepad_button_check", {0, gp_padl}), 1.0);
  EXPECT_EQ(Real("gamepad_button_value", {0, gp_shoulderrb}), 1.0);
  EXPECT_LT(Real("gamepad_axis_value", {0, gp_axislv}), 0.0);
  EXPECT_EQ(Real("gamepad_button_check", {0, gp_select}), 0.0);
  // A raw number reads its slot untranslated.
  EXPECT_EQ(Real("gamepad_button_value", {0, 11}), 1.0);
  EXPECT_EQ(Real("gamepad_button_value", {0, 12}), 0.0);

  device.Button(SDL_CONTROLLER_BUTTON_A, false);
  Poll();
  // Released reads 1 on the poll where A goes up.
  EXPECT_EQ(Real("gamepad_button_check_released", {0, gp_face1}), 1.0);
}

TEST_F(GamepadBackend, StartReadsDownForExactlyOnePoll) {
  VirtualPad device("Test Pad");
  Poll();
  device.Button(SDL_CONTROLLER_BUTTON_START, true);
  Poll();
  // Start reads down on the poll that sees it pressed.
  EXPECT_EQ(Pad(0)->ButtonValue(6), 1.0f);
  EXPECT_EQ(Real("gamepad_button_check_pressed", {0, gp_start}), 1.0);
  // Still held, yet it reads up on the next poll; only a release and a new press make it read down
  // again.
  Poll();
  EXPECT_EQ(Pad(0)->ButtonValue(6), 0.0f);
  device.Button(SDL_CONTROLLER_BUTTON_START, false);
  Poll();
  device.Button(SDL_CONTROLLER_BUTTON_START, true);
  Poll();
  EXPECT_EQ(Pad(0)->ButtonValue(6), 1.0f);
}

TEST_F(GamepadBackend, DetachingAControllerLosesItsSlotAndLaterOnesMoveDown) {
  auto first = std::make_unique<VirtualPad>("First");
  VirtualPad second("Second");
  Poll();
  // Devices take slots in SDL's device order: the first attached gets slot 0.
  EXPECT_EQ(TakePadEvents(), (PadEvents{{"gamepad discovered", 0}, {"gamepad discovered", 1}}));
  EXPECT_EQ(SDL_JoystickGetDevicePlayerIndex(1), 1);
  second.Button(SDL_CONTROLLER_BUTTON_B, true);
  first.reset();
  // Once the first device detaches, SDL's remaining device moves to index 0 and the pad data
  // follows it. The event names slot 1, the slot left empty, and B held before the detach reads
  // through slot 0.
  Poll();
  EXPECT_EQ(TakePadEvents(), (PadEvents{{"gamepad lost", 1}}));
  EXPECT_TRUE(Pad(0)->IsConnected());
  EXPECT_STREQ(Pad(0)->Description(), "Second");
  EXPECT_EQ(SDL_JoystickGetDevicePlayerIndex(0), 0);
  EXPECT_EQ(Real("gamepad_button_check", {0, gp_face2}), 1.0);
  EXPECT_FALSE(Pad(1)->IsConnected());
  EXPECT_STREQ(Pad(1)->Description(), "");

  second.Detach();
  Poll();
  EXPECT_EQ(TakePadEvents(), (PadEvents{{"gamepad lost", 0}}));
  EXPECT_STREQ(Pad(0)->Description(), "");
  EXPECT_EQ(Real("gamepad_button_check", {0, gp_face2}), 0.0);
}

TEST_F(GamepadBackend, AJoystickThatIsNoControllerIsConnectedButUnrecognised) {
  const int index = AttachJoystick("Wheel", 1, 1, 0);
  ASSERT_GE(index, 0);
  Poll();
  EXPECT_EQ(TakePadEvents(), (PadEvents{{"gamepad discovered", 0}}));
  // Connected without a mapping: a fixed description, kind none, and -1 for both button and axis
  // constants.
  EXPECT_STREQ(Pad(0)->Description(), "Unrecognised Controller");
  EXPECT_EQ(GamepadKind(0), GAMEPAD_KIND_NONE);
  EXPECT_EQ(TranslateGamepadButtonM(0, gp_face1), -1);
  EXPECT_EQ(TranslateGamepadAxisM(0, gp_axislh), -1);
  SDL_JoystickDetachVirtual(index);
  Poll();
  EXPECT_EQ(TakePadEvents(), (PadEvents{{"gamepad lost", 0}}));
}

// Every control SDL gives is read: Select, both stick buttons, and the d-pad also as hat 0.
TEST_F(GamepadBackend, SelectTheStickButtonsAndTheDpadHatAreRead) {
  VirtualPad device("Test Pad");
  Poll();
  EXPECT_EQ(Real("gamepad_hat_count", {0}), 1.0);
  struct Case {
    std::vector<SDL_GameControllerButton> held;
    std::vector<int32_t> down;  // the constants that read held
    // The expected hat 0 value: SDL's hat bits, up 1, right 2, down 4, left 8, so up with left is
    // 9.
    double hat;
  };
  const Case cases[] = {
      {{SDL_CONTROLLER_BUTTON_BACK}, {gp_select}, 0},
      {{SDL_CONTROLLER_BUTTON_LEFTSTICK}, {gp_stickl}, 0},
      {{SDL_CONTROLLER_BUTTON_RIGHTSTICK}, {gp_stickr}, 0},
      {{SDL_CONTROLLER_BUTTON_DPAD_UP}, {gp_padu}, 1},
      {{SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, {gp_padr}, 2},
      {{SDL_CONTROLLER_BUTTON_DPAD_DOWN}, {gp_padd}, 4},
      {{SDL_CONTROLLER_BUTTON_DPAD_LEFT}, {gp_padl}, 8},
      {{SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_BACK},
       {gp_padu, gp_padl, gp_select},
       9},
      {{}, {}, 0},
  };
  // gp_start is never held, so every case also checks that it reads up.
  const int32_t all[] = {gp_select, gp_stickl, gp_stickr, gp_padu, gp_padd, gp_padl, gp_padr, gp_start};
  for (const Case& c : cases) {
    // Every button is released first so one case's held buttons do not carry into the next; the
    // last case, with none held, checks that all read up and the hat is 0.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) device.Button(static_cast<SDL_GameControllerButton>(b), false);
    for (SDL_GameControllerButton b : c.held) device.Button(b, true);
    Poll();
    for (int32_t constant : all) {
      const bool expected = std::find(c.down.begin(), c.down.end(), constant) != c.down.end();
      EXPECT_EQ(Real("gamepad_button_check", {0, static_cast<double>(constant)}), expected ? 1.0 : 0.0)
          << constant << " with " << c.held.size() << " held";
    }
    EXPECT_EQ(Real("gamepad_hat_value", {0, 0}), c.hat) << c.held.size() << " held";
  }
}

// gamepad_set_vibration reaches the controller's rumble in the next poll, once per change, clamped to 0..1.
TEST_F(GamepadBackend, VibrationReachesTheControllersRumble) {
  VirtualPad device("Test Pad");
  Poll();
  EXPECT_TRUE(device.rumble.empty()) << "nothing to send while the motors rest";
  const struct {
    double left, right;
    Uint16 low, high;
  } cases[] = {{0.5, 1.0, 32768, 65535}, {0.0, 0.25, 0, 16384}, {2.0, -1.0, 65535, 0}, {0.0, 0.0, 0, 0}};
  for (const auto& c : cases) {
    // Cleared per case so the count covers only this case's two polls.
    device.rumble.clear();
    Real("gamepad_set_vibration", {0, c.left, c.right});
    Poll();
    Poll();  // unchanged speeds are not sent again
    ASSERT_EQ(device.rumble.size(), 1u) << c.left << "," << c.right;
    EXPECT_EQ(device.rumble[0], (std::pair<Uint16, Uint16>{c.low, c.high})) << c.left << "," << c.right;
  }
}

// A joystick SDL does not know as a controller becomes one as soon as the mapping database has a row for its
// GUID, added by the game at run time.
TEST_F(GamepadBackend, AJoystickWithAMappingRowIsReadAsAController) {
  const int index = AttachJoystick("Odd Stick", 2, 4, 1);
  ASSERT_GE(index, 0) << SDL_GetError();
  // The test holds its own handle to set the virtual controls; it is closed before the detach
  // below.
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  ASSERT_NE(joystick, nullptr);
  Poll();
  EXPECT_EQ(TakePadEvents(), (PadEvents{{"gamepad discovered", 0}}));
  EXPECT_STREQ(Pad(0)->Description(), "Unrecognised Controller");
  EXPECT_EQ(GamepadKind(0), GAMEPAD_KIND_NONE);

  // 32 hex digits plus the terminating NUL.
  char guid[33];
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
  // a is button 2, b is button 0, back is button 3, dpup is hat 0 up, leftx is axis 1 and lefty is
  // axis 0 inverted. The presses below therefore read face1, select and pad-up as down, face2 as
  // up, and left horizontal near 1.0 from 32767.
  const std::string row = std::string(guid) + ",Odd Stick Mapped,a:b2,b:b0,back:b3,dpup:h0.1,leftx:a1,lefty:a0~,";
  CallForEffect("gamepad_add_hardware_mapping_from_string", {MakeString(row.c_str())});
  SDL_JoystickSetVirtualButton(joystick, 2, 1);
  SDL_JoystickSetVirtualButton(joystick, 3, 1);
  SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_UP);
  SDL_JoystickSetVirtualAxis(joystick, 1, 32767);
  Poll();
  // The new row turns the connected slot into a controller without a lost or discovered event.
  EXPECT_EQ(TakePadEvents(), PadEvents{}) << "the slot stays connected";
  EXPECT_EQ(GamepadKind(0), GAMEPAD_KIND_CONTROLLER);
  EXPECT_STREQ(Pad(0)->Description(), "Odd Stick Mapped");
  EXPECT_EQ(Real("gamepad_button_check", {0, gp_face1}), 1.0);
  EXPECT_EQ(Real("gamepad_button_check", {0, gp_face2}), 0.0);
  EXPECT_EQ(Real("gamepad_button_check", {0, gp_select}), 1.0);
  EXPECT_EQ(Real("gamepad_button_check", {0, gp_padu}), 1.0);
  EXPECT_NEAR(Real("gamepad_axis_value", {0, gp_axislh}), 1.0, 1e-4);
  SDL_JoystickClose(joystick);
  SDL_JoystickDetachVirtual(index);
  Poll();
  EXPECT_EQ(TakePadEvents(), (PadEvents{{"gamepad lost", 0}}));
}

TEST_F(GamepadBackend, ConstantsTranslateToSlotsForAController) {
  VirtualPad device("Test Pad");
  Poll();
  struct Case {
    int32_t constant, button, axis;
  };
  // Constants missing from the table (32768, 40000) give -1 for both, while a raw number such as
  // 11 passes through unchanged as both button and axis.
  const Case cases[] = {{gp_face1, 11, -1},     {gp_face4, 14, -1},      {gp_shoulderl, 15, -1},
                        {gp_shoulderr, 16, -1}, {gp_shoulderlb, 21, -1}, {gp_shoulderrb, 22, -1},
                        {gp_select, 23, -1},    {gp_start, 6, -1},       {gp_stickl, 24, -1},
                        {gp_stickr, 25, -1},    {gp_padu, 17, -1},       {gp_padr, 20, -1},
                        {gp_axislh, -1, 0},     {gp_axisrv, -1, 3},      {32768, -1, -1},
                        {40000, -1, -1},        {11, 11, 11}};
  for (const Case& c : cases) {
    EXPECT_EQ(TranslateGamepadButtonM(0, c.constant), c.button) << c.constant;
    EXPECT_EQ(TranslateGamepadAxisM(0, c.constant), c.axis) << c.constant;
  }
  // Slot 4 lies past the four pads and slot -1 before them; both refuse.
  EXPECT_EQ(TranslateGamepadButtonM(4, gp_face1), -1);
  EXPECT_EQ(TranslateGamepadButtonM(-1, gp_face1), -1);
}

}  // namespace
