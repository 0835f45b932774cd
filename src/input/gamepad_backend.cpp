#include "input/gamepad_backend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/console.h"
#include "input/gamepad.h"
#include "input/gamepad_mapping.h"
#include "input/input_lifecycle.h"
#include "platform/platform_state.h"

uint8_t s_usingDylibForPads = 0;

namespace {

// One opened device, kept per SDL instance id for as long as SDL lists it.
struct OpenedDevice {
  SDL_GameController* controller = nullptr;
  SDL_Joystick* joystick = nullptr;  // a device SDL cannot open as a controller
  bool startWasDown = false;
  Uint16 rumble[2] = {};  // the motor strengths last handed to SDL
  Uint32 rumbleSentAt = 0;
};

struct BackendState {
  bool subsystem = false;
  int kinds[GAMEPAD_SLOTS] = {};
  bool recognised[GAMEPAD_SLOTS] = {};  // the slot's device was read as a controller
  SDL_JoystickID slotDevice[GAMEPAD_SLOTS] = {-1, -1, -1, -1};
  std::map<SDL_JoystickID, OpenedDevice> devices;
  bool mappingsHanded = false;
  uint32_t mappingsChanges = 0;  // the database's change count when it was last handed to SDL
};
BackendState g_backend;

void CloseDevice(OpenedDevice& device) {
  if (device.controller != nullptr) SDL_GameControllerClose(device.controller);
  if (device.joystick != nullptr) SDL_JoystickClose(device.joystick);
  device = OpenedDevice{};
}

void CloseAllDevices() {
  for (auto& [id, device] : g_backend.devices) CloseDevice(device);
  g_backend.devices.clear();
}

float Digital(SDL_GameController* c, SDL_GameControllerButton b) {
  return SDL_GameControllerGetButton(c, b) != 0 ? 1.0f : 0.0f;
}

float Trigger(SDL_GameController* c, SDL_GameControllerAxis a) {
  return std::clamp(SDL_GameControllerGetAxis(c, a) / 32767.0f, 0.0f, 1.0f);
}

// SDL's y axes are already negative upwards.
float Stick(SDL_GameController* c, SDL_GameControllerAxis a) {
  return std::clamp(SDL_GameControllerGetAxis(c, a) / 32767.0f, -1.0f, 1.0f);
}

// The d-pad as hat 0: 1 up, 2 right, 4 down, 8 left.
uint32_t PadHat(SDL_GameController* c) {
  uint32_t hat = 0;
  if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0) hat |= 1;
  if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0) hat |= 2;
  if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0) hat |= 4;
  if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0) hat |= 8;
  return hat;
}

