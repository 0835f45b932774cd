#include "host/sdl_input.h"

#include <array>

#include "draw/window_settings.h"
#include "gfx/display_state.h"
#include "gfx/full_screen.h"
#include "host/game_window.h"
#include "input/io_feed.h"
#include "input/io_state.h"
#include "platform/window_handles.h"
#include "runner/load/game_flags.h"

namespace {

// Engine key codes follow the virtual-key numbering of the original keyboard layer.
constexpr int32_t kBackspace = 8;
constexpr uint16_t kBackspaceCharacter = 127;

struct KeyPair {
  SDL_Scancode scancode;
  int32_t code;
};

// Every key of the keyboard that has an engine code; letters and digits are added by the table's builder.
constexpr KeyPair kKeyPairs[] = {
    {SDL_SCANCODE_RETURN, 13},        {SDL_SCANCODE_ESCAPE, 27},       {SDL_SCANCODE_BACKSPACE, kBackspace},
    {SDL_SCANCODE_TAB, 9},            {SDL_SCANCODE_SPACE, 32},        {SDL_SCANCODE_MINUS, 109},
    {SDL_SCANCODE_EQUALS, 187},       {SDL_SCANCODE_LEFTBRACKET, 219}, {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_BACKSLASH, 220},    {SDL_SCANCODE_SEMICOLON, 186},   {SDL_SCANCODE_APOSTROPHE, 222},
    {SDL_SCANCODE_GRAVE, 192},        {SDL_SCANCODE_COMMA, 188},       {SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_SLASH, 191},        {SDL_SCANCODE_CAPSLOCK, 20},     {SDL_SCANCODE_F11, 128},
    {SDL_SCANCODE_F12, 129},          {SDL_SCANCODE_PRINTSCREEN, 44},  {SDL_SCANCODE_SCROLLLOCK, 145},
    {SDL_SCANCODE_PAUSE, 19},         {SDL_SCANCODE_INSERT, 45},       {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_PAGEUP, 33},        {SDL_SCANCODE_DELETE, 46},       {SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_PAGEDOWN, 34},      {SDL_SCANCODE_RIGHT, 39},        {SDL_SCANCODE_LEFT, 37},
    {SDL_SCANCODE_DOWN, 40},          {SDL_SCANCODE_UP, 38},           {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_KP_DIVIDE, 111},    {SDL_SCANCODE_KP_MULTIPLY, 106}, {SDL_SCANCODE_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PLUS, 107},      {SDL_SCANCODE_KP_ENTER, 13},     {SDL_SCANCODE_KP_0, 96},
    {SDL_SCANCODE_KP_PERIOD, 110},    {SDL_SCANCODE_NONUSBACKSLASH, 226}, {SDL_SCANCODE_APPLICATION, 93},
};

struct KeyTable {
  std::array<int32_t, SDL_NUM_SCANCODES> codes;
  KeyTable() {
    codes.fill(-1);
    for (int i = 0; i < 26; ++i) codes[SDL_SCANCODE_A + i] = 'A' + i;
    for (int i = 0; i < 9; ++i) codes[SDL_SCANCODE_1 + i] = '1' + i;
    codes[SDL_SCANCODE_0] = '0';
    for (int i = 0; i < 10; ++i) codes[SDL_SCANCODE_F1 + i] = 112 + i;
    for (int i = 0; i < 9; ++i) codes[SDL_SCANCODE_KP_1 + i] = 97 + i;
    for (const KeyPair& p : kKeyPairs) codes[p.scancode] = p.code;
  }
};

const KeyTable& Keys() {
  static const KeyTable table;
  return table;
}

// Modifier keys: a group's generic code (-1 for the GUI keys, which have none) and the side's own code.
struct Modifier {
  SDL_Scancode scancode;
  SDL_Scancode partner;  // the other side of the group
  int32_t generic;
  int32_t side;
};

constexpr Modifier kModifiers[] = {
    {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT, 16, 160}, {SDL_SCANCODE_RSHIFT, SDL_SCANCODE_LSHIFT, 16, 161},
    {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL, 17, 162},   {SDL_SCANCODE_RCTRL, SDL_SCANCODE_LCTRL, 17, 163},
    {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT, 18, 164},     {SDL_SCANCODE_RALT, SDL_SCANCODE_LALT, 18, 165},
    {SDL_SCANCODE_LGUI, SDL_SCANCODE_RGUI, -1, 91},      {SDL_SCANCODE_RGUI, SDL_SCANCODE_LGUI, -1, 92},
};

const Modifier* ModifierOf(SDL_Scancode scancode) {
  for (const Modifier& m : kModifiers)
    if (m.scancode == scancode) return &m;
  return nullptr;
}

struct HostInputState {
  bool modifierHeld[SDL_NUM_SCANCODES] = {};  // physical modifier keys held (indexed by scancode)
  bool dropText = false;       // the last key-down types nothing (a repeat, a key already held, an ignored key)
  bool newMouseDown = false;   // a button went down since the last frame's record
  int32_t leftBit = IO_MOUSE_BIT_LEFT;  // the bit the left button's press set (right with control held)
  SDL_Scancode shortcutKey = SDL_SCANCODE_UNKNOWN;  // the key of a full-screen switch, held: its release is not fed
};
HostInputState s_state;

// Control as the handlers saw it, or as SDL's keyboard state knows it (pressed before the window had focus).
bool ControlHeld() {
  return s_state.modifierHeld[SDL_SCANCODE_LCTRL] || s_state.modifierHeld[SDL_SCANCODE_RCTRL] ||
         (SDL_GetModState() & KMOD_CTRL) != 0;
}

void ModifierDown(const Modifier& m, bool repeat) {
  if (repeat) return;
  s_state.modifierHeld[m.scancode] = true;
  if (m.generic >= 0) IO_Feed_KeyPress(m.generic);
  IO_Feed_KeyPress(m.side);
}

void ModifierUp(const Modifier& m) {
  s_state.modifierHeld[m.scancode] = false;
  // The group stays down while its other side is held.
  if (m.generic >= 0 && !s_state.modifierHeld[m.partner]) IO_Feed_KeyRelease(m.generic, false);
  IO_Feed_KeyRelease(m.side, false);
}

// The mapped engine code of a key event, or -1 when the key is not reported (no code, or a key map entry
// outside 0..255).
int32_t MappedKey(SDL_Scancode scancode) {
  const int32_t code = HostInput_KeyCode(scancode);
  if (code < 0) return -1;
  const int32_t k = cIO_Keymap_Get(code);
  return k >= 0 && k < IO_KEY_CODES ? k : -1;
}

bool AltHeld() {
  return s_state.modifierHeld[SDL_SCANCODE_LALT] || s_state.modifierHeld[SDL_SCANCODE_RALT] ||
         (SDL_GetModState() & KMOD_ALT) != 0;
}

// The player's full-screen switch: Alt+Enter or F11, where the game allows switching. It asks for the other
// state as window_set_fullscreen does (the next graphics reset makes the window match) and is not fed to the
// game, nor is the key's release.
bool FullScreenShortcut(const SDL_KeyboardEvent& key) {
  const SDL_Scancode s = key.keysym.scancode;
  const bool enter = s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER;
  if (!(s == SDL_SCANCODE_F11 || (enter && AltHeld()))) return false;
  if ((g_InitialFlags & kWindowFullScreenSwitch) == 0) return false;
  s_state.shortcutKey = s;
  s_state.dropText = true;
  if (key.repeat == 0) GR_Window_Set_FullScreen(!GR_Window_Get_FullScreen());
  return true;
}

void KeyDown(const SDL_KeyboardEvent& key) {
  if (const Modifier* m = ModifierOf(key.keysym.scancode)) return ModifierDown(*m, key.repeat != 0);
  if (FullScreenShortcut(key)) return;
  const int32_t k = MappedKey(key.keysym.scancode);
  if (k < 0) {
    s_state.dropText = true;
    return;
  }
  const bool wasUp = IO_Feed_KeyPress(k);
  // Text arrives in its own event after the key-down; only a fresh press of a key that was up types.
  s_state.dropText = key.repeat != 0 || !wasUp;
  if (s_state.dropText) return;
  g_mac_lastchar = 0;
  // Backspace deletes the last unit of the text; on an empty text it does nothing.
  if (key.keysym.scancode == SDL_SCANCODE_BACKSPACE) appendToIOString(kBackspaceCharacter);
}

void KeyUp(const SDL_KeyboardEvent& key) {
  if (const Modifier* m = ModifierOf(key.keysym.scancode)) return ModifierUp(*m);
  if (key.keysym.scancode == s_state.shortcutKey) {
    s_state.shortcutKey = SDL_SCANCODE_UNKNOWN;
    return;
  }
  const int32_t k = MappedKey(key.keysym.scancode);
  if (k >= 0) IO_Feed_KeyRelease(k, true);
}

// Appends the UTF-16 units of a UTF-8 text. Malformed bytes end the text.
void TextInput(const char* text) {
  if (s_state.dropText) return;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    uint32_t c = *p;
    int more = 0;
    if (c < 0x80) {
      more = 0;
    } else if ((c & 0xE0) == 0xC0) {
      c &= 0x1F, more = 1;
    } else if ((c & 0xF0) == 0xE0) {
      c &= 0x0F, more = 2;
    } else if ((c & 0xF8) == 0xF0) {
      c &= 0x07, more = 3;
    } else {
      return;
    }
    ++p;
    for (int i = 0; i < more; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) return;
      c = (c << 6) | (*p & 0x3F);
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      appendToIOString(static_cast<uint16_t>(0xD800 + (c >> 10)));
      appendToIOString(static_cast<uint16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      appendToIOString(static_cast<uint16_t>(c));
    }
  }
}

