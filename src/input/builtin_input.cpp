// Built-in variables of the mouse and keyboard state.
#include "input/builtin_input.h"

#include "core/utf8.h"
#include "core/variable_builtin.h"
#include "draw/views_mouse.h"
#include "input/io_state.h"

namespace {
// True only for a string value whose reference and whose text pointer are both non-null.
bool StringHasText(RValue* value) {
  return KindOf(value) == VALUE_STRING && value->pRefString != nullptr && value->pRefString->get() != nullptr;
}
}  // namespace

// mouse_x and mouse_y always read device 0, and their catalogue rows give them no setter.
MX_GETVAR(GV_MouseX) { (void)self, (void)arrayIndex; return ResultReal(out, GR_Window_Views_Mouse_Get_X(0)); }
MX_GETVAR(GV_MouseY) { (void)self, (void)arrayIndex; return ResultReal(out, GR_Window_Views_Mouse_Get_Y(0)); }

MX_GETVAR(GV_MouseButton) { (void)self, (void)arrayIndex; return ResultReal(out, IO_Button_Current_Get(0)); }
MX_SETVAR(SV_MouseButton) {
  (void)self, (void)arrayIndex;
  // The value is rounded to a whole button code before it is stored for device 0.
  IO_Button_Current_Set(Rounded(value), 0);
  return true;
}
MX_GETVAR(GV_MouseLastButton) { (void)self, (void)arrayIndex; return ResultReal(out, IO_Button_Last_Get(0)); }
MX_SETVAR(SV_MouseLastButton) {
  (void)self, (void)arrayIndex;
  IO_Button_Last_Set(Rounded(value), 0);
  return true;
}

MX_GETVAR(GV_KeyboardKey) { (void)self, (void)arrayIndex; return ResultReal(out, IO_Key_Current_Get()); }
MX_SETVAR(SV_KeyboardKey) {
  (void)self, (void)arrayIndex;
  IO_Key_Current_Set(Rounded(value));
  return true;
}
MX_GETVAR(GV_KeyboardLastKey) { (void)self, (void)arrayIndex; return ResultReal(out, IO_Key_Last_Get()); }
MX_SETVAR(SV_KeyboardLastKey) {
  (void)self, (void)arrayIndex;
  IO_Key_Last_Set(Rounded(value));
  return true;
}

MX_GETVAR(GV_KeyboardLastChar) {
  (void)self, (void)arrayIndex;
  char text[4];
  char* cursor = text;
  // utf8_add_char moves cursor past the bytes it wrote, so the terminator lands right after the
  // encoded character.
  utf8_add_char(&cursor, IO_Char_Last_Get());
  *cursor = '\0';
  SetStringResult(out, text);
  return true;
}
// The first character of the text, decoded from UTF-8 (a character beyond ASCII keeps its code point).
MX_SETVAR(SV_KeyboardLastChar) {
  (void)self, (void)arrayIndex;
  // Assigning a non-string, or a string with no text, leaves the last character as it was and
  // still reports success.
  if (!StringHasText(value)) return true;
  char const* text = value->pRefString->get();
  // Only the first character is decoded, and the rest of the text is ignored.
  IO_Char_Last_Set(utf8_extract_char(&text));
  return true;
}

MX_GETVAR(GV_KeyboardString) {
  (void)self, (void)arrayIndex;
  SetStringResult(out, IO_String_Get());
  return true;
}
MX_SETVAR(SV_KeyboardString) {
  (void)self, (void)arrayIndex;
  // A value with no text is passed on as null.
  IO_String_Set(StringHasText(value) ? value->pRefString->get() : nullptr);
  return true;
}

void Input_ProvideBuiltinVariables() {
  // The table is static, so the rows stay valid after this call returns.
  static const BuiltinVariableProvision kInputVariables[] = {
      {"mouse_x", GV_MouseX, nullptr},
      {"mouse_y", GV_MouseY, nullptr},
      {"mouse_button", GV_MouseButton, SV_MouseButton},
      {"mouse_lastbutton", GV_MouseLastButton, SV_MouseLastButton},
      {"keyboard_key", GV_KeyboardKey, SV_KeyboardKey},
      {"keyboard_lastkey", GV_KeyboardLastKey, SV_KeyboardLastKey},
      {"keyboard_lastchar", GV_KeyboardLastChar, SV_KeyboardLastChar},
      {"keyboard_string", GV_KeyboardString, SV_KeyboardString},
  };
  Variable_BuiltIn_ProvideRows(kInputVariables, static_cast<int>(sizeof kInputVariables / sizeof kInputVariables[0]));
}
