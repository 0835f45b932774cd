/*
 * All four built-ins have empty bodies: they perform no event and leave the result untouched.
 */
#include "runner/event_functions.h"

MX_BUILTIN(F_EventInherited) {}
MX_BUILTIN(F_EventPerform) {}
MX_BUILTIN(F_EventUser) {}
MX_BUILTIN(F_EventObject) {}
