#pragma once
// The gamepad back end on SDL's game-controller layer: four pads in slots 0 to 3 that follow SDL's device
// order, polled once per step (no event queue is read: a headless run pumps none), and the translation of
// the script constants gp_face1 to gp_axisrv into the control codes the pads read. Each poll hands the
// mapping database's rows for this system to SDL when the database changed (so a joystick SDL does not know
// is read as a controller once a row names its GUID) and each pad's motor speeds to its controller's rumble.
#include <cstdint>

// Set while the built-in back end serves the pads.
extern uint8_t s_usingDylibForPads;

// Pad kinds per slot: 0 none or unrecognised, 2 a game controller (26 buttons, 4 axes, the d-pad as hat 0).
// Buttons 0-22 are the extended profile's; 23 is Select (Back), 24 and 25 the left and right stick buttons.
constexpr int GAMEPAD_KIND_NONE = 0;
constexpr int GAMEPAD_KIND_CONTROLLER = 2;
constexpr int GAMEPAD_SLOTS = 4;
constexpr int GAMEPAD_SLOT_SELECT = 23;
constexpr int GAMEPAD_SLOT_STICKL = 24;
constexpr int GAMEPAD_SLOT_STICKR = 25;
constexpr int GAMEPAD_BUTTON_SLOTS = 26;
constexpr int GAMEPAD_AXIS_SLOTS = 4;
constexpr int GAMEPAD_HAT_SLOTS = 1;

// Script constants.
constexpr int32_t gp_face1 = 32769;
constexpr int32_t gp_face2 = 32770;
constexpr int32_t gp_face3 = 32771;
constexpr int32_t gp_face4 = 32772;
constexpr int32_t gp_shoulderl = 32773;
constexpr int32_t gp_shoulderr = 32774;
constexpr int32_t gp_shoulderlb = 32775;
constexpr int32_t gp_shoulderrb = 32776;
constexpr int32_t gp_select = 32777;
constexpr int32_t gp_start = 32778;
constexpr int32_t gp_stickl = 32779;
constexpr int32_t gp_stickr = 32780;
constexpr int32_t gp_padu = 32781;
constexpr int32_t gp_padd = 32782;
constexpr int32_t gp_padl = 32783;
constexpr int32_t gp_padr = 32784;
constexpr int32_t gp_axislh = 32785;
constexpr int32_t gp_axislv = 32786;
constexpr int32_t gp_axisrh = 32787;
constexpr int32_t gp_axisrv = 32788;

// Starts SDL's game-controller subsystem and makes the four pads (not connected).
void GamepadInitM();
// Deletes the pads, empties the table, closes the devices and SDL's subsystem.
void GamepadQuitM();
// Always true here.
bool GamepadSupportedM();
void GamepadReportFailureM();
// The code a pad slot reads for a script button or axis number: numbers below 0x8000 pass unchanged; a
// constant gives its slot, or -1 for a constant the pad's kind lacks, an unknown one, or a slot outside 0-3.
int32_t TranslateGamepadButtonM(int pad, int32_t button);
int32_t TranslateGamepadAxisM(int pad, int32_t axis);
// The kind of a slot (GAMEPAD_KIND_*), 0 outside 0 to 3.
int GamepadKind(int pad);
