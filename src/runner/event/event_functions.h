#pragma once
// The event built-ins (registered by the miscellaneous family) and the entries compiled scripts call
// directly. Arguments are read as 32-bit integers; the result is left as the caller set it.
#include "code/function_table.h"

MX_BUILTIN(F_EventInherited);  // event_inherited()
MX_BUILTIN(F_EventPerform);    // event_perform(type, number)
MX_BUILTIN(F_EventUser);       // event_user(number)
MX_BUILTIN(F_EventObject);     // event_perform_object(object, type, number)

// Runs the parent's handler of the current event (the parent of Current_Object, which is the handler's
// defining object); nothing when that object or its parent does not exist.
void QJZSL_event_inherited(CInstance* self, CInstance* other);
void QJZSL_event_perform(CInstance* self, CInstance* other, int type, int number);
// Other event number + 10.
void QJZSL_event_user(CInstance* self, CInstance* other, int number);
void QJZSL_event_object(CInstance* self, CInstance* other, int object, int type, int number);
