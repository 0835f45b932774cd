#include "input/input_module.h"

#include "input/gamepad_mapping.h"
#include "input/gestures.h"
#include "input/input_lifecycle.h"

namespace {

// The touches and gestures, and the gamepad mappings (each registration of the built-ins loads the start-up
// mappings into the database again).
void Reset() {
  CleanGestures();
  g_TouchActions.DeleteAll();
  SGamepadMapping::ClearDatabase();
}

constexpr BuiltinFamily kFamilies[] = {{"Gamepad..", InitGamepadFunctions}};

}  // namespace

ModuleRecord const g_InputModule = {"input", nullptr, Reset, CleanGestures, kFamilies, {}, {}};
