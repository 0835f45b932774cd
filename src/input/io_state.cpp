#include "input/io_state.h"

#include "core/utf8.h"

namespace {
int32_t s_buttonCurrent[IO_MOUSE_DEVICES];
int32_t s_buttonLast[IO_MOUSE_DEVICES];
uint16_t s_charLast = 0;
int32_t s_keyCurrent = 0;
int32_t s_keyLast = 0;
uint16_t s_inputChars[IO_INPUT_STRING_MAX];
int s_inputCount = 0;
char s_inputText[IO_INPUT_STRING_MAX * 3 + 1];  // three bytes per character at most

bool IsDevice(int device) { return static_cast<unsigned>(device) < IO_MOUSE_DEVICES; }
bool IsButton(int button) { return button >= 1 && button <= 3; }
}  // namespace

int32_t IO_Button_Current_Get(int device) { return IsDevice(device) ? s_buttonCurrent[device] : 0; }
int32_t IO_Button_Last_Get(int device) { return IsDevice(device) ? s_buttonLast[device] : 0; }

void IO_Button_Current_Set(int button, int device) {
  if (IsDevice(device) && IsButton(button)) s_buttonCurrent[device] = button;
}

void IO_Button_Last_Set(int button, int device) {
  if (IsDevice(device) && IsButton(button)) s_buttonLast[device] = button;
}

uint16_t IO_Char_Last_Get() { return s_charLast; }
void IO_Char_Last_Set(uint16_t character) { s_charLast = character; }

int32_t IO_Key_Current_Get() { return s_keyCurrent; }
int32_t IO_Key_Last_Get() { return s_keyLast; }

void IO_Key_Current_Set(int key) {
  if (key >= 0 && key <= 255) s_keyCurrent = key;
}

void IO_Key_Last_Set(int key) { s_keyLast = key; }

char const* IO_String_Get() {
  char* cursor = s_inputText;
  for (int i = 0; i < s_inputCount; ++i) utf8_add_char(&cursor, s_inputChars[i]);
  *cursor = '\0';
  return s_inputText;
}

void IO_String_Set(char const* text) {
  s_inputCount = 0;
  if (text == nullptr) return;
  while (*text != '\0' && s_inputCount < IO_INPUT_STRING_MAX) s_inputChars[s_inputCount++] = utf8_extract_char(&text);
}

void IO_Clear() {
  for (int i = 0; i < IO_MOUSE_DEVICES; ++i) s_buttonCurrent[i] = s_buttonLast[i] = 0;
  s_charLast = 0;
  s_keyCurrent = s_keyLast = 0;
  s_inputCount = 0;
}
