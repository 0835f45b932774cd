#pragma once
// Registration of the miscellaneous family: events, native-library calls, window handles, debugging,
// GIF capture, alarms, variables by name, the clipboard, dates and the game speed (100 rows).
#include "code/function_table.h"

// When a row is registered: always, only outside the Steam-workshop mode, or only for a data file of the
// newer generation (decided when InitMiscFunctions runs).
enum class MiscRegistrationWhen { Always, NotWorkshop, NewerGeneration };

struct MiscRegistration {
  BuiltinRegistration row;
  MiscRegistrationWhen when;
};

constexpr int MISC_FUNCTION_COUNT = 100;
extern const MiscRegistration g_MiscFunctionRegistrations[MISC_FUNCTION_COUNT];

void InitMiscFunctions();
