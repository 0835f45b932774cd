/*
 * Builds the table of miscellaneous built-ins and hands it to the function registry. Each row
 * pairs a script name with its handler, an argument count, a flag and a condition (kAlways,
 * kNoWorkshop or kNewGeneration), and the condition travels with the row into Function_AddRows.
 * Date copies the 49 date rows out of g_DateFunctionRegistrations in index order and gives each
 * kAlways. 49 written rows come before them and the 2 game speed rows follow, so the dates take
 * indices 49 to 97. Adding or removing a row shifts every later index.
 */
#include "runner/functions/misc_functions.h"

#include <iterator>

#include "code/date_functions.h"
#include "code/debug_functions.h"
#include "code/variable_functions.h"
#include "draw/gif_functions.h"
#include "gameplay/alarm_functions.h"
#include "gameplay/game_speed_functions.h"
#include "net/debug_callstack.h"
#include "platform/misc_platform_functions.h"
#include "resource/external_functions.h"
#include "runner/event/event_functions.h"

namespace {

// The date rows, in their own order.
ConditionalRegistration Date(int i) { return {g_DateFunctionRegistrations[i], kAlways}; }

}  // namespace

// The order fixes every entry's index.
const ConditionalRegistration g_MiscFunctionRegistrations[] = {
    {{"event_inherited", F_EventInherited, 0, false}, kAlways},
    {{"event_perform", F_EventPerform, 2, false}, kAlways},
    {{"event_user", F_EventUser, 1, false}, kAlways},
    {{"event_perform_object", F_EventObject, 3, false}, kAlways},
    {{"external_define", F_ExternalDefine, -1, true}, kNoWorkshop},
    {{"external_call", F_ExternalCall, -1, true}, kNoWorkshop},
    {{"external_free", F_ExternalFree, 1, true}, kNoWorkshop},
    {{"external_define0", F_ExternalDefine0, 3, true}, kNoWorkshop},
    {{"external_call0", F_ExternalCall0, 1, true}, kNoWorkshop},
    {{"external_define1", F_ExternalDefine1, 4, true}, kNoWorkshop},
    {{"external_call1", F_ExternalCall1, 2, true}, kNoWorkshop},
    {{"external_define2", F_ExternalDefine2, 5, true}, kNoWorkshop},
    {{"external_call2", F_ExternalCall2, 3, true}, kNoWorkshop},
    {{"external_define3", F_ExternalDefine3, 6, true}, kNoWorkshop},
    {{"external_call3", F_ExternalCall3, 4, true}, kNoWorkshop},
    {{"external_define4", F_ExternalDefine4, 7, true}, kNoWorkshop},
    {{"external_call4", F_ExternalCall4, 5, true}, kNoWorkshop},
    {{"external_define5", F_ExternalDefine5, 3, true}, kNoWorkshop},
    {{"external_call5", F_ExternalCall5, 6, true}, kNoWorkshop},
    {{"external_define6", F_ExternalDefine6, 3, true}, kNoWorkshop},
    {{"external_call6", F_ExternalCall6, 7, true}, kNoWorkshop},
    {{"external_define7", F_ExternalDefine7, 3, true}, kNoWorkshop},
    {{"external_call7", F_ExternalCall7, 8, true}, kNoWorkshop},
    {{"external_define8", F_ExternalDefine8, 3, true}, kNoWorkshop},
    {{"external_call8", F_ExternalCall8, 9, true}, kNoWorkshop},
    {{"window_handle", F_WindowHandle, 0, false}, kAlways},
    {{"window_device", F_WindowD3DDevice, 0, false}, kAlways},
    {{"show_debug_message", F_ShowDebugMessage, 1, false}, kAlways},
    {{"show_debug_overlay", F_ShowDebugOverlay, 1, false}, kAlways},
    {{"debug_event", F_DebugEvent, 1, false}, kAlways},
    {{"debug_get_callstack", F_VMGetCallStack, 0, false}, kAlways},
    {{"set_program_priority", F_SetProgramPriority, 1, false}, kAlways},
    {{"set_application_title", F_SetApplicationTitle, 1, false}, kAlways},
    {{"gif_add_surface", F_GifAddSurface, 3, false}, kNewGeneration},
    {{"gif_save", F_GifSave, 2, false}, kNewGeneration},
    {{"gif_save_buffer", F_GifSaveBuffer, 1, false}, kNewGeneration},
    {{"gif_open", F_GifOpen, -1, false}, kNewGeneration},
    {{"alarm_set", F_AlarmSet, 2, false}, kAlways},
    {{"alarm_get", F_AlarmGet, 1, false}, kAlways},
    {{"variable_global_exists", F_VariableGlobalExists, 1, false}, kAlways},
    {{"variable_global_get", F_VariableGlobalGet, 1, false}, kAlways},
    {{"variable_global_set", F_VariableGlobalSet, 2, false}, kAlways},
    {{"variable_instance_exists", F_VariableInstanceExists, 2, false}, kAlways},
    {{"variable_instance_get", F_VariableInstanceGet, 2, false}, kAlways},
    {{"variable_instance_set", F_VariableInstanceSet, 3, false}, kAlways},
    {{"variable_instance_get_names", F_VariableInstanceGetNames, 1, false}, kAlways},
    {{"clipboard_has_text", F_ClipboardHasText, 0, false}, kAlways},
    {{"clipboard_set_text", F_ClipboardSetText, 1, false}, kAlways},
    {{"clipboard_get_text", F_ClipboardGetText, 0, false}, kAlways},
    Date(0),  Date(1),  Date(2),  Date(3),  Date(4),  Date(5),  Date(6),  Date(7),  Date(8),  Date(9),
    Date(10), Date(11), Date(12), Date(13), Date(14), Date(15), Date(16), Date(17), Date(18), Date(19),
    Date(20), Date(21), Date(22), Date(23), Date(24), Date(25), Date(26), Date(27), Date(28), Date(29),
    Date(30), Date(31), Date(32), Date(33), Date(34), Date(35), Date(36), Date(37), Date(38), Date(39),
    Date(40), Date(41), Date(42), Date(43), Date(44), Date(45), Date(46), Date(47), Date(48),
    {{"game_set_speed", F_GameSetSpeed, 2, true}, kAlways},
    {{"game_get_speed", F_GameGetSpeed, 2, true}, kAlways},
};
// Ties the table's length to MISC_FUNCTION_COUNT, the bound that the header's declaration and
// InitMiscFunctions both use.
static_assert(std::size(g_MiscFunctionRegistrations) == MISC_FUNCTION_COUNT);
// Pins both counts: the 49 date rows, Date(0) to Date(48), plus the 51 written rows make 100. If
// the date family grows or shrinks, this fails until the Date list and MISC_FUNCTION_COUNT are
// changed together.
static_assert(DATE_FUNCTION_COUNT == 49 && MISC_FUNCTION_COUNT == 100);

// Registers every row in table order, each with its condition. The count comes from the constant
// rather than from the array, so it relies on the asserts above.
void InitMiscFunctions() { Function_AddRows(g_MiscFunctionRegistrations, MISC_FUNCTION_COUNT); }
