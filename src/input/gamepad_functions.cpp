/*
 * Implements the gamepad_* script built-ins by fetching a TWGamePad through GamePad_Get with the
 * first argument, then reading or setting that pad, or by calling the mapping database's static
 * functions. Button and axis reads pass the script number through TranslateGamepadButtonM or
 * TranslateGamepadAxisM with the pad's index, so constants such as gp_face1 and raw device numbers
 * both work. Most routines first set the result to real 0, so an invalid pad or missing support
 * returns 0; routines that return text free the result first and then build a string.
 * InitGamepadFunctions registers the table, loads the mapping database, and only then starts the
 * back end.
 */
#include "input/gamepad_functions.h"

#include <cmath>
#include <string>

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/error.h"
#include "core/console.h"
#include "input/gamepad.h"
#include "input/gamepad_backend.h"
#include "input/gamepad_mapping.h"
#include "input/input_lifecycle.h"

namespace {

// The pad of the first argument, or null for an invalid pad (no further argument is then read).
TWGamePad* PadArgument(int argc, RValue* args) { return GamePad_Get(ArgInt32(argc, args, 0)); }

// The rows that check support: the result becomes real 0, then the pad of the first argument (its index in
// `index`), or null when gamepads are not supported or the pad is invalid.
TWGamePad* SupportedPad(RValue& result, int argc, RValue* args, int& index) {
  // The result is set before the support check, so both the unsupported case and an invalid pad
  // leave 0 for the script.
  Result_SetReal(result, 0.0);
  if (!GamepadSupportedM()) {
    GamepadReportFailureM();
    return nullptr;
  }
  // The index is kept for the caller because translating a constant depends on that slot's pad
  // kind.
  index = ArgInt32(argc, args, 0);
  return GamePad_Get(index);
}

// A control read of the second argument; 0 for an invalid pad.
template <typename Read>
void SupportedRead(RValue& result, int argc, RValue* args, Read read) {
  int index = 0;
  TWGamePad* pad = SupportedPad(result, argc, args, index);
  // The second argument is read only once the pad is known to be valid.
  if (pad != nullptr) Result_SetReal(result, read(*pad, index, ArgInt32(argc, args, 1)));
}

// A threshold or dead zone: stored when it lies from 0 to 1 inclusive; anything else (NaN too) is shown as a
// non-fatal error and the old value stays.
void SetUnitSetting(RValue& result, int argc, RValue* args, void (TWGamePad::*store)(float), const char* refusal) {
  Result_SetReal(result, 0.0);
  TWGamePad* pad = PadArgument(argc, args);
  // An invalid pad returns 0 quietly; only an out-of-range value shows an error. For example, 0.5
  // is stored and 1.5 is refused.
  if (pad == nullptr) return;
  const float value = ArgFloat(argc, args, 1);
  if (value >= 0.0f && value <= 1.0f) {
    (pad->*store)(value);
  } else {
    Error_Show(refusal, false);
  }
}

}  // namespace

MX_BUILTIN(F_GamepadSupported) {
  Result_SetReal(result, 0.0);
  Result_SetReal(result, GamepadSupportedM() ? 1.0 : 0.0);
}

// Takes no argument and reads the static count directly, without checking support.
MX_BUILTIN(F_GamepadGetDeviceCount) { Result_SetReal(result, TWGamePad::msGamePadCount); }

MX_BUILTIN(F_GamepadConnected) {
  Result_SetReal(result, 0.0);
  if (TWGamePad* pad = PadArgument(argc, args)) Result_SetReal(result, pad->IsConnected() ? 1.0 : 0.0);
}

MX_BUILTIN(F_GamepadGetDescription) {
  TWGamePad* pad = PadArgument(argc, args);
  // The old result is freed before the string is built; an invalid pad passes null as the
  // description.
  FREE_RValue(&result);
  QJCreateString(&result, pad != nullptr ? pad->Description() : nullptr);
}

MX_BUILTIN(F_GamepadGetButtonThreshold) {
  Result_SetReal(result, 0.0);
  if (TWGamePad* pad = PadArgument(argc, args)) Result_SetReal(result, pad->ButtonThreshold());
}

MX_BUILTIN(F_GamepadSetButtonThreshold) {
  SetUnitSetting(result, argc, args, &TWGamePad::SetButtonThreshold, "Button threshold is outside the accepted range");
}

MX_BUILTIN(F_GamepadGetAxisDeadzone) {
  Result_SetReal(result, 0.0);
  if (TWGamePad* pad = PadArgument(argc, args)) Result_SetReal(result, pad->AxisDeadzone());
}

