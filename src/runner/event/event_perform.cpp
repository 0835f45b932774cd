/*
 * Performs events on instances. Perform_Event and Perform_Event_Object first apply a type filter
 * for pending room changes and for clean-up after an error. The unfiltered core finds the handler
 * through the object type's inheritance, counts the nesting, and points the current-event globals
 * at the handler's owner while it runs. Perform_Event_All walks the room's active list,
 * Perform_Event_TimeLine runs a time-line moment's script or handler, and Find_Event reports which
 * handler and owner a lookup reaches.
 */
#include "runner/event/event_perform.h"

#include "code/error.h"
#include "code/script.h"
#include "core/rvalue.h"
#include "gameplay/timeline.h"
#include "room/room.h"
#include "runner/event/event.h"
#include "runner/event/event_context.h"
#include "runner/instance/instance.h"
#include "runner/object/object_type.h"
#include "runner/run/run_state.h"

namespace {

// Types that still reach a persistent instance while a room change is pending: create, destroy, alarm,
// other and pre-create.
constexpr unsigned kPendingRoomChangeTypes = 0x4087;
// Bits 0, 1, 2, 7 and 14 make 0x4087; the assertion ties the mask to the enum values.
static_assert(kPendingRoomChangeTypes == ((1u << EVENT_CREATE) | (1u << EVENT_DESTROY) | (1u << EVENT_ALARM) |
                                          (1u << EVENT_OTHER) | (1u << EVENT_PRE_CREATE)));

// Clean-up is tested first, so it passes during a room change and is blocked only by an error.
// Without a pending change every other type passes; with one, a step event (3) on a persistent
// instance is dropped while other events (7) pass.
bool PassesFilter(CInstance* self, int type) {
  if (type == EVENT_CLEANUP) return !Code_Error_Occured;
  if (New_Room == ROOM_CHANGE_NONE) return true;
  const bool persistent = (self != nullptr && (self->m_InstFlags & INSTANCE_FLAG_PERSISTENT) != 0) ||
                          (Run_Room != nullptr && Run_Room->m_persistent);
  // The range test before the shift keeps the shift within 0 to 14; negative or larger types fail.
  return persistent && type >= 0 && type <= EVENT_PRE_CREATE && ((kPendingRoomChangeTypes >> type) & 1u) != 0;
}

// The current-event globals, restored when the scope ends.
class EventContextScope {
 public:
  // The previous values are saved so that a nested dispatch restores the outer handler's context,
  // which event_inherited and error reports read.
  EventContextScope(int object, int type, int number)
      : object_(Current_Object), type_(Current_Event_Type), number_(Current_Event_Number) {
    Current_Object = object;
    Current_Event_Type = type;
    Current_Event_Number = number;
  }
  ~EventContextScope() {
    Current_Object = object_;
    Current_Event_Type = type_;
    Current_Event_Number = number_;
  }
  EventContextScope(const EventContextScope&) = delete;
  EventContextScope& operator=(const EventContextScope&) = delete;

 private:
  int object_, type_, number_;
};

// The number of Perform_Event_Object_ASync calls that are currently inside their handler.
int g_EventNesting = 0;

// Keeps the nesting counter balanced on every way out.
class NestingScope {
 public:
  NestingScope() { ++g_EventNesting; }
  ~NestingScope() { --g_EventNesting; }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;
};

}  // namespace

void Perform_Event_Object_ASync(CInstance* self, CInstance* other, int objectIndex, int type, int number) {
  CObjectTW* object = g_ObjectHash.Find(objectIndex);
  if (object == nullptr) return;
  CEvent* event = object->GetEventRecursive(type, number);
  if (event == nullptr) return;
  // The counter rises before the check, so the 33rd nested call (count 33) reports the error. The
  // scope lowers the counter again on that early return.
  NestingScope nesting;
  if (g_EventNesting > EVENT_NESTING_LIMIT) {
    Error_Show_Action(
        "PerformEvent recursion depth failure - check for infinite loops, check objects for parenting", true);
    return;
  }
  // Current_Object becomes the found handler's owner, which may be an ancestor of objectIndex, so
  // event_inherited continues from the owner's parent.
  EventContextScope context(event->m_OwnerObjectID, type, number);
  event->Execute(self, other);
}

void Perform_Event_Object(CInstance* self, CInstance* other, int objectIndex, int type, int number) {
  if (PassesFilter(self, type)) Perform_Event_Object_ASync(self, other, objectIndex, type, number);
}

void Perform_Event(CInstance* self, CInstance* other, int type, int number) {
  if (self == nullptr) return;
  Perform_Event_Object(self, other, self->i_objectindex, type, number);
}

void Perform_Event_All(int type, int number) {
  if (New_Room != ROOM_CHANGE_NONE || Run_Room == nullptr) return;
  for (CInstance* inst = Run_Room->m_Active.m_pFirst; inst != nullptr;) {
    // The next link is read first, so the walk does not use inst's link after its handler has run.
    CInstance* next = inst->m_pNext;
    if (inst->IsActive()) Perform_Event_Object(inst, inst, inst->i_objectindex, type, number);
    inst = next;
  }
}

void Perform_Event_TimeLine(CInstance* self, CInstance* other, int timeline, int moment) {
  if (New_Room != ROOM_CHANGE_NONE) return;
  CTimeLine* line = TimeLine_Data(timeline);
  if (line == nullptr) return;
  const CTimeLineHandler handler = line->GetEvent(moment);
  if (handler.script < 0 && handler.event == nullptr) return;
  // Current_Event_Number holds the moment's step, not the moment index.
  EventContextScope context(timeline, EVENT_TYPE_TIMELINE, line->GetStep(moment));
  TimeLineMomentScope running;  // the moment may release its own event record
  // A script index of 0 or more takes precedence over the handler.
  if (handler.script >= 0) {
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    Script_Perform(handler.script, self, other, 0, &result, nullptr);
    FREE_RValue(&result);
  } else {
    handler.event->Execute(self, other);
  }
}

CEvent* Find_Event(int objectIndex, int type, int number, int* owner) {
  // The owner is set first, so it keeps objectIndex on every miss.
  if (owner != nullptr) *owner = objectIndex;
  CObjectTW* object = g_ObjectHash.Find(objectIndex);
  CEvent* event = object != nullptr ? object->GetEventRecursive(type, number) : nullptr;
  if (event != nullptr && owner != nullptr) *owner = event->m_OwnerObjectID;
  return event;
}