void FillController(OpenedDevice& device, float (&buttons)[GAMEPAD_BUTTON_SLOTS], float (&axes)[GAMEPAD_AXIS_SLOTS]) {
  SDL_GameController* c = device.controller;
  static constexpr SDL_GameControllerButton kFace[4] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                                                       SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y};
  static constexpr SDL_GameControllerButton kPad[4] = {
      SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
      SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
  for (int i = 0; i < 4; ++i) {
    buttons[i] = buttons[11 + i] = Digital(c, kFace[i]);
    buttons[7 + i] = buttons[17 + i] = Digital(c, kPad[i]);
  }
  buttons[4] = buttons[15] = Digital(c, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  buttons[5] = buttons[16] = Digital(c, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  // Start reads 1.0 only in the first poll after it went down.
  const bool startDown = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_START) != 0;
  buttons[6] = startDown && !device.startWasDown ? 1.0f : 0.0f;
  device.startWasDown = startDown;
  buttons[21] = Trigger(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  buttons[22] = Trigger(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  buttons[GAMEPAD_SLOT_SELECT] = Digital(c, SDL_CONTROLLER_BUTTON_BACK);
  buttons[GAMEPAD_SLOT_STICKL] = Digital(c, SDL_CONTROLLER_BUTTON_LEFTSTICK);
  buttons[GAMEPAD_SLOT_STICKR] = Digital(c, SDL_CONTROLLER_BUTTON_RIGHTSTICK);
  axes[0] = Stick(c, SDL_CONTROLLER_AXIS_LEFTX);
  axes[1] = Stick(c, SDL_CONTROLLER_AXIS_LEFTY);
  axes[2] = Stick(c, SDL_CONTROLLER_AXIS_RIGHTX);
  axes[3] = Stick(c, SDL_CONTROLLER_AXIS_RIGHTY);
}

// Motor strength 0..1 as SDL's 0..65535.
Uint16 MotorStrength(float speed) {
  return static_cast<Uint16>(std::lround(std::clamp(std::isnan(speed) ? 0.0f : speed, 0.0f, 1.0f) * 65535.0f));
}

// Hands the pad's motor speeds to the controller when they changed, and again before SDL's longest effect
// runs out while the motors turn.
void Rumble(OpenedDevice& device, const TWGamePad& pad) {
  constexpr Uint32 kDurationMs = 60000, kResendMs = 30000;
  const Uint16 left = MotorStrength(pad.LeftMotor()), right = MotorStrength(pad.RightMotor());
  const Uint32 now = SDL_GetTicks();
  const bool changed = left != device.rumble[0] || right != device.rumble[1];
  const bool running = (left | right) != 0 && now - device.rumbleSentAt >= kResendMs;
  if (!changed && !running) return;
  SDL_GameControllerRumble(device.controller, left, right, (left | right) != 0 ? kDurationMs : 0);
  device.rumble[0] = left;
  device.rumble[1] = right;
  device.rumbleSentAt = now;
}

// The mapping database as SDL's mapping lines, for this system's rows: a joystick SDL does not know becomes a
// controller when the database has its GUID. Rows go oldest first, so the newest row for a GUID is SDL's.
void HandMappingsToSdl() {
  if (g_backend.mappingsHanded && g_backend.mappingsChanges == SGamepadMapping::s_databaseChanges) return;
  g_backend.mappingsHanded = true;
  g_backend.mappingsChanges = SGamepadMapping::s_databaseChanges;
  std::vector<const SGamepadMapping*> rows;
  const int32_t platform = Wexo_GetPlatform_DoWork();
  for (const SGamepadMapping* m = SGamepadMapping::s_pGPDatabaseEntries; m != nullptr; m = m->next)
    if (m->platform == platform) rows.push_back(m);
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const SGamepadMapping& m = **it;
    std::string line = std::string(m.guid) + "," + m.name + ",";
    for (int id = 0; id < GAMEPAD_CONTROL_COUNT; ++id) {
      const SGamepadEntry& e = m.bindings[id];
      std::string value;
      if (e.kind == GAMEPAD_ENTRY_AXIS) {
        value = (e.flags & GAMEPAD_ENTRY_POSITIVE) != 0 ? "+" : (e.flags & GAMEPAD_ENTRY_NEGATIVE) != 0 ? "-" : "";
        value += "a" + std::to_string(e.index) + ((e.flags & GAMEPAD_ENTRY_INVERTED) != 0 ? "~" : "");
      } else if (e.kind == GAMEPAD_ENTRY_BUTTON) {
        value = "b" + std::to_string(e.index);
      } else if (e.kind == GAMEPAD_ENTRY_HAT) {
        value = "h" + std::to_string(e.index) + "." + std::to_string(e.hatMask);
      } else {
        continue;
      }
      line += std::string(g_GPName2Id[id].name) + ":" + value + ",";
    }
    if (SDL_GameControllerAddMapping(line.c_str()) < 0)
      dbg_csol->Output("Unable to hand the mapping to SDL - %s: %s\n", line.c_str(), SDL_GetError());
  }
}

// Opens the device at SDL's index once per instance id (again as a controller once SDL knows it as one);
// closes those SDL no longer lists.
OpenedDevice* DeviceAt(int index) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
  if (id < 0) return nullptr;
  auto found = g_backend.devices.find(id);
  if (found != g_backend.devices.end()) {
    OpenedDevice& known = found->second;
    if (known.controller != nullptr || !SDL_IsGameController(index)) return &known;
    CloseDevice(known);
    known.controller = SDL_GameControllerOpen(index);
    if (known.controller == nullptr) known.joystick = SDL_JoystickOpen(index);
    return &known;
  }
  OpenedDevice device;
  if (SDL_IsGameController(index)) device.controller = SDL_GameControllerOpen(index);
  if (device.controller == nullptr) device.joystick = SDL_JoystickOpen(index);
  return &g_backend.devices.emplace(id, device).first->second;
}

void ForgetRemovedDevices(int count) {
  for (auto it = g_backend.devices.begin(); it != g_backend.devices.end();) {
    bool listed = false;
    for (int i = 0; i < count && !listed; ++i) listed = SDL_JoystickGetDeviceInstanceID(i) == it->first;
    if (listed) {
      ++it;
    } else {
      CloseDevice(it->second);
      it = g_backend.devices.erase(it);
    }
  }
}

void PollSlot(int slot, TWGamePad* pad, int deviceCount) {
  if (slot >= deviceCount) {
    g_backend.kinds[slot] = GAMEPAD_KIND_NONE;
    g_backend.slotDevice[slot] = -1;
    if (pad->IsConnected()) {
      pad->SetDeviceId("");
      pad->SetConnected(false);
    }
    return;
  }
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(slot);
  OpenedDevice* device = DeviceAt(slot);
  // A connected slot whose device changed (an earlier device went away) takes the new one's name and GUID
  // without an event: the slot stays connected.
  const bool newDevice = !pad->IsConnected() || g_backend.slotDevice[slot] != id;
  g_backend.slotDevice[slot] = id;
  if (device == nullptr || device->controller == nullptr) {
    g_backend.kinds[slot] = GAMEPAD_KIND_NONE;
    g_backend.recognised[slot] = false;
    if (newDevice) {
      pad->SetDeviceId("Unrecognised Controller");
      pad->SetConnected(true);
    }
    return;
  }
  g_backend.kinds[slot] = GAMEPAD_KIND_CONTROLLER;
  pad->UpdateCounts(GAMEPAD_BUTTON_SLOTS, GAMEPAD_AXIS_SLOTS, GAMEPAD_HAT_SLOTS);
  // A joystick that became a controller (its mapping arrived) is announced by its name from now on.
  if (newDevice || !g_backend.recognised[slot]) {
    g_backend.recognised[slot] = true;
    // The controller learns its slot (a player light where it has one).
    SDL_GameControllerSetPlayerIndex(device->controller, slot);
    const char* name = SDL_GameControllerName(device->controller);
    pad->SetDeviceId(name != nullptr ? name : "");
    const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(slot);
    pad->FindMappingFromGUID(guid.data);
    pad->SetConnected(true);
  }
  float buttons[GAMEPAD_BUTTON_SLOTS] = {};
  float axes[GAMEPAD_AXIS_SLOTS] = {};
  FillController(*device, buttons, axes);
  const uint32_t hats[GAMEPAD_HAT_SLOTS] = {PadHat(device->controller)};
  pad->Update(buttons, axes, hats);
  Rumble(*device, *pad);
}

}  // namespace

