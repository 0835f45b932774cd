/*
 * Builds this family's rows for the function table and registers them. Each row pairs a script
 * name with its routine and argument count, always with the kAlways condition and false as the
 * fourth field. The splash, show, message, high-score, dialog and GPIO names go through Pending,
 * so they reach one empty routine and leave the result as the caller preset it. The keyboard,
 * mouse and joystick names reach the routines declared in input_check_functions.h.
 * InitInteractionFunctions adds the rows in array order and then adds the gesture entries.
 */
#include "gameplay/interaction_function_table.h"

#include <iterator>

#include "draw/window_settings.h"
#include "gameplay/gameplay_lifecycle.h"
#include "gameplay/input_check_functions.h"
#include "input/input_lifecycle.h"
#include "runner/game_flags.h"

// Reads no argument and writes nothing, so a pending name runs without error and its result stays
// whatever the caller preset.
MX_BUILTIN(F_InteractionFunctionPending) {}

namespace {
// A row whose built-in is not built yet, in its place.
constexpr ConditionalRegistration Pending(const char* name, int argc) {
  // Each pending name still declares its own argument count, even though the shared empty routine
  // ignores every argument.
  return {{name, F_InteractionFunctionPending, argc, false}, kAlways};
}
}  // namespace

// The order fixes every entry's index. The last row keeps its routine's name as the built-in's name.
const ConditionalRegistration g_InteractionFunctionRegistrations[] = {
    Pending("splash_set_caption", 1),
    Pending("splash_set_fullscreen", 1),
    Pending("splash_set_border", 1),
    Pending("splash_set_size", 2),
    Pending("splash_set_adapt", 1),
    Pending("splash_set_top", 1),
    Pending("splash_set_color", 1),
    Pending("splash_set_main", 1),
    Pending("splash_set_scale", 1),
    Pending("splash_set_cursor", 1),
    Pending("splash_set_interrupt", 1),
    Pending("splash_set_stop_key", 1),
    Pending("splash_set_stop_mouse", 1),
    Pending("splash_show_video", 2),
    Pending("splash_show_image", 2),
    Pending("splash_show_text", 2),
    Pending("show_image", 3),
    Pending("show_video", 3),
    Pending("show_text", 4),
    Pending("show_message", 1),
    Pending("show_question", 1),
    Pending("show_message_async", 1),
    Pending("show_question_async", 1),
    Pending("show_error", 2),
    Pending("show_info", 0),
    Pending("load_info", 1),
    Pending("highscore_show", 1),
    Pending("highscore_set_background", 1),
    Pending("highscore_set_border", 1),
    Pending("highscore_set_font", 3),
    Pending("highscore_set_strings", 3),
    Pending("highscore_set_colors", 3),
    Pending("highscore_show_ext", 7),
    Pending("highscore_clear", 0),
    Pending("highscore_add", 2),
    Pending("highscore_add_current", 0),
    Pending("highscore_value", 1),
    Pending("highscore_name", 1),
    Pending("draw_highscore", 4),
    Pending("show_message_ext", 4),
    Pending("message_background", 1),
    Pending("message_button", 1),
    Pending("message_alpha", 1),
    Pending("message_text_font", 4),
    Pending("message_button_font", 4),
    Pending("message_input_font", 4),
    Pending("message_mouse_color", 1),
    Pending("message_input_color", 1),
    Pending("message_position", 2),
    Pending("message_size", 2),
    Pending("message_caption", 2),
    Pending("show_menu", 2),
    Pending("show_menu_pos", 4),
    Pending("get_integer", 2),
    Pending("get_integer_async", 2),
    Pending("get_string", 2),
    Pending("get_string_async", 2),
    Pending("get_login_async", 2),
    Pending("get_color", 1),
    Pending("get_open_filename", 2),
    Pending("get_save_filename", 2),
    Pending("get_open_filename_ext", 4),
    Pending("get_save_filename_ext", 4),
    Pending("get_directory", 1),
    Pending("get_directory_alt", 2),
    {{"keyboard_get_numlock", F_KeyboardGetNumlock, 0, false}, kAlways},
    {{"keyboard_set_numlock", F_KeyboardSetNumlock, 1, false}, kAlways},
    {{"keyboard_key_press", F_KeyboardKeyPress, 1, false}, kAlways},
    {{"keyboard_key_release", F_KeyboardKeyRelease, 1, false}, kAlways},
    {{"keyboard_set_map", F_KeyboardSetMap, 2, false}, kAlways},
    {{"keyboard_get_map", F_KeyboardGetMap, 1, false}, kAlways},
    {{"keyboard_unset_map", F_KeyboardUnsetMap, 0, false}, kAlways},
    {{"keyboard_check", F_CheckKey, 1, false}, kAlways},
    {{"keyboard_check_pressed", F_CheckKeyPressed, 1, false}, kAlways},
    {{"keyboard_check_released", F_CheckKeyReleased, 1, false}, kAlways},
    {{"keyboard_check_direct", F_CheckKeyDirect, 1, false}, kAlways},
    {{"mouse_check_button", F_CheckMouseButton, 1, false}, kAlways},
    {{"mouse_check_button_pressed", F_CheckMouseButtonPressed, 1, false}, kAlways},
    {{"mouse_check_button_released", F_CheckMouseButtonReleased, 1, false}, kAlways},
    {{"mouse_wheel_up", F_MouseWheelUp, 0, false}, kAlways},
    {{"mouse_wheel_down", F_MouseWheelDown, 0, false}, kAlways},
    {{"keyboard_virtual_show", F_KeyboardVirtualShow, 4, false}, kAlways},
    {{"keyboard_virtual_hide", F_KeyboardVirtualHide, 0, false}, kAlways},
    {{"keyboard_virtual_status", F_KeyboardVirtualGetStatus, 0, false}, kAlways},
    {{"keyboard_virtual_height", F_KeyboardVirtualGetHeight, 0, false}, kAlways},
    {{"joystick_exists", F_JoystickExists, 1, false}, kAlways},
    {{"joystick_direction", F_JoystickDirection, 1, false}, kAlways},
    {{"joystick_name", F_JoystickName, 1, false}, kAlways},
    {{"joystick_axes", F_JoystickAxes, 1, false}, kAlways},
    {{"joystick_buttons", F_JoystickButtons, 1, false}, kAlways},
    {{"joystick_has_pov", F_JoystickHasPov, 1, false}, kAlways},
    {{"joystick_check_button", F_JoystickCheckButton, 2, false}, kAlways},
    {{"joystick_xpos", F_JoystickXpos, 1, false}, kAlways},
    {{"joystick_ypos", F_JoystickYpos, 1, false}, kAlways},
    {{"joystick_zpos", F_JoystickZpos, 1, false}, kAlways},
    {{"joystick_rpos", F_JoystickRpos, 1, false}, kAlways},
    {{"joystick_upos", F_JoystickUpos, 1, false}, kAlways},
    {{"joystick_vpos", F_JoystickVpos, 1, false}, kAlways},
    {{"joystick_pov", F_JoystickPov, 1, false}, kAlways},
    {{"keyboard_clear", F_KeyboardClear, 1, false}, kAlways},
    {{"mouse_clear", F_MouseClear, 1, false}, kAlways},
    {{"io_clear", F_IoClear, 0, false}, kAlways},
    {{"io_handle", F_IoHandle, 0, false}, kAlways},
    {{"device_mouse_dbclick_enable", F_IoEnableDbClickAsMbRight, 0, false}, kAlways},
    {{"keyboard_wait", F_KeyboardWait, 0, false}, kAlways},
    {{"mouse_wait", F_MouseWait, 0, false}, kAlways},
    {{"browser_input_capture", F_BrowserInputCapture, 1, false}, kAlways},
    Pending("gpio_set", 2),
    Pending("gpio_clear", 1),
    Pending("gpio_get", 1),
    Pending("gpio_set_mode", 2),
    Pending("F_GPIO_Set_Function", 2),
};
// Adding or removing a row without changing INTERACTION_FUNCTION_COUNT stops the build, so the
// extern array's declared size and the rows listed here cannot drift apart.
static_assert(std::size(g_InteractionFunctionRegistrations) == INTERACTION_FUNCTION_COUNT);

// Takes no argument and reads g_pGameDisplayName, so the display name has to be set before this
// runs or the caption is taken from whatever that pointer holds then.
void InitInteractionFunctions() {
  // Every dialog takes the caption as its title, so it is set before anything can open one.
  Window_Caption_Set(g_pGameDisplayName);
  // Rows go in by array position, which is why the table's order matters: moving one row changes
  // the index of every entry between its old and new place.
  Function_AddRows(g_InteractionFunctionRegistrations, INTERACTION_FUNCTION_COUNT);
  // The gesture entries are added only after all 112 rows of this family.
  AddGestureFunctions();
}
