#pragma once
// The event built-ins (registered by the miscellaneous family). Event dispatch fills them in; until then a
// call performs nothing and leaves the result undefined.
#include "code/function_table.h"

MX_BUILTIN(F_EventInherited);  // event_inherited()
MX_BUILTIN(F_EventPerform);    // event_perform(type, number)
MX_BUILTIN(F_EventUser);       // event_user(number)
MX_BUILTIN(F_EventObject);     // event_perform_object(object, type, number)
