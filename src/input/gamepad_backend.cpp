#include "input/gamepad_backend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <map>

#include "core/console.h"
#include "input/gamepad.h"
#include "input/input_lifecycle.h"

uint8_t s_usingDylibForPads = 0;

namespace {

// One opened device, kept per SDL instance id for as long as SDL lists it.
struct OpenedDevice {
  SDL_GameController* controller = nullptr;
  SDL_Joystick* joystick = nullptr;  // a device SDL cannot open as a controller
  bool startWasDown = false;
};

struct BackendState {
  bool subsystem = false;
  int kinds[GAMEPAD_SLOTS] = {};
  SDL_JoystickID slotDevice[GAMEPAD_SLOTS] = {-1, -1, -1, -1};
  std::map<SDL_JoystickID, OpenedDevice> devices;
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
  axes[0] = Stick(c, SDL_CONTROLLER_AXIS_LEFTX);
  axes[1] = Stick(c, SDL_CONTROLLER_AXIS_LEFTY);
  axes[2] = Stick(c, SDL_CONTROLLER_AXIS_RIGHTX);
  axes[3] = Stick(c, SDL_CONTROLLER_AXIS_RIGHTY);
}

// Opens the device at SDL's index once per instance id; closes those SDL no longer lists.
OpenedDevice* DeviceAt(int index) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
  if (id < 0) return nullptr;
  auto found = g_backend.devices.find(id);
  if (found != g_backend.devices.end()) return &found->second;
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
    if (newDevice) {
      pad->SetDeviceId("Unrecognised Controller");
      pad->SetConnected(true);
    }
    return;
  }
  g_backend.kinds[slot] = GAMEPAD_KIND_CONTROLLER;
  pad->UpdateCounts(GAMEPAD_BUTTON_SLOTS, GAMEPAD_AXIS_SLOTS);
  if (newDevice) {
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
  pad->Update(buttons, axes);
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
  }
}

void GamepadUpdateM() {
  if (!g_backend.subsystem) return;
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
    default: return -1;  // gp_select, the stick buttons and unknown codes
  }
}

int32_t TranslateGamepadAxisM(int pad, int32_t axis) {
  if (axis < 0x8000) return axis;
  if (GamepadKind(pad) == GAMEPAD_KIND_NONE) return -1;
  if (axis >= gp_axislh && axis <= gp_axisrv) return axis - gp_axislh;
  return -1;
}