void GamepadInitM() {
  if (!g_backend.subsystem) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
      g_backend.subsystem = true;
      // The back end polls: SDL's queue is not filled with device events nobody reads.
      SDL_GameControllerEventState(SDL_IGNORE);
      SDL_JoystickEventState(SDL_IGNORE);
    } else {
      dbg_csol->Output("Unable to start the game controller subsystem: %s\n", SDL_GetError());
    }
  }
  s_usingDylibForPads = 1;
  TWGamePad::SetGamePadCount(GAMEPAD_SLOTS);
  dbg_csol->Output("GamepadInitM");
  for (int slot = 0; slot < GAMEPAD_SLOTS; ++slot) {
    delete TWGamePad::ms_ppGamePads[slot];
    TWGamePad::ms_ppGamePads[slot] = new TWGamePad(GAMEPAD_BUTTON_SLOTS, GAMEPAD_AXIS_SLOTS);
    TWGamePad::ms_ppGamePads[slot]->SetConnected(false);
    g_backend.kinds[slot] = GAMEPAD_KIND_NONE;
    g_backend.slotDevice[slot] = -1;
    g_backend.recognised[slot] = false;
  }
  g_backend.mappingsHanded = false;
}

void GamepadUpdateM() {
  if (!g_backend.subsystem) return;
  HandMappingsToSdl();
  // Finds attached and removed devices and refreshes the opened ones' state.
  SDL_JoystickUpdate();
  const int count = std::max(SDL_NumJoysticks(), 0);
  ForgetRemovedDevices(count);
  for (int slot = 0; slot < GAMEPAD_SLOTS && slot < TWGamePad::msGamePadCount; ++slot) {
    if (TWGamePad* pad = TWGamePad::ms_ppGamePads[slot]) PollSlot(slot, pad, count);
  }
}

void GamepadQuitM() {
  for (int slot = 0; slot < std::min<int>(GAMEPAD_SLOTS, TWGamePad::msGamePadCount); ++slot) {
    delete TWGamePad::ms_ppGamePads[slot];
    TWGamePad::ms_ppGamePads[slot] = nullptr;
    g_backend.kinds[slot] = GAMEPAD_KIND_NONE;
    g_backend.slotDevice[slot] = -1;
  }
  TWGamePad::SetGamePadCount(0);
  dbg_csol->Output("GamepadQuitM\n");
  CloseAllDevices();
  if (g_backend.subsystem) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_backend.subsystem = false;
  }
}

bool GamepadSupportedM() { return true; }

void GamepadReportFailureM() {}

int GamepadKind(int pad) { return pad >= 0 && pad < GAMEPAD_SLOTS ? g_backend.kinds[pad] : GAMEPAD_KIND_NONE; }

int32_t TranslateGamepadButtonM(int pad, int32_t button) {
  if (button < 0x8000) return button;
  if (GamepadKind(pad) == GAMEPAD_KIND_NONE) return -1;
  switch (button) {
    case gp_face1: return 11;
    case gp_face2: return 12;
    case gp_face3: return 13;
    case gp_face4: return 14;
    case gp_shoulderl: return 15;
    case gp_shoulderr: return 16;
    case gp_shoulderlb: return 21;
    case gp_shoulderrb: return 22;
    case gp_start: return 6;
    case gp_padu: return 17;
    case gp_padd: return 18;
    case gp_padl: return 19;
    case gp_padr: return 20;
    case gp_select: return GAMEPAD_SLOT_SELECT;
    case gp_stickl: return GAMEPAD_SLOT_STICKL;
    case gp_stickr: return GAMEPAD_SLOT_STICKR;
    default: return -1;
  }
}

int32_t TranslateGamepadAxisM(int pad, int32_t axis) {
  if (axis < 0x8000) return axis;
  if (GamepadKind(pad) == GAMEPAD_KIND_NONE) return -1;
  if (axis >= gp_axislh && axis <= gp_axisrv) return axis - gp_axislh;
  return -1;
}
