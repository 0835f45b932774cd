/*
 * Builds the script object model's start-up objects from the code subsystem's tables.
 * TwObjectSetup copies what the function, constant and built-in variable tables hold at the moment
 * it runs into the tw object, so built-ins registered after INITIALIZE_JavaScript never appear on
 * tw. tw is then attached to the global object and placed in the scope chain. JS_ResourceSetup
 * turns each resource family's callbacks into a resource object mapping names to indices, fixed
 * families first, then any list given to SetAppendedResourceFamilies.
 */
#include "code/js_startup.h"

#include <cstring>

#include "code/constant.h"
#include "code/function_table.h"
#include "code/random.h"
#include "code/script.h"
#include "code/vm_exception.h"
#include "core/variable_builtin.h"
#include "core/variable_global.h"
#include "script/js_array.h"
#include "script/js_conversions.h"
#include "script/js_function.h"
#include "script/js_global.h"
#include "script/js_math.h"
#include "script/js_object_functions.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/object_base.h"

namespace {

// Searched front to back with strcmp, so the order of names does not change the answer. A built-in
// variable reaches tw only if its name is here and it is also in builtin_variables.
constexpr char const* kGlobalBuiltinVars[] = {
    "application_surface", "argument", "argument0", "argument1", "argument10", "argument11", "argument12",
    "argument13", "argument14", "argument15", "argument2", "argument3", "argument4", "argument5", "argument6",
    "argument7", "argument8", "argument9", "argument_count", "argument_relative", "async_load", "background_alpha",
    "background_blend", "background_color", "background_colour", "background_foreground", "background_height",
    "background_hspeed", "background_htiled", "background_index", "background_showcolor", "background_showcolour",
    "background_visible", "background_vspeed", "background_vtiled", "background_width", "background_x",
    "background_xscale", "background_y", "background_yscale", "browser_height", "browser_width", "caption_health",
    "caption_lives", "caption_score", "current_day", "current_hour", "current_minute", "current_month",
    "current_second", "current_time", "current_weekday", "current_year", "cursor_sprite", "debug_mode",
    "delta_time", "display_aa", "error_last", "error_occurred", "event_action", "event_number", "event_object",
    "event_type", "fps", "fps_real", "game_display_name", "game_id", "game_project_name", "game_save_id",
    "tarnwick_version", "health", "instance_count", "instance_id", "keyboard_key", "keyboard_lastchar",
    "keyboard_lastkey", "keyboard_string", "lives", "mouse_button", "mouse_lastbutton", "mouse_x", "mouse_y",
    "os_browser", "os_device", "os_type", "os_version", "pointer_invalid", "pointer_null", "program_directory",
    "room", "room_caption", "room_first", "room_height", "room_last", "room_persistent", "room_speed", "room_width",
    "score", "secure_mode", "show_health", "show_lives", "show_score", "temp_directory", "transition_color",
    "transition_kind", "transition_steps", "undefined", "view_angle", "view_current", "view_enabled",
    "view_hborder", "view_hport", "view_hspeed", "view_hview", "view_object", "view_surface_id", "view_camera",
    "view_vborder", "view_visible", "view_vspeed", "view_wport", "view_wview", "view_xport", "view_xview",
    "view_yport", "view_yview"};

// Wraps obj in an RValue with JS_SetObject so it can be stored as an ordinary property of holder
// under the given flags.
void AddObject(QJObjectBase* holder, char const* name, QJObjectBase* obj, int flags) {
  RValue v;
  JS_SetObject(&v, obj);
  holder->Add(name, v, flags);
}

// The tw object: the runtime's built-in functions, constants and global built-in variables (flags 1).
void TwObjectSetup() {
  QJObjectBase* tw = JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, "Object");
  // Each table row becomes a function object carrying its routine and registered argument count.
  // Only the row's name is used as the key here, not its position.
  for (int i = 0; i < the_numb; ++i)
    AddObject(tw, the_functions[i].name, JS_NewFunctionObject(the_functions[i].routine, the_functions[i].argc), 1);
  // The constant named global is left off tw. That name is bound further down, on the global
  // object, to the global object itself.
  for (int i = 0; i < const_numb; ++i)
    if (strcmp(const_names[i], "global") != 0) tw->Add(const_names[i], const_values[i], 1);
  for (int i = 0; i < builtin_numb; ++i) {
    RVariableRoutine const& v = builtin_variables[i];
    // Rows without a name, and variables not in the global list, are skipped. Checking for null
    // first keeps a null pointer out of isGlobalBuiltinVar's strcmp.
    if (v.f_name == nullptr || !isGlobalBuiltinVar(v.f_name)) continue;
    // The property is built from the variable's get and set routines.
    AddObject(tw, v.f_name, JS_SetupBuiltinProperty(v.f_getroutine, v.f_setroutine), 1);
  }
  // Without a global object, tw is still built and linked into the scope chain, but no global
  // property names it.
  if (g_pGlobal != nullptr) {
    AddObject(g_pGlobal, "tw", tw, 1);
    AddObject(g_pGlobal, "global", g_pGlobal, 1);
  }
  // tw becomes the scope after the scope head, and clearing tw's own scope ends the chain at tw.
  if (g_pScopeHead != nullptr) g_pScopeHead->m_pScope = tw;
  tw->m_pScope = nullptr;
}

}  // namespace