MX_BUILTIN(F_GamepadSetAxisDeadzone) {
  SetUnitSetting(result, argc, args, &TWGamePad::SetAxisDeadzone, "Axis dead zone is outside the accepted range");
}

MX_BUILTIN(F_GamepadButtonCount) {
  Result_SetReal(result, 0.0);
  if (TWGamePad* pad = PadArgument(argc, args)) Result_SetReal(result, pad->ButtonCount());
}

MX_BUILTIN(F_GamepadButtonCheck) {
  SupportedRead(result, argc, args, [](TWGamePad& pad, int index, int32_t button) {
    // A raw number below 0x8000, such as 3, reaches the pad unchanged, while gp_face1 (32769) is
    // first turned into the slot code for this pad's kind.
    return pad.ButtonDown(TranslateGamepadButtonM(index, button)) ? 1.0 : 0.0;
  });
}

MX_BUILTIN(F_GamepadButtonCheckPressed) {
  SupportedRead(result, argc, args, [](TWGamePad& pad, int index, int32_t button) {
    return pad.ButtonPressed(TranslateGamepadButtonM(index, button)) ? 1.0 : 0.0;
  });
}

MX_BUILTIN(F_GamepadButtonCheckReleased) {
  SupportedRead(result, argc, args, [](TWGamePad& pad, int index, int32_t button) {
    return pad.ButtonReleased(TranslateGamepadButtonM(index, button)) ? 1.0 : 0.0;
  });
}

MX_BUILTIN(F_GamepadButtonValue) {
  SupportedRead(result, argc, args, [](TWGamePad& pad, int index, int32_t button) {
    return static_cast<double>(pad.ButtonValue(TranslateGamepadButtonM(index, button)));
  });
}

MX_BUILTIN(F_GamepadAxisCount) {
  Result_SetReal(result, 0.0);
  if (TWGamePad* pad = PadArgument(argc, args)) Result_SetReal(result, pad->AxisCount());
}

MX_BUILTIN(F_GamepadAxisValue) {
  SupportedRead(result, argc, args, [](TWGamePad& pad, int index, int32_t axis) {
    return static_cast<double>(pad.AxisValue(TranslateGamepadAxisM(index, axis)));
  });
}

MX_BUILTIN(F_GamepadHatValue) {
  SupportedRead(result, argc, args,
                [](TWGamePad& pad, int, int32_t hat) { return static_cast<double>(pad.HatValue(hat)); });
}

MX_BUILTIN(F_GamepadHatCount) {
  Result_SetReal(result, 0.0);
  if (TWGamePad* pad = PadArgument(argc, args)) Result_SetReal(result, pad->HatCount());
}

MX_BUILTIN(F_GamepadRemoveMapping) {
  // Sets no result and has no support check; an invalid pad does nothing.
  if (TWGamePad* pad = PadArgument(argc, args)) pad->RemoveMapping();
}

MX_BUILTIN(F_GamepadAddMapping) {
  // Registered as gamepad_test_mapping; the mapping text is the second argument.
  if (TWGamePad* pad = PadArgument(argc, args)) pad->AddMapping(ArgString(argc, args, 1));
}

MX_BUILTIN(F_GamepadGetMapping) {
  TWGamePad* pad = PadArgument(argc, args);
  FREE_RValue(&result);
  if (pad == nullptr) {
    QJCreateString(&result, "device index out of range");
    return;
  }
  // A null line gives the text "no mapping". The array comes from new[] and is released here with
  // delete[].
  char* line = pad->GetMappingString();
  QJCreateString(&result, line != nullptr ? line : "no mapping");
  delete[] line;
}

MX_BUILTIN(F_GamepadGetGuid) {
  TWGamePad* pad = PadArgument(argc, args);
  FREE_RValue(&result);
  if (pad == nullptr) {
    QJCreateString(&result, "device index out of range");
    return;
  }
  // A pad without a GUID reports the text "none".
  QJCreateString(&result, pad->GetGuid() != nullptr ? pad->GetGuid() : "none");
}

MX_BUILTIN(F_GamepadSetVibration) {
  int index = 0;
  TWGamePad* pad = SupportedPad(result, argc, args, index);
  if (pad == nullptr) return;
  const float left = ArgFloat(argc, args, 1);
  const float right = ArgFloat(argc, args, 2);
  // The speeds are passed on unchecked; the back end applies each pad's motor speeds to its
  // controller's rumble at every poll.
  pad->SetMotorSpeeds(left, right);
}