// A position in window points (top-left origin) into drawable pixels, truncated.
void MousePosition(int x, int y, const HostViewSize& view) {
  const float px = static_cast<float>(x), py = static_cast<float>(y);
  g_MouseX = view.pointWidth > 0
                 ? static_cast<int32_t>(static_cast<float>(view.pixelWidth) * px / static_cast<float>(view.pointWidth))
                 : x;
  g_MouseY = view.pointHeight > 0 ? static_cast<int32_t>(static_cast<float>(view.pixelHeight) * py /
                                                          static_cast<float>(view.pointHeight))
                                  : y;
  g_WindowClientX = 0;
  g_WindowClientY = 0;
}

void MouseButton(const SDL_MouseButtonEvent& button, bool down, const HostViewSize& view) {
  int32_t bit = 0;
  if (button.button == SDL_BUTTON_LEFT) {
    // A control-click is the right button; its release clears the bit its press set.
    if (down) s_state.leftBit = ControlHeld() ? IO_MOUSE_BIT_RIGHT : IO_MOUSE_BIT_LEFT;
    bit = s_state.leftBit;
  } else if (button.button == SDL_BUTTON_RIGHT) {
    bit = IO_MOUSE_BIT_RIGHT;
  } else if (button.button == SDL_BUTTON_MIDDLE) {
    bit = IO_MOUSE_BIT_MIDDLE;
  } else {
    return;  // the extra buttons have no engine button
  }
  MousePosition(button.x, button.y, view);
  IO_Feed_MouseButton(bit, down);
  if (!down && button.button == SDL_BUTTON_LEFT) s_state.leftBit = IO_MOUSE_BIT_LEFT;
  s_state.newMouseDown = down;
}