// The name must not be null, since it goes straight to strcmp.
bool isGlobalBuiltinVar(char const* name) {
  for (char const* n : kGlobalBuiltinVars)
    if (strcmp(n, name) == 0) return true;
  return false;
}

void INITIALIZE_JavaScript() {
  JS_FunctionSetup();
  JS_GlobalObjectSetup();
  TwObjectSetup();
  JS_ObjectSetup();
  g_pJSMathRandom = fQJRandom;  // Math.random draws from the runtime's one generator
  JS_StandardObjectsSetup();
}

// Every row is registered with the flag set; "$FAIL", "$ERROR", "ERROR" and "testFailed" all share
// F_JSError. Rows are appended in this order, and built-ins are reached by position, so reordering
// the rows changes their indices.
void InitJavaScriptFunctions() {
  struct Row {
    char const* name;
    BuiltinRoutine routine;
    int argc;
  };
  static constexpr Row kRows[] = {{"$PRINT", F_JSPrint, 1},
                                  {"$FAIL", F_JSError, 1},
                                  {"$ERROR", F_JSError, 1},
                                  {"ERROR", F_JSError, 1},
                                  {"testFailed", F_JSError, 1},
                                  {"@@typeof@@", F_JSTypeof, 1},
                                  {"@@new@@", F_JSNew, 1},
                                  {"@@delete@@", F_JSDelete, 1},
                                  {"@@try_hook@@", F_JSTryHook, 2},
                                  {"@@try_unhook@@", F_JSTryUnHook, 0},
                                  {"@@throw@@", F_JSThrow, 1},
                                  {"@@finish_catch@@", F_JSFinishCatch, 0},
                                  {"@@finish_finally@@", F_JSFinishFinally, 0},
                                  {"@@script_ref@@", F_JSScriptRef, 0},
                                  {"@@instanceof@@", F_JSInstanceOf, 2},
                                  {"@@This@@", F_JSThis, 0},
                                  {"@@Null@@", F_JSNull, 0},
                                  {"@@Other@@", F_JSOther, 0},
                                  {"@@GlobalScope@@", F_JSGlobalScope, 0},
                                  {"@@NewZSLArray@@", F_NewZSLArray, 0},
                                  {"@@NewArray@@", F_JSNewArray, 0},
                                  {"@@NewObject@@", F_JSNewObject, 0},
                                  {"@@NewProperty@@", F_JSNewProperty, 0},
                                  {"@@ForInIterator@@", F_JSForInIterator, 0},
                                  {"@@ForInIteratorGetNext@@", F_JSForInIteratorGetNext, 0},
                                  {"@@ForInIteratorDelete@@", F_JSForInIteratorDelete, 0}};
  // Adding or removing a row breaks the build until this count, and the header's description of
  // it, are updated.
  static_assert(sizeof(kRows) / sizeof(kRows[0]) == 26);
  for (Row const& row : kRows) Function_Add(row.name, row.routine, row.argc, true);
}

// Only the script row, at position eJSRes_Script, is filled here. AddFamily skips the empty rows
// until their owners fill them.
JSResourceFamily g_JSResourceFamilies[eJSRes_Count] = {
    {}, {}, {}, {}, {}, {}, {}, {},
    {Script_Number, Script_Name, Script_Exists},
    {}, {}};

namespace {
// The pointer borrows the caller's list, which must stay valid until JS_ResourceSetup has read it.
JSResourceFamily const* s_appendedFamilies = nullptr;
int s_appendedFamilyCount = 0;

// A family whose count or name callback is missing adds nothing. Example: a count of 3 with
// exists(1) false adds the names of indices 0 and 2, holding 0.0 and 2.0.
void AddFamily(QJObjectBase* resource, JSResourceFamily const& family) {
  if (family.count == nullptr || family.name == nullptr) return;
  int count = family.count();
  for (int i = 0; i < count; ++i) {
    if (family.exists != nullptr && !family.exists(i)) continue;
    char const* name = family.name(i);
    if (name == nullptr) continue;
    resource->Add(name, static_cast<double>(i), 1);  // a name met before takes the later family's index
  }
}
}  // namespace

// A null list with a positive count still stores null and a count of 0, so the two fields always
// agree on emptiness.
void SetAppendedResourceFamilies(JSResourceFamily const* families, int count) {
  s_appendedFamilies = count > 0 ? families : nullptr;
  s_appendedFamilyCount = families != nullptr && count > 0 ? count : 0;
}

// Fixed families are read in enum order, then the appended ones. Without a global object, the
// resource object is built but left unattached.
void JS_ResourceSetup() {
  QJObjectBase* resource = JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, "Object");
  for (JSResourceFamily const& family : g_JSResourceFamilies) AddFamily(resource, family);
  for (int i = 0; i < s_appendedFamilyCount; ++i) AddFamily(resource, s_appendedFamilies[i]);
  if (g_pGlobal != nullptr) AddObject(g_pGlobal, "resource", resource, 1);
}