MX_BUILTIN(F_GamepadAddMappingFromString) {
  const char* text = ArgString(argc, args, 0);
  // Returns null only when the text has fewer than two commas. That failure is printed on the
  // console and leaves the result untouched.
  SGamepadMapping* mapping = SGamepadMapping::CreateFromString(text);
  if (mapping == nullptr) {
    dbg_csol->Output("Unable to parse mapping string - %s\n", text != nullptr ? text : "");
    return;
  }
  // The mapping is linked at the front and the change counter is raised, so the back end hands the
  // new row to SDL on its next poll.
  SGamepadMapping::AddToDatabase(mapping);
}

MX_BUILTIN(F_GamepadAddMappingFromFile) {
  Result_SetReal(result, 0.0);
  // Gives the number of mapping lines added; a file missing from both the save area and the bundle
  // gives 0.
  Result_SetReal(result, SGamepadMapping::CreateFromFile(ArgString(argc, args, 0)));
}

MX_BUILTIN(F_GamepadGetDatabase) {
  std::string all;
  // The walk runs newest first, so the latest additions head the text. Each ToString array is
  // appended to the std::string and then freed.
  for (const SGamepadMapping* m = SGamepadMapping::s_pGPDatabaseEntries; m != nullptr; m = m->next) {
    char* line = m->ToString();
    all += line;
    all += '\n';
    delete[] line;
  }
  FREE_RValue(&result);
  QJCreateString(&result, all.c_str());
}

MX_BUILTIN(F_GamepadSetColour) {
  int index = 0;
  TWGamePad* pad = SupportedPad(result, argc, args, index);
  if (pad == nullptr) return;
  // The colour keeps only its low 24 bits and gains bit 24. For example, 0xFF8000 becomes
  // 0x1FF8000, and -1 becomes 0x1FFFFFF.
  const int colour = (ArgInt32(argc, args, 1) & 0xFFFFFF) + 0x1000000;
  dbg_csol->Output("setting pad color to 0x%x\n", colour);
  pad->SetColour(index, colour);
}

// There are 27 rows but 26 routines, because both spellings of set_color name F_GamepadSetColour.
// The third field is the argument count, matching the argument indices each routine reads.
const BuiltinRegistration g_GamepadFunctions[27] = {
    {"gamepad_is_supported", F_GamepadSupported, 0, true},
    {"gamepad_get_device_count", F_GamepadGetDeviceCount, 0, true},
    {"gamepad_is_connected", F_GamepadConnected, 1, true},
    {"gamepad_get_description", F_GamepadGetDescription, 1, true},
    {"gamepad_get_button_threshold", F_GamepadGetButtonThreshold, 1, true},
    {"gamepad_set_button_threshold", F_GamepadSetButtonThreshold, 2, true},
    {"gamepad_get_axis_deadzone", F_GamepadGetAxisDeadzone, 1, true},
    {"gamepad_set_axis_deadzone", F_GamepadSetAxisDeadzone, 2, true},
    {"gamepad_button_count", F_GamepadButtonCount, 1, true},
    {"gamepad_button_check", F_GamepadButtonCheck, 2, true},
    {"gamepad_button_check_pressed", F_GamepadButtonCheckPressed, 2, true},
    {"gamepad_button_check_released", F_GamepadButtonCheckReleased, 2, true},
    {"gamepad_button_value", F_GamepadButtonValue, 2, true},
    {"gamepad_axis_count", F_GamepadAxisCount, 1, true},
    {"gamepad_axis_value", F_GamepadAxisValue, 2, true},
    {"gamepad_hat_value", F_GamepadHatValue, 2, true},
    {"gamepad_hat_count", F_GamepadHatCount, 1, true},
    {"gamepad_remove_mapping", F_GamepadRemoveMapping, 1, true},
    {"gamepad_test_mapping", F_GamepadAddMapping, 2, true},
    {"gamepad_get_mapping", F_GamepadGetMapping, 1, true},
    {"gamepad_get_guid", F_GamepadGetGuid, 1, true},
    {"gamepad_set_vibration", F_GamepadSetVibration, 3, true},
    {"gamepad_add_hardware_mapping_from_string", F_GamepadAddMappingFromString, 1, true},
    {"gamepad_add_hardware_mapping_from_file", F_GamepadAddMappingFromFile, 1, true},
    {"gamepad_get_hardware_mappings", F_GamepadGetDatabase, 0, true},
    {"gamepad_set_color", F_GamepadSetColour, 2, true},
    {"gamepad_set_colour", F_GamepadSetColour, 2, true},
};

void InitGamepadFunctions() {
  for (const BuiltinRegistration& row : g_GamepadFunctions) Function_Add(row.name, row.routine, row.argc, row.flag);
  // The database is filled from its start-up sources before GamepadInitM starts SDL's controller
  // subsystem.
  GamepadMappings_LoadAtStartup();
  GamepadInitM();
}