void MouseMotion(const SDL_MouseMotionEvent& motion, const HostViewSize& view) {
  MousePosition(motion.x, motion.y, view);
  // Dragging holds the button being dragged.
  if ((motion.state & SDL_BUTTON_LMASK) != 0) g_DoMouseButton |= s_state.leftBit;
  if ((motion.state & SDL_BUTTON_RMASK) != 0) g_DoMouseButton |= IO_MOUSE_BIT_RIGHT;
  if ((motion.state & SDL_BUTTON_MMASK) != 0) g_DoMouseButton |= IO_MOUSE_BIT_MIDDLE;
}

void MouseWheel(const SDL_MouseWheelEvent& wheel) {
  const int y = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
  if (y > 0) {
    g_MouseWheelUp = true;
  } else if (y < 0) {
    g_MouseWheelDown = true;
  }
}

}  // namespace

HostViewSize HostInput_ViewSize() {
  HostViewSize view{g_DeviceWidth, g_DeviceHeight, g_DeviceWidth, g_DeviceHeight};
  if (g_pHostWindow != nullptr) SDL_GetWindowSize(g_pHostWindow, &view.pointWidth, &view.pointHeight);
  return view;
}

void HostInput_Reset() { s_state = HostInputState{}; }

void HostInput_Start() {
  HostInput_Reset();
  SDL_StartTextInput();
}

int32_t HostInput_KeyCode(SDL_Scancode scancode) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return -1;
  return Keys().codes[scancode];
}

bool HostInput_HandleEvent(const SDL_Event& event, const HostViewSize& view) {
  switch (event.type) {
    case SDL_KEYDOWN: KeyDown(event.key); return true;
    case SDL_KEYUP: KeyUp(event.key); return true;
    case SDL_TEXTINPUT: TextInput(event.text.text); return true;
    case SDL_MOUSEMOTION: MouseMotion(event.motion, view); return true;
    case SDL_MOUSEBUTTONDOWN: MouseButton(event.button, true, view); return true;
    case SDL_MOUSEBUTTONUP: MouseButton(event.button, false, view); return true;
    case SDL_MOUSEWHEEL: MouseWheel(event.wheel); return true;
    default: return false;
  }
}

bool HostInput_HandleEvent(const SDL_Event& event) { return HostInput_HandleEvent(event, HostInput_ViewSize()); }

void updateMouseEvents() {
  SInputEvent& record = g_InputEvents[0];
  // The record stands for a touch: the left and right buttons make it, as they always have.
  const bool touch = (g_DoMouseButton & (IO_MOUSE_BIT_LEFT | IO_MOUSE_BIT_RIGHT)) != 0;
  record.flags = touch ? (IO_INPUT_EVENT_NEW | 2 | (s_state.newMouseDown ? 1 : 0)) : 0;
  record.x = g_MouseX;
  record.y = g_MouseY;
  s_state.newMouseDown = false;
}

void updateKeyEvents() {}

void updateEvents() {
  updateMouseEvents();
  updateKeyEvents();
}
