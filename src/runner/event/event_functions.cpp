/*
 * The event built-ins read their arguments as 32-bit integers and forward them to the QJZSL
 * entries, which call event dispatch. event_perform and event_user use self's own object type,
 * event_perform_object takes an explicit one, and event_inherited uses the parent of the current
 * handler's owner.
 */
#include "runner/event/event_functions.h"

#include "code/builtin_args.h"
#include "runner/event/event_context.h"
#include "runner/event/event_perform.h"
#include "runner/object/object_type.h"

void QJZSL_event_inherited(CInstance* self, CInstance* other) {
  // Current_Object holds the owner of the running handler, so each nested inherited call climbs
  // one more parent.
  CObjectTW* current = g_ObjectHash.Find(Current_Object);
  if (current == nullptr || !Object_Exists(current->m_parent)) return;
  Perform_Event_Object(self, other, current->m_parent, Current_Event_Type, Current_Event_Number);
}

void QJZSL_event_perform(CInstance* self, CInstance* other, int type, int number) {
  Perform_Event(self, other, type, number);
}

void QJZSL_event_user(CInstance* self, CInstance* other, int number) {
  // User event 3 is performed as other event 13.
  Perform_Event(self, other, EVENT_OTHER, number + EVENT_OTHER_USER0);
}

void QJZSL_event_object(CInstance* self, CInstance* other, int object, int type, int number) {
  Perform_Event_Object(self, other, object, type, number);
}

MX_BUILTIN(F_EventInherited) { QJZSL_event_inherited(self, other); }
MX_BUILTIN(F_EventPerform) { QJZSL_event_perform(self, other, ArgInt32(argc, args, 0), ArgInt32(argc, args, 1)); }
MX_BUILTIN(F_EventUser) { QJZSL_event_user(self, other, ArgInt32(argc, args, 0)); }
MX_BUILTIN(F_EventObject) {
  QJZSL_event_object(self, other, ArgInt32(argc, args, 0), ArgInt32(argc, args, 1), ArgInt32(argc, args, 2));
}
