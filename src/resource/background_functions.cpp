#include "resource/background_functions.h"

#include "core/argument_getters.h"
#include "resource/background.h"

MX_BUILTIN(F_BackgroundGetName) {
  const char* name = Background_Name(QJGetInt32(args, 0));
  FREE_RValue(&result);
  result.kind = VALUE_UNDEFINED;
  QJCreateString(&result, name);
}
